/*
 * Registers the debug console, its pages, and a set of helper and test components in one pass. It
 * creates no objects; it only makes the types available to the registry.
 */
#include "core/DebugToolsTypes.h"

#include "core/Alphaeffect.h"
#include "core/BallisticLauncherTest.h"
#include "core/DebugUtilityManager.h"
#include "core/Destroyer.h"
#include "core/GameDataContentManager.h"
#include "core/GameObject_Extension.h"
#include "core/LogContentManager.h"
#include "core/NonRectAreaUITest.h"
#include "core/OptimizedAnimation.h"
#include "core/PolygonColliderTest.h"
#include "core/StateContentManager.h"
#include "core/TerminalContentManager.h"
#include "core/TestScene.h"
#include "platform/engine/ComponentType.h"

namespace dt {

void RegisterDebugToolsTypes() {
    using engine::ComponentRegistry;
    // The console itself and the components of its four pages, which belong together.
    ComponentRegistry::Register<DebugUtilityManager>();
    ComponentRegistry::Register<StateContentManager>();
    ComponentRegistry::Register<GameDataContentManager>();
    ComponentRegistry::Register<LogContentManager>();
    ComponentRegistry::Register<TerminalContentManager>();
    // These do not depend on the console's page switching: utilities and test scripts, mixed in
    // one list. Register takes the class as a template argument, so a new entry also needs its
    // header included above.
    ComponentRegistry::Register<Alphaeffect>();
    ComponentRegistry::Register<Destroyer>();
    ComponentRegistry::Register<GameObject_Extension>();
    ComponentRegistry::Register<BallisticLauncherTest>();
    ComponentRegistry::Register<NonRectAreaUITest>();
    ComponentRegistry::Register<OptimizedAnimation>();
    ComponentRegistry::Register<PolygonColliderTest>();
    ComponentRegistry::Register<TestScene>();
}

}  // namespace dt
