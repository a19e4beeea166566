// UISplashScreen: a simple screen of the start-up group that leads to the main home screen when
// its animation ends. Its animator (state-name triggers) plays the enter animation on "Enter" and
// runs on into its exit animation; when that ends the controller enters the cached state, MainHome.
#pragma once

#include "core/lumaro/UIScreen.h"
#include "platform/engine/Ref.h"

namespace engine {
class Animator;
}

namespace dt {

class UISplashScreen : public UIScreen {
    ENGINE_COMPONENT(UISplashScreen, UIScreen)

    void Start() override;
    void SetEnterAnimation() override;
    void SetExitAnimation(const StateInfo* state_) override;
    const StateInfo* BackState() override { return nullptr; }

private:
    engine::Ref<engine::Animator> mAnimator;
};

}  // namespace dt
