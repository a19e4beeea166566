/*
 * Blends two Euler rotations component by component with one curve value for all three axes: from
 * pitch 0 to -4, a value of 0.5 gives -2.
 */
#include "gameplay/TweenRot.h"

#include "platform/engine/Transform.h"

namespace dt {

void TweenRot::Reflect(engine::TypeBuilder<TweenRot>& t) {
    t.Field("_FromRotation", &TweenRot::_FromRotation);
    t.Field("_ToRotation", &TweenRot::_ToRotation);
    t.Field("_AnimationData", &TweenRot::_AnimationData);
}

void TweenRot::WriteStartValue() {
    transform()->SetLocalEulerAngles(_FromRotation);
}

void TweenRot::WriteValue(float t) {
    transform()->SetLocalEulerAngles(_FromRotation +
                                     (_ToRotation - _FromRotation) * _AnimationData.Evaluate(t));
}

}  // namespace dt
