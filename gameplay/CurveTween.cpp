/*
 * Advances a normalised timer and passes it to the subclass through WriteValue. Play resets the
 * state first, while PlayReverse starts from 1 and keeps the curves already picked. Update does
 * nothing until one of them has set mPlay, and it uses up the start delay before the timer moves.
 */
#include "gameplay/CurveTween.h"

#include "platform/engine/Time.h"

namespace dt {

void CurveTween::Reflect(engine::TypeBuilder<CurveTween>& t) {
    t.Field("_AnimatonType", &CurveTween::_AnimatonType);
    t.Field("_StartDelay", &CurveTween::_StartDelay);
    t.Field("_Duration", &CurveTween::_Duration);
    t.Field("_PlayAutomatically", &CurveTween::_PlayAutomatically);
    t.Field("_AfftectedByTimeScale", &CurveTween::_AfftectedByTimeScale);
}

// Clears mPlay as well, so Play must set it after this call, not before.
void CurveTween::ResetToOriginalValues() {
    WriteStartValue();
    mTimerCnt = 0;
    mStartDelayCnt = 0;
    mIsReverse = false;
    mPlay = false;
    SetEnabled(true);
    PickCurves();
}

void CurveTween::Play() {
    ResetToOriginalValues();
    mPlay = true;
}

void CurveTween::PlayReverse() {
    mPlay = true;
    mIsReverse = true;
    mTimerCnt = 1;
    mStartDelayCnt = 0;
    SetEnabled(true);
}

void CurveTween::OnEnable() {
    if (_PlayAutomatically) Play();
}

void CurveTween::Start() {
    if (_PlayAutomatically)
        Play();
    else
        StartWithoutPlaying();
}

float CurveTween::LoopRestartTime() const {
    return engine::Time::deltaTime;
}

void CurveTween::Update() {
    if (!mPlay) return;
    float dt = _AfftectedByTimeScale ? engine::Time::deltaTime : engine::Time::unscaledDeltaTime;
    // The frame that crosses the delay still returns and its excess is dropped: with a delay of
    // 0.1 and steps of 0.04, the timer first moves on the fourth frame.
    if (mStartDelayCnt < _StartDelay) {
        mStartDelayCnt += dt;
        return;
    }
    mTimerCnt += (mIsReverse ? -dt : dt) / _Duration;
    switch (_AnimatonType) {
        case ANIM_TYPE::PING_PONG:
            if (!mIsReverse && mTimerCnt >= 1) {
                mIsReverse = true;
                PickCurves();
            } else if (mIsReverse && mTimerCnt <= 0) {
                mIsReverse = false;
                PickCurves();
            }
            break;
        case ANIM_TYPE::LOOP:
            if (mTimerCnt >= 1) {
                mTimerCnt = LoopRestartTime();
                PickCurves();
            }
            break;
        case ANIM_TYPE::ONCE:
            if ((!mIsReverse && mTimerCnt >= 1) || (mIsReverse && mTimerCnt <= 0)) {
                if (!OnAnimationFinished.IsEmpty()) OnAnimationFinished.Raise();
                SetEnabled(false);
            }
            break;
        case ANIM_TYPE::TWICE:
            break;
    }
    // Also runs on the frame that finishes ONCE. The timer isn't clamped, so the subclass can
    // receive 1.03 or -0.02.
    WriteValue(mTimerCnt);
}

}  // namespace dt
