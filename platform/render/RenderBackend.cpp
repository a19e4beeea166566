/*
 * Runs an SDL window with an OpenGL context and links it to the engine through callbacks. Init
 * acquires things in order of dependence and calls Shutdown to undo a partial start. In each turn
 * of the loop PumpEvents turns SDL events into sink and app calls, Draw renders and remembers the
 * overlay cards, and Present waits and swaps. The remembered cards decide whether the next press
 * or back key goes to a card or to the engine. The drawable size in Impl is shared by drawing,
 * screenshots and pointer conversion.
 */
#include "platform/render/RenderBackend.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/io/Paths.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/FramePacer.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/KeyNames.h"
#include "platform/render/PngImage.h"
#include "platform/render/StandInOverlays.h"
#include "platform/render/WindowLibraries.h"

namespace engine::render {

// The sink, the app callbacks and the pacer outlive Shutdown, so a window opened again keeps them;
// the input flags and held keys start afresh.
struct RenderBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set once SDL_InitSubSystem has succeeded, so that Shutdown gives back just what Init took.
    bool ownsVideo = false;
    GlRenderer renderer;
    FramePacer pacer;
    AudioDevice audio;
    InputSink sink;
    AppCallbacks app;
    // Drawable size in pixels, which on a high-DPI screen can exceed the window size. It keeps the
    // last usable value while minimised.
    int width = 0, height = 0;
    bool minimised = false;
    bool fingerDown = false;
    bool swallowUp = false;    // the press went to a stand-in card
    bool swallowBack = false;  // the back key went to a stand-in card
    // Names whose press was accepted and whose release is still due. A back press taken by a card
    // does not enter.
    std::set<std::string> heldKeys;
    // The cards of the last drawn frame, so input is tested against what the player sees.
    std::vector<OverlayCard> shownOverlays;
    bool quit = false;

    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (w < 1 || h < 1) return;  // minimised windows may report 0
        // One resize can arrive as both SIZE_CHANGED and RESIZED; the second stops here. Screen is
        // set before onResize so that the callback already reads the new size.
        if (w == width && h == height) return;
        width = w;
        height = h;
        Screen::SetResolution(w, h);
        if (app.onResize) app.onResize(w, h);
    }

    // Window coordinates (top-left origin, points) to drawable pixels from the bottom-left.
    glm::vec2 ToPixels(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = static_cast<float>(width) / static_cast<float>(std::max(1, ww));
        float sy = static_cast<float>(height) / static_cast<float>(std::max(1, wh));
        // The half aims at the middle of the window point. With a 1280x720 window and a 2560x1440
        // drawable the scale is 2, so the corner (0, 0) becomes (1, 1439).
        return {(static_cast<float>(x) + 0.5f) * sx,
                static_cast<float>(height) - (static_cast<float>(y) + 0.5f) * sy};
    }

    // Focus loss would otherwise leave a finger or key down forever in the engine.
    void ReleaseHeld() {
        // The state is cleared here, so the real button release, if it still arrives, matches
        // fingerDown and is dropped in Handle. A press taken by a card gets no release, because
        // the engine never saw it go down.
        if (fingerDown) {
            fingerDown = false;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            if (!swallowUp && sink.onPointerUp) sink.onPointerUp({0, ToPixels(x, y), true});
            swallowUp = false;
        }
        for (const auto& k : heldKeys)
            if (sink.onKeyUp) sink.onKeyUp(k);
        heldKeys.clear();
        swallowBack = false;
    }

    void Handle(const SDL_Event& e);
};

