/*
 * Registers the mission's characters, HUD, navigation and tween components, then hands over to
 * RegisterGameplayViewComponents for the rest. A new component needs its header included and a
 * line in just one of the two functions.
 */
#include "gameplay/GameplayComponents.h"

#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/HeroAnimationEventReceiver.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/Locator.h"
#include "gameplay/MicroMovement.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/MissionQuickStart.h"
#include "gameplay/PrecisionMarkHandler.h"
#include "gameplay/ReachableLocation.h"
#include "gameplay/StandInNpc.h"
#include "gameplay/TweenCameraBreadth.h"
#include "gameplay/TweenFedUI.h"
#include "gameplay/TweenRot.h"
#include "gameplay/UmbrellaMenu.h"

namespace dt {

void RegisterGameplayComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<MissionNpc>();
    // BreakableTarget, StandInThrowIcon, ReachableLocationArrow and CurveTween have no header of
    // their own name above; their declarations arrive through the other includes.
    ComponentRegistry::Register<BreakableTarget>();
    ComponentRegistry::Register<StandInNpc>();
    ComponentRegistry::Register<StandInThrowIcon>();
    ComponentRegistry::Register<MissionManager>();
    ComponentRegistry::Register<MissionQuickStart>();
    ComponentRegistry::Register<InGameHudManager>();
    ComponentRegistry::Register<PrecisionMarkHandler>();
    ComponentRegistry::Register<UmbrellaMenu>();
    ComponentRegistry::Register<HeroScript>();
    ComponentRegistry::Register<HeroAnimationEventReceiver>();
    ComponentRegistry::Register<Locator>();
    ComponentRegistry::Register<DirectionalNavigationHandler>();
    ComponentRegistry::Register<ReachableLocation>();
    ComponentRegistry::Register<ReachableLocationArrow>();
    ComponentRegistry::Register<MicroMovement>();
    ComponentRegistry::Register<CurveTween>();
    ComponentRegistry::Register<TweenRot>();
    ComponentRegistry::Register<TweenCameraBreadth>();
    ComponentRegistry::Register<TweenFedUI>();
    // Start-up code therefore calls only this function; calling the view half as well would
    // register its types a second time.
    RegisterGameplayViewComponents();
}

}  // namespace dt
