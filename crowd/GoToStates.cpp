/*
 * States that take an NPC to a target and complete on arrival, plus one that seats it in a
 * vehicle. Start picks or resolves the target, and Update runs the base class first and then tests
 * the arrival with a shared helper that refuses dead NPCs. A missing target is logged once and the
 * NPC stays put. The two escape states also tell the mission rules, so they keep a flag that
 * OnEnable clears, allowing one completion per entry.
 */
#include "crowd/GoToStates.h"

#include "crowd/CrowdAI.h"
#include "crowd/WayPointsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace dt {

namespace {

// The controller transform of the NPC at or below `go_`; null when there is none.
engine::Transform* ControllerBelow(engine::GameObject* go_) {
    // The controller can sit below the NPC's root, so the root's own position need not be where
    // the NPC stands.
    auto* ai = go_ ? go_->GetComponentInChildren<CrowdAI>(true) : nullptr;
    return ai ? ai->transform() : nullptr;
}

// False without a target, without a controller or for a dead NPC, so callers can pass a null
// target and need no checks of their own.
bool Arrived(State& s_, engine::Transform* target_, bool straight_) {
    CrowdAI* ai = s_.CrowdAIInstance();
    return target_ && ai && !ai->IsDead() && NpcArrivedAt(ai, target_->position(), straight_);
}

}  // namespace

// GoToSpot

void GoToSpot::Start() {
    Movement::Start();
    InstantiateHolder();
    // The first child marks the spot; further children are ignored. With none the target stays
    // null and the state never completes.
    if (transform()->childCount() > 0)
        mTarget = transform()->GetChild(0);
    else
        DT_LOG_ERROR("GoToSpot '{}': no child to walk to; the NPC stands", name());
}

void GoToSpot::Update() {
    Movement::Update();
    if (Arrived(*this, mTarget.Get(), true)) OnCompleted();
}

// GoToSpotRun

void GoToSpotRun::Reflect(engine::TypeBuilder<GoToSpotRun>& t) {
    t.Field("_TargetTransform", &GoToSpotRun::_TargetTransform);
}

int32_t GoToSpotRun::AnimationState() const {
    // Hashed on the first call and shared by all instances.
    static const int32_t kRun = engine::Animator::StringToHash("Run");
    return kRun;
}

void GoToSpotRun::Start() {
    State::Start();
    InstantiateHolder();
    if (!_TargetTransform) DT_LOG_ERROR("GoToSpotRun '{}': no target; the NPC stands", name());
}

void GoToSpotRun::Update() {
    State::Update();
    if (Arrived(*this, _TargetTransform.Get(), false)) OnCompleted();
}

// Chase

void Chase::Reflect(engine::TypeBuilder<Chase>& t) {
    t.Field("_Target", &Chase::_Target);
}

void Chase::Start() {
    Movement::Start();
    InstantiateHolder();
    // When the target is an NPC, its controller is followed; any other transform is used as it is.
    // ChaseWalk has no such fallback and needs an NPC.
    engine::Transform* controller = _Target ? ControllerBelow(_Target->gameObject()) : nullptr;
    mTargetTransform = controller ? controller : _Target.Get();
    if (!mTargetTransform) DT_LOG_ERROR("Chase '{}': no target; the NPC stands", name());
    // Applied after the base Start, and skipped when the NPC has no agent.
    if (CrowdAI* ai = CrowdAIInstance(); ai && ai->Agent()) ai->Agent()->stoppingDistance = mStoppingDistance;
}

void Chase::Update() {
    Movement::Update();
    if (Arrived(*this, mTargetTransform.Get(), true)) OnCompleted();
}

// ChaseWalk

void ChaseWalk::Reflect(engine::TypeBuilder<ChaseWalk>& t) {
    t.Field("_TargetGo", &ChaseWalk::_TargetGo);
}

int32_t ChaseWalk::AnimationState() const {
    static const int32_t kWalk = engine::Animator::StringToHash("Walk");
    return kWalk;
}