void RenderBackend::Impl::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the last window makes SDL send both a close event and SDL_QUIT; the quit
            // flag lets onQuit run for the first of them.
            if (!quit && app.onQuit) app.onQuit();
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimised) {
                        minimised = true;
                        // Releases go out before the pause, so the engine receives them while
                        // still running.
                        ReleaseHeld();
                        if (app.onPause) app.onPause(true);
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // SHOWN also arrives when the window first opens, so onPause(false) is sent
                    // only after a pause was reported. The size is read again below because it may
                    // have been 0 while minimised.
                    if (minimised) {
                        minimised = false;
                        if (app.onPause) app.onPause(false);
                    }
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (app.onFocus) app.onFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ReleaseHeld();
                    if (app.onFocus) app.onFocus(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    if (!quit && app.onQuit) app.onQuit();
                    quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // The engine's order is left, right, middle, unlike SDL's left, middle, right. Extra
            // buttons are ignored.
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button < 0) break;
            PointerEvent p{button, ToPixels(e.button.x, e.button.y), button == 0};
            if (button == 0) {
                if (down == fingerDown) break;  // SDL may repeat a press after a focus click
                fingerDown = down;
                // fingerDown is already set, so the matching release gets past the repeat test
                // above and is then swallowed below. Otherwise the engine would see a release
                // without a press.
                if (down && StandInOverlays::HandlePress(shownOverlays, p.position, width, height)) {
                    swallowUp = true;
                    break;
                }
                if (!down && swallowUp) {
                    swallowUp = false;
                    break;
                }
            }
            auto& fn = down ? sink.onPointerDown : sink.onPointerUp;
            if (fn) fn(p);
            break;
        }
        case SDL_MOUSEMOTION:
            // Moves are held back while a card owns the press; at other times they are sent with
            // the button up too, as hovering.
            if (sink.onPointerMove && !swallowUp)
                sink.onPointerMove(ToPixels(e.motion.x, e.motion.y), fingerDown);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            std::string name = KeyNames::FromSdl(e.key.keysym.sym);
            if (name.empty()) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (name == KeyNames::kBack) {
                // As with the pointer, a card that takes the press also takes the release, and the
                // name stays out of heldKeys.
                if (down && StandInOverlays::HandleBack(shownOverlays)) {
                    swallowBack = true;
                    break;
                }
                if (!down && swallowBack) {
                    swallowBack = false;
                    break;
                }
            }
            if (down) {
                if (!heldKeys.insert(name).second) break;
                if (sink.onKeyDown) sink.onKeyDown(name);
            } else {
                // A release whose press was not passed on, or which ReleaseHeld has already
                // reported, ends here. The engine thus gets presses and releases in pairs.
                if (heldKeys.erase(name) == 0) break;
                if (sink.onKeyUp) sink.onKeyUp(name);
            }
            break;
        }
        default:
            break;  // the wheel and SDL's own touch events (mirrored as mouse events) are ignored
    }
}

RenderBackend::RenderBackend() : mImpl(std::make_unique<Impl>()) {}
RenderBackend::~RenderBackend() {
    Shutdown();
}

std::string RenderBackend::NoDisplayMessage(const std::string& detail) {
    return "No display is available" + (detail.empty() ? std::string() : " (" + detail + ")") +
           ". Start the game from a desktop session, run it under a virtual display with "
           "'xvfb-run -a scripts/play', or run it without a window: 'scripts/play --headless'.";
}

BackendStatus RenderBackend::Init(const BackendOptions& options) {
    Impl& d = *mImpl;
    // A second call while open succeeds and ignores its options.
    if (d.window) return {true, {}};
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An explicit SDL_VIDEODRIVER skips this test, since such a driver may need neither display
    // variable.
    if (!driver && (!x11 || !*x11) && (!wayland || !*wayland))
        return {false, NoDisplayMessage("DISPLAY is not set")};
    if (std::string why; !WindowLibraries::LoadSdl(&why))
        return {false, "The window library could not be loaded (" + why +
                           "). Install libsdl2-2.0-0 or run the game without a window: "
                           "'scripts/play --headless'."};
#if defined(__GLIBC__)
    // Software OpenGL allocates and frees its vertex buffers at every draw; glibc would hand
    // them back to the kernel each time and fault them in again the next frame.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Up to 256 MiB of free memory may now stay at the top of the heap. Both limits apply to the
    // whole process and outlast Shutdown.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    // Hints go before the video start. This one delivers the click that focuses the window as a
    // press too; the next makes touches arrive as the mouse events Handle reads.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return {false, NoDisplayMessage(SDL_GetError())};
    d.ownsVideo = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;
    d.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!d.window) {
        // The text is copied before Shutdown, whose own SDL calls could replace the last error.
        std::string why = SDL_GetError();
        Shutdown();
        return {false, "The window could not be opened (" + why +
                           "). Run the game without a window: "
                           "'scripts/play --headless'."};
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) {
        std::string why = SDL_GetError();
        Shutdown();
        return {false, "OpenGL 3.3 is not available (" + why +
                           "). Install Mesa's drivers (libgl1-mesa-dri) "
                           "or run the game without a window: 'scripts/play --headless'."};
    }
    SDL_GL_MakeCurrent(d.window, d.context);
    // Runs with the context current, and before the renderer makes its first OpenGL call.
    if (std::string why; !WindowLibraries::LoadGl(&why)) {
        Shutdown();
        return {false, "OpenGL 3.3 is not available (" + why +
                           "). Install Mesa's drivers (libgl1-mesa-dri) "
                           "or run the game without a window: 'scripts/play --headless'."};
    }
    SDL_GL_SetSwapInterval(0);  // the pacer keeps the rate; vsync would fight it on some drivers
    std::string font = options.fontPath.empty() ? FontAtlas::kDefaultFont : options.fontPath;
    std::string sprites = options.spriteDir.empty() ? Paths::ContentDir() + "/sprites" : options.spriteDir;
    if (!d.renderer.Init(font, sprites)) {
        Shutdown();
        return {false,
                "The OpenGL drawing could not start (see the log). Run the game without a window: "
                "'scripts/play --headless'."};
    }
    d.pacer.SetTargetFrameRate(options.targetFrameRate);
    // Zeroing makes UpdateSize see a change even when the window reopens at its former size, so
    // Screen and onResize are always told.
    d.width = d.height = 0;
    d.UpdateSize();
    // The result is not looked at: a game without sound still starts.
    if (options.audio) d.audio.Open();
    DT_LOG_INFO("render: window {}x{} open", d.width, d.height);
    return {true, {}};
}

