// UISplashScreen: a simple screen of the start-up group that leads to the main home screen when
// its animation ends. Its animator (state-name triggers, on the screen's own object) plays the
// enter animation on "Enter" and runs on into its exit animation; when that ends the controller
// enters the cached state, MainHome, which the enter sets.
#pragma once

#include "core/lumaro/AnimatedScreen.h"

namespace dt {

class UISplashScreen : public AnimatedScreen {
    ENGINE_COMPONENT(UISplashScreen, AnimatedScreen)

    UISplashScreen() : AnimatedScreen(AnimatorLookup::OwnObject) {}

    void SetEnterAnimation() override;
};

}  // namespace dt
