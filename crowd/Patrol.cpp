/*
 * Moves NPCs along a row of points, with a wait or a number of shots at each. Update tests for
 * arrival at the current point; there a waiting step runs, and when it is done the operations step
 * moves the index on or, at the last point, applies the end rule held in _Type. Patrol, PatrolRun
 * and PatrolWalk share the PatrolRoute helpers, while the two shooting states keep their own list
 * and index and advance on clip or bullet events. Completing a state can make another one current,
 * so later steps check this before they touch the animator or the agent.
 */
#include "crowd/Patrol.h"

#include <algorithm>

#include "crowd/CrowdAI.h"
#include "crowd/Gun.h"
#include "gameplay/HeroScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

namespace {

void Fire(State& s_, int32_t id_) {
    CrowdAI* ai = s_.CrowdAIInstance();
    if (engine::Animator* anim = ai ? ai->CrowdAnimator() : nullptr) anim->SetTrigger(id_);
}

void ResetTrigger(State& s_, int32_t id_) {
    CrowdAI* ai = s_.CrowdAIInstance();
    if (engine::Animator* anim = ai ? ai->CrowdAnimator() : nullptr) anim->ResetTrigger(id_);
}

void Fire(State& s_, const char* name_) {
    Fire(s_, engine::Animator::StringToHash(name_));
}

bool Alive(const State& s_) {
    CrowdAI* ai = s_.CrowdAIInstance();
    return ai && !ai->IsDead();
}

// Asked after a possible completion: once another state is current, the triggers and the agent's
// destination are that state's business.
bool IsCurrent(State& s_) {
    CrowdAI* ai = s_.CrowdAIInstance();
    return ai && ai->CurrentAIState() == &s_;
}

void HeadFor(State& s_, engine::Transform* point_) {
    CrowdAI* ai = s_.CrowdAIInstance();
    engine::NavMeshAgent* agent = ai ? ai->Agent() : nullptr;
    if (point_ && agent && agent->isActiveAndEnabled() && agent->isOnNavMesh())
        agent->SetDestination(point_->position());
}

// Null without a route, which makes the arrival test fail, so the NPC stands instead of crashing.
WayPoint* CurrentPoint(const PatrolRoute& r_) {
    return r_.route ? r_.route->GetInstance(r_.index) : nullptr;
}

WayPointsManager* FindRoute(State& s_) {
    auto* route = s_.gameObject()->GetComponentInChildren<WayPointsManager>(true);
    if (!route) DT_LOG_ERROR("Patrol '{}': no WayPointsManager below the state; the NPC stands", s_.name());
    return route;
}

// The route's end: Stopping completes, ReverseTravelling turns the route, LoopFromFirst restarts.
void EndOfRoute(State& s_, PatrolRoute& r_, RouteEnd end_, bool loopTrigger_) {
    switch (end_) {
        case RouteEnd::Stopping:
            // Set before the completion call: if the state stays current, AtPoint now refuses and
            // the route is not completed again every frame.
            r_.finished = true;
            s_.OnCompleted();
            break;
        case RouteEnd::ReverseTravelling:
            // A route A, B, C turned at C starts again with C at index 0. The timer is not
            // cleared, so the NPC leaves C for B without a second wait.
            r_.index = 0;
            if (r_.route) r_.route->Reverse();
            break;
        case RouteEnd::LoopFromFirst:
            r_.index = 0;
            // RunOperations has already fired this trigger when it gets here and so passes false.
            if (loopTrigger_) Fire(s_, s_.AnimationState());
            break;
    }
}

void WaitAt(State& s_, PatrolRoute& r_) {
    r_.timer += engine::Time::deltaTime;
    // Called every frame at a point; the flag keeps Idle to one trigger per stop, and the
    // operations step clears it when the wait is over.
    if (!r_.idled) {
        Fire(s_, "Idle");
        r_.idled = true;
    }
}

// Patrol's step at a point.
void PatrolOperations(State& s_, PatrolRoute& r_, RouteEnd end_) {
    WayPoint* point = CurrentPoint(r_);
    if (!point) return;
    // WaitAt has already added this frame's time. With a wait of 1.5 s and frames of 0.5 s the
    // timer reads 0.5, 1.0, 1.5, and the NPC leaves on the third frame.
    if (r_.timer >= point->WaitTime()) {
        if (r_.index < r_.route->Count() - 1) {
            Fire(s_, s_.AnimationState());
            ++r_.index;
            r_.timer = 0;
        } else {
            EndOfRoute(s_, r_, end_, true);
        }
        r_.idled = false;
    }
    // Reached during the wait too, when it only renews the same point as the destination.
    if (IsCurrent(s_))
        if (WayPoint* next = CurrentPoint(r_)) HeadFor(s_, next->transform());
}

// PatrolRun's and PatrolWalk's step at a point.
void RunOperations(State& s_, PatrolRoute& r_, RouteEnd end_) {
    WayPoint* point = CurrentPoint(r_);
    if (!point || r_.timer < point->WaitTime()) return;
    // Fired before it is known whether the route goes on, which is why a finished route has to
    // take it back below.
    Fire(s_, s_.AnimationState());
    if (r_.index < r_.route->Count() - 1) {
        ++r_.index;
        r_.timer = 0;
    } else {
        EndOfRoute(s_, r_, end_, false);
        // After an accepted completion the next state's own trigger stands; a route that ends
        // here idles rather than walking on the spot.
        if (IsCurrent(s_)) {
            if (r_.finished) ResetTrigger(s_, s_.AnimationState());
            Fire(s_, "Idle");
        }
    }
    r_.idled = false;
    if (IsCurrent(s_))
        if (WayPoint* next = CurrentPoint(r_)) HeadFor(s_, next->transform());
}

// The arrival step shared by the route followers; true when the NPC stands at its current point.
bool AtPoint(State& s_, PatrolRoute& r_, bool straight_) {
    // Dead and finished NPCs are turned away before the arrival test, because that test rotates
    // the NPC and sets a destination.
    if (!Alive(s_) || r_.finished) return false;
    WayPoint* point = CurrentPoint(r_);
    return point && NpcArrivedAt(s_.CrowdAIInstance(), point->transform()->position(), straight_);
}

// The ShootWaypoint of each direct child; `filter_` skips a child standing exactly where the one
// before it stands (except at the origin), as a WayPointsManager does.
std::vector<engine::Ref<ShootWaypoint>> ShootPoints(State& s_, bool filter_) {
    std::vector<engine::Ref<ShootWaypoint>> out;
    engine::Transform* t = s_.transform();
    glm::vec3 previous(0);
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        glm::vec3 p = child->position();
        // Only a direct repeat is dropped: children at A, A, B, A give A, B, A. The position is
        // remembered for skipped children too, so a stack of three keeps just its first.
        bool accepted = !filter_ || i == 0 || p != previous || p == glm::vec3(0);
        previous = p;
        if (!accepted) continue;
        if (auto* point = child->gameObject()->GetComponent<ShootWaypoint>())
            out.emplace_back(point);
        else
            DT_LOG_ERROR("'{}': point '{}' has no ShootWaypoint and is skipped", s_.name(),
                         child->gameObject()->name);
    }
    if (out.empty()) DT_LOG_ERROR("'{}': no shooting points; the NPC stands", s_.name());
    return out;
}

}  // namespace

