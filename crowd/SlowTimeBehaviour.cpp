/*
 * Ties the global time scale to an animator state through its enter, update and exit hooks. Write
 * records each value it sets in mWritten, and Owns compares that with the live scale, so later
 * updates and the exit do not overwrite a scale changed elsewhere. The pause callback feeds the
 * same check.
 */
#include "crowd/SlowTimeBehaviour.h"

#include <algorithm>

#include "gameplay/InGameHudManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/AnimatorCore.h"

namespace dt {

SlowTimeBehaviour::SlowTimeBehaviour() {
    InGameHudManager::OnGamePause.Add(this, [this](bool paused_) { mPaused = paused_; });
}

SlowTimeBehaviour::~SlowTimeBehaviour() {
    // The callback captures this, so it has to go before the object does.
    InGameHudManager::OnGamePause.Remove(this);
    // An animator gone in the middle of the state leaves the end scale, not the slow motion.
    if (mInState && Owns()) Write(EndScale());
}

void SlowTimeBehaviour::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) return;
    auto number = [&](const char* key, float& out) {
        auto it = fields.find(key);
        if (it == fields.end()) return;
        if (it->is_number())
            out = it->get<float>();
        else
            DT_LOG_ERROR("SlowTimeBehaviour: {} is not a number; {} kept", key, out);
    };
    number("_StartTimeScale", _StartTimeScale);
    number("_EndTimeScale", _EndTimeScale);
    if (auto it = fields.find("_Blend"); it != fields.end()) {
        if (it->is_boolean())
            _Blend = it->get<bool>();
        else
            DT_LOG_ERROR("SlowTimeBehaviour: _Blend is not true or false; off");
    }
}

float SlowTimeBehaviour::BlendScale(float normalizedTime_) const {
    // With _EndTimeScale 1, progress 0.02 is raised to 0.05, 0.5 stays 0.5, and 1.7 in a looping
    // state is clamped to 1.
    return std::max(kMinTimeScale, std::clamp(normalizedTime_, 0.f, 1.f) * _EndTimeScale);
}

float SlowTimeBehaviour::EndScale() const {
    return _EndTimeScale > 0 ? _EndTimeScale : 1.f;
}

bool SlowTimeBehaviour::Owns() const {
    // Exact comparison works because mWritten is a copy of the value stored, not a recomputed one.
    return mOwner && !mPaused && engine::Time::timeScale == mWritten;
}

void SlowTimeBehaviour::Write(float scale_) {
    engine::Time::timeScale = scale_;
    mWritten = scale_;
    mOwner = true;
}

void SlowTimeBehaviour::OnStateEnter(engine::AnimatorCore&, const engine::AnimatorStateInfo&, int) {
    mInState = true;
    mOwner = false;
    // Frozen by the pause or a result screen: the state plays without touching time.
    if (mPaused || engine::Time::timeScale == 0) return;
    Write(std::max(kMinTimeScale, _StartTimeScale));
}

void SlowTimeBehaviour::OnStateUpdate(engine::AnimatorCore&, const engine::AnimatorStateInfo& stateInfo,
                                      int) {
    if (!_Blend) return;
    if (!Owns()) {
        // Giving up lasts: even if the scale later returns to mWritten, blending stays off until
        // the next entry.
        mOwner = false;
        return;
    }
    Write(BlendScale(stateInfo.normalizedTime));
}

void SlowTimeBehaviour::OnStateExit(engine::AnimatorCore&, const engine::AnimatorStateInfo&, int) {
    mInState = false;
    if (Owns()) Write(EndScale());
    mOwner = false;
}

}  // namespace dt
