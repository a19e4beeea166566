// TriggerListener: receives trigger contacts found in each fixed step. Events of one step are
// collected first and delivered afterwards, so a listener may change or remove colliders.
#pragma once

#include <cstdint>

#include "platform/engine/physics/PhysicsTypes.h"

namespace engine::physics {

enum class TriggerPhase { Enter, Stay, Exit };

struct TriggerContact {
    ColliderId trigger;  // the trigger side (of two triggers, the one registered first)
    ColliderId other;
    // Copies taken when the pair was last seen, so an exit caused by a removal can still be mapped.
    uint64_t triggerUserData = 0;
    uint64_t otherUserData = 0;
};

class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void OnTrigger(TriggerPhase phase, const TriggerContact& contact) = 0;
};

}  // namespace engine::physics
