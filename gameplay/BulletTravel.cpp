/*
 * Carries the bullet from the muzzle to the hit point and then tells the target. StartKillCam
 * collects the poses and hands them to SetTargetPoint, which places the bullet, starts the bullet
 * camera and schedules Activate. Activate sets the flag that lets Update move the bullet; on
 * landing Update clears it and raises OnBulletReached, whose handler cbBulletReached finishes the
 * shot. That handler is subscribed while the component is enabled, so the landing depends on it
 * staying enabled.
 */
#include "gameplay/BulletTravel.h"

#include <algorithm>

#include "core/SoundManager.h"
#include "gameplay/CamHandler.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroScript.h"
#include "gameplay/Locator.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/WinCamHandler.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/graphics/Camera.h"

namespace dt {

void BulletTravel::Reflect(engine::TypeBuilder<BulletTravel>& t) {
    t.Field("mBulletGO", &BulletTravel::mBulletGO);
    t.Field("_duration", &BulletTravel::_duration);
    t.Field("_BulletTravelSpeedCurve", &BulletTravel::_BulletTravelSpeedCurve);
    // SetTargetPoint schedules Activate by this string, so the two names must change together.
    t.Message("Activate", &BulletTravel::Activate);
}

void BulletTravel::Start() {
    if (engine::GameObject* b = mBulletGO.Get()) b->SetActive(false);
    mBulletCam = engine::FindObjectOfType<WinCamHandler>(true);
}

void BulletTravel::OnEnable() {
    OnBulletReached.Add(this, [this] { cbBulletReached(); });
}

void BulletTravel::OnDisable() {
    OnBulletReached.Remove(this);
}

void BulletTravel::StartKillCam(MissionNpc* target_, glm::vec3 endPoint_) {
    BulletTravel* bullet = engine::FindObjectOfType<BulletTravel>(true);
    FpsHandler* fps = FpsHandler::Instance();
    // A missing bullet must not leave the target waiting for a landing, so it is told here
    // directly; without a target the call ends after the log.
    if (!bullet || !target_) {
        DT_LOG_ERROR("BulletTravel: no kill-cam bullet in the scene; the target dies at once");
        if (target_) target_->BulletReached();
        return;
    }
    if (fps) fps->AllignFPSHand();
    CamHandler* rig = CamHandler::Instance();
    engine::Camera* cam = rig ? rig->CameraMain() : nullptr;
    // Placed at the gameplay camera before SetTargetPoint activates it, so its shot begins from
    // the player's view.
    if (WinCamHandler* bulletCam =
            bullet->mBulletCam ? bullet->mBulletCam.Get() : engine::FindObjectOfType<WinCamHandler>(true))
        if (cam)
            bulletCam->transform()->SetPositionAndRotation(cam->transform()->position(),
                                                           cam->transform()->rotation());
    engine::GameObject* muzzle = fps ? fps->Locator_Bullet() : nullptr;
    engine::GameObject* sight = fps ? fps->Locator() : nullptr;
    // Falls back from the muzzle to the gameplay camera, then to where the bullet already stands;
    // the rotation falls back from the sight to the camera, then to no rotation.
    glm::vec3 start = muzzle ? muzzle->transform()->position()
                             : (cam ? cam->transform()->position() : bullet->transform()->position());
    glm::quat rot =
        sight ? sight->transform()->rotation() : (cam ? cam->transform()->rotation() : glm::quat(1, 0, 0, 0));
    bullet->SetTargetPoint(start, endPoint_, target_, rot);
}

void BulletTravel::SetTargetPoint(glm::vec3 startPoint_, glm::vec3 endPoint_, MissionNpc* humanTarget_,
                                  glm::quat rotation_) {
    // Switched on first, because OnEnable adds the subscription that the landing relies on.
    gameObject()->SetActive(true);
    if (engine::GameObject* b = mBulletGO.Get()) b->SetActive(true);
    mTargetHuman = humanTarget_;
    mTargetDestinationPoint = endPoint_;
    transform()->SetPositionAndRotation(startPoint_, rotation_);
    startPos = startPoint_;
    if (!mBulletCam) mBulletCam = engine::FindObjectOfType<WinCamHandler>(true);
    if (WinCamHandler* cam = mBulletCam.Get()) cam->Activate(transform(), WinCamHandler::WinType::GunShoot);
    // Until Activate runs the flight flag is not set here, so the bullet waits at its start point
    // with the camera already on it.
    Invoke("Activate", 0.5f);
}

void BulletTravel::Activate() {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->StopAllAudio();
        sound->PlaySFXSound(SoundManager::SFX::BULLET_TRAIL, false, 1);
    }
    mUpdateBulletPosition = true;
}

void BulletTravel::Update() {
    if (!mUpdateBulletPosition) return;
    transform()->LookAt(mTargetDestinationPoint);
    time += engine::Time::unscaledDeltaTime;
    // A duration of zero or less counts as finished and avoids the division. With a duration of 2,
    // half a second gives 0.25 as the curve's input.
    float fraction = _duration > 0 ? std::clamp(time / _duration, 0.f, 1.f) : 1.f;
    float covered = _BulletTravelSpeedCurve.Evaluate(fraction);
    // Unclamped, so a curve value above 1 carries the bullet past the end point and one below 0
    // behind the start.
    transform()->SetPosition(engine::Vector3::LerpUnclamped(startPos, mTargetDestinationPoint, covered));
    bool near = engine::Vector3::Distance(transform()->position(), mTargetDestinationPoint) < 0.1f;
    // A curve that stays below 1 would leave the bullet short for ever: its end lands it.
    if (!near && fraction < 1) return;
    // Reached when time ran out while the bullet was still 0.1 or more away; it is put exactly on
    // the end point.
    if (!near) transform()->SetPosition(mTargetDestinationPoint);
    // Cleared before the event is raised, so later frames do not land the same flight again.
    mUpdateBulletPosition = false;
    FpsHandler* fps = FpsHandler::Instance();
    HeroScript* hero = fps && fps->Hero() ? fps->Hero() : HeroScript::Instance();
    // The hero gets the Melee choice before the event, and so before the target hears of the hit.
    if (hero) hero->cbUmbrellaMenuEventReceiver(WeaponType::Melee, kNoWeaponSubType);
    OnBulletReached.Raise();
}

void BulletTravel::cbBulletReached() {
    // The impact effect is raised with this object while it still stands at the landing point; the
    // bullet model is hidden after that, and the target is told last.
    if (!Locator::OnParticleEffectsEvent.IsEmpty())
        Locator::OnParticleEffectsEvent.Raise(Location::BulletImpact, gameObject());
    if (engine::GameObject* b = mBulletGO.Get()) b->SetActive(false);
    if (MissionNpc* target = mTargetHuman.Get()) target->BulletReached();
    DT_LOG_INFO("Bullet Reached");
}

}  // namespace dt
