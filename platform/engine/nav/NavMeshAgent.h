// NavMeshAgent: walks its object over the navigation mesh. Settings are public fields, pushed to the
// agent core before every call and step; the frame hook steps every enabled agent on scaled time
// just before LateUpdate (Phase::PreLateUpdate), then copies the position (updatePosition)
// and rotation (updateRotation) to the object. A disabled agent never moves its object;
// SetDestination on it logs and returns false; enabling it places it on the mesh where its
// object stands. A path resolves at once, so pathPending() is false.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/nav/NavWorld.h"

namespace engine {

class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent, Component)
    static void Reflect(TypeBuilder<NavMeshAgent>& t);
    ~NavMeshAgent() override;

    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2.0f;
    int areaMask = nav::kAllAreas;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;

    bool SetDestination(glm::vec3 target);
    void ResetPath();
    bool Warp(glm::vec3 newPosition);

    glm::vec3 destination() const;
    glm::vec3 velocity() const;
    glm::vec3 desiredVelocity() const;
    glm::vec3 steeringTarget() const;
    glm::vec3 nextPosition() const;
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const { return false; }
    bool isOnNavMesh() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal: the frame step of every enabled agent (installed by RegisterNavigationComponents).
    static void StepAll(float dt);
    static void OnMeshCleared();

private:
    LiveSlot mLive;  // in the list of live ones
    // An agent in this frame's step, with the pose of its object before the step.
    struct Stepping {
        NavMeshAgent* agent;
        nav::NavAgent* core;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    nav::NavAgent* Core() const;
    void Push() const;
    void Push(nav::NavAgent& a) const;
    void BeforeStep(Stepping& s);
    void AfterStep(const Stepping& s);

    nav::AgentHandle mHandle;
    // The object's pose as the last step read it, and the chain's latest pose stamp then: while
    // the stamp holds, nothing moved the object or a parent, so the pose is not read again.
    uint64_t mReadStamp = 0;
    glm::vec3 mReadPosition{0.0f};
    glm::quat mReadRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
