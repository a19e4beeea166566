#include "core/lumaro/PopupScreenLink.h"

#include "core/SoundManager.h"
#include "core/lumaro/UIScreen.h"

namespace dt::popupscreens {

void SetPopupShown(bool shown_) {
    UIScreen::SetPopupShown(shown_);
}

void PlayPopupSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayUISound(SoundManager::UISOUND::POPUP, false, 1.f);
}

}  // namespace dt::popupscreens
