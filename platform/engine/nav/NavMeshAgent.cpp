#include "platform/engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/nav/NavigationModule.h"

namespace engine {

namespace {
// Agents that own a core (awake and not destroyed), in creation order.
LiveList<NavMeshAgent>& Live() {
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

NavMeshAgent::~NavMeshAgent() {
    OnDestroy();
}

nav::NavAgent* NavMeshAgent::Core() const {
    return mHandle ? NavMesh::World().Agent(mHandle) : nullptr;
}

void NavMeshAgent::Push() const {
    nav::NavAgent* a = mHandle ? NavMesh::World().Agent(mHandle) : nullptr;
    if (!a) return;
    a->speed = speed;
    a->angularSpeed = angularSpeed;
    a->acceleration = acceleration;
    a->stoppingDistance = stoppingDistance;
    a->autoBraking = autoBraking;
    a->radius = radius;
    a->height = height;
    a->areaMask = areaMask;
    a->updatePosition = updatePosition;
    a->updateRotation = updateRotation;
    a->isStopped = isStopped;
}

void NavMeshAgent::Awake() {
    RegisterNavigationComponents();
    mHandle = NavMesh::World().CreateAgent(transform()->position());
    Live().Add(this, mLive);
    Push();
    if (!enabled()) Core()->SetEnabled(false, transform()->position());
}

void NavMeshAgent::OnEnable() {
    if (nav::NavAgent* a = Core()) {
        Push();
        a->SetEnabled(true, transform()->position());
        a->SyncFromObject(a->nextPosition(), transform()->rotation());
    }
}

void NavMeshAgent::OnDisable() {
    if (nav::NavAgent* a = Core()) a->SetEnabled(false, transform()->position());
}

void NavMeshAgent::OnDestroy() {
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

void NavMeshAgent::BeforeStep() {
    nav::NavAgent* a = Core();
    Push();
    // Someone else moved or turned the object: the agent follows it. Without updatePosition the
    // object does not follow the agent, so its position says nothing about the agent's.
    a->SyncFromObject(updatePosition ? transform()->position() : a->nextPosition(), transform()->rotation());
}

void NavMeshAgent::AfterStep() {
    nav::NavAgent* a = Core();
    if (updatePosition && updateRotation) {
        transform()->SetPositionAndRotation(a->nextPosition(), a->rotation());
    } else if (updatePosition) {
        transform()->SetPosition(a->nextPosition());
    } else if (updateRotation) {
        transform()->SetRotation(a->rotation());
    }
}

void NavMeshAgent::StepAll(float dt) {
    nav::NavWorld& world = NavMesh::World();
    std::vector<NavMeshAgent*> active;
    active.reserve(Live().size());
    for (NavMeshAgent* agent : Live().Items())
        if (agent->isActiveAndEnabled() && world.Agent(agent->mHandle)) active.push_back(agent);
    for (NavMeshAgent* agent : active) agent->BeforeStep();
    world.Update(dt);
    // Object moves run no hooks, so the list cannot change under us here.
    for (NavMeshAgent* agent : active) agent->AfterStep();
}

void NavMeshAgent::OnMeshCleared() {
    for (NavMeshAgent* agent : Live().Items())
        if (nav::NavAgent* a = NavMesh::World().Agent(agent->mHandle)) a->OnMeshChanged();
}

void RegisterNavigationComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<NavMeshAgent>();
    ComponentRegistry::Register<NavMeshSurface>();
    World::AddPhaseHook(Phase::PreLateUpdate, "navigation", [] { NavMeshAgent::StepAll(Time::deltaTime); });
}

}  // namespace engine