// Patrol

void Patrol::Reflect(engine::TypeBuilder<Patrol>& t) {
    t.Field("_Type", &Patrol::_Type);
}

void Patrol::Start() {
    Movement::Start();
    InstantiateHolder();
    mRoute.route = FindRoute(*this);
    mRoute.idled = false;
}

void Patrol::OnEnable() {
    // The index and the timer are kept, so a state enabled again takes up its route where it left
    // it.
    mRoute.finished = false;
    Movement::OnEnable();
}

void Patrol::Update() {
    Movement::Update();
    // The straight-line distance is tested as well, so a path that ends short of the point does
    // not count as an arrival.
    if (!AtPoint(*this, mRoute, true)) return;
    WaitAtWayPoint();
    PerformWayPointOperations();
}

void Patrol::WaitAtWayPoint() {
    WaitAt(*this, mRoute);
}

void Patrol::PerformWayPointOperations() {
    // The cast needs Type and RouteEnd to give the same values to the same ends; a change to one
    // must be made in the other.
    PatrolOperations(*this, mRoute, RouteEnd(int(_Type)));
}

void Patrol::SetType(Type) {
    EndOfRoute(*this, mRoute, RouteEnd(int(_Type)), true);
}

// PatrolRun

void PatrolRun::Reflect(engine::TypeBuilder<PatrolRun>& t) {
    t.Field("_Type", &PatrolRun::_Type);
}

