// KeyNames: desktop keys as the engine's key names (the KeyCode member names: "A", "Alpha1",
// "Space", "Return", "Escape", "LeftArrow", "F1", ...). Escape is the phone's back key.
#pragma once

#include <string>

namespace engine::render {

class KeyNames {
public:
    // An SDL key code (SDL_Keycode) as a key name; empty for keys the engine has no name for.
    static std::string FromSdl(int sdlKeycode);
    static constexpr const char* kBack = "Escape";
};

}  // namespace engine::render
