// EngineBridge: connects the window backend to the engine: desktop input into engine::Input,
// window events into the world's application hooks, sound into the audio system.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/input/KeyCode.h"
#include "platform/render/InputSink.h"

namespace engine::render {

class EngineBridge {
public:
    // Pointer events to Input::PointerDown/Move/Up (the left button is finger 0 there), keys to
    // Input::PressKey/ReleaseKey. Names without a KeyCode are dropped.
    static InputSink InputToEngine();
    // Pause and focus to World::Current()'s application hooks; close sends the quit hook, then
    // calls stop (which ends the app's loop).
    static AppCallbacks AppToWorld(std::function<void()> stop);
    static std::optional<KeyCode> KeyCodeFor(const std::string& keyName);
};

}  // namespace engine::render
