/*
 * Moves a bird along route points in two alternating phases that share isFly, speed, delay and
 * pointNo. Update flies towards target while isFly is set and, on arrival, stores that point's
 * wait in delay and advances pointNo. The Wait coroutine then clears isFly, sits out the delay,
 * looks up the new target and sets isFly again, which hands control back to Update. Signals start
 * the cycle through TakeOff, and SetType decides what follows the last point.
 */
#include "crowd/PigeonAI.h"

#include <algorithm>

#include "core/ThreeDSoundHandler.h"
#include "crowd/MoverRoute.h"
#include "crowd/WayPointsManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void PigeonAI::Reflect(engine::TypeBuilder<PigeonAI>& t) {
    t.Field("_wayPoint", &PigeonAI::_wayPoint);
    t.Field("pointNo", &PigeonAI::pointNo);
    t.Field("delay", &PigeonAI::delay);
    t.Field("isBulletFire", &PigeonAI::isBulletFire);
    t.Field("moveSpeed", &PigeonAI::moveSpeed);
    t.Field("rotateSpeed", &PigeonAI::rotateSpeed);
    t.Field("isHide", &PigeonAI::isHide);
    t.Field("isReachedLocation", &PigeonAI::isReachedLocation);
    t.Field("_Type", &PigeonAI::_Type);
    t.Field("anim", &PigeonAI::anim);
    t.Message("ReachedLocation", &PigeonAI::ReachedLocation);
}

void PigeonAI::Awake() {
    mThreeSoundHandler = gameObject()->GetComponent<ThreeDSoundHandler>();
    float offset = engine::Random::Range(0.f, 1.f);
    if (anim) anim->SetFloat("PigeonCycleOffset", offset);
}

void PigeonAI::Start() {
    mWayPoints = RoutePoints(_wayPoint.Get());
    target = RoutePointAt(mWayPoints, pointNo);
    speed = 0;
    mPlayBird3DSound = true;
    StartCoroutine(PlayBirdIdleSound());
}

void PigeonAI::OnEnable() {
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Add(this, [this] { OnPlayButtonEventReceiver(); });
    MissionManager::OnMissionEvent.Add(this, [this](MissionManager::MissionEvent e, engine::GameObject* go) {
        MissionEventReceiver(e, go);
    });
}

void PigeonAI::OnDisable() {
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Remove(this);
    MissionManager::OnMissionEvent.Remove(this);
}

engine::Routine PigeonAI::PlayBirdIdleSound() {
    // A draw above 80 makes roughly one pass in five audible. The flag is tested after the pause,
    // so once Wait has cleared it the loop ends without another coo.
    while (true) {
        if (engine::Random::Range(0, 100) > 80 && mThreeSoundHandler) {
            mThreeSoundHandler->SetClip(SoundManager::THREEDSOUND::PIEGON_IDLE);
            mThreeSoundHandler->PlaySound(false, 0.05f);
        }
        co_await engine::WaitForSeconds{engine::Random::Range(2.f, 4.f)};
        if (!mPlayBird3DSound) co_return;
    }
}

void PigeonAI::TakeOff() {
    // Wait returns at once unless isFly is set, so the flag has to be raised before the coroutine
    // starts.
    isFly = true;
    StartCoroutine(Wait());
}

void PigeonAI::OnPlayButtonEventReceiver() {
    if (!isReachedLocation && !isBulletFire) TakeOff();
}

void PigeonAI::ReachedLocation() {
    TakeOff();
}

void PigeonAI::MissionEventReceiver(MissionManager::MissionEvent missionEvent_, engine::GameObject*) {
    if (missionEvent_ == MissionManager::MissionEvent::BulletFired && isBulletFire) TakeOff();
}

engine::Routine PigeonAI::Wait() {
    if (!isFly) co_return;
    isFly = false;
    if (anim) anim->SetBool("IsFly", false);
    speed = 0;
    // The first take-off uses the delay set on the component, later flights the wait of the point
    // just reached. Zero or less still gives up one frame.
    if (delay > 0)
        co_await engine::WaitForSeconds{delay};
    else
        co_await engine::NextFrame{};
    speed = moveSpeed;
    // Looked up after the pause, so a caller must set pointNo to the next stop before starting
    // Wait.
    target = RoutePointAt(mWayPoints, pointNo);
    if (anim) anim->SetBool("IsFly", true);
    mPlayBird3DSound = false;
    if (mThreeSoundHandler) {
        mThreeSoundHandler->SetClip(SoundManager::THREEDSOUND::PIEGON_FLY);
        mThreeSoundHandler->PlaySound(false, 0.2f);
    }
    isFly = true;
}

void PigeonAI::RotateTowards(engine::Transform* goTransform_, engine::Transform* target_) {
    TurnTowards(goTransform_, target_, rotateSpeed);
}

void PigeonAI::Update() {
    if (!isFly) return;
    engine::Transform* to = target.Get();
    if (!to) return;
    glm::vec3 pos = transform()->position(), goal = to->position();
    glm::vec3 d = goal - pos;
    float len = glm::length(d), step = speed * engine::Time::deltaTime;
    // The last step lands on the goal instead of passing it: at speed 3 and a 0.02 s frame the
    // step is 0.06, so a remaining 0.05 snaps. This also keeps a zero length out of the division.
    transform()->SetPosition(len <= step || len <= 0 ? goal : pos + d / len * step);
    RotateTowards(transform(), to);
    if (glm::length(goal - transform()->position()) > 0.1f) return;
    delay = RouteWaitAt(mWayPoints, pointNo);
    // With three points, indices 0 and 1 advance and 2 ends the route. The cast keeps the bound of
    // an empty list at -1 instead of wrapping round.
    if (pointNo >= int(mWayPoints.size()) - 1) {
        SetType(_Type);
    } else {
        ++pointNo;
        StartCoroutine(Wait());
    }
}

void PigeonAI::SetType(Type) {
    switch (_Type) {
        case Type::Stopping:
            isFly = false;
            if (anim) anim->SetBool("IsFly", false);
            if (isHide) gameObject()->SetActive(false);
            break;
        case Type::ReverseTravelling:
            pointNo = 0;
            // Reversing the list in place lets pointNo count upwards on the way back too: A, B, C
            // becomes C, B, A.
            std::reverse(mWayPoints.begin(), mWayPoints.end());
            StartCoroutine(Wait());
            break;
        case Type::LoopFromFirst:
            pointNo = 0;
            StartCoroutine(Wait());
            break;
    }
}

}  // namespace dt
