// ParticleSystem: a particle emitter on an object. Settings are public fields pushed to the emitter
// each step; the frame hook "particles" (Phase::PreLateUpdate) steps every system of an active
// object, on scaled time unless useUnscaledTime. With playOnAwake a system plays each time its
// object becomes active; deactivation stops and clears it. When a system has fully stopped its
// stopAction is applied to the object: Disable deactivates it, Destroy destroys it, Callback sends
// it the message "OnParticleSystemStopped".
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/fx/ParticleEmitter.h"

namespace engine::fx {
ENGINE_ENUM(StopAction, "None", "Disable", "Destroy", "Callback")
}  // namespace engine::fx

namespace engine {

using ParticleSystemStopAction = fx::StopAction;
using ParticleSystemStopBehavior = fx::StopBehavior;

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem, Component)
    static void Reflect(TypeBuilder<ParticleSystem>& t);
    ParticleSystem();
    ~ParticleSystem() override;

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float rateOverTime = 10.0f;
    int maxParticles = 1000;
    fx::StopAction stopAction = fx::StopAction::None;
    bool useUnscaledTime = false;

    // withChildren: every ParticleSystem below this object too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, fx::StopBehavior behavior = fx::StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const { return mEmitter.isPlaying(); }
    bool isPaused() const { return mEmitter.isPaused(); }
    bool isStopped() const { return mEmitter.isStopped(); }
    bool isEmitting() const { return mEmitter.isEmitting(); }
    bool IsAlive() const { return mEmitter.IsAlive(); }
    int particleCount() const { return mEmitter.particleCount(); }
    float time() const { return mEmitter.time(); }

    void OnEnable() override;
    void OnDisable() override;

    static void StepAll(float scaledDt, float unscaledDt);

private:
    void Push();
    void ApplyStopAction(fx::StopAction action);
    template <class F>
    void ForTree(bool withChildren, F&& f);

    fx::ParticleEmitter mEmitter;
    bool mQuiet = false;  // a deactivation stops the system without its stop action
};

}  // namespace engine
