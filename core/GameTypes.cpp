/*
 * Gathers the game's type registration into one sequence: each group's own function runs first,
 * then the start-up, splash and loading screens are registered directly.
 */
#include "core/GameTypes.h"

#include "core/AppServicesTypes.h"
#include "core/DebugToolsTypes.h"
#include "core/SoundComponents.h"
#include "core/UIDemoHUD.h"
#include "core/UIHUD.h"
#include "core/UILoading.h"
#include "core/UIMainMenu.h"
#include "core/UIMissionResult.h"
#include "core/UISetting.h"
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
    // Already covers the screens registered in the function below, so a caller of
    // RegisterGameTypes need not call it as well.
    RegisterTemplateScreens();
    RegisterPopupComponents();
    RegisterSoundComponents();
    RegisterDebugToolsTypes();
    engine::ComponentRegistry::Register<UIStartUp>();
    engine::ComponentRegistry::Register<UISplashScreen>();
    engine::ComponentRegistry::Register<UILoading>();
}

// Kept callable by itself for a caller that needs just these screens, without services, popups or
// sound.
void RegisterTemplateScreens() {
    engine::ComponentRegistry::Register<UIMainMenu>();
    engine::ComponentRegistry::Register<UIDemoHUD>();
    engine::ComponentRegistry::Register<UIHUD>();
    engine::ComponentRegistry::Register<UIMissionResult>();
    engine::ComponentRegistry::Register<UISetting>();
}

}  // namespace dt
