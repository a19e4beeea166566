/*
 * Keeps a camera rig posed relative to a target and turns it a little further each frame. Activate
 * picks the mode and sets the first pose, and Update carries on from there: a throw turns the rig
 * toward the hero's heading, a gun shot turns it by touch drags held inside limits around the
 * target's angles. Both paths end in SetCameraPosition, which moves this component's own
 * transform, while the camera itself sits on a child object. Activate may come before Start, so
 * Start leaves an activated rig running.
 */
#include "gameplay/WinCamHandler.h"

#include <cmath>

#include "data/CharDBManager.h"
#include "gameplay/BulletTravel.h"
#include "gameplay/HeroScript.h"
#include "gameplay/ScreenPoints.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/input/Input.h"

namespace dt {

using engine::Quaternion::Euler;

void WinCamHandler::Reflect(engine::TypeBuilder<WinCamHandler>& t) {
    t.Field("_CamForBulletTravel", &WinCamHandler::_CamForBulletTravel);
    t.Field("_CamForThrowableTravel", &WinCamHandler::_CamForThrowableTravel);
}

void WinCamHandler::Start() {
    if (!mTargetTransform)
        if (auto* bullet = engine::FindObjectOfType<BulletTravel>(true))
            mTargetTransform = bullet->transform();
    // The search covers this object too, so a camera on it is passed over: switching the camera
    // off deactivates its whole object, which would take this component down with it.
    for (engine::Camera* c : gameObject()->GetComponentsInChildren<engine::Camera>(true))
        if (c->gameObject() != gameObject()) {
            mCamera = c;
            break;
        }
    if (!mActivated) {
        if (engine::Camera* c = mCamera.Get()) c->gameObject()->SetActive(false);
        SetEnabled(false);
    }
    // Field values are loaded before Start, so these two limits replace whatever the content gave
    // for them.
    _CamForBulletTravel.mV_RotationLimit = 120;
    _CamForBulletTravel.mH_RotationLimit = 180;
}

engine::Transform* WinCamHandler::HeroTransform() const {
    HeroScript* hero = HeroScript::Instance();
    return hero ? hero->transform() : nullptr;
}

// The look-at offset is in the target's local space, but the camera offset is turned by rot_
// alone, so the rig orbits the look-at point as rot_ changes. With no rotation, an offset of z =
// -0.6 puts the rig 0.6 behind that point. Without a target the pose stays as it was.
void WinCamHandler::SetCameraPosition(const CamHandler::CameraSetting& setting_, engine::Transform* target_,
                                      glm::quat rot_) {
    if (!target_) return;
    mModifiedTargetPos = target_->TransformPoint(setting_._CamLookAtTargetOffset);
    transform()->SetRotation(rot_);
    transform()->SetPosition(rot_ * setting_._CamPosFromTarget + mModifiedTargetPos);
}

void WinCamHandler::Activate(engine::Transform* targetTransform_, WinType type_) {
    mActivated = true;
    mCurrType = type_;
    mTargetTransform = targetTransform_;
    engine::Transform* target = targetTransform_;
    if (type_ == WinType::GunShoot) {
        CharDBManager* chars = CharDBManager::Instance();
        bool agent = chars && chars->currentRole == int(Roles::AGENT);
        // Both values lie above -1, so they open the branch in Update that replaces z with a
        // measured distance.
        _CamForBulletTravel._CamPosFromTarget.z = agent ? -0.6f : -0.1f;
        mCurrCamSetting = &_CamForBulletTravel;
        if (target)
            SetCameraPosition(_CamForBulletTravel, target,
                              Euler(target->eulerAngles() + _CamForBulletTravel._CamStartingRot));
    } else if (type_ == WinType::Throwable) {
        mCurrCamSetting = &_CamForThrowableTravel;
        engine::Transform* hero = HeroTransform();
        glm::vec3 e = hero ? hero->eulerAngles() : glm::vec3(0);
        // This snaps straight to the wanted pose; Update then only eases after later turns of the
        // hero.
        SetCameraPosition(_CamForThrowableTravel, target, Euler(e + _CamForThrowableTravel._CamStartingRot));
    }
    gameObject()->SetActive(true);
    if (engine::Camera* c = mCamera.Get()) c->gameObject()->SetActive(true);
    SetEnabled(true);
    // The goal starts at the pose just set. Otherwise the first gun shot frames would swing toward
    // the goal of an earlier activation.
    mTargetRot = transform()->rotation();
}

void WinCamHandler::Update() {
    engine::Transform* target = mTargetTransform.Get();
    // Unscaled time keeps the camera turning at its normal pace while the game is slowed or
    // paused.
    float dt = engine::Time::unscaledDeltaTime;
    if (mCurrType == WinType::Throwable) {
        engine::Transform* hero = HeroTransform();
        glm::vec3 e = hero ? hero->eulerAngles() : glm::vec3(0);
        // Each frame covers a share of the angle still left, about 1.3% at 60 frames a second, so
        // the turn slows as it nears the goal.
        glm::quat rot = engine::Quaternion::Slerp(
            transform()->rotation(), Euler(e + _CamForThrowableTravel._CamStartingRot), 0.8f * dt);
        SetCameraPosition(_CamForThrowableTravel, target, rot);
    } else if (mCurrType == WinType::GunShoot) {
        UpdateInputForCameraPosition();
        // The minus signs cancel for yaw, which is subtracted later: a drag of 20 to the right
        // gives XDIF -3 and turns yaw by +3, while 20 upward lowers pitch by 3.
        mTargetRot = GetModifiedRotaionVector(mDragSpeedVector.x * -0.15f, mDragSpeedVector.y * -0.15f,
                                              engine::Quaternion::ToEuler(mTargetRot));
        // A measured distance of 0.8 stores -0.8 and is measured again next frame; 1.2 stores
        // -1.2, which ends the measuring until Activate resets z.
        if (target && _CamForBulletTravel._CamPosFromTarget.z > -1) {
            glm::vec3 camPos = mCamera ? mCamera->transform()->position() : transform()->position();
            _CamForBulletTravel._CamPosFromTarget.z = -glm::length(camPos - target->position());
        }
        glm::quat rot = engine::Quaternion::Slerp(transform()->rotation(), mTargetRot, 10 * dt);
        SetCameraPosition(_CamForBulletTravel, target, rot);
    }
}

// The drag is zeroed first, so every early return means no turn this frame.
void WinCamHandler::UpdateInputForCameraPosition() {
    mDragSpeedVector = glm::vec2(0);
    int n = engine::Input::touchCount();
    if (n == 0) {
        mAiming = false;
        return;
    }
    if (!mAiming) {
        // The first touch off the UI ends the search whatever its phase. Only one that began this
        // frame starts a drag, which turns the camera from the next frame on.
        for (int i = 0; i < n; ++i) {
            if (IsPointerOverUi(i)) continue;
            mCurrentCrossHairMovmentFingerId = i;
            if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) mAiming = true;
            return;
        }
        return;
    }
    // The remembered list position may be gone when another touch ended first: the drag stops.
    if (mCurrentCrossHairMovmentFingerId >= n) {
        mAiming = false;
        return;
    }
    engine::Touch t = engine::Input::GetTouch(mCurrentCrossHairMovmentFingerId);
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
        mAiming = false;
        return;
    }
    mDragSpeedVector = t.deltaPosition;
}

