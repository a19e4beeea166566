#include "core/lumaro/PopupScreenLink.h"

#include "core/lumaro/GameHooks.h"
#include "core/lumaro/PopupManager.h"
#include "core/lumaro/UIScreen.h"
#include "platform/engine/GameObject.h"

namespace dt::popupscreens {

void InstallHooks() {
    UIScreen::SetPopupHooks({
        [] {
            PopupManager* popups = PopupManager::Instance();
            return popups && popups->HandleBackButton();
        },
        [](UIScreen* screen) {
            if (PopupManager* popups = PopupManager::Instance())
                popups->PopupShowEvent().Add(screen, [screen](bool shown) { screen->cbPopShowEvent(shown); });
        },
        // Every manager: the one found at enable time may not be the one found now.
        [](UIScreen* screen) {
            for (PopupManager* popups : engine::FindObjectsOfType<PopupManager>(true))
                popups->PopupShowEvent().Remove(screen);
        },
    });
}

void SetPopupShown(bool shown_) {
    UIScreen::SetPopupShown(shown_);
}

void PlayPopupSound() {
    if (PopupSound* sound = InstalledGameHooks().popupSound) sound->PlayPopupSound();
}

}  // namespace dt::popupscreens
