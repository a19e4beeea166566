// RegisterPopupComponents: registers the popup types (Popup, GenericPopup, PopupManager) by name
// and installs the screens' popup hooks. Call once at start-up, before loading any scene.
#pragma once

namespace dt {

void RegisterPopupComponents();

}  // namespace dt
