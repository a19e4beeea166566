#include "platform/engine/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace engine::fx {

namespace {
constexpr int kParticleCap = 100000;
}

void ParticleEmitter::Play() {
    if (mState == State::Paused) {
        mState = State::Playing;
        return;
    }
    if (mState == State::Playing) return;
    mState = State::Playing;
    mEmitting = true;
    mStopPending = true;
    mTime = 0.0f;
    mEmitCarry = 0.0;
}

void ParticleEmitter::Stop(StopBehavior behavior) {
    if (mState == State::Stopped && mBirths.empty()) return;
    mState = State::Stopped;
    mEmitting = false;
    if (behavior == StopBehavior::StopEmittingAndClear) mBirths.clear();
    FinishIfDead();
}

void ParticleEmitter::Pause() {
    if (mState == State::Playing) mState = State::Paused;
}

void ParticleEmitter::Clear() {
    mBirths.clear();
}

void ParticleEmitter::Emit(int count) {
    const int cap = std::clamp(maxParticles, 0, kParticleCap);
    for (int i = 0; i < count && int(mBirths.size()) < cap; ++i) mBirths.push_back(mClock);
}

void ParticleEmitter::Age() {
    const double life = std::max(startLifetime, 0.0f);
    while (!mBirths.empty() && mClock - mBirths.front() >= life) mBirths.pop_front();
}

void ParticleEmitter::FinishIfDead() {
    if (IsAlive() || !mStopPending) return;
    mState = State::Stopped;
    mStopPending = false;
    if (stopAction != StopAction::None && onStopped) onStopped(stopAction);
}

void ParticleEmitter::Update(float dt) {
    if (mState == State::Paused || !(dt > 0.0f)) return;
    mClock += dt;
    Age();
    if (mState == State::Playing && mEmitting) {
        const float d = std::max(duration, 0.0f);
        float emitFor = dt;
        mTime += dt;
        if (mTime >= d) {
            if (loop && d > 0.0f) {
                mTime = std::fmod(mTime, d);
            } else {
                emitFor = std::max(0.0f, dt - (mTime - d));
                mTime = d;
                mEmitting = false;
            }
        }
        mEmitCarry += double(std::max(rateOverTime, 0.0f)) * emitFor;
        const int n = int(mEmitCarry);
        mEmitCarry -= n;
        Emit(n);
    }
    FinishIfDead();
}

}  // namespace engine::fx
