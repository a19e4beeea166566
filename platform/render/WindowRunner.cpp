/*
 * Parses the frame-limit and screenshot options and drives the window from opening to shutdown.
 * Each pass handles events, steps the game by a bounded time, collects a fresh frame description,
 * draws it and presents it. The hooks supply the game's side, and those left empty are skipped.
 * Closing down runs in a fixed order: quit notice, sound, window.
 */
#include "platform/render/WindowRunner.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/EngineBridge.h"
#include "platform/render/SdlAudioOutput.h"
#include "platform/render/StandInOverlays.h"

namespace engine::render {

bool WindowRunner::ParseArgs(int argc, char** argv, RunOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const bool screenshot = std::strcmp(argv[i], "--screenshot") == 0;
        const bool frames = std::strcmp(argv[i], "--frames") == 0;
        if (!screenshot && !frames) continue;
        if (i + 1 >= argc) {
            error = std::string(argv[i]) + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (screenshot) {
            options.screenshotPath = value;
            continue;
        }
        int n = 0;
        auto [end, ec] = std::from_chars(value, value + std::strlen(value), n);
        // The whole value must be consumed, so "10x" fails on the leftover "x", "abc" and an
        // out-of-range number fail through ec, and "0" or "-3" through n < 1.
        if (ec != std::errc() || *end != '\0' || n < 1) {
            error = std::string("--frames needs a whole number above 0, not '") + value + "'";
            return false;
        }
        options.frames = n;
    }
    // A screenshot is taken on the last frame, so without a limit there would be no frame to take
    // it on; one frame is the default.
    if (!options.screenshotPath.empty() && options.frames == 0) options.frames = 1;
    return true;
}

int WindowRunner::Run(const RunOptions& options, const RunHooks& hooks) {
    RenderBackend window;
    BackendStatus status = window.Init(options.window);
    if (!status.ok) {
        std::fprintf(stderr, "%s\n", status.message.c_str());
        DT_LOG_DEBUG("render: no window: {}", status.message);
        return kExitNoWindow;
    }
    bool running = true;
    bool quitSent = false;
    if (hooks.connectEngine) {
        window.SetInputSink(EngineBridge::InputToEngine());
        window.SetAppCallbacks(EngineBridge::AppToWorld([&] {
            // Records that the quit came through this callback, so the code after the loop does
            // not send it a second time.
            running = false;
            quitSent = true;
        }));
    } else {
        AppCallbacks app;
        app.onQuit = [&running] { running = false; };
        window.SetAppCallbacks(app);
    }
    if (hooks.installAudio) hooks.installAudio(std::make_unique<SdlAudioOutput>(window.audio()));

    int code = 0;
    double last = Clock::RealSeconds();
    int rate = options.window.targetFrameRate;
    for (int frame = 1; running; ++frame) {
        // running is tested at the top of the loop only, so a quit that arrives during a step
        // still lets that frame be drawn and presented.
        if (!window.PumpEvents() || (hooks.shouldStop && hooks.shouldStop())) break;
        // Set on a change only: a new rate restarts the pacer's grid.
        if (const int want = hooks.targetFrameRate ? hooks.targetFrameRate() : rate; want != rate) {
            rate = want;
            window.SetTargetFrameRate(rate);
        }
        const double now = Clock::RealSeconds();
        // A stall (debugger, dragged window) must not feed the game one huge step.
        const float dt = static_cast<float>(std::clamp(now - last, 0.0, 0.25));
        // Takes the true time even when dt was clamped: after a 3 second stall the game advances
        // 0.25 and the rest is dropped, not caught up later.
        last = now;
        if (hooks.step) hooks.step(dt);
        RenderFrame f;
        if (hooks.extract) hooks.extract(f);
        // Comes after the extractor so that the cards join a frame that already holds the game's
        // content.
        StandInOverlays::Append(f);
        window.Draw(f);
        // Frames count from 1, so a limit of 1 ends the loop after a single pass.
        const bool lastFrame = options.frames > 0 && frame >= options.frames;
        // Saved before Present because a double-buffered window's back buffer is undefined after a
        // swap. A failed save changes the exit code but not the shutdown.
        if (lastFrame && !options.screenshotPath.empty() && !window.SaveScreenshot(options.screenshotPath))
            code = kExitScreenshotFailed;
        window.Present();
        if (lastFrame) break;
    }
    // However the loop ended (close, frame limit, interrupt) the game hears of its quit once.
    if (hooks.connectEngine && !quitSent) World::Current().SendApplicationQuit();
    // The output was built on window.audio(), so it has to be released before the window shuts
    // down.
    if (hooks.installAudio) hooks.installAudio(nullptr);
    window.Shutdown();
    return code;
}

}  // namespace engine::render
