// Input: the keyboard, mouse and touch state of the current frame. Tests and the window backend
// inject events at any time; BeginFrame (run first in the service pump) turns them into this frame's
// down/held/up states. Each key, button and finger changes at most once a frame, so a press and a
// release injected between two frames are seen on two frames.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string_view>

#include "platform/engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0, 0};       // pixels, origin bottom-left
    glm::vec2 deltaPosition{0, 0};  // since the previous frame
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Registers BeginFrame with the service pump at order 0. Call once at start-up.
    static void Install();
    static void BeginFrame();
    static void Reset();  // forget all state and queued events (tests)

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 mousePosition();

    // Touches of this frame, real ones first; the mouse's left button acts as finger 0 when no real
    // finger 0 is down. With multi-touch off only the first touch is reported.
    static int touchCount();
    static Touch GetTouch(int index);  // a default Touch (with a log line) when out of range
    static bool multiTouchEnabled;
    static bool simulateTouchWithMouse;  // default true

    // "Mouse X" / "Mouse Y": the pointer's movement this frame in pixels times 0.1 (mouse, or the first
    // touch when the mouse did not move). Unknown axes give 0 with a log line.
    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName) { return GetAxis(axisName); }

    // Injection (tests, window backend). Positions are in pixels.
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    static void PointerDown(glm::vec2 position, int button = 0);
    static void PointerMove(glm::vec2 position);
    static void PointerUp(glm::vec2 position, int button = 0);
    static void TouchDown(int fingerId, glm::vec2 position);
    static void TouchMove(int fingerId, glm::vec2 position);
    static void TouchUp(int fingerId, glm::vec2 position);
    static void TouchCancel(int fingerId);
    // Unscaled frame time reported in Touch::deltaTime; the frame loop sets it before BeginFrame.
    static void SetFrameDeltaTime(float seconds);
};

}  // namespace engine
