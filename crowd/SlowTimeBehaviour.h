// SlowTimeBehaviour: on an animator state, sets the game's time scale while the state plays:
// _StartTimeScale on entry, with _Blend the state's progress times _EndTimeScale on each update,
// _EndTimeScale on exit. It never writes 0 (a blend from 0 on a scaled-time animator would never
// advance again): the scales it sets are at least kMinTimeScale, and a non-positive end scale
// leaves 1. It writes only while the scale is still the one it set and the game is not paused, so
// the pause screen and the result screens keep their frozen time.
//   "behaviours": [{"type": "SlowTimeBehaviour",
//                   "fields": {"_StartTimeScale": 0.1, "_EndTimeScale": 1, "_Blend": true}}]
#pragma once

#include "platform/engine/anim/StateMachineBehaviour.h"

namespace dt {

class SlowTimeBehaviour : public engine::StateMachineBehaviour {
public:
    static constexpr float kMinTimeScale = 0.05f;

    float _StartTimeScale = 1;
    float _EndTimeScale = 1;
    bool _Blend = false;

    SlowTimeBehaviour();
    ~SlowTimeBehaviour() override;

    void OnStateEnter(engine::AnimatorCore& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateUpdate(engine::AnimatorCore& animator, const engine::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;
    void OnStateExit(engine::AnimatorCore& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
    void LoadFields(const nlohmann::json& fields) override;

    // The scale the state sets at that progress (the blend), never below kMinTimeScale.
    float BlendScale(float normalizedTime_) const;
    // The scale left on exit.
    float EndScale() const;

private:
    // True while the time scale is still the one this behaviour set and the game runs.
    bool Owns() const;
    void Write(float scale_);

    bool mInState = false;
    bool mOwner = false;
    bool mPaused = false;
    float mWritten = 1;
};

}  // namespace dt
