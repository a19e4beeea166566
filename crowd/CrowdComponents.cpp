/*
 * Hands the component types of the crowd and NPCs to the engine's registry in one pass. Base types
 * go in ahead of the types built on them, and two groups are passed on to functions of their own,
 * one for looks and one for behaviour states. Nothing is kept here; the registry holds the result.
 */
#include "crowd/CrowdComponents.h"

#include "crowd/AIConfig.h"
#include "crowd/AnimationEventReceiver.h"
#include "crowd/Arrow.h"
#include "crowd/BehaviourStates.h"
#include "crowd/CostumeConfig.h"
#include "crowd/CoverBoss.h"
#include "crowd/Creator.h"
#include "crowd/CrowdAI.h"
#include "crowd/EnemyAI.h"
#include "crowd/Gun.h"
#include "crowd/GunAttack.h"
#include "crowd/HealthBar.h"
#include "crowd/HolderInstance.h"
#include "crowd/HoldingHostage.h"
#include "crowd/Knife.h"
#include "crowd/KnifeAttack.h"
#include "crowd/LooksComponents.h"
#include "crowd/Movement.h"
#include "crowd/PullOutGun.h"
#include "crowd/SpeechBubble.h"
#include "crowd/ThrowObject.h"
#include "crowd/WayPointsManager.h"

namespace dt {

// A crowd component class added later needs a line here, or in one of the two group functions,
// before content can name it.
void RegisterCrowdComponents() {
    using engine::ComponentRegistry;
    // State goes in first, ahead of Movement and of the states added by the last call.
    ComponentRegistry::Register<State>();
    ComponentRegistry::Register<StatesManager>();
    ComponentRegistry::Register<Movement>();
    ComponentRegistry::Register<WayPoint>();
    ComponentRegistry::Register<WayPointsManager>();
    ComponentRegistry::Register<ShootWaypoint>();
    ComponentRegistry::Register<AIConfig>();
    ComponentRegistry::Register<AttributeConfig>();
    ComponentRegistry::Register<CostumeConfig>();
    ComponentRegistry::Register<Creator>();
    RegisterLooksComponents();
    // Human comes before CrowdAI and EnemyAI, which both name it as their base in
    // ENGINE_COMPONENT.
    ComponentRegistry::Register<Human>();
    ComponentRegistry::Register<CrowdAI>();
    ComponentRegistry::Register<EnemyAI>();
    ComponentRegistry::Register<EnemySight>();
    ComponentRegistry::Register<AnimationEventReceiver>();
    ComponentRegistry::Register<AnimationEventReceiverParticleEffectsCrowd>();
    ComponentRegistry::Register<HolderInstance>();
    ComponentRegistry::Register<Bones>();
    ComponentRegistry::Register<LocalTransform>();
    ComponentRegistry::Register<Briefcase>();
    ComponentRegistry::Register<Accessory>();
    ComponentRegistry::Register<Gun>();
    ComponentRegistry::Register<BulletTrail>();
    ComponentRegistry::Register<Knife>();
    ComponentRegistry::Register<Arrow>();
    ComponentRegistry::Register<ThrowableIcon>();
    ComponentRegistry::Register<HealthBar>();
    ComponentRegistry::Register<SpeechBubble>();
    ComponentRegistry::Register<GunAttack>();
    ComponentRegistry::Register<KnifeAttack>();
    ComponentRegistry::Register<PullOutGun>();
    ComponentRegistry::Register<HoldingHostageGun>();
    ComponentRegistry::Register<HoldingHostageKnife>();
    ComponentRegistry::Register<HoldingHostageGunResponse>();
    ComponentRegistry::Register<HoldingHostageKnifeResponse>();
    ComponentRegistry::Register<CoverBoss>();
    ComponentRegistry::Register<BossManager>();
    ComponentRegistry::Register<ThrowObject>();
    ComponentRegistry::Register<ThrowCoconut>();
    // Runs last, so a state type added there has State, Movement and the controllers registered
    // ahead of it.
    RegisterBehaviourStates();
}

}  // namespace dt
