// PopupScreenLink: what the popup manager tells the rest of the game besides its own notification:
// the screens (which stay non-interactable while any popup is shown) and the popup sound.
#pragma once

namespace dt::popupscreens {

// A popup stack became non-empty (true) or empty (false).
void SetPopupShown(bool shown_);
// The popup interface sound the game installed (GameHooks), once, at full volume.
void PlayPopupSound();

}  // namespace dt::popupscreens
