// ParticleEmitter: the state of one particle system (timing, emission by rate and bursts, the live
// particles moved by their modules, stop action) without drawing. The ParticleSystem component owns one,
// steps it each frame and plays its children itself; when the system has fully stopped (emission over and the
// last particle gone) onStopped receives the stop action for the wrapper to apply (disable or destroy its
// object).
#pragma once

#include <functional>
#include <random>
#include <vector>

#include "platform/engine/fx/ParticleModules.h"

namespace engine::fx {

enum class StopAction { None, Disable, Destroy, Callback };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleEmitter {
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;  // read by the wrapper when its object becomes active
    float startLifetime = 5.0f;
    float rateOverTime = 10.0f;  // particles per second
    int maxParticles = 1000;
    StopAction stopAction = StopAction::None;
    bool useUnscaledTime = false;               // which frame time the wrapper passes to Update
    std::function<void(StopAction)> onStopped;  // called once per play, never for None
    ParticleModules modules;
    glm::mat4 emitterWorld{1.0f};  // the emitter's pose, set by the owner before each step

    void Play();  // from the start, or resumes a pause
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause();
    void Clear();
    void Emit(int count);
    void Update(float dt);

    bool isPlaying() const { return mState == State::Playing; }
    bool isPaused() const { return mState == State::Paused; }
    bool isStopped() const { return mState == State::Stopped; }
    bool isEmitting() const { return mState == State::Playing && mEmitting; }
    bool IsAlive() const { return isEmitting() || !mParticles.empty(); }
    float time() const { return mTime; }
    int particleCount() const { return int(mParticles.size()); }
    // Live particles in the simulation space (local to emitterWorld, or world).
    const std::vector<Particle>& particles() const { return mParticles; }

private:
    enum class State { Stopped, Playing, Paused };
    void Age(float dt);
    void FinishIfDead();
    void EmitBursts(float from, float to);  // bursts with from <= time < to
    Particle Spawn();

    State mState = State::Stopped;
    bool mEmitting = false;
    bool mStopPending = false;  // a stop action is owed once the system dies
    float mTime = 0.0f;
    double mEmitCarry = 0.0;
    std::vector<Particle> mParticles;
    std::minstd_rand mRandom{20240611u};
};

}  // namespace engine::fx
