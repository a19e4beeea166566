/*
 * Runs the life of a tween: waiting out the delay, capturing the start, rendering loops,
 * completing and being killed. Step adds frame time and passes the position after the delay to
 * RenderAt, which a sequence calls directly for its children. RenderAt splits that position into
 * loop index and local time, lets the subclass draw it through RenderLoop, then raises the
 * callbacks. User callbacks may kill the tween at nearly any point, hence the repeated mKilled
 * checks and the local handles that keep the object alive during a call.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/tween/TweenManager.h"

namespace engine::tween {
namespace {

// A long frame over a short looping tween reports at most this many loop ends.
constexpr int kMaxStepCallbacks = 8;

// The leaf tween: it knows only a duration and two functions, one that records the start and one
// that applies eased progress. Either may be null, as in DelayedCall.
class Tweener final : public Tween {
public:
    Tweener(float duration, std::function<void()> capture, std::function<void(float)> apply)
        : mDuration(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f),
          mCapture(std::move(capture)),
          mApply(std::move(apply)) {}

protected:
    float LoopDuration() const override { return mDuration; }
    // Capturing here rather than on creation makes the tween start from the value present once its
    // delay is over.
    void OnFirstRender() override {
        if (mCapture) mCapture();
    }
    void RenderLoop(int loopIndex, float localTime) override {
        bool forward = mLoopType == LoopType::Restart || loopIndex % 2 == 0;
        // A zero duration counts as finished, which also avoids dividing by zero.
        float p = mDuration > 0 ? std::clamp(localTime / mDuration, 0.0f, 1.0f) : 1.0f;
        // Progress is flipped before easing, so a backward loop retraces the same curve. With
        // OutQuad, a quarter into such a loop gives 0.75, eased to 0.9375.
        if (!forward) p = 1 - p;
        if (mApply) mApply(Eased(p));
    }

private:
    float mDuration;
    std::function<void()> mCapture;
    std::function<void(float)> mApply;
};

}  // namespace

TweenPtr detail::MakeTweener(float duration, std::function<void()> captureStart,
                             std::function<void(float)> apply) {
    auto t = std::make_shared<Tweener>(duration, std::move(captureStart), std::move(apply));
    TweenManager::Add(t);
    return t;
}

TweenPtr ToAngles(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                  glm::vec3 endAngles, float duration) {
    struct Span {
        glm::vec3 from{0, 0, 0}, delta{0, 0, 0};
    };
    // Shared because the capture function fills it and the apply function reads it later.
    auto span = std::make_shared<Span>();
    return detail::MakeTweener(
        duration,
        [getter, span, endAngles] {
            span->from = getter();
            for (int i = 0; i < 3; ++i) {
                // From 350 to 10 the difference is -340, which becomes +20. Whole turns are
                // dropped, so going from 0 to 720 does not rotate at all.
                float d = std::fmod(endAngles[i] - span->from[i], 360.0f);
                if (d > 180) d -= 360;
                if (d < -180) d += 360;
                span->delta[i] = d;
            }
        },
        [setter, span](float k) { setter(span->from + span->delta * k); });
}

// A tween of zero length completes on its first render, so the callback runs on the first step
// that reaches the delay.
TweenPtr DelayedCall(float delay, TweenCallback callback) {
    return detail::MakeTweener(0, nullptr, nullptr)->SetDelay(delay)->OnComplete(std::move(callback));
}

TweenPtr Tween::SetEase(Ease ease) {
    mEase = ease;
    // Eased prefers a curve over mEase, so an earlier curve must be cleared for the new ease to
    // count.
    mCurve.reset();
    return shared_from_this();
}
TweenPtr Tween::SetEase(const AnimationCurve& curve) {
    mCurve = std::make_shared<AnimationCurve>(curve);
    return shared_from_this();
}
TweenPtr Tween::SetDelay(float seconds) {
    mDelay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return shared_from_this();
}
TweenPtr Tween::SetLoops(int loops, LoopType type) {
    // Only -1 means endless; 0 and other negative values become a single loop.
    mLoops = loops == -1 ? -1 : std::max(1, loops);
    mLoopType = type;
    return shared_from_this();
}
TweenPtr Tween::SetUpdate(bool isIndependentUpdate) {
    mIndependent = isIndependentUpdate;
    return shared_from_this();
}
TweenPtr Tween::SetAutoKill(bool autoKill) {
    mAutoKill = autoKill;
    return shared_from_this();
}
TweenPtr Tween::SetTarget(const void* target, std::function<bool()> isAlive) {
    mTarget = target;
    // An empty test counts as alive, so an unbound tween is never dropped for a lost target.
    mIsAlive = std::move(isAlive);
    return shared_from_this();
}
TweenPtr Tween::OnStart(TweenCallback cb) {
    mOnStart = std::move(cb);
    return shared_from_this();
}
TweenPtr Tween::OnUpdate(TweenCallback cb) {
    mOnUpdate = std::move(cb);
    return shared_from_this();
}
TweenPtr Tween::OnStepComplete(TweenCallback cb) {
    mOnStepComplete = std::move(cb);
    return shared_from_this();
}
TweenPtr Tween::OnComplete(TweenCallback cb) {
    mOnComplete = std::move(cb);
    return shared_from_this();
}
TweenPtr Tween::OnKill(TweenCallback cb) {
    mOnKill = std::move(cb);
    return shared_from_this();
}

void Tween::Pause() {
    mPaused = true;
}
void Tween::Play() {
    mPaused = false;
}

// Waits out the delay again but leaves mStarted set, so start values are not captured anew and
// OnStart does not fire twice. A killed tween cannot be revived.
void Tween::Restart() {
    if (mKilled) return;
    mElapsed = 0;
    mCompleted = false;
    mPaused = false;
    ResetPass();
}

void Tween::ResetPass() {
    mLoopIndex = -1;
    mCompleted = false;
}

float Tween::Duration(bool includeLoops) const {
    float d = LoopDuration();
    if (!includeLoops) return d;
    if (mLoops < 0) return d > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return d * static_cast<float>(mLoops);
}

// Unlike Duration, this includes the delay and counts an endless tween as one loop: delay 0.5 and
// three loops of 1 s give 3.5.
float Tween::TotalSpan() const {
    return mDelay + LoopDuration() * static_cast<float>(std::max(1, mLoops));
}

float Tween::Eased(float progress) const {
    return mCurve ? mCurve->Evaluate(progress) : EaseValue(mEase, progress);
}

bool Tween::IsAlive() {
    return !mIsAlive || mIsAlive();
}

void Tween::Kill(bool complete) {
    if (mKilled) return;
    auto self = shared_from_this();  // callbacks may drop the last outside handle
    if (complete && !mCompleted && IsAlive()) Complete();
    // With auto-kill on, Complete has already killed the tween, and this check keeps OnKill from
    // firing twice.
    if (mKilled) return;
    mKilled = true;
    if (mOnKill) mOnKill();
}

void Tween::Complete() {
    if (mKilled || mCompleted || !IsAlive()) return;
    auto self = shared_from_this();
    if (!mStarted) {
        mStarted = true;
        OnFirstRender();
        if (mOnStart) mOnStart();
    }
    // An endless tween has no last loop, so it ends at the close of the one it is in.
    int last = mLoops > 0 ? mLoops - 1 : std::max(mLoopIndex, 0);
    RenderLoop(last, LoopDuration());
    mLoopIndex = last;
    if (mOnUpdate) mOnUpdate();
    mCompleted = true;
    if (mOnComplete) mOnComplete();
    if (mAutoKill && !mNested) Kill(false);
}

void Tween::Step(float dt) {
    if (mKilled || mNested) return;
    if (!IsAlive()) {
        // The target is gone: no setter and no callback may run on it again.
        mKilled = true;
        return;
    }
    // Written as a negated comparison so that NaN is rejected along with negative times.
    if (mPaused || mCompleted || !(dt >= 0) || !std::isfinite(dt)) return;
    auto self = shared_from_this();
    mElapsed += dt;
    if (mElapsed < mDelay) return;
    // Time beyond the delay is kept: 0.6 s elapsed with a delay of 0.5 renders position 0.1.
    RenderAt(mElapsed - mDelay);
}

void Tween::RenderAt(float position) {
    if (!mStarted) {
        mStarted = true;
        OnFirstRender();
        if (mOnStart) mOnStart();
        if (mKilled) return;
    }
    float d = LoopDuration();
    bool complete = false;
    int loop = 0;
    float local = 0;
    if (d <= 0) {
        complete = true;
        loop = mLoops > 0 ? mLoops - 1 : 0;
    } else if (mLoops > 0 && position >= d * static_cast<float>(mLoops)) {
        complete = true;
        loop = mLoops - 1;
        // The end is drawn as the full last loop, not the start of another. With three 1 s loops,
        // position 2.25 is loop 2 at 0.25, and position 3 is loop 2 at 1.
        local = d;
    } else {
        double l = std::floor(std::max(0.0f, position) / d);
        // The cap keeps the conversion to int within range.
        loop = l > 1e9 ? 1000000000 : static_cast<int>(l);
        local = position - static_cast<float>(loop) * d;
    }
    // The index is -1 before the first render of a pass, which then reports no loop ends. Moving
    // from loop 1 to loop 3 reports two; the final loop's end is reported on completion below.
    int crossed = mLoopIndex >= 0 ? std::min(loop - mLoopIndex, kMaxStepCallbacks) : 0;
    RenderLoop(loop, local);
    mLoopIndex = loop;
    for (int i = 0; i < crossed && mOnStepComplete && !mKilled; ++i) mOnStepComplete();
    if (mOnUpdate && !mKilled) mOnUpdate();
    if (complete && !mCompleted && !mKilled) {
        mCompleted = true;
        if (mOnStepComplete) mOnStepComplete();
        if (mOnComplete && !mKilled) mOnComplete();
        // A nested tween stays alive, since its sequence may play it again in the next loop.
        if (mAutoKill && !mNested) Kill(false);
    }
}

}  // namespace engine::tween
