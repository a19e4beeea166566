// Tween shortcuts on a Transform. Each tween's target is the transform (DOTween::Kill(transform)
// and DOKill stop them) and it dies silently with the transform's object. Start values are read
// when the tween starts (after its delay). Rotations to Euler angles turn each axis the shortest way.
#pragma once

#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace engine::tween {

TweenPtr DOMove(Transform* t, glm::vec3 endValue, float duration);
TweenPtr DOMoveX(Transform* t, float endValue, float duration);
TweenPtr DOMoveY(Transform* t, float endValue, float duration);
TweenPtr DOMoveZ(Transform* t, float endValue, float duration);
TweenPtr DOLocalMove(Transform* t, glm::vec3 endValue, float duration);
TweenPtr DOLocalMoveX(Transform* t, float endValue, float duration);
TweenPtr DOLocalMoveY(Transform* t, float endValue, float duration);
TweenPtr DOLocalMoveZ(Transform* t, float endValue, float duration);
TweenPtr DORotate(Transform* t, glm::vec3 endEulerAngles, float duration);
TweenPtr DOLocalRotate(Transform* t, glm::vec3 endEulerAngles, float duration);
TweenPtr DORotateQuaternion(Transform* t, glm::quat endValue, float duration);
TweenPtr DOLocalRotateQuaternion(Transform* t, glm::quat endValue, float duration);
TweenPtr DOScale(Transform* t, glm::vec3 endValue, float duration);  // local scale
TweenPtr DOScale(Transform* t, float endValue, float duration);
// Kills the transform's tweens; returns how many.
int DOKill(Transform* t, bool complete = false);

}  // namespace engine::tween