// Tears down in reverse: the renderer frees its objects while the context is current, then the
// context, the window and SDL's subsystems go. Each handle is tested and cleared, so repeated
// calls and a half-finished Init are fine. Held keys are forgotten without release callbacks.
void RenderBackend::Shutdown() {
    Impl& d = *mImpl;
    d.audio.Close();
    if (d.context) {
        SDL_GL_MakeCurrent(d.window, d.context);
        d.renderer.Shutdown();
        SDL_GL_DeleteContext(d.context);
        d.context = nullptr;
    }
    if (d.window) {
        SDL_DestroyWindow(d.window);
        d.window = nullptr;
    }
    if (d.ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        d.ownsVideo = false;
    }
    // The destructor also gets here when Init returned before loading SDL, and then no SDL
    // function may be called.
    if (WindowLibraries::SdlLoaded() && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.quit = false;
    d.fingerDown = d.swallowUp = d.swallowBack = d.minimised = false;
    d.heldKeys.clear();
    d.shownOverlays.clear();
}

bool RenderBackend::IsOpen() const {
    return mImpl->window != nullptr;
}
void RenderBackend::SetInputSink(InputSink sink) {
    mImpl->sink = std::move(sink);
}
// Set these before Init to receive the first onResize, which Init itself triggers.
void RenderBackend::SetAppCallbacks(AppCallbacks callbacks) {
    mImpl->app = std::move(callbacks);
}
void RenderBackend::SetTargetFrameRate(int fps) {
    mImpl->pacer.SetTargetFrameRate(fps);
}
AudioDevice& RenderBackend::audio() {
    return mImpl->audio;
}
int RenderBackend::drawableWidth() const {
    return mImpl->width;
}
int RenderBackend::drawableHeight() const {
    return mImpl->height;
}

// Empties the whole queue even after a quit event. The result stays false until Shutdown clears
// the flag.
bool RenderBackend::PumpEvents() {
    Impl& d = *mImpl;
    if (!d.window) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) d.Handle(e);
    return !d.quit;
}

void RenderBackend::Draw(const RenderFrame& frame) {
    Impl& d = *mImpl;
    if (!d.window) return;
    SDL_GL_MakeCurrent(d.window, d.context);
    d.renderer.Draw(frame, d.width, d.height);
    // Copied after drawing, so the next PumpEvents tests presses against these cards.
    d.shownOverlays = frame.overlays;
}

bool RenderBackend::SaveScreenshot(const std::string& path) {
    Impl& d = *mImpl;
    if (!d.window) {
        DT_LOG_ERROR("render: no window to take a screenshot of");
        return false;
    }
    PngImage image;
    image.width = d.width;
    image.height = d.height;
    // The pixels are stored without flipping, so ReadPixels has to deliver the top row first, as
    // PngImage keeps them.
    image.rgba = d.renderer.ReadPixels(d.width, d.height);
    if (!image.Save(path)) return false;
    DT_LOG_INFO("render: screenshot {}x{} written to {}", d.width, d.height, path);
    return true;
}

void RenderBackend::Present() {
    Impl& d = *mImpl;
    if (!d.window) return;
    // The wait is cut into short naps that keep pumping the window system, so a low target rate
    // never leaves the window unanswered; the events stay queued for PumpEvents.
    // The naps also count themselves, so a clock that stands still (a fixed test clock) cannot hold
    // the frame for longer than the wait.
    const double wait = d.pacer.WaitBefore(Clock::RealSeconds());
    const double until = Clock::RealSeconds() + wait;
    double napped = 0;
    for (double left = until - Clock::RealSeconds(); left > 0 && napped < wait;
         left = until - Clock::RealSeconds()) {
        SDL_PumpEvents();
        // A 20 ms wait becomes naps of about 8, 8 and 4 ms; a rest below 1 ms is rounded up so the
        // loop advances. With a clock that stands still, left remains 20 and three naps of 8 reach
        // 24, which ends the loop.
        const Uint32 ms = static_cast<Uint32>(std::clamp(left * 1000.0, 1.0, 8.0));
        SDL_Delay(ms);
        napped += ms / 1000.0;
    }
    SDL_GL_SwapWindow(d.window);
}

}  // namespace engine::render
