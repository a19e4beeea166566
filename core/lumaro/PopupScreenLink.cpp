#include "core/lumaro/PopupScreenLink.h"

namespace dt::popupscreens {

void InstallHooks() {}

void SetPopupShown(bool) {}

void PlayPopupSound() {}

}  // namespace dt::popupscreens
