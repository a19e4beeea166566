// TweenCameraBreadth: sways its object's local pitch and yaw between `_FromRotation` and
// `_ToRotation` along two curves picked at random from `_AnimationDataX` and `_AnimationDataY`
// at every reset, turn and wrap (the camera's breathing). Roll stays as it is.
#pragma once

#include <vector>

#include "gameplay/CurveTween.h"
#include "platform/engine/Maths.h"
#include "platform/engine/anim/AnimationCurve.h"

namespace dt {

class TweenCameraBreadth : public CurveTween {
    ENGINE_COMPONENT(TweenCameraBreadth, CurveTween)
    static void Reflect(engine::TypeBuilder<TweenCameraBreadth>& t);

    glm::vec3 _FromRotation{0}, _ToRotation{0};
    std::vector<engine::AnimationCurve> _AnimationDataX, _AnimationDataY;
    glm::vec3 mModifiedRot{0};
    int currIndexX = 0, currIndexY = 0;

    glm::vec3 ToRotation() const { return _ToRotation; }
    void SetToRotation(glm::vec3 v) { _ToRotation = v; }

protected:
    void WriteStartValue() override;
    void WriteValue(float t) override;
    void PickCurves() override;
};

}  // namespace dt
