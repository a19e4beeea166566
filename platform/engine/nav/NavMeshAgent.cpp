/*
 * Ties each agent component to a core agent in the shared navigation world through a handle and
 * steps them together once a frame. Awake creates the core and OnDestroy releases it; in between,
 * SetDestination, Warp and the step push the public fields into the core before using it. StepAll
 * works in three passes: object poses are read into the cores, the world moves them, and changed
 * poses are written back. Each core lookup goes through NavMesh::World(), so even a getter can set
 * off a pending bake.
 */
#include "platform/engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/nav/NavigationModule.h"

namespace engine {

namespace {
// Agents that own a core (awake and not destroyed), in creation order.
LiveList<NavMeshAgent>& Live() {
    // Allocated once and not freed, so an agent destroyed during static destruction can still take
    // itself off the list.
    static auto* live = new LiveList<NavMeshAgent>();
    return *live;
}
}  // namespace

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("autoBraking", &NavMeshAgent::autoBraking);
    t.Field("radius", &NavMeshAgent::radius);
    t.Field("height", &NavMeshAgent::height);
    t.Field("areaMask", &NavMeshAgent::areaMask);
}

// Covers an agent deleted without OnDestroy; after a normal destroy the handle is already empty
// and the call returns at once.
NavMeshAgent::~NavMeshAgent() {
    OnDestroy();
}

// Resolved afresh on each call, since a core pointer is not kept between frames. Null before Awake
// and after OnDestroy, when the handle's generation is 0.
nav::NavAgent* NavMeshAgent::Core() const {
    return mHandle ? NavMesh::World().Agent(mHandle) : nullptr;
}

void NavMeshAgent::Push() const {
    if (nav::NavAgent* a = Core()) Push(*a);
}

// A setting added to the component has to be copied here too, or the core keeps its own default
// for it.
void NavMeshAgent::Push(nav::NavAgent& a) const {
    a.speed = speed;
    a.angularSpeed = angularSpeed;
    a.acceleration = acceleration;
    a.stoppingDistance = stoppingDistance;
    a.autoBraking = autoBraking;
    a.radius = radius;
    a.height = height;
    a.areaMask = areaMask;
    a.updatePosition = updatePosition;
    a.updateRotation = updateRotation;
    a.isStopped = isStopped;
}

void NavMeshAgent::Awake() {
    RegisterNavigationComponents();
    // The handle must be stored before Push(), which finds the core through it.
    mHandle = NavMesh::World().CreateAgent(transform()->position());
    Live().Add(this, mLive);
    Push();
    // A new core starts enabled, so a component that wakes disabled has to switch it off.
    if (!enabled()) Core()->SetEnabled(false, transform()->position());
}

void NavMeshAgent::OnEnable() {
    if (nav::NavAgent* a = Core()) {
        Push();
        a->SetEnabled(true, transform()->position());
        // SetEnabled has just placed the core on the mesh; passing its own position back takes
        // over only the object's rotation.
        a->SyncFromObject(a->nextPosition(), transform()->rotation());
    }
}

void NavMeshAgent::OnDisable() {
    if (nav::NavAgent* a = Core()) a->SetEnabled(false, transform()->position());
}

void NavMeshAgent::OnDestroy() {
    // Makes a second call harmless: OnDestroy and then the destructor both come through here.
    if (!mHandle) return;
    NavMesh::World().DestroyAgent(mHandle);
    mHandle = {};
    Live().Remove(mLive);
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
    nav::NavAgent* a = Core();
    if (!a || !isActiveAndEnabled()) {
        DT_LOG_ERROR("NavMeshAgent '{}': SetDestination can only be called on an active agent",
                     gameObject() ? gameObject()->name : std::string());
        return false;
    }
    // Settings changed since the last step, such as areaMask, must reach the core before the path
    // resolves.
    Push();
    return a->SetDestination(target);
}

void NavMeshAgent::ResetPath() {
    if (nav::NavAgent* a = Core()) a->ResetPath();
}

bool NavMeshAgent::Warp(glm::vec3 newPosition) {
    nav::NavAgent* a = Core();
    if (!a || !isActiveAndEnabled()) {
        DT_LOG_ERROR("NavMeshAgent '{}': Warp can only be called on an active agent",
                     gameObject() ? gameObject()->name : std::string());
        return false;
    }
    Push();
    if (!a->Warp(newPosition)) return false;
    // The object moves now instead of at the next step, so the next BeforeStep reads the warped
    // position and not the old one. With updatePosition off, only the core moves.
    if (updatePosition) transform()->SetPosition(a->nextPosition());
    return true;
}

