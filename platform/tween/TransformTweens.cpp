/*
 * Builds tweens that read and write one property of a Transform. Each shortcut supplies a getter
 * and a setter, and the shared makers wrap them in a weak handle, make sure the frame hook is
 * installed, create the tween and bind it to the transform. Single-axis moves go through MoveAxis
 * and Euler rotations through a maker of their own, because angles need wrapping. A null transform
 * is logged and gives a null tween, so a caller that chains settings must be sure of its
 * transform.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/tween/DOTween.h"

namespace engine::tween {
namespace {

// Getter and setter read through a handle, so a tween that outlives its transform never touches it.
template <class V, class Get, class Set>
TweenPtr Make(Transform* t, V end, float duration, Get get, Set set, const char* what) {
    if (!t) {
        DT_LOG_ERROR("{}: no transform given; nothing is tweened", what);
        return nullptr;
    }
    // Hooks the tween update on first use, so callers need no set-up call before their first
    // shortcut.
    DOTween::Install();
    Ref<Transform> ref(t);
    TweenPtr tw = To<V>([ref, get]() -> V { return ref ? get(*ref.Get()) : V{}; },
                        [ref, set](V v) {
                            // Looked up again on each write, since the transform can be destroyed
                            // between two steps.
                            if (Transform* p = ref.Get()) set(*p, v);
                        },
                        end, duration);
    return DOTween::SetTarget(tw, t);
}

// Differs from Make only in using ToAngles, which turns by the shorter way where a plain vector
// tween would go from 350 to 10 backward through 340 degrees.
template <class Get, class Set>
TweenPtr MakeAngles(Transform* t, glm::vec3 end, float duration, Get get, Set set, const char* what) {
    if (!t) {
        DT_LOG_ERROR("{}: no transform given; nothing is tweened", what);
        return nullptr;
    }
    DOTween::Install();
    Ref<Transform> ref(t);
    TweenPtr tw = ToAngles([ref, get] { return ref ? get(*ref.Get()) : glm::vec3(0); },
                           [ref, set](glm::vec3 v) {
                               if (Transform* p = ref.Get()) set(*p, v);
                           },
                           end, duration);
    return DOTween::SetTarget(tw, t);
}

// Takes the vector by value, so the caller's copy stays unchanged: axis 0 and value 5 turn (1, 2,
// 3) into (5, 2, 3).
glm::vec3 WithAxis(glm::vec3 v, int axis, float value) {
    v[axis] = value;
    return v;
}

// The setter reads the current position on each step and replaces one component. Tweens on
// different axes of one transform can therefore run together, and other code may move the
// remaining axes meanwhile.
TweenPtr MoveAxis(Transform* t, int axis, float end, float duration, bool local, const char* what) {
    if (local)
        return Make<float>(
            t, end, duration, [axis](Transform& x) { return x.localPosition()[axis]; },
            [axis](Transform& x, float v) { x.SetLocalPosition(WithAxis(x.localPosition(), axis, v)); },
            what);
    return Make<float>(
        t, end, duration, [axis](Transform& x) { return x.position()[axis]; },
        [axis](Transform& x, float v) { x.SetPosition(WithAxis(x.position(), axis, v)); }, what);
}

}  // namespace

TweenPtr DOMove(Transform* t, glm::vec3 end, float d) {
    return Make<glm::vec3>(
        t, end, d, [](Transform& x) { return x.position(); },
        [](Transform& x, glm::vec3 v) { x.SetPosition(v); }, "DOMove");
}
TweenPtr DOMoveX(Transform* t, float end, float d) {
    return MoveAxis(t, 0, end, d, false, "DOMoveX");
}
TweenPtr DOMoveY(Transform* t, float end, float d) {
    return MoveAxis(t, 1, end, d, false, "DOMoveY");
}
TweenPtr DOMoveZ(Transform* t, float end, float d) {
    return MoveAxis(t, 2, end, d, false, "DOMoveZ");
}
TweenPtr DOLocalMove(Transform* t, glm::vec3 end, float d) {
    return Make<glm::vec3>(
        t, end, d, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, glm::vec3 v) { x.SetLocalPosition(v); }, "DOLocalMove");
}
TweenPtr DOLocalMoveX(Transform* t, float end, float d) {
    return MoveAxis(t, 0, end, d, true, "DOLocalMoveX");
}
TweenPtr DOLocalMoveY(Transform* t, float end, float d) {
    return MoveAxis(t, 1, end, d, true, "DOLocalMoveY");
}
TweenPtr DOLocalMoveZ(Transform* t, float end, float d) {
    return MoveAxis(t, 2, end, d, true, "DOLocalMoveZ");
}
// Works on world Euler angles. The values written may leave the 0 to 360 range, as from 350 to 10
// the tween runs up to 370.
TweenPtr DORotate(Transform* t, glm::vec3 end, float d) {
    return MakeAngles(
        t, end, d, [](Transform& x) { return x.eulerAngles(); },
        [](Transform& x, glm::vec3 v) { x.SetEulerAngles(v); }, "DORotate");
}
TweenPtr DOLocalRotate(Transform* t, glm::vec3 end, float d) {
    return MakeAngles(
        t, end, d, [](Transform& x) { return x.localEulerAngles(); },
        [](Transform& x, glm::vec3 v) { x.SetLocalEulerAngles(v); }, "DOLocalRotate");
}
// Goes through the plain maker, as quaternions need none of the per-axis wrapping used for Euler
// angles.
TweenPtr DORotateQuaternion(Transform* t, glm::quat end, float d) {
    return Make<glm::quat>(
        t, end, d, [](Transform& x) { return x.rotation(); },
        [](Transform& x, glm::quat v) { x.SetRotation(v); }, "DORotateQuaternion");
}
TweenPtr DOLocalRotateQuaternion(Transform* t, glm::quat end, float d) {
    return Make<glm::quat>(
        t, end, d, [](Transform& x) { return x.localRotation(); },
        [](Transform& x, glm::quat v) { x.SetLocalRotation(v); }, "DOLocalRotateQuaternion");
}
TweenPtr DOScale(Transform* t, glm::vec3 end, float d) {
    return Make<glm::vec3>(
        t, end, d, [](Transform& x) { return x.localScale(); },
        [](Transform& x, glm::vec3 v) { x.SetLocalScale(v); }, "DOScale");
}
TweenPtr DOScale(Transform* t, float end, float d) {
    // Spreads the one value over three axes; a non-uniform scale therefore moves from its own
    // start on each axis to the same end.
    return DOScale(t, glm::vec3(end), d);
}

// The pointer converts to Object here just as it did when the tween was bound, so both sides use
// the same target address. A null transform kills nothing and returns 0.
int DOKill(Transform* t, bool complete) {
    return DOTween::Kill(t, complete);
}

}  // namespace engine::tween
