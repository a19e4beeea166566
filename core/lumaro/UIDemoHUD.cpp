/*
 * Turns the demo screen's button clicks into state changes. A click stores the target in the
 * controller and fires the screen's own exit animation; the controller enters the target once that
 * animation ends. Going in-game also names the state that lies behind the loading screen.
 */
#include "core/lumaro/UIDemoHUD.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void UIDemoHUD::Reflect(engine::TypeBuilder<UIDemoHUD>& t) {
    t.Message("OnSettingsClick", &UIDemoHUD::OnSettingsClick);
    t.Message("OnCreditsClick", &UIDemoHUD::OnCreditsClick);
    t.Message("OnInGameClick", &UIDemoHUD::OnInGameClick);
}

void UIDemoHUD::OnSettingsClick() {
    SetExitAnimation(&UIScreenState::Settings);
}

void UIDemoHUD::OnCreditsClick() {
    SetExitAnimation(&UIScreenState::Credits);
}

void UIDemoHUD::OnInGameClick() {
    // The next state is set before the exit starts, so the loading screen loads the in-game group.
    if (StateController* controller = StateController::Instance())
        controller->NextSceneState = &UIScreenState::HUD;
    // Loading is only the stop on the way: SetState first checks that the whole group of
    // NextSceneState can load, and refuses the move if not.
    SetExitAnimation(&UIScreenState::Loading);
}

void UIDemoHUD::Start() {
    // Must come before SetEnterAnimation, which uses mAnimator and does nothing while it is null.
    mAnimator = GetComponentInChildren<engine::Animator>(true);
    if (!mAnimator) DT_LOG_ERROR("UIDemoHUD '{}' has no Animator", name());
    SetEnterAnimation();
}

void UIDemoHUD::SetEnterAnimation() {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger(NameOf(initState));
}

void UIDemoHUD::SetExitAnimation(const StateInfo* state_) {
    // Stored before the trigger fires, so the target is in place when the end of the exit
    // animation makes the controller read CachedState.
    if (StateController* controller = StateController::Instance()) controller->CachedState = state_;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Exit");
}

// Null means there is nowhere to go back to, so Escape starts no exit here.
const StateInfo* UIDemoHUD::BackState() {
    return nullptr;
}

}  // namespace dt
