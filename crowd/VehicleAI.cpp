/*
 * Moves a vehicle along its route by alternating stops and drives, which share isDrive, isWait and
 * speed. Wait opens a stop by setting isWait and zeroing speed; Update counts the delay and then
 * calls Delay, which restores speed and picks the target. FixedUpdate does the moving and, on
 * arrival, reads the point's wait time, advances pointNo or applies the end-of-route rule, and
 * starts Wait again. Apart from this cycle, the trigger handlers keep a list of pedestrians and
 * hold the position through isCollide.
 */
#include "crowd/VehicleAI.h"

#include <algorithm>

#include "core/ThreeDSoundHandler.h"
#include "crowd/CrowdAI.h"
#include "crowd/GoToStates.h"
#include "crowd/MoverRoute.h"
#include "crowd/State.h"
#include "crowd/WayPointsManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace dt {

void VehicleAI::Reflect(engine::TypeBuilder<VehicleAI>& t) {
    t.Field("_wayPoint", &VehicleAI::_wayPoint);
    t.Field("pointNo", &VehicleAI::pointNo);
    t.Field("delay", &VehicleAI::delay);
    t.Field("moveSpeed", &VehicleAI::moveSpeed);
    t.Field("rotateSpeed", &VehicleAI::rotateSpeed);
    t.Field("isReachedLocation", &VehicleAI::isReachedLocation);
    t.Field("isAuto", &VehicleAI::isAuto);
    t.Field("_Type", &VehicleAI::_Type);
    t.Field("_TypeVehicle", &VehicleAI::_TypeVehicle);
    t.Field("mListVehicles", &VehicleAI::mListVehicles);
    t.Message("ReachedLocation", &VehicleAI::ReachedLocation);
    t.Message("OnTriggerEnter", &VehicleAI::OnTriggerEnter);
    t.Message("OnTriggerStay", &VehicleAI::OnTriggerStay);
    t.Message("OnTriggerExit", &VehicleAI::OnTriggerExit);
}

// Hides the whole list first, so that VehicleSelection leaves at most one body visible. With an
// empty list anim stays null, which is why its users test it.
void VehicleAI::Awake() {
    if (mListVehicles.empty()) return;
    for (auto& body : mListVehicles)
        if (body) body->SetActive(false);
    VehicleSelection();
}

void VehicleAI::VehicleSelection() {
    int n = int(mListVehicles.size());
    int shown = -1;
    switch (_TypeVehicle) {
        case TypeVehicle::TypeAny:
            shown = engine::Random::Range(0, n);
            break;
        case TypeVehicle::Type0:
            shown = 0;
            break;
        case TypeVehicle::Type1:
            shown = 1;
            break;
    }
    // With one body and Type1, shown is 1 and n is 1, so the index is refused: nothing is
    // activated and anim stays null.
    if (shown < 0 || shown >= n || !mListVehicles[size_t(shown)]) {
        DT_LOG_ERROR("VehicleAI '{}': no body {} among {}", gameObject()->name, shown, n);
        return;
    }
    engine::GameObject* body = mListVehicles[size_t(shown)].Get();
    body->SetActive(true);
    anim = body->GetComponentInChildren<engine::Animator>(true);
}

void VehicleAI::Start() {
    _CrowdAI = gameObject()->GetComponentInChildren<CrowdAI>(true);
    startAuto();
    mThreeSoundHandleRef = gameObject()->GetComponent<ThreeDSoundHandler>();
}

