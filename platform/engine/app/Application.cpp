/*
 * Holds the quit flag, opens web pages and reads the platform and version from the settings. An
 * address passes three gates in turn before a process starts: the URL check, the desktop session
 * check and a non-empty opener setting. Launch then forks twice and waits only for the short-lived
 * first child, so the caller does not wait for the opener to finish. Platform and version are
 * looked up on each call, so a changed setting shows at the next one.
 */
#include "platform/engine/app/Application.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/Settings.h"

namespace engine {

namespace {

constexpr size_t kMaxUrl = 2048;

// A variable that is set but empty counts as no session.
bool HasDesktopSession() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    return false;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Only web pages: a file:, javascript: or custom-scheme address could start anything.
bool IsWebUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrl) return false;
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == '-') return false;
    for (char c : url) {
        // Unsigned, so bytes of 0x80 and above stay large and pass; as negative chars they would
        // fall under the 0x20 test.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

// Runs opener with the URL as its only argument in a detached grandchild, so nothing is left to reap.
bool Launch(const std::string& opener, const std::string& url) {
    // Mutable, null-terminated copies, as execvp takes char* entries. They are made before the
    // fork because the child must not allocate.
    std::vector<char> prog(opener.begin(), opener.end());
    prog.push_back('\0');
    std::vector<char> arg(url.begin(), url.end());
    arg.push_back('\0');
    std::array<char*, 3> argv{prog.data(), arg.data(), nullptr};
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            execvp(argv[0], argv.data());
            // Reached only if execvp fails. _exit skips the exit handlers and stream flushing
            // copied from the parent. Nobody waits for this code, so Launch does not report an
            // opener that is missing.
            _exit(127);
        }
        // Exiting at once orphans the grandchild, which the system then adopts and reaps; the code
        // tells the parent whether the second fork worked.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated so the child is still reaped.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct PlatformName {
    const char* name;
    RuntimePlatform value;
};
constexpr PlatformName kPlatforms[] = {
    {"OSXEditor", RuntimePlatform::OSXEditor},         {"OSXPlayer", RuntimePlatform::OSXPlayer},
    {"WindowsPlayer", RuntimePlatform::WindowsPlayer}, {"WindowsEditor", RuntimePlatform::WindowsEditor},
    {"IPhonePlayer", RuntimePlatform::IPhonePlayer},   {"Android", RuntimePlatform::Android},
    {"LinuxPlayer", RuntimePlatform::LinuxPlayer},     {"LinuxEditor", RuntimePlatform::LinuxEditor},
    {"WebGLPlayer", RuntimePlatform::WebGLPlayer}};

}  // namespace

void Application::Quit() {
    DT_LOG_INFO("Application.Quit");
    sQuit = true;
}

void Application::OpenURL(std::string_view url) {
    // Cut to bound the log line. The check below sees the whole url and refuses a longer one, so
    // an address that gets launched was never cut.
    const std::string text(url.substr(0, kMaxUrl));
    DT_LOG_INFO("Application.OpenURL: {}", text);
    if (!IsWebUrl(url)) {
        DT_LOG_WARNING("Application.OpenURL: not an http(s) address; not opened");
        return;
    }
    if (!HasDesktopSession()) {
        DT_LOG_INFO("Application.OpenURL: no desktop session; not opened");
        return;
    }
    const std::string opener = Settings::GetString("app.url_opener", "xdg-open");
    if (opener.empty()) return;
    ++sLaunches;
    if (!Launch(opener, text)) DT_LOG_WARNING("Application.OpenURL: could not start '{}'", opener);
}

std::string Application::version() {
    return Settings::GetString("app.version", "1.0");
}

RuntimePlatform Application::platform() {
    const std::string name = Settings::GetString("app.platform", "Android");
    // Names match exactly, case included.
    for (const PlatformName& p : kPlatforms)
        if (name == p.name) return p.value;
    DT_LOG_WARNING("Application: unknown platform '{}' in the settings; using Android", name);
    return RuntimePlatform::Android;
}

bool Application::isMobilePlatform() {
    const RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

const std::string& Application::persistentDataPath() {
    return Paths::PersistentDataDir();
}

}  // namespace engine
