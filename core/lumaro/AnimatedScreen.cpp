/*
 * Plays a screen's enter and exit through animator triggers. An exit takes two steps:
 * SetExitAnimation parks the target state in the controller and fires the trigger, and the switch
 * itself comes later, when an AnimationState marked Exit is left and passes CachedState to
 * SetState.
 */
#include "core/lumaro/AnimatedScreen.h"

#include "core/lumaro/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void AnimatedScreen::Start() {
    mAnimator = mLookup == AnimatorLookup::Children ? GetComponentInChildren<engine::Animator>(true)
                                                    : GetComponent<engine::Animator>();
    if (!mAnimator) DT_LOG_ERROR("{} '{}' has no Animator", GetType().Name(), name());
    SetEnterAnimation();
}

void AnimatedScreen::SetEnterAnimation() {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger(NameOf(initState));
}

void AnimatedScreen::SetExitAnimation(const StateInfo* state_) {
    if (StateController* controller = StateController::Instance()) controller->CachedState = state_;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Exit");
}

}  // namespace dt