// Takes the route into this vehicle's own list and aims at the configured pointNo, with speed 0 so
// that nothing moves before the first Delay. Start must have set _CrowdAI by now, because the
// driver's nav agent and colliders are switched off through it.
void VehicleAI::startAuto() {
    mWayPoints = RoutePoints(_wayPoint.Get());
    rbVehicle = gameObject()->GetComponent<engine::Rigidbody>();
    target = RoutePointAt(mWayPoints, pointNo);
    speed = 0;
    if (isAuto && _CrowdAI) {
        engine::GameObject* driver = _CrowdAI->gameObject();
        if (auto* agent = driver->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
        if (auto* c = driver->GetComponentInChildren<engine::CapsuleCollider>(true)) c->SetEnabled(false);
        if (auto* c = driver->GetComponentInChildren<engine::SphereCollider>(true)) c->SetEnabled(false);
    }
}

void VehicleAI::OnEnable() {
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Add(this, [this] { OnPlayButtonEventReceiver(); });
    MissionManager::OnMissionEvent.Add(this, [this](MissionManager::MissionEvent e, engine::GameObject* go) {
        MissionEventReceiver(e, go);
    });
}

void VehicleAI::OnDisable() {
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Remove(this);
    MissionManager::OnMissionEvent.Remove(this);
}

void VehicleAI::MissionEventReceiver(MissionManager::MissionEvent, engine::GameObject*) {}

// A vehicle flagged isReachedLocation ignores the mission start and waits for the ReachedLocation
// message. isDrive is set first because Wait returns at once without it.
void VehicleAI::OnPlayButtonEventReceiver() {
    if (isReachedLocation) return;
    isDrive = true;
    StartCoroutine(Wait());
}

void VehicleAI::ReachedLocation() {
    isDrive = true;
    StartCoroutine(Wait());
}

void VehicleAI::TellDriver(float speed_) {
    if (isAuto) DriveAutoRickshaw::TellDriver(_CrowdAI.Get(), speed_);
}

void VehicleAI::PlayEngine() {
    if (mThreeSoundHandleRef) mThreeSoundHandleRef->PlaySound(true, 1);
}

void VehicleAI::StopEngine() {
    if (mThreeSoundHandleRef) mThreeSoundHandleRef->StopSound();
}

// Opens a stop. When SetType has cleared isDrive at the end of a route, this returns before isWait
// is set, so Update has nothing to count and the vehicle stays parked.
engine::Routine VehicleAI::Wait() {
    if (!isDrive) co_return;
    isWait = true;
    if (anim) anim->SetBool("IsDrive", false);
    speed = 0;
    if (!isAuto) co_return;
    if (isFirstTimeAuto) {
        isFirstTimeAuto = false;
        co_await engine::WaitForSeconds{1.f};
        // A departure within that second already told the driver to drive.
        if (!isWait) co_return;
    }
    TellDriver(0);
}

// Counts while a stop is open. The comparison is strict, so a delay of 0 departs on the first
// frame with a positive deltaTime; a negative delay holds the vehicle at the stop.
void VehicleAI::Update() {
    if (!isDrive || !isWait || delay < 0) return;
    mTime += engine::Time::deltaTime;
    if (mTime > delay) {
        mTime = 0;
        Delay();
    }
}

// Closes the stop. The target is looked up here because arrival may have changed pointNo or the
// order of the list; until now it still named the point just reached.
void VehicleAI::Delay() {
    isWait = false;
    speed = moveSpeed;
    target = RoutePointAt(mWayPoints, pointNo);
    if (anim) anim->SetBool("IsDrive", true);
    PlayEngine();
    TellDriver(1);
}

void VehicleAI::RotateTowards(engine::Transform* goTransform_, engine::Transform* target_) {
    TurnTowards(goTransform_, target_, rotateSpeed);
}

// One physics step: turn, test for arrival, then move. At speed 5 and a step of 0.02 s, move is
// 0.1; with 0.08 left the point counts as reached, and the vehicle stays 0.08 short instead of
// snapping onto it.
void VehicleAI::FixedUpdate() {
    if (!isDrive) return;
    engine::Transform* to = target.Get();
    if (!to) return;
    glm::vec3 from = transform()->position();
    dir = to->position() - from;
    dist = glm::length(dir);
    // Standing exactly on the point gives length 0, and dividing by it would put NaN into the
    // position.
    if (dist > 0) dir /= dist;
    move = speed * engine::Time::deltaTime;
    if (dist > 0) RotateTowards(transform(), to);
    if (move > dist) {
        dist = 0;
        move = 0;
        // Read before pointNo moves on, since the wait belongs to the point just reached.
        delay = RouteWaitAt(mWayPoints, pointNo);
        if (pointNo < int(mWayPoints.size()) - 1)
            ++pointNo;
        else
            SetType(_Type);
        StartCoroutine(Wait());
    }
    // Tested after turning and arrival, so a halted vehicle keeps facing its target and can still
    // begin a stop.
    if (isCollide) return;
    glm::vec3 next = from + dir * move;
    if (engine::Rigidbody* rb = rbVehicle.Get())
        rb->MovePosition(next);
    else
        transform()->SetPosition(next);
}

void VehicleAI::SetType(Type) {
    switch (_Type) {
        case Type::Stopping:
            isDrive = false;
            if (anim) anim->SetBool("IsDrive", false);
            StopEngine();
            TellDriver(0);
            break;
        // A route A, B, C that ended at C becomes C, B, A, so index 0 is the point just reached.
        // Only this vehicle's list is turned round.
        case Type::ReverseTravelling:
            pointNo = 0;
            std::reverse(mWayPoints.begin(), mWayPoints.end());
            break;
        case Type::LoopFromFirst:
            pointNo = 0;
            break;
    }
}

bool VehicleAI::IsPedestrian(engine::Collider* c_) {
    if (!c_) return false;
    // A CrowdAI on the object or above it, inactive ones too; by the type table, as this runs for
    // every collider standing in a trigger each physics step.
    const engine::ComponentType& crowd = CrowdAI::StaticType();
    for (const engine::GameObject* g = c_->gameObject(); g; g = g->parentObject())
        for (auto& c : g->components())
            if (c->GetType().IsA(crowd)) return true;
    return false;
}

void VehicleAI::OnTriggerEnter(engine::Collider* other_) {
    if (!IsPedestrian(other_)) return;
    if (!isAuto) {
        isCollide = true;
        if (std::find(mPedestrians.begin(), mPedestrians.end(), other_) == mPedestrians.end())
            mPedestrians.push_back(other_);
    }
    StopEngine();
}

// Lists a pedestrian that the enter handler did not, such as one dropped by OnTriggerExit while
// its collider was disabled and enabled again inside the trigger.
void VehicleAI::OnTriggerStay(engine::Collider* other_) {
    if (isAuto) return;
    // One already counted changes nothing (the halt holds while any is listed), so the walk up
    // its hierarchy is only made for a newcomer.
    if (other_ && std::find(mPedestrians.begin(), mPedestrians.end(), other_) != mPedestrians.end()) return;
    if (!IsPedestrian(other_)) return;
    isCollide = true;
    mPedestrians.push_back(other_);
}

void VehicleAI::OnTriggerExit(engine::Collider* other_) {
    // A destroyed collider reads null and is dropped with the others that are gone.
    std::erase_if(mPedestrians, [&](const engine::Ref<engine::Collider>& c) {
        return !c || c.Get() == other_ || !c->isActiveAndEnabled();
    });
    // With two pedestrians listed, the first exit leaves one and returns; the second empties the
    // list and lifts the halt. The isCollide test keeps unrelated colliders from starting the
    // engine as they leave.
    if (!isCollide || !mPedestrians.empty()) return;
    isCollide = false;
    PlayEngine();
}

}  // namespace dt
