// MicroMovement: one jump (or ladder) that leaves the node it sits on towards `_ReachableTarget`:
// the hero runs up to `_AnticipationStartPoint` (2.44 units short of it, except on a ladder),
// jumps, and lands at `_LandingStartPoint`.
#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace dt {

class ReachableLocation;

class MicroMovement : public engine::Component {
    ENGINE_COMPONENT(MicroMovement, engine::Component)
    static void Reflect(engine::TypeBuilder<MicroMovement>& t);

    enum class Type : int { LONG_JUMP = 0, SHORT_JUMP = 1, LADDER_CLIMB = 2, SHORT_JUMP_0 = 3 };
    ENGINE_NESTED_ENUM(Type, "LONG_JUMP", "SHORT_JUMP", "LADDER_CLIMB", "SHORT_JUMP_0")

    std::array<float, 4> mImpactDistance{2.44f, 2.44f, 0.f, 2.44f};
    Type _MicroType = Type::LONG_JUMP;
    engine::Ref<ReachableLocation> _ReachableTarget;
    engine::Ref<engine::Transform> _AnticipationStartPoint;
    engine::Ref<engine::Transform> _LandingStartPoint;

    float ImpactDistance() const { return mImpactDistance[size_t(_MicroType)]; }
    Type MicroType() const { return _MicroType; }
    ReachableLocation* ReachableTarget() const { return _ReachableTarget.Get(); }
    engine::Transform* AnticipationStartPoint() const { return _AnticipationStartPoint.Get(); }
    engine::Transform* LandingStartPoint() const { return _LandingStartPoint.Get(); }
};

}  // namespace dt
