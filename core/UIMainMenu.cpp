#include "core/UIMainMenu.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"

namespace dt {

void UIMainMenu::Reflect(engine::TypeBuilder<UIMainMenu>& t) {
    t.Message("OnSettingsClick", &UIMainMenu::OnSettingsClick);
    t.Message("OnCreditsClick", &UIMainMenu::OnCreditsClick);
    t.Message("OnInGameClick", &UIMainMenu::OnInGameClick);
}

void UIMainMenu::OnSettingsClick() {
    SetExitAnimation(&UIScreenState::Settings);
}

void UIMainMenu::OnCreditsClick() {
    SetExitAnimation(&UIScreenState::Credits);
}

void UIMainMenu::OnInGameClick() {
    // The next state is set before the exit starts, so the loading screen loads the in-game group.
    if (StateController* controller = StateController::Instance())
        controller->NextSceneState = &UIScreenState::HUD;
    SetExitAnimation(&UIScreenState::Loading);
}

}  // namespace dt
