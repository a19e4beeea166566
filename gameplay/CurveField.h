// CurveField: AnimationCurve as a component field kind (the curve's JSON form, see
// AnimationCurve.h), so that the curve tweens carry their editor curves in content and through
// Instantiate. The engine's own curve field replaces this one when it has one.
#pragma once

#include "platform/engine/ComponentType.h"
#include "platform/engine/anim/AnimationCurve.h"

namespace engine {
template <>
const ValueOps& OpsOf<AnimationCurve>();
}  // namespace engine
