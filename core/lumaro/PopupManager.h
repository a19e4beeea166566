// PopupManager: the popup stack of a scene. It shows a popup by template name (a new copy under
// its own transform, stacked over the ones shown), hides the front-most one, offers the back key
// to the front-most popup and tells the screens when popups are shown:
//   auto* p = dynamic_cast<GenericPopup*>(PopupManager::Instance()->ShowPopup(
//       "PfGenericPopup", [](int option) { if (option != 2) PopupManager::Instance()->HidePopup(); },
//       true));
// PopupShowEvent is raised with true when the first popup of an empty stack shows and with false
// when the last one hides; while any popup is shown every screen stays non-interactable. A popup
// stacked over another hides the lower one's background panel until it is hidden itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/lumaro/Popup.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class PopupManager : public engine::Component,
                     public engine::SceneSingleton<PopupManager, engine::singleton::kFind> {
    ENGINE_COMPONENT(PopupManager, engine::Component)
    static void Reflect(engine::TypeBuilder<PopupManager>& t);

    using PopupShowingDelegate = engine::Event<bool>;  // (bool pIsPopupShow)

    // A new copy of the named template, shown in front; null (nothing changes) for an unknown name.
    Popup* ShowPopup(const std::string& popupName_, Popup::PopupEventDelegate result_,
                     bool canDissmissFromOutSide_);
    // Hides (destroys) the front-most popup; nothing with an empty stack.
    void HidePopup();
    // -1 to the front-most popup's callback when it is dismissable; true when the key was taken.
    // Called once per enabled screen for one press: later calls in the same frame repeat the first
    // answer without calling back again.
    bool HandleBackButton();
    // Raises PopupShowEvent(isActive_) when the list is not empty: blocks or unblocks the screens
    // without a popup.
    void IsPopupActive(bool isActive_);

    // The per-scene notification list.
    PopupShowingDelegate& PopupShowEvent() { return IsPopupShowEvent; }
    // The popup templates, by name (content data "popup").
    std::vector<engine::TemplateRef>& mPopup() { return popup; }
    Popup* currentPopup() const { return mCurrentPopup.Get(); }
    int PopupCount() const { return static_cast<int>(PopupInstances.size()); }

    void Awake() override;
    void OnDestroy() override;

    std::vector<engine::TemplateRef> popup;
    PopupShowingDelegate IsPopupShowEvent;

private:
    // The template's Popup (its prototype); null when no template of the list has that name.
    Popup* GetPopUpInstance(const std::string& popupName_);
    // Tells the screens and the listeners that the stack became non-empty (true) or empty (false).
    void AnnounceStack(bool shown_);
    // Drops stack entries whose popup was destroyed by other means.
    void ForgetDestroyed();

    std::vector<engine::Ref<Popup>> PopupInstances;  // back = front-most
    engine::Ref<Popup> mCurrentPopup;
    int64_t mBackKeyFrame = -1;
    bool mBackKeyTaken = false;
};

}  // namespace dt
