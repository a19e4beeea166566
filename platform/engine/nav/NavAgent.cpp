/*
 * Moves one agent over the baked mesh toward a goal. PlaceAt ties the agent to a polygon,
 * SetDestination fills the path corridor, and RefreshCorners turns the corridor into turning
 * points and a remaining distance, which Step uses to steer, brake and move. SyncFromObject takes
 * in moves made from outside. Placement must succeed before a goal is accepted, and after a new
 * bake OnMeshChanged must run, because the corridor holds polygon references of the old mesh.
 */
#include "platform/engine/nav/NavAgent.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/nav/NavWorld.h"

namespace engine::nav {

namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 32;
// How far from the agent (or from a destination) the mesh is searched for a place to stand.
constexpr float kPlaceExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kTargetExtents[3] = {5.0f, 5.0f, 5.0f};
// Arrival tolerance on top of the stopping distance, for float rounding in the surface moves.
constexpr float kArriveEpsilon = 1.0e-4f;

// Maps to [-180, 180): 350 becomes -10, so a turn takes the shorter way. fmod keeps the sign of
// its input, hence the added 360: -190 gives -10, then 350, then 170.
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

}  // namespace

struct NavAgent::Detour {
    dtPathCorridor corridor;
    dtQueryFilter filter;  // made once: its constructor writes every area cost
    int filterMask = 0;
};

NavAgent::NavAgent(NavWorld& world, glm::vec3 position)
    : mWorld(world), mDetour(std::make_unique<Detour>()), mPosition(position) {
    // PlaceAt resets the corridor, so its storage must exist first.
    Corridor().init(kMaxPathPolys);
    BakedNavMesh::MakeFilter(areaMask, mDetour->filter);
    mDetour->filterMask = areaMask;
    PlaceAt(position);
}

// Rebuilds the filter when areaMask differs from the mask it was made for. Queries take their
// filter from here, not from mDetour, so that a changed mask takes effect on the next use.
NavAgent::Detour& NavAgent::D() {
    if (mDetour->filterMask != areaMask) {
        BakedNavMesh::MakeFilter(areaMask, mDetour->filter);
        mDetour->filterMask = areaMask;
    }
    return *mDetour;
}

dtPathCorridor& NavAgent::Corridor() {
    return mDetour->corridor;
}

NavAgent::~NavAgent() = default;

// State is cleared before the search, so a failed placement leaves the agent off the mesh, without
// a path, at the position asked for.
bool NavAgent::PlaceAt(glm::vec3 position) {
    mOnMesh = false;
    mHasPath = false;
    mCornersFresh = false;
    mVelocity = mDesiredVelocity = glm::vec3(0.0f);
    mCorners.clear();
    mPosition = position;
    dtNavMeshQuery* query = mWorld.Mesh().Query();
    if (!query) return false;
    const dtQueryFilter& filter = D().filter;
    // findNearestPoly can succeed and still find nothing; ref then stays 0.
    dtPolyRef ref = 0;
    glm::vec3 nearest;
    if (dtStatusFailed(query->findNearestPoly(&position.x, kPlaceExtents, &filter, &ref, &nearest.x)) || !ref)
        return false;
    Corridor().reset(ref, &nearest.x);
    mPosition = nearest;
    mOnMesh = true;
    return true;
}

// The path is dropped, not routed again. A disabled agent is skipped, as SetEnabled places it
// later.
void NavAgent::OnMeshChanged() {
    if (mEnabled) PlaceAt(mPosition);
}

void NavAgent::SetEnabled(bool enabled, glm::vec3 objectPosition) {
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    if (!enabled) {
        ResetPath();
        return;
    }
    if (!PlaceAt(objectPosition))
        DT_LOG_WARNING("NavAgent: enabled too far from the navigation mesh at ({}, {}, {})", objectPosition.x,
                       objectPosition.y, objectPosition.z);
}

void NavAgent::ResetPath() {
    mHasPath = false;
    mCornersFresh = false;
    mVelocity = mDesiredVelocity = glm::vec3(0.0f);
    mCorners.clear();
    mRemaining = 0.0f;
    // Shrinks the corridor to the polygon underfoot, so the agent stays placed and can take a new
    // goal.
    if (mOnMesh) Corridor().reset(Corridor().getFirstPoly(), &mPosition.x);
}

