// TweenRot: turns its object's local rotation from `_FromRotation` to `_ToRotation` (Euler angles)
// along `_AnimationData` (the camera recoil).
#pragma once

#include "gameplay/CurveTween.h"
#include "platform/engine/Maths.h"
#include "platform/engine/anim/AnimationCurve.h"

namespace dt {

class TweenRot : public CurveTween {
    ENGINE_COMPONENT(TweenRot, CurveTween)
    static void Reflect(engine::TypeBuilder<TweenRot>& t);

    glm::vec3 _FromRotation{0}, _ToRotation{0};
    engine::AnimationCurve _AnimationData;

    glm::vec3 FromRotation() const { return _FromRotation; }
    void SetFromRotation(glm::vec3 v) { _FromRotation = v; }
    glm::vec3 ToRotation() const { return _ToRotation; }
    void SetToRotation(glm::vec3 v) { _ToRotation = v; }
    float Duration() const { return _Duration; }
    void SetDuration(float v) { _Duration = v; }

protected:
    void WriteStartValue() override;
    void WriteValue(float t) override;
};

}  // namespace dt
