/*
 * Registers the crowd's state and point components with the engine's ComponentRegistry in a single
 * pass. It keeps no state of its own and returns nothing, so a caller gets no result to check. The
 * included headers supply the classes named in the calls.
 */
#include "crowd/BehaviourStates.h"

#include "crowd/GoToStates.h"
#include "crowd/Patrol.h"
#include "crowd/PoseStates.h"
#include "crowd/PropStates.h"

namespace dt {

void RegisterBehaviourStates() {
    using engine::ComponentRegistry;
    // Each call covers just the type it names. Registering Patrol does not bring in PatrolRun or
    // PatrolWalk, so a new state needs its own line here even when it derives from a listed one.
    ComponentRegistry::Register<Patrol>();
    ComponentRegistry::Register<PatrolRun>();
    ComponentRegistry::Register<PatrolWalk>();
    ComponentRegistry::Register<PetrolShoot>();
    ComponentRegistry::Register<PatrolWalkShoot>();
    ComponentRegistry::Register<GoToSpot>();
    ComponentRegistry::Register<GoToSpotRun>();
    ComponentRegistry::Register<Chase>();
    ComponentRegistry::Register<ChaseWalk>();
    ComponentRegistry::Register<GoAway>();
    ComponentRegistry::Register<GoAwayPoints>();
    ComponentRegistry::Register<WalkAway>();
    ComponentRegistry::Register<DriveAutoRickshaw>();
    ComponentRegistry::Register<PoseState>();
    ComponentRegistry::Register<Idle>();
    ComponentRegistry::Register<Delay>();
    ComponentRegistry::Register<HandsUp>();
    ComponentRegistry::Register<Scared>();
    ComponentRegistry::Register<SitAndHideHead>();
    ComponentRegistry::Register<SearchForFireSource>();
    ComponentRegistry::Register<MobileTalking>();
    ComponentRegistry::Register<NewsPaperReading>();
    ComponentRegistry::Register<DrinkCoconut>();
    ComponentRegistry::Register<TriggerBomb>();
    // The numbered variants are separate classes and not settings of one class, which is why each
    // has its own call.
    ComponentRegistry::Register<Conversation>();
    ComponentRegistry::Register<Conversation2>();
    ComponentRegistry::Register<Conversation3>();
    ComponentRegistry::Register<Celebration1>();
    ComponentRegistry::Register<Celebration2>();
    ComponentRegistry::Register<Dance1>();
    ComponentRegistry::Register<Appearance>();
    ComponentRegistry::Register<DisAppearance>();
    ComponentRegistry::Register<Death>();
    ComponentRegistry::Register<PropHandOver>();
    ComponentRegistry::Register<BriefcaseHandling>();
    ComponentRegistry::Register<MobileHandling>();
    ComponentRegistry::Register<TakeObjectFromSomeone>();
    ComponentRegistry::Register<ObjectPicking>();
    ComponentRegistry::Register<ObjectPutting>();
}

}  // namespace dt