bool NavAgent::Warp(glm::vec3 position) {
    if (PlaceAt(position)) return true;
    DT_LOG_WARNING("NavAgent: no navigation mesh near the warp point ({}, {}, {})", position.x, position.y,
                   position.z);
    return false;
}

bool NavAgent::SetDestination(glm::vec3 target) {
    if (!mEnabled || !mOnMesh) {
        DT_LOG_ERROR("NavAgent: SetDestination needs an enabled agent placed on the navigation mesh");
        return false;
    }
    // An unchanged goal keeps the path, the velocity and the arrival state as they are.
    if (mHasPath && target == mRequestedTarget) return true;
    mCornersFresh = false;  // the corridor may change below even when no new path is found

    dtNavMeshQuery* query = mWorld.Mesh().Query();
    const dtQueryFilter& filter = D().filter;
    dtPolyRef endRef = 0;
    glm::vec3 end;
    if (dtStatusFailed(query->findNearestPoly(&target.x, kTargetExtents, &filter, &endRef, &end.x)) ||
        !endRef)
        return false;

    // A goal that moved within the last polygon of the path only moves the corridor's end.
    bool moved = mHasPath && endRef == Corridor().getLastPoly() &&
                 Corridor().moveTargetPosition(&end.x, query, &filter) && Corridor().getLastPoly() == endRef;
    // Moving the corridor's end is accepted when it stays on the goal's polygon; otherwise a full
    // search runs from the agent's polygon.
    if (!moved) {
        dtPolyRef path[kMaxPathPolys];
        int count = 0;
        const dtStatus status = query->findPath(Corridor().getFirstPoly(), endRef, &mPosition.x, &end.x,
                                                &filter, path, &count, kMaxPathPolys);
        if (dtStatusFailed(status) || count == 0) return false;
        // A partial path ends at the point nearest the goal on its last polygon.
        if (path[count - 1] != endRef) query->closestPointOnPoly(path[count - 1], &end.x, &end.x, nullptr);
        Corridor().setCorridor(&end.x, path, count);
    }
    // The raw request is kept for the unchanged-goal test and for rerouting. mPathEnd is where the
    // corridor really ends, which differs when the goal was off the mesh or out of reach.
    mRequestedTarget = target;
    mPathEnd = glm::vec3(Corridor().getTarget()[0], Corridor().getTarget()[1], Corridor().getTarget()[2]);
    mHasPath = true;
    RefreshCorners();
    return true;
}

void NavAgent::SyncFromObject(glm::vec3 position, glm::quat rotation) {
    mRotation = rotation;
    if (!mEnabled || !mOnMesh || glm::distance(position, mPosition) <= 1.0e-4f) return;
    dtNavMeshQuery* query = mWorld.Mesh().Query();
    const dtQueryFilter& filter = D().filter;
    if (glm::distance(position, mPosition) > 1.0f) {
        // A teleport: stand where the object is now and route again to the same goal.
        const bool hadPath = mHasPath;
        const glm::vec3 goal = mRequestedTarget;
        // PlaceAt clears mHasPath, hence the copy above; the cleared flag also keeps
        // SetDestination from returning early on the unchanged goal.
        PlaceAt(position);
        if (hadPath && mOnMesh) SetDestination(goal);
        return;
    }
    // A small push slides along the surface, and the position is read back because the edge of the
    // mesh may stop it short.
    Corridor().movePosition(&position.x, query, &filter);
    mPosition = glm::vec3(Corridor().getPos()[0], Corridor().getPos()[1], Corridor().getPos()[2]);
    if (mHasPath)
        RefreshCorners();
    else
        mCornersFresh = false;
}

glm::vec3 NavAgent::destination() const {
    return mHasPath ? mPathEnd : mPosition;
}

void NavAgent::RefreshCorners() {
    mCorners.clear();
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const dtQueryFilter& filter = D().filter;
    const int n = Corridor().findCorners(verts, flags, polys, kMaxCorners, mWorld.Mesh().Query(), &filter);
    glm::vec3 from = mPosition;
    mRemaining = 0.0f;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 c(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]);
        // Sums the legs: 3 to the first corner and 4 on to the end give 7.
        mRemaining += glm::distance(from, c);
        mCorners.push_back(c);
        from = c;
    }
    // Detour drops an end closer than a centimetre and stops at kMaxCorners; measure the rest.
    if (mCorners.empty() || mCorners.back() != mPathEnd) {
        mRemaining += glm::distance(from, mPathEnd);
        mCorners.push_back(mPathEnd);
    }
    mSteeringTarget = mCorners.front();
    // Within the rounding tolerance counts as arrived, and reads so.
    if (mRemaining <= stoppingDistance + kArriveEpsilon) mRemaining = std::min(mRemaining, stoppingDistance);
    mCornersFresh = true;
    // Step compares these with the current values and recomputes the corners when either has
    // changed.
    mCornersStopping = stoppingDistance;
    mCornersAreaMask = areaMask;
}

