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
    // Until a mission is chosen in the menus, PLAY starts the fixture mission.
    SceneInfo& group = UIScreenState::SceneInGame;
    if (group.SceneInfos().empty()) group.AddBuildScene("HeroScene").AddBuildScene("Mission_Fixture");
    // The next state is set before the exit starts, so the loading screen loads the in-game group.
    if (StateController* controller = StateController::Instance())
        controller->NextSceneState = &UIScreenState::HUD;
    SetExitAnimation(&UIScreenState::Loading);
}

}  // namespace dt
