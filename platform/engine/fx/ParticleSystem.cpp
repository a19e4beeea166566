/*
 * Copies component settings into an emitter, steps the emitters once a frame and turns a full stop
 * into an action on the object. Play, Stop, Emit and the step push the public fields first, while
 * Pause and Clear act on the emitter as it stands. The emitter reports back through onStopped,
 * which leads to ApplyStopAction: applied at once outside a step, or put on the Deferred list that
 * StepAll drains at its end. The live list, gStepping and the deferred list are shared by all
 * systems without a lock, so this code expects a single thread.
 */
#include "platform/engine/fx/ParticleSystem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/fx/FxModule.h"
#include "platform/engine/fx/TrailRenderer.h"

namespace engine {

namespace {
// Allocated once and not deleted, so a system destroyed during program exit still finds a list to
// leave.
LiveList<ParticleSystem>& Live() {
    static auto* live = new LiveList<ParticleSystem>();
    return *live;
}
// Stop actions met during StepAll wait until every system has stepped: a deactivation or a
// destroy must not run hooks in the middle of another system's step.
bool gStepping = false;
// Handles rather than pointers, since a system may be destroyed between its stop and the drain.
std::vector<std::pair<Ref<ParticleSystem>, fx::StopAction>>& Deferred() {
    static auto* d = new std::vector<std::pair<Ref<ParticleSystem>, fx::StopAction>>();
    return *d;
}
}  // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("stopAction", &ParticleSystem::stopAction);
    t.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    t.Field("endSize", &ParticleSystem::endSize);
    t.Field("sprite", &ParticleSystem::sprite);
}

void ParticleBurst::Reflect(RecordBuilder<ParticleBurst>& b) {
    b.Field("time", &ParticleBurst::time);
    b.Field("count", &ParticleBurst::count);
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Live().Items();
}

ParticleSystem::ParticleSystem() {
    Live().Add(this, mLive);
    // The raw this stays valid because the callback lives in mEmitter, a member of the same
    // object.
    mEmitter.onStopped = [this](fx::StopAction action) { ApplyStopAction(action); };
}

ParticleSystem::~ParticleSystem() {
    Live().Remove(mLive);
}

// One-way copy, fields to emitter. A new setting needs a line here as well as in Reflect, or the
// emitter goes on with its own default.
void ParticleSystem::Push() {
    mEmitter.duration = duration;
    mEmitter.loop = loop;
    mEmitter.playOnAwake = playOnAwake;
    mEmitter.startLifetime = startLifetime;
    mEmitter.rateOverTime = rateOverTime;
    mEmitter.maxParticles = maxParticles;
    mEmitter.stopAction = stopAction;
    mEmitter.useUnscaledTime = useUnscaledTime;
    fx::ParticleModules& m = mEmitter.modules;
    auto vec = [](const Color& c) { return glm::vec4(c.r, c.g, c.b, c.a); };
    m.startSpeed = startSpeed;
    m.startSize = startSize;
    m.startColor = vec(startColor);
    m.gravityModifier = gravityModifier;
    m.shape = shape;
    m.shapeAngle = shapeAngle;
    m.shapeRadius = shapeRadius;
    m.simulationSpace = simulationSpace;
    // Push runs at every step, so without the clear the bursts would pile up: two would be four
    // after the second step.
    m.bursts.clear();
    for (const ParticleBurst& b : bursts) m.bursts.push_back({b.time, b.count});
    m.colorOverLifetime = colorOverLifetime;
    m.endColor = vec(endColor);
    m.sizeOverLifetime = sizeOverLifetime;
    m.endSize = endSize;
    // Without an object there is no transform to read, and the emitter keeps its previous matrix.
    if (gameObject()) mEmitter.emitterWorld = transform()->localToWorldMatrix();
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren || !gameObject()) {
        f(*this);
        return;
    }
    // Handles: a stop action applied on the way may destroy systems of the tree.
    std::vector<Ref<ParticleSystem>> tree;
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        tree.emplace_back(p);
    // The whole tree is gathered before f first runs, so what f does to the hierarchy cannot
    // disturb the walk; handles that have gone empty are passed over.
    for (auto& r : tree)
        if (ParticleSystem* p = r.Get()) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.Push();
        p.mEmitter.Play();
    });
}

void ParticleSystem::Stop(bool withChildren, fx::StopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        // Pushed before the stop so that the emitter works with the current stopAction, even if
        // the field changed after the last step.
        p.Push();
        p.mEmitter.Stop(behavior);
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.mEmitter.Pause(); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.mEmitter.Clear(); });
}

void ParticleSystem::Emit(int count) {
    Push();
    mEmitter.Emit(count);
}

void ParticleSystem::OnEnable() {
    RegisterFxComponents();
    // This system only: each child has its own OnEnable, and playing the tree from here would also
    // start children whose playOnAwake is off.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // The stop below may call onStopped before it returns. The flag makes ApplyStopAction ignore
    // that, or deactivating an object whose stopAction is Destroy would destroy it.
    mQuiet = true;
    mEmitter.Stop(fx::StopBehavior::StopEmittingAndClear);
    mQuiet = false;
}

void ParticleSystem::ApplyStopAction(fx::StopAction action) {
    // Tested ahead of gStepping, so a stop caused by deactivation is dropped and not put on the
    // deferred list.
    if (mQuiet || !gameObject()) return;
    if (gStepping) {
        Deferred().emplace_back(this, action);
        return;
    }
    switch (action) {
        case fx::StopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case fx::StopAction::Destroy:
            Destroy(gameObject());
            break;
        case fx::StopAction::Callback:
            gameObject()->SendMessage("OnParticleSystemStopped", {}, SendMessageOptions::DontRequireReceiver);
            break;
        case fx::StopAction::None:
            break;
    }
}

void ParticleSystem::StepAll(float scaledDt, float unscaledDt) {
    // A snapshot of handles, so systems created or destroyed during the step do not upset the
    // loop. A system that starts playing after this point waits for the next frame.
    std::vector<Ref<ParticleSystem>> running;
    for (ParticleSystem* p : Live().Items())
        if (p && p->gameObject() && p->isActiveAndEnabled() && !p->mEmitter.isStopped())
            running.emplace_back(p);
    gStepping = true;
    for (auto& r : running) {
        ParticleSystem* p = r.Get();
        // Checked again because a system may have gone or been disabled since the snapshot.
        if (!p || !p->isActiveAndEnabled()) continue;
        // Field edits and object movement reach the emitter here, just before it advances.
        p->Push();
        p->mEmitter.Update(p->useUnscaledTime ? unscaledDt : scaledDt);
    }
    // Must be lowered before the drain, or ApplyStopAction would put each action back on the list
    // instead of applying it.
    gStepping = false;
    // The loop walks a local list, so actions that run other code cannot change it underneath. The
    // clear is there because a moved-from vector has unspecified contents.
    auto due = std::move(Deferred());
    Deferred().clear();
    for (auto& [r, action] : due)
        if (ParticleSystem* p = r.Get()) p->ApplyStopAction(action);
}

void RegisterFxComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a nested call returns at once and the hooks are added a
    // single time.
    done = true;
    ComponentRegistry::Register<ParticleSystem>();
    ComponentRegistry::Register<TrailRenderer>();
    World::AddPhaseHook(
        Phase::PreLateUpdate, "particles",
        [] { ParticleSystem::StepAll(Time::deltaTime, Time::unscaledDeltaTime); }, 100);
    World::AddPhaseHook(Phase::PostLateUpdate, "trails", [] { TrailRenderer::StepAll(Time::deltaTime); });
}

}  // namespace engine
