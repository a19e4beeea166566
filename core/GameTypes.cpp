#include "core/GameTypes.h"

#include "core/AppServicesTypes.h"
#include "core/DebugToolsTypes.h"
#include "core/SoundComponents.h"
#include "core/UILoading.h"
#include "core/UISplashScreen.h"
#include "core/UIStartUp.h"
#include "core/lumaro/PopupComponents.h"
#include "core/lumaro/ScreenComponents.h"
#include "platform/engine/ComponentType.h"
#include "services/ServicesTypes.h"

namespace dt {

void RegisterGameTypes() {
    RegisterServicesTypes();
    RegisterAppServicesTypes();
    RegisterScreenComponents();
    RegisterPopupComponents();
    RegisterSoundComponents();
    RegisterDebugToolsTypes();
    engine::ComponentRegistry::Register<UIStartUp>();
    engine::ComponentRegistry::Register<UISplashScreen>();
    engine::ComponentRegistry::Register<UILoading>();
}

}  // namespace dt
