/*
 * Simulates one particle system step by step. Update first ages, moves and removes the existing
 * particles, then emits bursts and rate particles for the time covered, and last checks whether
 * the system is finished, so a new particle is not moved until the next step. The owner must set
 * emitterWorld before the step, because world-space spawning and local-space gravity read it. The
 * stop callback runs from Update or Stop, at most once per Play.
 */
#include "platform/engine/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine::fx {

namespace {
constexpr int kParticleCap = 100000;
}

void ParticleEmitter::Play() {
    if (mState == State::Paused) {
        mState = State::Playing;
        return;
    }
    // The state stays Playing after emission ends until the last particle is gone, so Play does
    // not restart a system that is still fading out.
    if (mState == State::Playing) return;
    mState = State::Playing;
    mEmitting = true;
    mStopPending = true;
    mTime = 0.0f;
    mEmitCarry = 0.0;
}

void ParticleEmitter::Stop(StopBehavior behavior) {
    if (mState == State::Stopped && mParticles.empty()) return;
    mState = State::Stopped;
    mEmitting = false;
    if (behavior == StopBehavior::StopEmittingAndClear) mParticles.clear();
    FinishIfDead();
}

void ParticleEmitter::Pause() {
    if (mState == State::Playing) mState = State::Paused;
}

void ParticleEmitter::Clear() {
    // The stop check is left to a later Update, so the callback does not run from here.
    mParticles.clear();
}

Particle ParticleEmitter::Spawn() {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const ParticleModules& m = modules;
    glm::vec3 at(0.0f), dir(0, 0, 1);
    const float radius = std::isfinite(m.shapeRadius) ? std::max(m.shapeRadius, 0.0f) : 0.0f;
    if (m.shape == ShapeType::Sphere) {
        // A uniform z and angle spread directions evenly over the sphere. The cube root below does
        // the same for positions within its volume, where a plain random radius would crowd the
        // centre.
        const float z = unit(mRandom) * 2 - 1, a = unit(mRandom) * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
        at = dir * radius * std::cbrt(unit(mRandom));
    } else {
        // A point on the cone's base disc; the direction leans out with its distance from the axis.
        const float a = unit(mRandom) * glm::two_pi<float>(), r = std::sqrt(unit(mRandom));
        const glm::vec2 disc(r * std::cos(a), r * std::sin(a));
        // Held below 90 degrees, where the tangent has no bound. At 45 degrees a point on the rim
        // leans 45 degrees and one halfway out about 27.
        const float angle = std::isfinite(m.shapeAngle) ? std::clamp(m.shapeAngle, 0.0f, 89.0f) : 0.0f;
        at = glm::vec3(disc * radius, 0);
        dir = glm::normalize(glm::vec3(disc * std::tan(glm::radians(angle)), 1));
    }
    Particle p;
    p.lifetime = std::max(startLifetime, 0.0f);
    p.size = m.startSize;
    p.color = m.startColor;
    p.position = at;
    p.velocity = dir * m.startSpeed;
    if (m.simulationSpace == SimulationSpace::World) {
        p.position = glm::vec3(emitterWorld * glm::vec4(at, 1));
        // The direction is normalized after the transform, so the emitter's scale does not change
        // the start speed; if the matrix collapses it, the local direction is used.
        glm::vec3 v = glm::mat3(emitterWorld) * dir;
        const float l = glm::length(v);
        p.velocity = (l > 1e-6f ? v / l : dir) * m.startSpeed;
    }
    return p;
}

void ParticleEmitter::Emit(int count) {
    const int cap = std::clamp(maxParticles, 0, kParticleCap);
    for (int i = 0; i < count && int(mParticles.size()) < cap; ++i) mParticles.push_back(Spawn());
}

void ParticleEmitter::Age(float dt) {
    glm::vec3 g = glm::vec3(0, -9.81f, 0) * modules.gravityModifier;
    // Gravity is given in world space, so for local particles it is turned into the emitter's
    // space. A nearly singular matrix cannot be inverted and leaves it as it is.
    if (modules.simulationSpace == SimulationSpace::Local && g != glm::vec3(0)) {
        const glm::mat3 m(emitterWorld);
        if (std::fabs(glm::determinant(m)) > 1e-12f) g = glm::inverse(m) * g;
    }
    for (Particle& p : mParticles) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(mParticles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEmitter::EmitBursts(float from, float to) {
    for (const Burst& b : modules.bursts)
        if (b.time >= from && b.time < to && b.count > 0) Emit(b.count);
}

void ParticleEmitter::FinishIfDead() {
    if (IsAlive() || !mStopPending) return;
    mState = State::Stopped;
    // Cleared before the callback, so a callback that calls Play starts a new run with its own
    // pending stop.
    mStopPending = false;
    if (stopAction != StopAction::None && onStopped) onStopped(stopAction);
}

void ParticleEmitter::Update(float dt) {
    if (mState == State::Paused || !(dt > 0.0f)) return;
    Age(dt);
    if (mState == State::Playing && mEmitting) {
        const float d = std::max(duration, 0.0f);
        float emitFor = dt;
        const float before = mTime;
        mTime += dt;
        EmitBursts(before, std::min(mTime, d));
        if (mTime >= d) {
            if (loop && d > 0.0f) {
                // With duration 5, time 4.9 and dt 0.2, the call above covers bursts in [4.9, 5)
                // and this one those in [0, 0.1).
                mTime = std::fmod(mTime, d);
                EmitBursts(0.0f, mTime);
            } else {
                // Only the part of the step before the end emits: duration 5, time 4.9 and dt 0.3
                // reach 5.2, leaving 0.3 - 0.2 = 0.1 s.
                emitFor = std::max(0.0f, dt - (mTime - d));
                mTime = d;
                mEmitting = false;
            }
        }
        mEmitCarry += double(std::max(rateOverTime, 0.0f)) * emitFor;
        // The fraction waits for later steps: 10 per second at 0.016 s adds 0.16 a step, so the
        // first particle comes on the seventh.
        const int n = int(mEmitCarry);
        mEmitCarry -= n;
        Emit(n);
    }
    FinishIfDead();
}

}  // namespace engine::fx
