// NavAgent: one agent walking on the world's baked mesh. Settings are public fields; the rest are
// queries. A path resolves inside SetDestination, so pathPending() is always false. Velocity is
// exactly zero whenever the agent stands within stoppingDistance of its path's end.
//
// The agent owns its simulated position (nextPosition). The component wrapper copies it to the
// object after NavWorld::Update when updatePosition is set, and the rotation when updateRotation
// is set; before the update it reports moves of the object with SyncFromObject.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

#include "platform/engine/nav/BakedNavMesh.h"

class dtPathCorridor;

namespace engine::nav {

class NavWorld;

class NavAgent {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float radius = 0.5f;  // kept for avoidance; the mesh is baked for NavBakeSettings::agentRadius
    float height = 2.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;
    int areaMask = kAllAreas;

    bool enabled() const { return mEnabled; }
    // Disabling drops the path and the velocity; enabling places the agent on the mesh at
    // objectPosition (the object's position now).
    void SetEnabled(bool enabled, glm::vec3 objectPosition);

    // Logs an error and returns false when disabled or off the mesh, or when no mesh point lies
    // near target. Setting the target the path already leads to changes nothing.
    bool SetDestination(glm::vec3 target);
    void ResetPath();
    // Moves the agent to the mesh point nearest position, dropping the path.
    bool Warp(glm::vec3 position);
    // The object was moved or turned by someone else: follow it (staying on the mesh).
    void SyncFromObject(glm::vec3 position, glm::quat rotation);

    glm::vec3 destination() const;
    bool hasPath() const { return mHasPath; }
    bool pathPending() const { return false; }
    bool isOnNavMesh() const { return mOnMesh; }
    float remainingDistance() const { return mHasPath ? mRemaining : 0.0f; }
    glm::vec3 velocity() const { return mVelocity; }
    glm::vec3 desiredVelocity() const { return mDesiredVelocity; }
    glm::vec3 steeringTarget() const { return mHasPath ? mSteeringTarget : mPosition; }
    glm::vec3 nextPosition() const { return mPosition; }
    glm::quat rotation() const { return mRotation; }
    // Corner points of the current path from the agent to its end.
    const std::vector<glm::vec3>& corners() const { return mCorners; }

    // Internal: created and stepped by NavWorld.
    explicit NavAgent(NavWorld& world, glm::vec3 position);
    ~NavAgent();
    NavAgent(const NavAgent&) = delete;
    NavAgent& operator=(const NavAgent&) = delete;
    void Step(float dt);
    void OnMeshChanged();

private:
    bool PlaceAt(glm::vec3 position);
    void RefreshCorners();
    void Arrive();

    // The Detour corridor and the query filter for areaMask (rebuilt when the mask changes).
    struct Detour;
    Detour& D();
    dtPathCorridor& Corridor();

    NavWorld& mWorld;
    std::unique_ptr<Detour> mDetour;
    bool mEnabled = true;
    bool mOnMesh = false;
    bool mHasPath = false;
    glm::vec3 mPosition;
    glm::quat mRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 mVelocity{0.0f};
    glm::vec3 mDesiredVelocity{0.0f};
    glm::vec3 mRequestedTarget{0.0f};
    glm::vec3 mPathEnd{0.0f};
    glm::vec3 mSteeringTarget{0.0f};
    float mRemaining = 0.0f;
    std::vector<glm::vec3> mCorners;
    // The corners as the corridor and settings stand (set by RefreshCorners, dropped by any
    // move of the corridor without one), so a step does not find them twice.
    bool mCornersFresh = false;
    float mCornersStopping = 0.0f;
    int mCornersAreaMask = 0;
};

}  // namespace engine::nav
