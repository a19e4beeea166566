// UISetting: the settings screen, one of the framework's template screens. It fires "Enter" when it
// starts and "Exit" when it leaves (the state-name trigger convention), caching the target state in
// the state controller. Back key: the main home screen. Its buttons call the messages below by name.
#pragma once

#include "core/lumaro/UIScreen.h"
#include "platform/engine/Ref.h"

namespace engine {
class Animator;
}

namespace dt {

class UISetting : public UIScreen {
    ENGINE_COMPONENT(UISetting, UIScreen)
    static void Reflect(engine::TypeBuilder<UISetting>& t);

    void OnMainMenuClick();

    void Start() override;
    void SetEnterAnimation() override;
    void SetExitAnimation(const StateInfo* state_) override;
    const StateInfo* BackState() override;

protected:
    engine::Ref<engine::Animator> mAnimator;
};

}  // namespace dt
