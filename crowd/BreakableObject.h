// BreakableObject: a prop that vanishes for the rest of the mission when the hero's shot hits it.
#pragma once

#include "gameplay/MissionNpc.h"
#include "platform/engine/GameObject.h"

namespace dt {

class BreakableObject : public BreakableTarget {
    ENGINE_COMPONENT(BreakableObject, BreakableTarget)
    void ReceivedGunFier() override { gameObject()->SetActive(false); }
};

}  // namespace dt