glm::vec3 NavMeshAgent::destination() const {
    nav::NavAgent* a = Core();
    return a ? a->destination() : transform()->position();
}
glm::vec3 NavMeshAgent::velocity() const {
    nav::NavAgent* a = Core();
    return a ? a->velocity() : glm::vec3(0.0f);
}
glm::vec3 NavMeshAgent::desiredVelocity() const {
    nav::NavAgent* a = Core();
    return a ? a->desiredVelocity() : glm::vec3(0.0f);
}
glm::vec3 NavMeshAgent::steeringTarget() const {
    nav::NavAgent* a = Core();
    return a ? a->steeringTarget() : transform()->position();
}
glm::vec3 NavMeshAgent::nextPosition() const {
    nav::NavAgent* a = Core();
    return a ? a->nextPosition() : transform()->position();
}
// Also 0 without a path, so check hasPath() before taking 0 as arrival.
float NavMeshAgent::remainingDistance() const {
    nav::NavAgent* a = Core();
    return a ? a->remainingDistance() : 0.0f;
}
bool NavMeshAgent::hasPath() const {
    nav::NavAgent* a = Core();
    return a && a->hasPath();
}
bool NavMeshAgent::isOnNavMesh() const {
    nav::NavAgent* a = Core();
    return a && a->enabled() && a->isOnNavMesh();
}

void NavMeshAgent::BeforeStep(Stepping& s) {
    Push(*s.core);
    Transform* t = transform();
    // The stamp changes when the object or a parent moves, so an unmoved object costs one
    // comparison instead of a walk up its chain.
    if (const uint64_t stamp = t->LatestPoseStamp(); stamp != mReadStamp) {
        mReadStamp = stamp;
        mReadPosition = t->position();
        mReadRotation = t->rotation();
    }
    s.position = mReadPosition;
    s.rotation = mReadRotation;
    // Someone else moved or turned the object: the agent follows it. Without updatePosition the
    // object does not follow the agent, so its position says nothing about the agent's.
    s.core->SyncFromObject(updatePosition ? s.position : s.core->nextPosition(), s.rotation);
}

void NavMeshAgent::AfterStep(const Stepping& s) {
    // Only what differs from the pose read before the step is written: an agent that stands
    // still leaves its object (and what follows its pose, like colliders) untouched.
    const bool move = updatePosition && s.core->nextPosition() != s.position;
    const bool turn = updateRotation && s.core->rotation() != s.rotation;
    if (move && turn) {
        transform()->SetPositionAndRotation(s.core->nextPosition(), s.core->rotation());
    } else if (move) {
        transform()->SetPosition(s.core->nextPosition());
    } else if (turn) {
        transform()->SetRotation(s.core->rotation());
    }
}

void NavMeshAgent::StepAll(float dt) {
    // Fetched first so that a pending bake finishes before the core pointers below are gathered
    // and held across the update.
    nav::NavWorld& world = NavMesh::World();
    // Kept between frames so a step allocates nothing; taken out while in use.
    static std::vector<Stepping> spare;
    // Moving the buffer out means a nested call would start with an empty vector instead of
    // sharing this one.
    std::vector<Stepping> active = std::move(spare);
    active.clear();
    for (NavMeshAgent* agent : Live().Items()) {
        if (!agent->isActiveAndEnabled()) continue;
        if (nav::NavAgent* core = world.Agent(agent->mHandle)) active.push_back({agent, core});
    }
    {
        // Poses are only read here, so each chain is checked once.
        Transform::ReadScope reads;
        for (Stepping& s : active) s.agent->BeforeStep(s);
    }
    // Steps the cores of the whole world; the list only decides whose objects are read before and
    // written after.
    world.Update(dt);
    // Object moves run no hooks, so the list cannot change under us here.
    for (const Stepping& s : active) s.agent->AfterStep(s);
    spare = std::move(active);
}

// Called from inside NavMesh::World() after the stale flag is cleared, so the World() calls here
// return directly instead of recursing. A bake notifies the cores itself; clearing the mesh does
// not, hence this loop.
void NavMeshAgent::OnMeshCleared() {
    for (NavMeshAgent* agent : Live().Items())
        if (nav::NavAgent* a = NavMesh::World().Agent(agent->mHandle)) a->OnMeshChanged();
}

void RegisterNavigationComponents() {
    // Agents and surfaces both call this. Without the guard the hook would be added again and
    // agents stepped more than once a frame.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<NavMeshAgent>();
    ComponentRegistry::Register<NavMeshSurface>();
    World::AddPhaseHook(Phase::PreLateUpdate, "navigation", [] { NavMeshAgent::StepAll(Time::deltaTime); });
}

}  // namespace engine
