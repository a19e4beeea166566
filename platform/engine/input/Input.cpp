/*
 * Turns pushed input events into state that holds still for a frame. PressKey, PointerDown,
 * TouchMove and the like just queue an event; BeginFrame clears the last frame's edges and replays
 * the queue, and the queries read the result until the next BeginFrame. A press and release of one
 * key that arrive together are spread over two frames, so queries can see both. Everything works
 * on one shared State without locking, so callers must share a thread.
 */
#include "platform/engine/input/Input.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

constexpr int kKeySlots = 512;
constexpr size_t kMaxQueued = 4096;
constexpr int kPointerChannel = -1;  // mouse moves and buttons share one ordering channel
constexpr float kAxisPerPixel = 0.1f;

enum class Ev {
    KeyDown,
    KeyUp,
    PointerMove,
    PointerDown,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel
};

struct Event {
    Ev kind;
    int code = 0;  // key slot or finger id
    glm::vec2 pos{0, 0};
};

struct TouchRec {
    int fingerId;
    glm::vec2 pos;
    glm::vec2 prevPos;
    TouchPhase phase;
};

struct State {
    // held lasts from press to release, while down and up mark a change for one frame. Mouse
    // buttons use the same arrays as keys.
    std::array<bool, kKeySlots> held{}, down{}, up{};
    glm::vec2 mouse{0, 0}, prevMouse{0, 0};
    std::vector<TouchRec> touches;
    std::vector<Event> queue;
    float frameDt = 0;
};

State& S() {
    static State s;
    return s;
}

int Slot(KeyCode key) {
    int k = static_cast<int>(key);
    // The result indexes the State arrays directly, so anything outside 1..511 becomes -1, which
    // callers must test for.
    return k > 0 && k < kKeySlots ? k : -1;
}

int MouseSlot(int button) {
    return button >= 0 && button <= 2 ? static_cast<int>(KeyCode::Mouse0) + button : -1;
}

void Enqueue(Event e) {
    auto& q = S().queue;
    bool isTouch = e.kind == Ev::TouchDown || e.kind == Ev::TouchMove || e.kind == Ev::TouchUp ||
                   e.kind == Ev::TouchCancel;
    if (isTouch && (e.code < 0 || e.code > 1000)) {
        DT_LOG_WARNING("Input: finger id {} out of range, event dropped", e.code);
        return;
    }
    // Events that BeginFrame defers return to this queue and count towards the limit. When it is
    // full, the new event is lost, not the oldest.
    if (q.size() >= kMaxQueued) {
        DT_LOG_WARNING("Input: event queue full, event dropped");
        return;
    }
    q.push_back(e);
}

