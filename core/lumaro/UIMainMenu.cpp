/*
 * Leads from the main menu to the settings, the credits or the game. Each click caches a target
 * state and starts the exit animation, and the controller makes the move when the animation is
 * over. The in-game click sets two states: Loading as the immediate target and HUD as the one
 * whose scene group is loaded behind it.
 */
#include "core/lumaro/UIMainMenu.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void UIMainMenu::Reflect(engine::TypeBuilder<UIMainMenu>& t) {
    // The strings are the names a sender must use to reach these handlers; renaming a method alone
    // does not change them.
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

void UIMainMenu::Start() {
    mAnimator = GetComponentInChildren<engine::Animator>(true);
    if (!mAnimator) DT_LOG_ERROR("UIMainMenu '{}' has no Animator", name());
    // Plays the enter animation only if the lookup above found an Animator; otherwise the logged
    // error is the only effect.
    SetEnterAnimation();
}

void UIMainMenu::SetEnterAnimation() {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger(NameOf(initState));
}

void UIMainMenu::SetExitAnimation(const StateInfo* state_) {
    // CachedState is never cleared, so a later exit has to overwrite it, as this does, before its
    // animation ends.
    if (StateController* controller = StateController::Instance()) controller->CachedState = state_;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Exit");
}

// The main menu has no state behind it: with null, HandleBackButton does nothing.
const StateInfo* UIMainMenu::BackState() {
    return nullptr;
}

}  // namespace dt
