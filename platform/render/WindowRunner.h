// WindowRunner: the windowed frame loop of an executable. Opens the window, connects input, window
// events and sound to the engine, then once a frame: window events, the game's step, the frame's
// description (the game's extractor plus the stand-ins' cards), drawing, an optional screenshot,
// pacing. Shared by the game and the render tools so `--screenshot FILE --frames N` works alike.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/audio/AudioOutput.h"
#include "platform/render/RenderBackend.h"

namespace engine::render {

struct RunOptions {
    BackendOptions window;
    int frames = 0;              // stop after this many frames; 0 runs until the window closes
    std::string screenshotPath;  // written after the last frame is drawn (needs frames > 0)
};

struct RunHooks {
    std::function<void(float realDeltaSeconds)> step;  // one engine frame
    std::function<void(RenderFrame&)> extract;         // fills the frame from the scenes
    std::function<int()> targetFrameRate;              // read each frame (the engine's setting)
    std::function<bool()> shouldStop;                  // checked each frame (e.g. an interrupt)
    // Receives the sound output after the window opens, and nullptr before it closes.
    std::function<void(std::unique_ptr<engine::audio::AudioOutput>)> installAudio;
    // Connect input and window events to the engine (Input, World::Current()); off for tools.
    // Connected, the loop's end sends World::Current()'s quit hook once, however it ended.
    bool connectEngine = true;
};

class WindowRunner {
public:
    // Reads --screenshot FILE and --frames N from argv (other arguments are left to the caller).
    // False with a message for a missing or bad value.
    static bool ParseArgs(int argc, char** argv, RunOptions& options, std::string& error);
    // 0 when the loop ended normally, 3 when the window could not open (the message is printed to
    // stderr and logged), 4 when the screenshot could not be written.
    static int Run(const RunOptions& options, const RunHooks& hooks);

    static constexpr int kExitNoWindow = 3;
    static constexpr int kExitScreenshotFailed = 4;
};

}  // namespace engine::render
