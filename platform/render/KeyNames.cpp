/*
 * Translates SDL key codes into the engine's key names, by arithmetic for letters, digits and F1
 * to F12 and through a lookup table for the rest.
 */
#include "platform/render/KeyNames.h"

#include <SDL.h>

#include <utility>

namespace engine::render {

std::string KeyNames::FromSdl(int key) {
    // Relies on SDL numbering each of these ranges consecutively: SDLK_c is 2 past SDLK_a, giving
    // 'A' + 2, so "C".
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return "Alpha" + std::to_string(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(key - SDLK_F1 + 1);
    static const std::pair<int, const char*> kNamed[] = {
        {SDLK_ESCAPE, kBack},        {SDLK_AC_BACK, kBack},
        {SDLK_SPACE, "Space"},       {SDLK_RETURN, "Return"},
        {SDLK_KP_ENTER, "Return"},   {SDLK_BACKSPACE, "Backspace"},
        {SDLK_TAB, "Tab"},           {SDLK_DELETE, "Delete"},
        {SDLK_LEFT, "LeftArrow"},    {SDLK_RIGHT, "RightArrow"},
        {SDLK_UP, "UpArrow"},        {SDLK_DOWN, "DownArrow"},
        {SDLK_LSHIFT, "LeftShift"},  {SDLK_RSHIFT, "RightShift"},
        {SDLK_LCTRL, "LeftControl"}, {SDLK_RCTRL, "RightControl"},
        {SDLK_LALT, "LeftAlt"},      {SDLK_RALT, "RightAlt"},
        {SDLK_MENU, "Menu"},
    };
    // Both Enter keys share "Return", so callers cannot tell them apart.
    for (const auto& [code, name] : kNamed)
        if (code == key) return name;
    return {};
}

}  // namespace engine::render
