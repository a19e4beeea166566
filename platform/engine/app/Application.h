// Application: the run as the game sees it. Quit() raises a flag the app loop reads at the end of
// the frame. OpenURL logs the address and hands it to the desktop's opener (setting
// "app.url_opener", default xdg-open) only when a desktop session exists (DISPLAY or
// WAYLAND_DISPLAY) and the address is a plain http(s) URL; the URL goes as one argument to a
// forked process, never through a shell. platform() is Android unless the setting "app.platform"
// names another (e.g. "LinuxPlayer"); version() is the setting "app.version".
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The values the game's engine gives them.
enum class RuntimePlatform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17
};

class Application {
public:
    // Frames per second the loop aims at; -1 is the platform default.
    static inline int targetFrameRate = -1;
    static inline bool isPlaying = true;

    static void Quit();
    static bool quitRequested() { return sQuit; }
    static void ResetQuit() { sQuit = false; }

    static void OpenURL(std::string_view url);
    // Processes OpenURL has started this run (for checks and tests).
    static int urlLaunchCount() { return sLaunches; }

    static std::string version();
    static RuntimePlatform platform();
    static bool isMobilePlatform();
    static const std::string& persistentDataPath();

private:
    static inline bool sQuit = false;
    static inline int sLaunches = 0;
};

}  // namespace engine
