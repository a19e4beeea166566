// CurveTween: the timing the three curve tweens share (TweenRot, TweenCameraBreadth, TweenFedUI):
// an optional start delay, a normalised timer that runs forward or backward over `_Duration`,
// four play modes and a finished notification. Each subclass writes its own value for the timer.
//   ONCE       ends at 1 (or at 0 backward): OnAnimationFinished, then the component disables itself
//   TWICE      runs on past the end of its curve and never finishes
//   LOOP       at 1 the timer restarts at one frame's game time
//   PING_PONG  turns at both ends without finishing
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"

namespace dt {

class CurveTween : public engine::Component {
    ENGINE_COMPONENT(CurveTween, engine::Component)
    static void Reflect(engine::TypeBuilder<CurveTween>& t);

    enum class ANIM_TYPE : int { ONCE = 0, TWICE = 1, LOOP = 2, PING_PONG = 3 };
    ENGINE_NESTED_ENUM(ANIM_TYPE, "ONCE", "TWICE", "LOOP", "PING_PONG")

    engine::Event<> OnAnimationFinished;
    ANIM_TYPE _AnimatonType = ANIM_TYPE::ONCE;
    float _StartDelay = 0;
    float _Duration = 1;
    bool _PlayAutomatically = true;
    bool _AfftectedByTimeScale = true;

    void Play();
    void PlayReverse();
    void ResetToOriginalValues();

    float TimerCnt() const { return mTimerCnt; }
    bool IsReverse() const { return mIsReverse; }
    bool IsPlaying() const { return mPlay; }

    void OnEnable() override;
    void Start() override;
    void Update() override;

protected:
    virtual void WriteStartValue() = 0;
    virtual void WriteValue(float t) = 0;
    // Called at every reset, PING_PONG turn and LOOP wrap.
    virtual void PickCurves() {}
    virtual float LoopRestartTime() const;
    virtual void StartWithoutPlaying() {}

    float mTimerCnt = 0;
    float mStartDelayCnt = 0;
    bool mIsReverse = false;
    bool mPlay = false;
};

}  // namespace dt
