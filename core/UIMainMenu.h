// UIMainMenu: the main menu, one of the framework's template screens (an AnimatedScreen). Back
// key: nothing. Its buttons call the messages below by name: Settings, Credits, and the in-game
// group through the loading screen.
#pragma once

#include "core/lumaro/AnimatedScreen.h"

namespace dt {

class UIMainMenu : public AnimatedScreen {
    ENGINE_COMPONENT(UIMainMenu, AnimatedScreen)
    static void Reflect(engine::TypeBuilder<UIMainMenu>& t);

    void OnSettingsClick();
    void OnCreditsClick();
    void OnInGameClick();
};

}  // namespace dt