void PatrolRun::Start() {
    Movement::Start();
    InstantiateHolder();
    mRoute.route = FindRoute(*this);
    mRoute.idled = false;
}

void PatrolRun::OnEnable() {
    mRoute.finished = false;
    Movement::OnEnable();
}

void PatrolRun::Update() {
    Movement::Update();
    // Only the distance along the path counts, so a point the agent can merely get near still
    // passes as reached.
    if (!AtPoint(*this, mRoute, false)) return;
    WaitAtWayPoint();
    PerformWayPointOperations();
}

void PatrolRun::WaitAtWayPoint() {
    WaitAt(*this, mRoute);
}

void PatrolRun::PerformWayPointOperations() {
    RunOperations(*this, mRoute, RouteEnd(int(_Type)));
}

void PatrolRun::SetType(Type) {
    EndOfRoute(*this, mRoute, RouteEnd(int(_Type)), false);
}

void PatrolRun::RoundComplted() {
    SetType(_Type);
    // A completion may have brought in another state, whose own trigger must not be joined by
    // Idle.
    if (IsCurrent(*this)) Fire(*this, "Idle");
}

// PatrolWalk

void PatrolWalk::Reflect(engine::TypeBuilder<PatrolWalk>& t) {
    t.Field("_Type", &PatrolWalk::_Type);
}

int32_t PatrolWalk::AnimationState() const {
    // Hashed on the first call and shared by all instances; unlike in Patrol, the trigger is no
    // field that a start could change.
    static const int32_t kWalk = engine::Animator::StringToHash("Walk");
    return kWalk;
}

void PatrolWalk::Start() {
    State::Start();
    InstantiateHolder();
    mRoute.route = FindRoute(*this);
    mRoute.idled = false;
}

void PatrolWalk::OnEnable() {
    mRoute.finished = false;
    State::OnEnable();
}

void PatrolWalk::Update() {
    State::Update();
    if (!AtPoint(*this, mRoute, false)) return;
    WaitAtWayPoint();
    PerformWayPointOperations();
}

void PatrolWalk::WaitAtWayPoint() {
    WaitAt(*this, mRoute);
}

void PatrolWalk::PerformWayPointOperations() {
    RunOperations(*this, mRoute, RouteEnd(int(_Type)));
}

void PatrolWalk::SetType(Type) {
    EndOfRoute(*this, mRoute, RouteEnd(int(_Type)), false);
}

void PatrolWalk::RoundComplted() {
    SetType(_Type);
    if (IsCurrent(*this)) Fire(*this, "Idle");
}

// PetrolShoot

void PetrolShoot::Reflect(engine::TypeBuilder<PetrolShoot>& t) {
    t.Field("_Type", &PetrolShoot::_Type);
    t.Field("_Target", &PetrolShoot::_Target);
    t.Field("delay", &PetrolShoot::delay);
}

void PetrolShoot::Start() {
    Movement::Start();
    InstantiateHolder();
    // Children stacked on one spot are merged here, so only the first of them gives its number of
    // shots.
    mShootWayPoints = ShootPoints(*this, true);
    mOnce = false;
    _Target = ResolveTarget(_Target.Get());
    if (CrowdAI* ai = CrowdAIInstance()) mGun = ai->gameObject()->GetComponentInChildren<Gun>(true);
}

void PetrolShoot::OnEnable() {
    mFinished = false;
    Movement::OnEnable();
}

