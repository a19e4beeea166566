// InputSink: where the window backend delivers desktop input, free of SDL types. The app connects
// these to the engine's input. The left mouse button is finger 0 (and mouse button 0); right and
// middle are mouse buttons 1 and 2 only. Positions are drawable pixels from the bottom-left.
// Keys use the engine's key names (KeyNames); Escape is the back key. The wheel is not delivered.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace engine::render {

struct PointerEvent {
    int button = 0;  // 0 left (finger 0), 1 right, 2 middle
    glm::vec2 position{0.0f};
    bool isTouch = true;  // true for the left button: also a touch of finger 0
};

struct InputSink {
    std::function<void(const PointerEvent&)> onPointerDown;
    // Every mouse motion; pressed tells whether finger 0 is down (a drag).
    std::function<void(glm::vec2 position, bool pressed)> onPointerMove;
    std::function<void(const PointerEvent&)> onPointerUp;
    std::function<void(const std::string& key)> onKeyDown;  // not repeated while held
    std::function<void(const std::string& key)> onKeyUp;
};

// Application events the app passes on to the engine's application hooks.
struct AppCallbacks {
    std::function<void(bool paused)> onPause;             // minimised / restored
    std::function<void(bool focused)> onFocus;            // focus lost / gained
    std::function<void()> onQuit;                         // the window was closed
    std::function<void(int width, int height)> onResize;  // after Screen::SetResolution
};

}  // namespace engine::render
