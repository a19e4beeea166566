// Popup: the base of every popup. A popup is a copy of a popup template that the scene's
// PopupManager shows over the current screen. It reports the option the player chose through the
// result callback its caller passed to ShowPopup: each button calls PopupAction with its own option
// number (content data on the button, 1, 2, 3 ...), and -1 means dismissed by the back key or a tap
// outside the popup. The caller decides what happens and hides the popup (PopupManager::HidePopup).
//
// Content: buttons call the registered messages "PopupAction" (mode Int, the option number) and
// "OnClickOutSide" (the full-screen area around the popup).
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace dt {

class Popup : public engine::Component {
    ENGINE_COMPONENT(Popup, engine::Component)
    static void Reflect(engine::TypeBuilder<Popup>& t);

    using PopupEventDelegate = std::function<void(int pOption)>;

    // May be dismissed by a tap outside it or by the back key; ShowPopup overwrites it.
    bool _CanDismmisFromOutSide = false;
    // The popup's own background panel, hidden while another popup is stacked over it.
    engine::Ref<engine::GameObject> _FakeBgPanel;

    bool CanDismmisFromOutSide() const { return _CanDismmisFromOutSide; }
    void SetCanDismmisFromOutSide(bool value) { _CanDismmisFromOutSide = value; }
    engine::GameObject* FakeBgPanel() const { return _FakeBgPanel.Get(); }
    void SetFakeBgPanel(engine::GameObject* panel) { _FakeBgPanel = panel; }
    const PopupEventDelegate& Result() const { return mResult; }
    void SetResult(PopupEventDelegate result) { mResult = std::move(result); }

    // Calls the result callback with result_ (nothing without a callback, or once hidden).
    void PopupAction(int result_);
    // A tap on the area around the popup: -1 to the callback when the popup is dismissable.
    void OnClickOutSide();

    // Set by the manager when it pops the popup: a hidden popup, still alive until the end of the
    // frame, answers no further taps, so one press cannot close the popup underneath as well.
    bool IsHidden() const { return mHidden; }
    void MarkHidden() { mHidden = true; }

private:
    PopupEventDelegate mResult;
    bool mHidden = false;
};

}  // namespace dt