void PetrolShoot::Update() {
    Movement::Update();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead()) return;
    // WaitAtWayPoint runs on every frame spent at the point, which keeps the NPC facing its
    // target; mOnce lets the shooting start only once.
    if (!mFinished && mWayPointIndex < int(mShootWayPoints.size()))
        if (ShootWaypoint* point = mShootWayPoints[size_t(mWayPointIndex)].Get();
            point && ArrivedAt(point->transform()->position()))
            WaitAtWayPoint();
    // The pause between shots runs apart from the arrival test: the end of a shooting clip starts
    // it, and after delay seconds it triggers the next clip.
    if (!startTimer) return;
    timer += engine::Time::deltaTime;
    if (timer < delay) return;
    startTimer = false;
    timer = 0;
    if (!ai->IsDead()) Fire(*this, "GunAttack");
}

void PetrolShoot::WaitAtWayPoint() {
    CrowdAI* ai = CrowdAIInstance();
    if (!ai) return;
    LookAt(ai->transform(), _Target.Get());
    if (mOnce) return;
    mOnce = true;
    if (mWayPointIndex >= int(mShootWayPoints.size())) return;
    ShootWaypoint* point = mShootWayPoints[size_t(mWayPointIndex)].Get();
    mTotalShoots = point ? point->TotalGunShoots() : 0;
    // A point with no shots to fire is only passed through: the NPC moves on in the same frame,
    // and no BulletFired is raised.
    if (mTotalShoots <= 0) {
        timer = 0;
        startTimer = false;
        PerformWayPointOperations();
        return;
    }
    LookAt(ai->transform(), _Target.Get());
    Fire(*this, "GunAttack");
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(MissionManager::MissionEvent::BulletFired, ai->RootObject());
}

void PetrolShoot::AnimationStateCompleteEvent() {
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead() || mFinished) return;
    // The bullet leaves at the end of the clip, but the shot is counted only when it lands, in
    // OnBulletReached.
    if (Gun* gun = mGun.Get(); gun && _Target) gun->FireBullet(_Target->gameObject());
    if (!ai->IsDead()) startTimer = true;
}

void PetrolShoot::OnBulletReached() {
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead()) return;
    ++mNumberOfTimes;
    LandShot(ai, _Target.Get());
    // With three shots, the first two landings leave the pause timer to bring the next clip. The
    // third stops it, so a pause still running cannot start a fourth clip on the way to the next
    // point.
    if (mNumberOfTimes >= mTotalShoots && mTotalShoots >= 0) {
        timer = 0;
        mNumberOfTimes = 0;
        startTimer = false;
        PerformWayPointOperations();
    }
}

void PetrolShoot::PerformWayPointOperations() {
    // The cast to int matters for an empty list: 0 - 1 is -1 and the test fails, where an unsigned
    // size would wrap to a huge number.
    if (mWayPointIndex < int(mShootWayPoints.size()) - 1) {
        Fire(*this, AnimationState());
        ++mWayPointIndex;
    } else {
        SetType(_Type);
    }
    // Opens the next arrival; without this the NPC would stand and aim at the next point but never
    // shoot.
    mOnce = false;
    if (IsCurrent(*this) && mWayPointIndex < int(mShootWayPoints.size()))
        if (ShootWaypoint* point = mShootWayPoints[size_t(mWayPointIndex)].Get())
            HeadFor(*this, point->transform());
}

// Carries out the end of the route that _Type names; it does not store a type.
void PetrolShoot::SetType(Type) {
    switch (_Type) {
        case Type::Stopping:
            Reset();
            // Set before the completion, so no further arrival or clip end is acted on even if
            // this state stays current.
            mFinished = true;
            OnCompleted();
            break;
        case Type::ReverseTravelling:
            // A, B, C becomes C, B, A with index 0 at C, where the NPC already stands, so C's
            // shots are fired again before it goes to B.
            mWayPointIndex = 0;
            std::reverse(mShootWayPoints.begin(), mShootWayPoints.end());
            break;
        case Type::LoopFromFirst: {
            mWayPointIndex = 0;
            for (size_t i = 0; i < mShootWayPoints.size(); ++i) {
                int count = mShootWayPoints[i] ? mShootWayPoints[i]->TotalGunShoots() : 0;
                // The new round skips leading points without shots: counts 0, 3, 2 restart at
                // index 1. If no point qualifies, the index stays 0.
                if (count > 0 || count == -1) {
                    mWayPointIndex = int(i);
                    break;
                }
            }
            Fire(*this, AnimationState());
            break;
        }
    }
}

