/*
 * Registers the component types that show the mission: cameras, the first-person rig and its
 * hands, bullet and throwable travel, pick-ups and effects. RegisterGameplayComponents calls it as
 * its last step.
 */
#include "gameplay/BulletTravel.h"
#include "gameplay/CamHandler.h"
#include "gameplay/DisableOnLowQuality.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/FpsHands.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/Locator.h"
#include "gameplay/PrecisionMarkHandler.h"
#include "gameplay/SFXEventReceiver.h"
#include "gameplay/SmallCameras.h"
#include "gameplay/Throwable.h"
#include "gameplay/ThrowableTravel.h"
#include "gameplay/UmbrellaMenu.h"
#include "gameplay/WinCamHandler.h"

namespace dt {

// Some headers, such as those of InGameHudManager and UmbrellaMenu, are included by both halves,
// while the classes of those names are registered in the other one. Check both lists before adding
// a type.
void RegisterGameplayViewComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<CamHandler>();
    ComponentRegistry::Register<WinCamHandler>();
    ComponentRegistry::Register<BillBord>();
    ComponentRegistry::Register<OrbitCamScript>();
    ComponentRegistry::Register<StartScreenCamera>();
    ComponentRegistry::Register<MeleeCamHandler>();
    ComponentRegistry::Register<FpsHandler>();
    ComponentRegistry::Register<FPSHandManager>();
    // FPSHandManager looks for this component on each hand it creates, to get the avatar, so it
    // has to be registered before the first hand is loaded.
    ComponentRegistry::Register<FPSIndividualData>();
    ComponentRegistry::Register<MeleeSceneDataManager>();
    ComponentRegistry::Register<BulletTravel>();
    ComponentRegistry::Register<IngameScreenFed>();
    ComponentRegistry::Register<RaycastMaskForNonRectArea>();
    ComponentRegistry::Register<UserTapAreaForCelebrationHandler>();
    ComponentRegistry::Register<Collectables>();
    ComponentRegistry::Register<Throwable>();
    ComponentRegistry::Register<PickThrowable>();
    ComponentRegistry::Register<UtilityItem>();
    ComponentRegistry::Register<Dustbin>();
    ComponentRegistry::Register<ThrowableTravel>();
    ComponentRegistry::Register<ParticleEffect>();
    ComponentRegistry::Register<SFXEventReceiver>();
    ComponentRegistry::Register<AnimationEventReceiverParticleEffectsDorvan>();
    ComponentRegistry::Register<DisableOnLowQuality>();
}

}  // namespace dt
