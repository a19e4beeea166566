/*
 * Plays the enter and exit animations of the in-game screen and sends its pause click to the
 * controller as the next state to enter.
 */
#include "core/lumaro/UIHUD.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void UIHUD::Reflect(engine::TypeBuilder<UIHUD>& t) {
    t.Message("OnPauseClick", &UIHUD::OnPauseClick);
}

void UIHUD::OnPauseClick() {
    // NextSceneState is not set here, so this asks for a direct move: at once if Pause shares the
    // current scene group, otherwise after a single scene load.
    SetExitAnimation(&UIScreenState::Pause);
}

void UIHUD::Start() {
    mAnimator = GetComponentInChildren<engine::Animator>(true);
    if (!mAnimator) DT_LOG_ERROR("UIHUD '{}' has no Animator", name());
    SetEnterAnimation();
}

void UIHUD::SetEnterAnimation() {
    // The name of initState doubles as the trigger name, so the screen's animator needs a trigger
    // spelled the same.
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger(NameOf(initState));
}

void UIHUD::SetExitAnimation(const StateInfo* state_) {
    // The target goes in first; the exit animation started below leads to its being entered.
    if (StateController* controller = StateController::Instance()) controller->CachedState = state_;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Exit");
}

const StateInfo* UIHUD::BackState() {
    return nullptr;
}

}  // namespace dt
