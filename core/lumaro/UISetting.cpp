/*
 * Runs a screen that has one way out: the menu click and the back key both lead to
 * UIScreenState::MainHome. Start finds the animator and fires the enter trigger; leaving stores
 * the target state in the controller and fires the exit trigger.
 */
#include "core/lumaro/UISetting.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void UISetting::Reflect(engine::TypeBuilder<UISetting>& t) {
    t.Message("OnMainMenuClick", &UISetting::OnMainMenuClick);
}

void UISetting::OnMainMenuClick() {
    SetExitAnimation(&UIScreenState::MainHome);
}

void UISetting::Start() {
    mAnimator = GetComponentInChildren<engine::Animator>(true);
    if (!mAnimator) DT_LOG_ERROR("UISetting '{}' has no Animator", name());
    SetEnterAnimation();
}

void UISetting::SetEnterAnimation() {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger(NameOf(initState));
}

void UISetting::SetExitAnimation(const StateInfo* state_) {
    // The target is stored before the trigger fires, so it is already in place when the exit
    // animation begins.
    if (StateController* controller = StateController::Instance()) controller->CachedState = state_;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Exit");
}

const StateInfo* UISetting::BackState() {
    return &UIScreenState::MainHome;
}

}  // namespace dt
