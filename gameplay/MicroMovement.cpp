/*
 * Registers the jump type, target and two points by name for reflection; mImpactDistance is not
 * registered and keeps its values from the class.
 */
#include "gameplay/MicroMovement.h"

#include "gameplay/ReachableLocation.h"

namespace dt {

void MicroMovement::Reflect(engine::TypeBuilder<MicroMovement>& t) {
    t.Field("_MicroType", &MicroMovement::_MicroType);
    t.Field("_ReachableTarget", &MicroMovement::_ReachableTarget);
    t.Field("_AnticipationStartPoint", &MicroMovement::_AnticipationStartPoint);
    t.Field("_LandingStartPoint", &MicroMovement::_LandingStartPoint);
}

}  // namespace dt