void ChaseWalk::Start() {
    State::Start();
    InstantiateHolder();
    // ControllerBelow accepts null, so an unset target ends in the same error as one without a
    // controller.
    mTargetTransform = ControllerBelow(_TargetGo.Get());
    if (!mTargetTransform)
        DT_LOG_ERROR("ChaseWalk '{}': the target has no NPC controller; the NPC stands", name());
}

void ChaseWalk::Update() {
    State::Update();
    if (Arrived(*this, mTargetTransform.Get(), false)) OnCompleted();
}

// GoAway

MissionManager* GoAway::MissionManagerRef() {
    // Looked up on first use and again whenever the reference is empty, so a manager that appears
    // after this state is still found.
    if (!mMissionManagerRef) mMissionManagerRef = MissionManager::Instance();
    return mMissionManagerRef.Get();
}

void GoAway::Start() {
    Movement::Start();
    InstantiateHolder();
    int children = transform()->childCount();
    if (children > 0)
        mDestination = transform()->GetChild(engine::Random::Range(0, children));
    else
        DT_LOG_ERROR("GoAway '{}': no destination child; the NPC stands", name());
}

void GoAway::OnEnable() {
    mCompletedThisEntry = false;
    Movement::OnEnable();
}

void GoAway::Update() {
    Movement::Update();
    if (mCompletedThisEntry || !Arrived(*this, mDestination.Get(), true)) return;
    // Set before the call: if completing re-enters this state, OnEnable clears the flag, and
    // setting it afterwards would block the new entry. Without the flag, the arrival would be
    // reported again each frame the NPC stands there.
    mCompletedThisEntry = true;
    OnCompleted();
}

void GoAway::OnCompleted() {
    CrowdAI* ai = CrowdAIInstance();
    // The mission hears of the escape before the base class completes the state. The NPC is
    // reported by its root object, not by its controller.
    if (MissionManager* rules = MissionManagerRef(); rules && ai)
        rules->ReachedTheDestination(ai->RootObject());
    Movement::OnCompleted();
}

// GoAwayPoints

void GoAwayPoints::Reflect(engine::TypeBuilder<GoAwayPoints>& t) {
    t.Field("_Range", &GoAwayPoints::_Range);
}

void GoAwayPoints::Start() {
    mMissionManager = MissionManager::Instance();
    // The point must lie below its GoAway, whose chosen destination Update compares with this
    // transform.
    mGoAway = gameObject()->GetComponentInParent<GoAway>(true);
    if (GoAway* away = mGoAway.Get())
        if (CrowdAI* ai = away->CrowdAIInstance()) mCrowd = ai->transform();
}

void GoAwayPoints::Update() {
    GoAway* away = mGoAway.Get();
    if (mReachedTheTarget || !away) return;
    // The controller may not have been known to the state at Start, so the lookup is repeated
    // until it succeeds.
    if (!mCrowd)
        if (CrowdAI* ai = away->CrowdAIInstance()) mCrowd = ai->transform();
    // Only the point the NPC walks to is its escape; the points it passes on the way are not.
    if (!mCrowd || away->Destination() != transform()) return;
    // The distance must be under _Range; exactly at the range does not count yet.
    if (glm::length(transform()->position() - mCrowd->position()) >= _Range) return;
    auto* config = gameObject()->GetComponentInParent<AIConfig>(true);
    if (!config) return;
    // Never cleared, so a point reports one arrival in its lifetime. It is set only once the
    // configuration is found, so a failed lookup is tried again next frame.
    mReachedTheTarget = true;
    if (MissionManager* rules = mMissionManager.Get()) rules->ReachedTheDestination(config->gameObject());
}

// WalkAway

MissionManager* WalkAway::MissionManagerRef() {
    if (!mMissionManagerRef) mMissionManagerRef = MissionManager::Instance();
    return mMissionManagerRef.Get();
}

int32_t WalkAway::AnimationState() const {
    static const int32_t kWalk = engine::Animator::StringToHash("Walk");
    return kWalk;
}