TouchRec* FindTouch(int finger) {
    for (auto& t : S().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

bool Contains(const std::vector<int>& v, int x) {
    for (int i : v)
        if (i == x) return true;
    return false;
}

// The mouse as finger 0, when it is pressed or was released this frame and no real finger 0 exists.
bool MouseTouch(Touch& out) {
    auto& s = S();
    int slot = static_cast<int>(KeyCode::Mouse0);
    // A released button still counts as a touch for that frame, so that Ended can be reported. A
    // real finger 0 takes precedence, since both would carry the same id.
    if (!Input::simulateTouchWithMouse || FindTouch(0) || !(s.held[slot] || s.up[slot])) return false;
    out.fingerId = 0;
    out.position = s.mouse;
    out.deltaPosition = s.mouse - s.prevMouse;
    out.deltaTime = s.frameDt;
    if (s.down[slot]) {
        out.phase = TouchPhase::Began;
        out.deltaPosition = {0, 0};
    } else if (s.up[slot]) {
        out.phase = TouchPhase::Ended;
    } else {
        out.phase = out.deltaPosition == glm::vec2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    return true;
}

}  // namespace

bool Input::multiTouchEnabled = true;
bool Input::simulateTouchWithMouse = true;

void Input::Install() {
    // The frame's unscaled time is the touches' deltaTime.
    ServicePump::Register("input", 0, [] {
        SetFrameDeltaTime(Time::unscaledDeltaTime);
        BeginFrame();
    });
}

void Input::Reset() {
    S() = State{};
    multiTouchEnabled = true;
    simulateTouchWithMouse = true;
}

void Input::SetFrameDeltaTime(float seconds) {
    S().frameDt = seconds;
}

void Input::BeginFrame() {
    auto& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.prevMouse = s.mouse;
    // Ended and Canceled touches stayed readable for a frame before being dropped here. The rest
    // restart as Stationary, and the last loop of this method promotes those that moved.
    std::erase_if(s.touches, [](const TouchRec& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.prevPos = t.pos;
        t.phase = TouchPhase::Stationary;
    }

    // Channels (key slot, pointer, finger id + kKeySlots) that changed this frame; a second change
    // on a channel waits for the next frame, with everything queued behind it on that channel.
    std::vector<int> changed, blocked;
    std::vector<Event> later;
    auto defer = [&](int channel, const Event& e) {
        blocked.push_back(channel);
        later.push_back(e);
    };
    std::vector<Event> queue;
    queue.swap(s.queue);
    for (const Event& e : queue) {
        switch (e.kind) {
            case Ev::KeyDown:
            case Ev::KeyUp: {
                // With down, up, down queued for one released key, this frame applies the first
                // press and defers the rest; the next applies the release and defers the second
                // press once more.
                if (Contains(blocked, e.code) || Contains(changed, e.code)) {
                    defer(e.code, e);
                    break;
                }
                bool press = e.kind == Ev::KeyDown;
                // Leaving without marking the channel keeps it open, so a real release after a
                // repeated press still counts in this frame.
                if (s.held[e.code] == press) break;  // repeat or stray release
                s.held[e.code] = press;
                (press ? s.down : s.up)[e.code] = true;
                changed.push_back(e.code);
                break;
            }
            case Ev::PointerMove:
                // A move doesn't mark the channel as changed, so several moves collapse into the
                // last one. After a click it waits, which keeps the mouse at the click position
                // for that frame.
                if (Contains(blocked, kPointerChannel) || Contains(changed, kPointerChannel))
                    defer(kPointerChannel, e);
                else
                    s.mouse = e.pos;
                break;
            case Ev::PointerDown:
            case Ev::PointerUp: {
                if (Contains(blocked, kPointerChannel) || Contains(changed, kPointerChannel)) {
                    defer(kPointerChannel, e);
                    break;
                }
                bool press = e.kind == Ev::PointerDown;
                s.mouse = e.pos;
                if (s.held[e.code] == press) break;
                s.held[e.code] = press;
                (press ? s.down : s.up)[e.code] = true;
                changed.push_back(kPointerChannel);
                break;
            }
            case Ev::TouchDown:
            case Ev::TouchMove:
            case Ev::TouchUp:
            case Ev::TouchCancel: {
                // Key slots end at 511 and the pointer is -1, so finger 3 gets channel 515 and
                // can't clash with either.
                int channel = kKeySlots + e.code;
                TouchRec* t = FindTouch(e.code);
                // Began and Ended must each stay visible for a frame. Down, move and up queued
                // together give Began first; in the next frame the move and the up both apply, and
                // the touch is Ended.
                bool began = t && t->phase == TouchPhase::Began;
                bool ended = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
                if (Contains(blocked, channel) || began || ended) {
                    defer(channel, e);
                    break;
                }
                if (e.kind == Ev::TouchDown) {
                    if (t) {
                        t->pos = e.pos;  // a second down for a held finger is a move
                    } else {
                        s.touches.push_back({e.code, e.pos, e.pos, TouchPhase::Began});
                    }
                } else if (!t) {
                    break;  // the finger is not down: nothing to move or lift
                } else if (e.kind == Ev::TouchMove) {
                    t->pos = e.pos;
                } else if (e.kind == Ev::TouchUp) {
                    t->pos = e.pos;
                    t->phase = TouchPhase::Ended;
                } else {
                    // A cancel event carries no position, so the touch keeps its last one.
                    t->phase = TouchPhase::Canceled;
                }
                break;
            }
        }
    }
    // Deferred events head the next frame's queue, ahead of those that arrive later, which keeps
    // the order within a channel.
    s.queue = std::move(later);
    for (auto& t : s.touches)
        if (t.phase == TouchPhase::Stationary && t.pos != t.prevPos) t.phase = TouchPhase::Moved;
}

bool Input::GetKeyDown(KeyCode key) {
    int k = Slot(key);
    return k >= 0 && S().down[k];
}
bool Input::GetKey(KeyCode key) {
    int k = Slot(key);
    return k >= 0 && S().held[k];
}
bool Input::GetKeyUp(KeyCode key) {
    int k = Slot(key);
    return k >= 0 && S().up[k];
}
// Includes mouse buttons, as they occupy key slots, but not touches.
bool Input::anyKeyDown() {
    for (bool d : S().down)
        if (d) return true;
    return false;
}

bool Input::GetMouseButtonDown(int button) {
    int k = MouseSlot(button);
    return k >= 0 && S().down[k];
}
bool Input::GetMouseButton(int button) {
    int k = MouseSlot(button);
    return k >= 0 && S().held[k];
}
bool Input::GetMouseButtonUp(int button) {
    int k = MouseSlot(button);
    return k >= 0 && S().up[k];
}
glm::vec3 Input::mousePosition() {
    return {S().mouse.x, S().mouse.y, 0};
}

int Input::touchCount() {
    Touch m;
    // The simulated mouse touch is counted after the real ones; GetTouch relies on that order to
    // find it.
    int n = static_cast<int>(S().touches.size()) + (MouseTouch(m) ? 1 : 0);
    return multiTouchEnabled ? n : std::min(n, 1);
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        DT_LOG_ERROR("Input.GetTouch: index {} out of range ({} touches)", index, touchCount());
        return Touch{};
    }
    const auto& list = S().touches;
    if (index < static_cast<int>(list.size())) {
        const auto& t = list[index];
        Touch out;
        out.fingerId = t.fingerId;
        out.position = t.pos;
        out.deltaPosition = t.phase == TouchPhase::Began ? glm::vec2(0, 0) : t.pos - t.prevPos;
        out.deltaTime = S().frameDt;
        out.phase = t.phase;
        return out;
    }
    Touch m;
    // The index passed the range test yet lies beyond the real touches, so it is the mouse's and
    // this call fills m.
    MouseTouch(m);
    return m;
}

float Input::GetAxis(std::string_view axisName) {
    auto& s = S();
    // The first finger stands in while the mouse is still. Either way pixels are scaled by 0.1, so
    // a 20 pixel move gives 2.
    glm::vec2 d = s.mouse - s.prevMouse;
    if (d == glm::vec2(0, 0) && !s.touches.empty() && s.touches.front().phase != TouchPhase::Began)
        d = s.touches.front().pos - s.touches.front().prevPos;
    if (axisName == "Mouse X") return d.x * kAxisPerPixel;
    if (axisName == "Mouse Y") return d.y * kAxisPerPixel;
    DT_LOG_ERROR("Input: axis {} is not set up", axisName);
    return 0;
}

void Input::PressKey(KeyCode key) {
    // Keys without a slot are dropped silently here, so BeginFrame can index the arrays by the
    // queued code without testing it again.
    if (int k = Slot(key); k >= 0) Enqueue({Ev::KeyDown, k});
}
void Input::ReleaseKey(KeyCode key) {
    if (int k = Slot(key); k >= 0) Enqueue({Ev::KeyUp, k});
}
void Input::PointerDown(glm::vec2 position, int button) {
    if (int k = MouseSlot(button); k >= 0) Enqueue({Ev::PointerDown, k, position});
}
void Input::PointerMove(glm::vec2 position) {
    Enqueue({Ev::PointerMove, 0, position});
}
void Input::PointerUp(glm::vec2 position, int button) {
    if (int k = MouseSlot(button); k >= 0) Enqueue({Ev::PointerUp, k, position});
}
void Input::TouchDown(int fingerId, glm::vec2 position) {
    Enqueue({Ev::TouchDown, fingerId, position});
}
void Input::TouchMove(int fingerId, glm::vec2 position) {
    Enqueue({Ev::TouchMove, fingerId, position});
}
void Input::TouchUp(int fingerId, glm::vec2 position) {
    Enqueue({Ev::TouchUp, fingerId, position});
}
void Input::TouchCancel(int fingerId) {
    Enqueue({Ev::TouchCancel, fingerId});
}

}  // namespace engine
