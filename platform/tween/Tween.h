// Tween: a value animated over time through a getter and a setter, or (Sequence) a timeline of
// tweens. Tweens are shared handles: the TweenManager steps every live one once a frame, and a tween
// whose target reports dead is killed before it touches the target again.
//
// Target shortcuts are one line over To():
//   To<glm::vec3>([t] { return t->position; }, [t](glm::vec3 v) { t->position = v; }, end, d)
//       ->SetTarget(t.get(), [w = weak] { return !w.expired(); });
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>

#include "platform/engine/anim/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace engine::tween {

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using TweenCallback = std::function<void()>;

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    // Settings (before or while playing). Loops: -1 is endless; counts below 1 other than -1 mean 1.
    TweenPtr SetEase(Ease ease);
    TweenPtr SetEase(const AnimationCurve& curve);  // eased progress = curve(progress)
    TweenPtr SetDelay(float seconds);
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenPtr SetUpdate(bool isIndependentUpdate);  // true: steps on unscaled time
    TweenPtr SetAutoKill(bool autoKill);           // default true: killed once complete
    TweenPtr SetTarget(const void* target, std::function<bool()> isAlive);
    TweenPtr OnStart(TweenCallback cb);
    TweenPtr OnUpdate(TweenCallback cb);
    TweenPtr OnStepComplete(TweenCallback cb);  // end of every loop
    TweenPtr OnComplete(TweenCallback cb);
    TweenPtr OnKill(TweenCallback cb);

    void Pause();
    void Play();
    void Restart();  // from the start values, delay included
    // Kill: stops for good; with complete = true it first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);
    void Complete();

    bool IsActive() const { return !mKilled; }
    bool IsPlaying() const { return !mKilled && !mPaused && !mCompleted; }
    bool IsComplete() const { return mCompleted; }
    bool isIndependentUpdate() const { return mIndependent; }
    bool IsNested() const { return mNested; }  // owned by a sequence
    const void* target() const { return mTarget; }
    float Duration(bool includeLoops = true) const;  // without delay; endless loops give infinity
    float Elapsed() const { return mElapsed; }

    // Advances a free tween (the manager calls it; tests may too).
    void Step(float dt);

protected:
    Tween() = default;
    virtual float LoopDuration() const = 0;
    virtual void OnFirstRender() {}
    // Renders one loop at local time 0..LoopDuration; loopIndex counts loops from 0.
    virtual void RenderLoop(int loopIndex, float localTime) = 0;
    virtual void ResetPass();  // a surrounding sequence starts a new pass over this tween

    float Eased(float progress) const;
    bool IsAlive();
    // Renders at a position after the delay; used by Step and by a surrounding sequence.
    void RenderAt(float position);
    float TotalSpan() const;  // delay + all loops, as a sequence child

    friend class Sequence;
    friend class TweenManager;

    Ease mEase = kDefaultEase;
    std::shared_ptr<AnimationCurve> mCurve;
    float mDelay = 0;
    int mLoops = 1;
    LoopType mLoopType = LoopType::Restart;
    bool mIndependent = false;
    bool mAutoKill = true;
    const void* mTarget = nullptr;
    std::function<bool()> mIsAlive;
    TweenCallback mOnStart, mOnUpdate, mOnStepComplete, mOnComplete, mOnKill;

    float mElapsed = 0;   // since start, delay included
    int mLoopIndex = -1;  // loop rendered last
    bool mStarted = false;
    bool mCompleted = false;
    bool mKilled = false;
    bool mPaused = false;
    bool mNested = false;  // owned by a sequence
};

namespace detail {
TweenPtr MakeTweener(float duration, std::function<void()> captureStart, std::function<void(float)> apply);

inline float Lerp(float a, float b, float k) {
    return a + (b - a) * k;
}
inline glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float k) {
    return a + (b - a) * k;
}
inline glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float k) {
    return a + (b - a) * k;
}
inline glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float k) {
    return a + (b - a) * k;
}
inline glm::quat Lerp(glm::quat a, glm::quat b, float k) {
    return glm::slerp(a, b, k);
}
}  // namespace detail

// A tween from the getter's value at its start (after the delay) to endValue. Registered with the
// TweenManager at once.
template <class T>
TweenPtr To(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    auto start = std::make_shared<T>();
    return detail::MakeTweener(
        duration, [getter, start] { *start = getter(); },
        [setter, start, endValue](float k) { setter(detail::Lerp(*start, endValue, k)); });
}

// Euler angles in degrees, each axis turning the shortest way (at most 180 degrees) to endAngles.
TweenPtr ToAngles(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                  glm::vec3 endAngles, float duration);

// A callback after a delay (a tween with nothing to animate).
TweenPtr DelayedCall(float delay, TweenCallback callback);

}  // namespace engine::tween
