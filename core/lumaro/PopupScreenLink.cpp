/*
 * Forwards the popup manager's calls to the screens and the installed hooks; without a sound hook
 * nothing plays.
 */
#include "core/lumaro/PopupScreenLink.h"

#include "core/lumaro/GameHooks.h"
#include "core/lumaro/UIScreen.h"

namespace dt::popupscreens {

void SetPopupShown(bool shown_) {
    UIScreen::SetPopupShown(shown_);
}

void PlayPopupSound() {
    if (PopupSound* sound = InstalledGameHooks().popupSound) sound->PlayPopupSound();
}

}  // namespace dt::popupscreens