// Stops the motion but keeps the path, so lowering stoppingDistance later sets the agent going
// again.
void NavAgent::Arrive() {
    mVelocity = mDesiredVelocity = glm::vec3(0.0f);
}

void NavAgent::Step(float dt) {
    if (!mEnabled || !mOnMesh || !(dt > 0.0f)) return;
    if (!mHasPath || isStopped) {
        Arrive();
        return;
    }
    if (!mCornersFresh || mCornersStopping != stoppingDistance || mCornersAreaMask != areaMask)
        RefreshCorners();
    if (mRemaining <= stoppingDistance) {
        Arrive();
        return;
    }
    const glm::vec3 toCorner = mSteeringTarget - mPosition;
    const float cornerDist = glm::length(toCorner);
    const glm::vec3 dir = cornerDist > 1.0e-6f ? toCorner / cornerDist : glm::vec3(0.0f);
    const float toStop = mRemaining - stoppingDistance;
    float want = std::max(speed, 0.0f);
    // sqrt(2 * a * d) is the highest speed from which the agent can still stop in the distance
    // left: acceleration 8 with 1 unit left allows 4.
    if (autoBraking) want = std::min(want, std::sqrt(2.0f * std::max(acceleration, 0.0f) * toStop));
    mDesiredVelocity = dir * want;

    glm::vec3 dv = mDesiredVelocity - mVelocity;
    const float maxDv = std::max(acceleration, 0.0f) * dt;
    const float dvLen = glm::length(dv);
    // Limits the change of velocity, not the speed: acceleration 8 over 0.02 s allows 0.16 per
    // step. maxDv is not negative, so dvLen is above zero in this division.
    if (dvLen > maxDv) dv *= maxDv / dvLen;
    mVelocity += dv;
    const float stepLen = glm::length(mVelocity) * dt;

    glm::vec3 next;
    const bool lastLeg = mCorners.size() == 1;
    bool arriving = false;
    if (lastLeg && stepLen >= toStop) {
        // This step reaches the stopping point: land on it exactly instead of overshooting.
        next = stoppingDistance <= 0.0f ? mPathEnd : mPosition + dir * toStop;
        arriving = true;
    } else if (!lastLeg && stepLen >= cornerDist) {
        // Ends this step at the corner instead of cutting past it; RefreshCorners then picks the
        // next one.
        next = mSteeringTarget;
    } else {
        next = mPosition + mVelocity * dt;
    }
    const dtQueryFilter& filter = D().filter;
    // The corridor keeps the move on the mesh and advances its first polygon, so its own position
    // is taken afterwards, not next.
    Corridor().movePosition(&next.x, mWorld.Mesh().Query(), &filter);
    mPosition = glm::vec3(Corridor().getPos()[0], Corridor().getPos()[1], Corridor().getPos()[2]);

    // Turn toward the direction of travel, about the vertical only.
    const glm::vec2 flat(mVelocity.x, mVelocity.z);
    if (glm::length(flat) > 1.0e-3f) {
        const glm::vec3 fwd = mRotation * glm::vec3(0.0f, 0.0f, 1.0f);
        const float current = glm::degrees(std::atan2(fwd.x, fwd.z));
        const float wanted = glm::degrees(std::atan2(flat.x, flat.y));
        const float maxTurn = std::max(angularSpeed, 0.0f) * dt;
        // From 170 to -170 the raw difference is -340, wrapped to 20, so the agent turns through
        // 180. With angularSpeed 120 and dt 0.02, at most 2.4 degrees of that are made in one
        // step.
        const float turn = std::clamp(WrapDegrees(wanted - current), -maxTurn, maxTurn);
        mRotation = glm::angleAxis(glm::radians(current + turn), glm::vec3(0.0f, 1.0f, 0.0f));
    }

    RefreshCorners();
    // The flag covers a landing that rounding leaves just outside stoppingDistance.
    if (arriving || mRemaining <= stoppingDistance) Arrive();
}

}  // namespace engine::nav
