// RenderBackend: the game's window. An SDL2 window with an OpenGL 3.3 core context, the desktop's
// mouse and keys turned into touches and keys through an InputSink, application pause, focus and
// quit events, frame pacing, screenshots and the audio device. One at a time per process.
//
//   RenderBackend window;
//   if (auto status = window.Init({}); !status.ok) { print status.message; run headless or exit; }
//   while (window.PumpEvents()) { engine frame; window.Draw(frame); window.Present(); }
//   window.Shutdown();
#pragma once

#include <memory>
#include <string>

#include "platform/render/AudioDevice.h"
#include "platform/render/InputSink.h"
#include "platform/render/RenderFrame.h"

namespace engine::render {

struct BackendOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Dorvan Tolvar 3D";
    bool hidden = false;  // no visible window (still needs a display), for tools
    int targetFrameRate = 60;
    std::string fontPath;   // empty: FontAtlas::kDefaultFont
    std::string spriteDir;  // empty: <content>/sprites
    bool audio = true;
};

struct BackendStatus {
    bool ok = true;
    std::string message;  // what went wrong and what to do instead
};

class RenderBackend {
public:
    RenderBackend();
    ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    // Opens the window and GL context and sets Screen to the drawable size. Without a display or
    // without OpenGL 3.3 it returns a message that says so and how to run headless; it never aborts.
    BackendStatus Init(const BackendOptions& options);
    void Shutdown();
    bool IsOpen() const;

    void SetInputSink(InputSink sink);
    void SetAppCallbacks(AppCallbacks callbacks);
    void SetTargetFrameRate(int fps);  // the engine's target frame rate (0 or below: 60)

    // Handles pending window events; false once the window was closed (onQuit was called).
    bool PumpEvents();
    // Draws the frame into the back buffer; the stand-ins' cards are taken as given in frame.overlays.
    void Draw(const RenderFrame& frame);
    // The back buffer as last drawn, as a PNG. Call between Draw and Present.
    bool SaveScreenshot(const std::string& path);
    // Waits for the frame's slot at the target rate, then shows the back buffer.
    void Present();

    AudioDevice& audio();
    int drawableWidth() const;
    int drawableHeight() const;

    // The message Init gives without a display, for the app to print before running headless.
    static std::string NoDisplayMessage(const std::string& detail);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::render