glm::quat WinCamHandler::GetModifiedRotaionVector(float XDIF, float YDIFF, glm::vec3 targetRotation_) {
    float startPitch = CamHandler::GetNormalizedAngle(targetRotation_.x);
    float startYaw = CamHandler::GetNormalizedAngle(targetRotation_.y);
    float pitch = CamHandler::GetNormalizedAngle(startPitch + YDIFF);
    float yaw = CamHandler::GetNormalizedAngle(startYaw - XDIF);
    float v = mCamera ? mCamera->fieldOfView : 60.f;
    float aspect = mCamera ? mCamera->aspect() : 16.f / 9.f;
    // Horizontal field of view from the vertical one: 60 degrees at 16:9 gives about 91.5.
    float h = 2 * std::atan(std::tan(v * engine::Mathf::Deg2Rad / 2) * aspect) * engine::Mathf::Rad2Deg;
    mCameraFocusAngle = {h, v};
    engine::Transform* target = mTargetTransform.Get();
    glm::vec3 centre = target ? target->eulerAngles() : glm::vec3(0);
    const CamHandler::CameraSetting& s = _CamForBulletTravel;
    float hh = CamHandler::HalfRange(s.mH_RotationLimit, h),
          vh = CamHandler::HalfRange(s.mV_RotationLimit, v);
    auto inside = [](float angle, float c, float half) {
        return CamHandler::IsBetween(CamHandler::GetNormalizedAngle(c - half),
                                     CamHandler::GetNormalizedAngle(c + half), angle);
    };
    // Each axis is tested alone, so a drag stopped in pitch can still turn the yaw.
    if (!inside(yaw, centre.y, hh)) yaw = startYaw;
    if (!inside(pitch, centre.x + s.mV_RotOffset, vh)) pitch = startPitch;
    return Euler(pitch, yaw, 0);
}

}  // namespace dt
