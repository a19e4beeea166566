// The patrols: an NPC follows a route of points (a WayPointsManager below the state), idles at each
// point for its WaitTime and at the route's end stops and completes (Stopping), turns back
// (ReverseTravelling) or starts again at the first point (LoopFromFirst). The wait is reset only
// when the NPC leaves a point, so after a turn the next wait is shortened by the one at the end.
//   Patrol      walk or run, full arrival test
//   PatrolRun   walk or run, short arrival test, "Idle" after the end of a round
//   PatrolWalk  "Walk" at Speed, otherwise as PatrolRun
// The shooting patrols stop at ShootWaypoint children to shoot TotalGunShoots times:
//   PetrolShoot      one BulletFired per point, a bullet at the end of each shooting animation, the
//                    next animation 2 s later, on when the point's last bullet lands
//   PatrolWalkShoot  the shooting animation only: on after TotalGunShoots animation ends
// A Stopping route whose completion is refused (no next state, mission over) stays at its last
// point and does nothing more in that entry.
#pragma once

#include <vector>

#include "crowd/Movement.h"
#include "crowd/WayPointsManager.h"

namespace dt {

class Gun;

// The route end types of the patrols.
enum class RouteEnd : int { Stopping = 0, ReverseTravelling = 1, LoopFromFirst = 2 };

// The point bookkeeping of the route followers.
struct PatrolRoute {
    engine::Ref<WayPointsManager> route;
    int index = 0;
    float timer = 0;
    bool idled = false;     // "Idle" fired at the current point
    bool finished = false;  // a Stopping end was reached in this entry
};

class Patrol : public Movement {
    ENGINE_COMPONENT(Patrol, Movement)
    static void Reflect(engine::TypeBuilder<Patrol>& t);
    enum class Type : int { Stopping = 0, ReverseTravelling = 1, LoopFromFirst = 2 };
    ENGINE_NESTED_ENUM(Type, "Stopping", "ReverseTravelling", "LoopFromFirst")
    Type _Type = Type::Stopping;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override { Movement::OnDisable(); }
    void WaitAtWayPoint();
    void PerformWayPointOperations();
    void SetType(Type type_);
    void RoundComplted() { SetType(_Type); }
    int WayPointIndex() const { return mRoute.index; }
    WayPointsManager* Route() const { return mRoute.route.Get(); }

private:
    PatrolRoute mRoute;
};

// PatrolRun and PatrolWalk: the short arrival test; the movement trigger is fired as the wait
// ends, "Idle" after a round.
class PatrolRun : public Movement {
    ENGINE_COMPONENT(PatrolRun, Movement)
    static void Reflect(engine::TypeBuilder<PatrolRun>& t);
    enum class Type : int { Stopping = 0, ReverseTravelling = 1, LoopFromFirst = 2 };
    ENGINE_NESTED_ENUM(Type, "Stopping", "ReverseTravelling", "LoopFromFirst")
    Type _Type = Type::Stopping;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void WaitAtWayPoint();
    void PerformWayPointOperations();
    void SetType(Type type_);
    void RoundComplted();
    int WayPointIndex() const { return mRoute.index; }
    WayPointsManager* Route() const { return mRoute.route.Get(); }

private:
    PatrolRoute mRoute;
};

class PatrolWalk : public State {
    ENGINE_COMPONENT(PatrolWalk, State)
    static void Reflect(engine::TypeBuilder<PatrolWalk>& t);
    enum class Type : int { Stopping = 0, ReverseTravelling = 1, LoopFromFirst = 2 };
    ENGINE_NESTED_ENUM(Type, "Stopping", "ReverseTravelling", "LoopFromFirst")
    Type _Type = Type::Stopping;

    int32_t AnimationState() const override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void WaitAtWayPoint();
    void PerformWayPointOperations();
    void SetType(Type type_);
    void RoundComplted();
    int WayPointIndex() const { return mRoute.index; }
    WayPointsManager* Route() const { return mRoute.route.Get(); }

private:
    PatrolRoute mRoute;
};

class PetrolShoot : public Movement {
    ENGINE_COMPONENT(PetrolShoot, Movement)
    static void Reflect(engine::TypeBuilder<PetrolShoot>& t);
    enum class Type : int { Stopping = 0, ReverseTravelling = 1, LoopFromFirst = 2 };
    ENGINE_NESTED_ENUM(Type, "Stopping", "ReverseTravelling", "LoopFromFirst")
    Type _Type = Type::Stopping;
    engine::Ref<engine::Transform> _Target;
    float delay = 2;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void AnimationStateCompleteEvent() override;
    void OnBulletReached() override;
    void WaitAtWayPoint();
    void PerformWayPointOperations();
    void SetType(Type type_);
    void RoundComplted() { SetType(_Type); }
    int WayPointIndex() const { return mWayPointIndex; }
    const std::vector<engine::Ref<ShootWaypoint>>& ShootWayPoints() const { return mShootWayPoints; }

private:
    void LookAt(engine::Transform* source_, engine::Transform* target_) { LookAtLevel(source_, target_); }
    void Reset() {
        startTimer = false;
        timer = 0;
    }
    int mWayPointIndex = 0;
    bool mOnce = false;
    int mNumberOfTimes = 0;
    int mTotalShoots = 3;
    engine::Ref<Gun> mGun;
    std::vector<engine::Ref<ShootWaypoint>> mShootWayPoints;
    float timer = 0;
    bool startTimer = false;
    bool mFinished = false;
};

class PatrolWalkShoot : public State {
    ENGINE_COMPONENT(PatrolWalkShoot, State)
    static void Reflect(engine::TypeBuilder<PatrolWalkShoot>& t);
    enum class Type : int { Stopping = 0, ReverseTravelling = 1, LoopFromFirst = 2 };
    ENGINE_NESTED_ENUM(Type, "Stopping", "ReverseTravelling", "LoopFromFirst")
    Type _Type = Type::Stopping;
    engine::Ref<engine::GameObject> _Target;

    int32_t AnimationState() const override;
    void Start() override;
    void Update() override;
    // The entry steps run only on the first entry, from the start hook.
    void OnEnable() override {}
    void OnDisable() override {}
    void AnimationStateCompleteEvent() override;
    void OnCompleted() override;
    void WaitAtWayPoint();
    void PerformWayPointOperations();
    void SetType(Type type_);
    void RoundComplted() { SetType(_Type); }
    int WayPointIndex() const { return mWayPointIndex; }

private:
    int mWayPointIndex = 0;
    bool mOnce = false;
    int mNumberOfTimes = 0;
    int mTotalShoots = 3;
    bool mOnCompleted = false;
    std::vector<engine::Ref<ShootWaypoint>> mShootWayPoints;
};

}  // namespace dt
