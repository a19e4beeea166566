// AnimatedScreen: the screen whose own animator plays its enter and exit, with the state-name
// triggers (see UIScreen). In Start it caches its Animator (in its children, or on its own object
// only) and calls SetEnterAnimation(), which fires the name of initState ("Enter");
// SetExitAnimation(state_) caches state_ in the state controller and fires "Exit". Back key:
// BackState(), none unless a screen names one. The game's screens derive from it and add their
// buttons' messages:
//   class UIShop : public AnimatedScreen {
//       ENGINE_COMPONENT(UIShop, AnimatedScreen)
//       static void Reflect(engine::TypeBuilder<UIShop>& t);  // t.Message("OnBackClick", ...)
//       void OnBackClick();                                   // SetExitAnimation(&<the state>)
//   };
// A missing Animator is logged once in Start ("<type> '<name>' has no Animator"); the triggers are
// then skipped, the cached state is still set.
#pragma once

#include "core/lumaro/UIScreen.h"
#include "platform/engine/Ref.h"

namespace engine {
class Animator;
}

namespace dt {

class AnimatedScreen : public UIScreen {
    ENGINE_COMPONENT(AnimatedScreen, UIScreen)

    void Start() override;
    void SetEnterAnimation() override;
    void SetExitAnimation(const StateInfo* state_) override;
    const StateInfo* BackState() override { return nullptr; }

protected:
    // Where Start looks for the Animator: the object and its children (inactive ones too), or the
    // object alone.
    enum class AnimatorLookup { Children, OwnObject };
    explicit AnimatedScreen(AnimatorLookup lookup_ = AnimatorLookup::Children) : mLookup(lookup_) {}

    engine::Ref<engine::Animator> mAnimator;

private:
    AnimatorLookup mLookup;
};

}  // namespace dt
