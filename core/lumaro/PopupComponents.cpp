/*
 * Hands the engine's component registry the popup base type, the type derived from it, and the
 * manager that stacks them.
 */
#include "core/lumaro/PopupComponents.h"

#include "core/lumaro/GenericPopup.h"
#include "core/lumaro/Popup.h"
#include "core/lumaro/PopupManager.h"
#include "platform/engine/ComponentType.h"

namespace dt {

void RegisterPopupComponents() {
    engine::ComponentRegistry::Register<Popup>();
    engine::ComponentRegistry::Register<GenericPopup>();
    engine::ComponentRegistry::Register<PopupManager>();
}

}  // namespace dt
