// UIScreen: the base of every full screen. A screen is the copy of a screen template that the state
// controller's UIState makes when its state is entered. The base
//   - caches the screen's CanvasGroup, whose interactable flag gates all input of the screen;
//   - listens, while enabled, to the global AnimationState notifications: an exit animation that
//     starts turns every enabled screen non-interactable and disables the controller's event
//     system; an enter animation that ends turns them interactable and enables it again;
//   - listens to the scene's popup manager: the first popup shown turns screens non-interactable,
//     hiding the last one turns them back;
//   - handles the back key (Escape) in its frame hook: when no popup takes it and the screen is
//     interactable, it leaves for BackState().
// A screen never turns interactable while a popup is shown, whatever animation ends then: the
// popup manager reports its stack through SetPopupShown (see "Popup hooks").
//
// Subclasses cache their animator in Start and call SetEnterAnimation(); SetExitAnimation(state_)
// sets StateController::CachedState and fires the exit trigger. Overrides of Awake, OnEnable,
// OnDisable and Update call the base first. Trigger conventions of the screens' animators:
//   1. state names: enter "Enter" (the name of initState), exit "Exit";
//   2. type names: enter = the name of _EnterAnimationType ("None", "Fade", "Custom") then "mEnter";
//      exit = the name of _ExitAnimationType then "mExit".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine::ui {
class CanvasGroup;
}

namespace dt {

class StateInfo;

class UIScreen : public engine::Component {
    ENGINE_COMPONENT(UIScreen, engine::Component)
    static void Reflect(engine::TypeBuilder<UIScreen>& t);

    enum class AnimationType : int32_t { None = 0, Fade = 1, Custom = 2 };
    enum class AnimationStates : int32_t { None = 0, Enter = 1, Exit = 2 };
    ENGINE_NESTED_ENUM(AnimationType, "None", "Fade", "Custom")
    ENGINE_NESTED_ENUM(AnimationStates, "None", "Enter", "Exit")
    // The member names, used as trigger names.
    static std::string NameOf(AnimationType type_);
    static std::string NameOf(AnimationStates state_);

    AnimationStates initState = AnimationStates::Enter;
    AnimationType _EnterAnimationType = AnimationType::None;
    AnimationType _ExitAnimationType = AnimationType::None;

    UIScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    virtual void cbOnEnterAnimationStarted() {}
    virtual void cbOnEnterAnimationEnded();
    virtual void cbOnExitAnimationStarted();
    virtual void cbOnExitAnimationEnded() {}
    virtual void VorcbOnEnterAnimationStarted() {}
    virtual void VorcbOnEnterAnimationEnded();
    virtual void VorcbOnExitAnimationStarted();
    virtual void VorcbOnExitAnimationEnded() {}
    virtual void SetEnterAnimation() = 0;
    virtual void SetExitAnimation(const StateInfo* state_) = 0;
    // The state the back key leads to; null for none.
    virtual const StateInfo* BackState() = 0;

    // Interactable = !popUpShow_ (never interactable while a popup is still shown).
    void cbPopShowEvent(bool popUpShow_);
    void HandleBackButton();
    bool GetCanvasGroupInteractableStatus() const;
    engine::ui::CanvasGroup* CanvasGroup() const;

    // ---- Popups ------------------------------------------------------------------------------
    // While enabled, a screen listens to the popup manager's PopupShowEvent and offers the back key
    // to PopupManager::HandleBackButton first; without a manager the key goes straight to the
    // screen. The manager calls SetPopupShown(true) when the first popup of its stack shows and
    // SetPopupShown(false) when its last one hides, BEFORE it raises its PopupShowEvent.
    // Counts shown popup stacks in the current World (a stack counts once however many popups it
    // holds); a false with nothing shown is ignored.
    static void SetPopupShown(bool shown_);
    static bool IsPopupShown();

protected:
    // Interactable when no popup is shown; the controller's event system back on either way
    // (popups need it).
    void EnableInput();
    void DisableInput();

    engine::Ref<engine::ui::CanvasGroup> mCanvasGroup;
    int32_t mTriggerExit;   // "mExit"
    int32_t mTriggerEnter;  // "mEnter"
};

}  // namespace dt
