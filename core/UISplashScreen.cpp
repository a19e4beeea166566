/*
 * Sets the cached state before the enter animation starts, so the target is ready when it ends.
 */
#include "core/UISplashScreen.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"

namespace dt {

void UISplashScreen::SetEnterAnimation() {
    if (StateController* controller = StateController::Instance())
        controller->CachedState = &UIScreenState::MainHome;
    AnimatedScreen::SetEnterAnimation();
}

}  // namespace dt
