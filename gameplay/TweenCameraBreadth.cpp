/*
 * Drives pitch and yaw through two separately chosen curves, so the axes need not move in step.
 * PickCurves sets an index for each axis, and WriteValue keeps reading those two curves until the
 * next pick.
 */
#include "gameplay/TweenCameraBreadth.h"

#include "platform/engine/Checked.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

namespace dt {

namespace {
// An empty list has no curve: the value stays at its start (logged).
float EvaluateAt(const std::vector<engine::AnimationCurve>& curves, int index, float t, const char* what) {
    const engine::AnimationCurve* c = engine::CheckedAt(curves, index, what);
    return c ? c->Evaluate(t) : 0.f;
}
}  // namespace

void TweenCameraBreadth::Reflect(engine::TypeBuilder<TweenCameraBreadth>& t) {
    t.Field("_FromRotation", &TweenCameraBreadth::_FromRotation);
    t.Field("_ToRotation", &TweenCameraBreadth::_ToRotation);
    t.Field("_AnimationDataX", &TweenCameraBreadth::_AnimationDataX);
    t.Field("_AnimationDataY", &TweenCameraBreadth::_AnimationDataY);
}

void TweenCameraBreadth::PickCurves() {
    // The upper bound is exclusive, so the size itself can be passed: three curves give index 0, 1
    // or 2.
    currIndexX = engine::Random::Range(0, int(_AnimationDataX.size()));
    currIndexY = engine::Random::Range(0, int(_AnimationDataY.size()));
}

void TweenCameraBreadth::WriteStartValue() {
    // Roll is set here as well, from `_FromRotation.z`.
    mModifiedRot = _FromRotation;
    transform()->SetLocalEulerAngles(_FromRotation);
}

void TweenCameraBreadth::WriteValue(float t) {
    // Starting from the current angles carries roll through unchanged. With pitch from 10 to 20, a
    // curve value of 0.5 writes 15.
    glm::vec3 e = transform()->localEulerAngles();
    e.x = _FromRotation.x + (_ToRotation.x - _FromRotation.x) *
                                EvaluateAt(_AnimationDataX, currIndexX, t, "TweenCameraBreadth X curve");
    e.y = _FromRotation.y + (_ToRotation.y - _FromRotation.y) *
                                EvaluateAt(_AnimationDataY, currIndexY, t, "TweenCameraBreadth Y curve");
    mModifiedRot = e;
    transform()->SetLocalEulerAngles(e);
}

}  // namespace dt
