// ParticleSystem: a particle emitter on an object. Settings are public fields pushed to the emitter
// each step; the frame hook "particles" (Phase::PreLateUpdate) steps every system of an active
// object, on scaled time unless useUnscaledTime. With playOnAwake a system plays each time its
// object becomes active; deactivation stops and clears it. When a system has fully stopped its
// stopAction is applied to the object: Disable deactivates it, Destroy destroys it, Callback sends
// it the message "OnParticleSystemStopped".
#pragma once

#include <vector>
#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"

#include "platform/engine/fx/ParticleEmitter.h"

namespace engine::fx {
ENGINE_ENUM(StopAction, "None", "Disable", "Destroy", "Callback")
ENGINE_ENUM(ShapeType, "Sphere", "Cone")
ENGINE_ENUM(SimulationSpace, "Local", "World")
}  // namespace engine::fx

namespace engine {

using ParticleSystemStopAction = fx::StopAction;
using ParticleSystemStopBehavior = fx::StopBehavior;

// A burst as content data: count particles at time seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
    static void Reflect(RecordBuilder<ParticleBurst>& b);
};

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
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    float gravityModifier = 0.0f;
    fx::ShapeType shape = fx::ShapeType::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    fx::SimulationSpace simulationSpace = fx::SimulationSpace::Local;
    std::vector<ParticleBurst> bursts;
    bool colorOverLifetime = false;
    Color endColor{1, 1, 1, 0};
    bool sizeOverLifetime = false;
    float endSize = 0.0f;
    AssetRef sprite;  // the picture of each particle; none: a soft round dot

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

    // The emitter as last stepped: its particles and their modules, for the renderer.
    const fx::ParticleEmitter& emitter() const { return mEmitter; }

    static void StepAll(float scaledDt, float unscaledDt);
    // Every particle system alive, for the renderer.
    static const std::vector<ParticleSystem*>& All();

private:
    LiveSlot mLive;  // in the list of live ones
    void Push();
    void ApplyStopAction(fx::StopAction action);
    template <class F>
    void ForTree(bool withChildren, F&& f);

    fx::ParticleEmitter mEmitter;
    bool mQuiet = false;  // a deactivation stops the system without its stop action
};

}  // namespace engine