void WalkAway::Start() {
    State::Start();
    InstantiateHolder();
    // The route is searched for from this state's object downwards, and one of its points is drawn
    // as the destination.
    auto* route = gameObject()->GetComponentInChildren<WayPointsManager>(true);
    WayPoint* point = route ? route->GetRandomInstance() : nullptr;
    if (point)
        mDestination = point->transform();
    else
        DT_LOG_ERROR("WalkAway '{}': no route point to walk to; the NPC stands", name());
}

void WalkAway::OnEnable() {
    mCompletedThisEntry = false;
    State::OnEnable();
}

void WalkAway::Update() {
    State::Update();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead()) return;
    // Written each frame, even after arrival, so a speed set elsewhere does not last while this
    // state runs. A dead NPC has already left above, so its agent is not touched.
    if (engine::NavMeshAgent* agent = ai->Agent()) agent->speed = Speed();
    if (mCompletedThisEntry || !Arrived(*this, mDestination.Get(), false)) return;
    mCompletedThisEntry = true;
    OnCompleted();
}

void WalkAway::OnCompleted() {
    // A mission already decided (a lost take-down, a death) is ended by that path; the escape
    // neither announces the game over again nor ends the mission early.
    if (MissionManager* rules = MissionManagerRef(); rules && !rules->GameOver()) {
        // Set before the event is raised, so listeners already see the game as over and a second
        // arrival cannot pass the check above. MissionOver follows once the listeners have run.
        rules->SetGameOver(true);
        if (!MissionManager::OnGameOverEvent.IsEmpty()) MissionManager::OnGameOverEvent.Raise();
        rules->MissionOver();
    }
    // Runs even when the mission was already decided, so the state itself still completes.
    State::OnCompleted();
}

// DriveAutoRickshaw

void DriveAutoRickshaw::Reflect(engine::TypeBuilder<DriveAutoRickshaw>& t) {
    t.Field("_Time", &DriveAutoRickshaw::_Time);
}

DriveAutoRickshaw::DriveAutoRickshaw()
    : mAnimationState(engine::Animator::StringToHash("DriveAutoRickshaw")) {}

void DriveAutoRickshaw::Start() {
    State::Start();
    InstantiateHolder();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai) return;
    // With the agent off, navigation no longer moves the seated NPC; the colliders are switched
    // off with it.
    if (engine::NavMeshAgent* agent = ai->Agent()) agent->SetEnabled(false);
    if (auto* capsule = ai->gameObject()->GetComponentInChildren<engine::CapsuleCollider>(true))
        capsule->SetEnabled(false);
    if (auto* sphere = ai->gameObject()->GetComponentInChildren<engine::SphereCollider>(true))
        sphere->SetEnabled(false);
    // The pose stays frozen until AutoRikshawDriveReceiver supplies a speed.
    if (engine::Animator* anim = ai->CrowdAnimator()) anim->speed = 0;
}

void DriveAutoRickshaw::Update() {
    State::Update();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai || ai->IsDead()) return;
    // Repeated each frame, so an icon shown by other code does not stay up while the NPC is
    // seated.
    ai->HideMeleeIcon();
    ai->HideThrowableIcon();
    // Not reached for a dead driver, so the timer stops with the death.
    StepTimer(mTime, _Time);
}

void DriveAutoRickshaw::AutoRikshawDriveReceiver(float speed_) {
    CrowdAI* ai = CrowdAIInstance();
    if (engine::Animator* anim = ai ? ai->CrowdAnimator() : nullptr) anim->speed = speed_;
}

// Returns false, changing nothing, for a null driver, one without a current state or one in
// another state; the cast of a null state gives null. A true result means the state was told, even
// if the NPC has no animator to take the speed.
bool DriveAutoRickshaw::TellDriver(CrowdAI* driver_, float speed_) {
    auto* seat = driver_ ? dynamic_cast<DriveAutoRickshaw*>(driver_->CurrentAIState()) : nullptr;
    if (!seat) return false;
    seat->AutoRikshawDriveReceiver(speed_);
    return true;
}

}  // namespace dt
