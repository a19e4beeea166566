#include "core/UISplashScreen.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/Log.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void UISplashScreen::Start() {
    mAnimator = GetComponent<engine::Animator>();
    if (!mAnimator) DT_LOG_ERROR("UISplashScreen '{}' has no Animator", name());
    SetEnterAnimation();
}

void UISplashScreen::SetEnterAnimation() {
    if (StateController* controller = StateController::Instance())
        controller->CachedState = &UIScreenState::MainHome;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger(NameOf(initState));
}

void UISplashScreen::SetExitAnimation(const StateInfo* state_) {
    if (StateController* controller = StateController::Instance()) controller->CachedState = state_;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Exit");
}

}  // namespace dt