// PatrolWalkShoot

void PatrolWalkShoot::Reflect(engine::TypeBuilder<PatrolWalkShoot>& t) {
    t.Field("_Type", &PatrolWalkShoot::_Type);
    t.Field("_Target", &PatrolWalkShoot::_Target);
}

int32_t PatrolWalkShoot::AnimationState() const {
    static const int32_t kWalk = engine::Animator::StringToHash("Walk");
    return kWalk;
}

void PatrolWalkShoot::Start() {
    // An empty target is filled with the hero before the base start; if there is no hero either,
    // the NPC shoots without turning.
    if (!_Target)
        if (HeroScript* hero = HeroScript::Instance()) _Target = hero->gameObject();
    State::Start();
    InstantiateHolder();
    // Unlike in PetrolShoot, children at the same position are all kept, so two stacked points
    // shoot one after the other.
    mShootWayPoints = ShootPoints(*this, false);
    mOnCompleted = false;
    mOnce = false;
}

void PatrolWalkShoot::Update() {
    State::Update();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead() || mOnCompleted || mWayPointIndex >= int(mShootWayPoints.size())) return;
    ShootWaypoint* point = mShootWayPoints[size_t(mWayPointIndex)].Get();
    if (point && NpcArrivedAt(ai, point->transform()->position(), false)) WaitAtWayPoint();
}

void PatrolWalkShoot::WaitAtWayPoint() {
    CrowdAI* ai = CrowdAIInstance();
    if (!ai) return;
    if (_Target) ai->transform()->LookAt(_Target->transform());
    if (mOnce) return;
    mOnce = true;
    if (mWayPointIndex >= int(mShootWayPoints.size())) return;
    ShootWaypoint* point = mShootWayPoints[size_t(mWayPointIndex)].Get();
    mTotalShoots = point ? point->TotalGunShoots() : 0;
    if (mTotalShoots <= 0)
        PerformWayPointOperations();
    else
        Fire(*this, "GunAttack");
}

void PatrolWalkShoot::AnimationStateCompleteEvent() {
    // Clip ends count only between arrival and departure, at a point that has shots; any other
    // clip end would cut the next point's count short.
    if (mOnCompleted || !mOnce || mTotalShoots <= 0) return;
    // Finished clips are counted here, not landed bullets: with two shots the first end starts the
    // clip again, and the second clears the count and moves on.
    if (++mNumberOfTimes >= mTotalShoots) {
        mNumberOfTimes = 0;
        PerformWayPointOperations();
    } else {
        // The shooting clip does not loop by itself in this graph: start it again.
        Fire(*this, "GunAttack");
    }
}

void PatrolWalkShoot::OnCompleted() {
    // Raised before the base call, so Update and the clip events stop whether or not another state
    // takes over.
    mOnCompleted = true;
    State::OnCompleted();
}

void PatrolWalkShoot::PerformWayPointOperations() {
    if (mWayPointIndex < int(mShootWayPoints.size()) - 1)
        ++mWayPointIndex;
    else
        SetType(_Type);
    // Fired after the end rule has run, so that a completed state adds no Walk to the next state's
    // trigger.
    if (IsCurrent(*this)) Fire(*this, "Walk");
    mOnce = false;
    if (IsCurrent(*this) && mWayPointIndex < int(mShootWayPoints.size()))
        if (ShootWaypoint* point = mShootWayPoints[size_t(mWayPointIndex)].Get())
            HeadFor(*this, point->transform());
}

void PatrolWalkShoot::SetType(Type) {
    switch (_Type) {
        case Type::Stopping:
            OnCompleted();
            break;
        case Type::ReverseTravelling:
            // The last point becomes the first, so the NPC shoots once more where it stands before
            // walking back.
            mWayPointIndex = 0;
            std::reverse(mShootWayPoints.begin(), mShootWayPoints.end());
            break;
        case Type::LoopFromFirst:
            for (size_t i = 0; i < mShootWayPoints.size(); ++i)
                if (mShootWayPoints[i] && mShootWayPoints[i]->TotalGunShoots() > 0) {
                    mWayPointIndex = int(i);
                    break;
                }
            break;
    }
}

}  // namespace dt
