/*
 * Translates key names to key codes through a table built once, and hands the window backend
 * callbacks that forward into the engine's static Input and the current World. Key events go
 * through the name lookup first and end there when the name is unknown; pointer events pass
 * straight on. The callbacks hold no state apart from the stop function.
 */
#include "platform/render/EngineBridge.h"

#include <unordered_map>

#include "platform/engine/World.h"
#include "platform/engine/input/Input.h"

namespace engine::render {

std::optional<KeyCode> EngineBridge::KeyCodeFor(const std::string& name) {
    // Built on the first call and then kept, so later key events cost one hash lookup.
    static const std::unordered_map<std::string, KeyCode> kCodes = [] {
        std::unordered_map<std::string, KeyCode> m = {
            {"Backspace", KeyCode::Backspace},
            {"Tab", KeyCode::Tab},
            {"Return", KeyCode::Return},
            {"Escape", KeyCode::Escape},
            {"Space", KeyCode::Space},
            {"Delete", KeyCode::Delete},
            {"UpArrow", KeyCode::UpArrow},
            {"DownArrow", KeyCode::DownArrow},
            {"RightArrow", KeyCode::RightArrow},
            {"LeftArrow", KeyCode::LeftArrow},
            {"RightShift", KeyCode::RightShift},
            {"LeftShift", KeyCode::LeftShift},
            {"RightControl", KeyCode::RightControl},
            {"LeftControl", KeyCode::LeftControl},
            {"RightAlt", KeyCode::RightAlt},
            {"LeftAlt", KeyCode::LeftAlt},
            {"Menu", KeyCode::Menu},
        };
        // The three loops rely on consecutive enumerators: "Alpha7" becomes Alpha0 + 7, "C"
        // becomes A + 2 and "F12" becomes F1 + 11.
        for (int i = 0; i < 10; ++i)
            m["Alpha" + std::to_string(i)] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i);
        for (int i = 0; i < 26; ++i)
            m[std::string(1, static_cast<char>('A' + i))] =
                static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
        for (int i = 0; i < 12; ++i)
            m["F" + std::to_string(i + 1)] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i);
        return m;
    }();
    auto it = kCodes.find(name);
    if (it == kCodes.end()) return std::nullopt;
    return it->second;
}

InputSink EngineBridge::InputToEngine() {
    InputSink s;
    s.onPointerDown = [](const PointerEvent& e) { Input::PointerDown(e.position, e.button); };
    // The flag is ignored, so moves are forwarded whatever its value.
    s.onPointerMove = [](glm::vec2 p, bool) { Input::PointerMove(p); };
    s.onPointerUp = [](const PointerEvent& e) { Input::PointerUp(e.position, e.button); };
    s.onKeyDown = [](const std::string& k) {
        if (auto code = KeyCodeFor(k)) Input::PressKey(*code);
    };
    s.onKeyUp = [](const std::string& k) {
        if (auto code = KeyCodeFor(k)) Input::ReleaseKey(*code);
    };
    return s;
}

AppCallbacks EngineBridge::AppToWorld(std::function<void()> stop) {
    AppCallbacks a;
    // The world is looked up when the event arrives, not when the callbacks are made, so a world
    // that became current in between receives it.
    a.onPause = [](bool paused) { World::Current().SendApplicationPause(paused); };
    a.onFocus = [](bool focused) { World::Current().SendApplicationFocus(focused); };
    // The world hears of the quit before stop runs. An empty stop is skipped, because calling an
    // empty std::function throws.
    a.onQuit = [stop = std::move(stop)] {
        World::Current().SendApplicationQuit();
        if (stop) stop();
    };
    return a;
}

}  // namespace engine::render
