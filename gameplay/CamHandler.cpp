/*
 * Frames the hero for each animation state and turns the camera by finger drags while aiming.
 * PlayerStateChanged chooses the framing for a new state and, for most states, records the pose to
 * blend from; Update then blends or places the rig each frame. Both test the hero's states in
 * their own chains, so a new state has to be considered in each. Every placement ends in
 * SetCameraPosition, and aiming passes through AimUpdate, which smooths the drag and keeps pitch
 * and yaw within the limits of the hero's location.
 */
#include "gameplay/CamHandler.h"

#include <cmath>

#include "data/ChapterDBManager.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MicroMovement.h"
#include "gameplay/ScreenPoints.h"
#include "gameplay/TargetPracticeLevel.h"
#include "gameplay/TweenCameraBreadth.h"
#include "gameplay/TweenRot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/input/Input.h"

namespace dt {

using engine::Mathf::Lerp;
using engine::Quaternion::Euler;

void CamHandler::CameraSetting::Reflect(engine::RecordBuilder<CameraSetting>& r) {
    r.Field("_CamPosFromTarget", &CameraSetting::_CamPosFromTarget);
    r.Field("_CamLookAtTargetOffset", &CameraSetting::_CamLookAtTargetOffset);
    r.Field("_CamStartingRot", &CameraSetting::_CamStartingRot);
    r.Field("_InitAngularTransitionSpeed", &CameraSetting::_InitAngularTransitionSpeed);
    r.Field("_InitTransitionSpeed", &CameraSetting::_InitTransitionSpeed);
    r.Field("mUseDefault", &CameraSetting::mUseDefault);
    r.Field("mSpotSpecificInitialRot", &CameraSetting::mSpotSpecificInitialRot);
    r.Field("mV_RotationLimit", &CameraSetting::mV_RotationLimit);
    r.Field("mH_RotationLimit", &CameraSetting::mH_RotationLimit);
    r.Field("mV_RotOffset", &CameraSetting::mV_RotOffset);
}

void CamHandler::Reflect(engine::TypeBuilder<CamHandler>& t) {
    t.Field("_FirstPersonMaxFOV", &CamHandler::_FirstPersonMaxFOV);
    t.Field("_FirstPersonMinFOV", &CamHandler::_FirstPersonMinFOV);
    t.Field("_ThirdPersonFov", &CamHandler::_ThirdPersonFov);
    t.Field("_SettingForEntry", &CamHandler::_SettingForEntry);
    t.Field("_SettingForIdle", &CamHandler::_SettingForIdle);
    t.Field("_SettingForAnticipation", &CamHandler::_SettingForAnticipation);
    t.Field("_SettingForLanding", &CamHandler::_SettingForLanding);
    t.Field("_SettingForMovement", &CamHandler::_SettingForMovement);
    t.Field("_SettingForAim", &CamHandler::_SettingForAim);
    t.Field("_SettingForFPSAim", &CamHandler::_SettingForFPSAim);
    t.Field("_SettingForCelebration", &CamHandler::_SettingForCelebration);
    t.Field("_SettingForMelee", &CamHandler::_SettingForMelee);
    t.Field("_HandWithGunTrans", &CamHandler::_HandWithGunTrans);
    t.Field("_StabilityVariant", &CamHandler::_StabilityVariant);
}

void CamHandler::Awake() {
    ClaimInstance();
    // Any of these three children may be absent; later uses check the reference and skip that
    // effect.
    mCameraStability = gameObject()->GetComponentInChildren<TweenCameraBreadth>(true);
    mCameraMain = gameObject()->GetComponentInChildren<engine::Camera>(true);
    mCameraRecoil = gameObject()->GetComponentInChildren<TweenRot>(true);
}

void CamHandler::Start() {
    mHeroRef = engine::FindObjectOfType<HeroScript>(true);
    if (HeroScript* hero = mHeroRef.Get()) mTargetTransform = hero->transform();
    mCurrCamSetting = CameraSetting{};
    if (TweenCameraBreadth* sway = mCameraStability.Get()) {
        // Stability takes away its share of the sway: 0.25 leaves three quarters of the rotation,
        // 1 leaves none.
        sway->SetToRotation(sway->ToRotation() * (1 - HeroScript::HeroAttributes::sStability));
        sway->Play();
        // Left switched off after Play; a resume from pause in first person view is one place that
        // enables it.
        sway->SetEnabled(false);
    }
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (TweenRot* recoil = mCameraRecoil.Get()) {
        recoil->SetEnabled(false);
        // A missing chapter manager counts as target practice, here and in LookAllowed.
        if (!chapters || chapters->IsTargetPracticePlay()) recoil->SetDuration(0.3f);
    }
}

void CamHandler::OnEnable() {
    InGameHudManager::OnGamePause.Add(this, [this](bool p) { cbPauseEventReceiver(p); });
}

void CamHandler::OnDisable() {
    InGameHudManager::OnGamePause.Remove(this);
}

void CamHandler::OnDestroy() {
    ReleaseInstance();
}

// Searches when the reference is empty and keeps the result. The search can still find nothing, so
// callers test for null.
DirectionalNavigationHandler* CamHandler::DirNavHandler() {
    if (!mDirNavHandler) mDirNavHandler = engine::FindObjectOfType<DirectionalNavigationHandler>(true);
    return mDirNavHandler.Get();
}

// Adds the offset to the Euler angles axis by axis instead of multiplying rotations: a yaw of 90
// with offset (10, 0, 0) gives pitch 10, yaw 90. A null transform counts as zero angles.
glm::quat CamHandler::EulerPlus(engine::Transform* t_, glm::vec3 offset_) {
    return Euler((t_ ? t_->eulerAngles() : glm::vec3(0)) + offset_);
}

// Orbits a pivot: the look-at offset is taken in the target's own space, while the camera offset
// is turned by the given rotation. With no rotation and an offset of (0, 0, -3), the rig stands
// three units behind the pivot along z.
void CamHandler::SetCameraPosition(const CameraSetting& cameraSetting_, engine::Transform* targetTransform_,
                                   glm::quat rotation_) {
    glm::vec3 lookAtOffset = cameraSetting_._CamLookAtTargetOffset;
    glm::vec3 posFromTarget = cameraSetting_._CamPosFromTarget;
    // Kept even when there is no target, since CalculateInitialAngularJourney starts from the
    // camera offset stored here. The rig itself stays where it is without a target.
    mCurrCamSetting._CamLookAtTargetOffset = lookAtOffset;
    mCurrCamSetting._CamPosFromTarget = posFromTarget;
    if (!targetTransform_) return;
    mModifiedTargetPos = targetTransform_->TransformPoint(lookAtOffset);
    transform()->SetRotation(rotation_);
    transform()->SetPosition(rotation_ * posFromTarget + mModifiedTargetPos);
}

// Writes the location's values into the shared setting itself, so they stay in force until another
// location is copied. Without a current location the earlier values remain.
void CamHandler::CopyCamConfigurationFromCurrentLoation(CameraSetting& setting_) {
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    if (!at) return;
    setting_.mSpotSpecificInitialRot = at->_CamSetting._InitRot;
    setting_.mUseDefault = at->_CamSetting._UseDefault;
    // x limits the horizontal turn and y the vertical one.
    setting_.mH_RotationLimit = at->_CamSetting._PanConstraint.x;
    setting_.mV_RotationLimit = at->_CamSetting._PanConstraint.y;
    setting_.mV_RotOffset = at->_CamSetting._V_RotOffset;
}

// Must run while the rig still stands in its old pose, because that pose becomes the start of the
// blend.
void CamHandler::CalculateInitialAngularJourney(const CameraSetting& setting_, engine::Transform* target_) {
    mStartRotation = transform()->rotation();
    if (target_)
        mCurrCamSetting._CamPosFromTarget.z =
            -glm::length(transform()->position() - target_->TransformPoint(setting_._CamLookAtTargetOffset));
    mStartPosition = mCurrCamSetting._CamPosFromTarget;
}

void CamHandler::InitializeCamera(const CameraSetting& setting_, engine::Transform* target_) {
    HeroScript* hero = mHeroRef.Get();
    engine::Animator* anim = hero ? hero->Anim() : nullptr;
    // The blend follows the animator's transition on layer 0, so camera and animation arrive
    // together. With no transition running, or no animator, the phase is marked as done and Update
    // takes its normal path on the next frame.
    if (anim && anim->IsInTransition(0)) {
        float t = anim->GetAnimatorTransitionInfo(0).normalizedTime;
        // The end rotation is read from the target on each call, so the blend follows a target
        // that turns meanwhile.
        glm::quat rot = engine::Quaternion::Slerp(mStartRotation, EulerPlus(target_, setting_.Offset()), t);
        SetCameraInitialPosition(setting_, target_, rot, t);
    } else {
        mCamInitialized = true;
    }
}

void CamHandler::SetCameraInitialPosition(const CameraSetting& setting_, engine::Transform* target_,
                                          glm::quat rot_, float t_) {
    CameraSetting blended = setting_;
    // The camera offset alone is blended; the look-at offset applies in full from the first step.
    // From z = -5 to z = -3, t = 0.5 gives -4.
    blended._CamPosFromTarget =
        engine::Vector3::LerpUnclamped(mStartPosition, setting_._CamPosFromTarget, t_);
    SetCameraPosition(blended, target_, rot_);
}

void CamHandler::PlayerStateChanged() {
    mTargetFOV = _ThirdPersonFov;
    // Set directly along with the target value, so a state change drops any zoom at once instead
    // of easing out of it.
    if (engine::Camera* cam = mCameraMain.Get()) cam->fieldOfView = _ThirdPersonFov;
    mMeleeCamRotationFactor = 0;
    DirectionalNavigationHandler* nav = DirNavHandler();
    HeroScript* hero = mHeroRef.Get();
    engine::Transform* heroT = hero ? hero->transform() : nullptr;
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    engine::Transform* node = at ? at->transform() : nullptr;
    // Clearing mIsInAim makes the next aiming state set its camera up afresh. Clearing
    // mCamInitialized sends those states that blend through InitializeCamera first.
    auto startPhase = [&](const CameraSetting& s, engine::Transform* framed) {
        mIsInAim = false;
        mCamInitialized = false;
        CalculateInitialAngularJourney(s, framed);
    };
    if (HeroAnimData::IsInEntryDecisionState()) {
        // A reference, so the copy below changes the stored setting that Update reads. Update
        // makes the same choice by SpwanLocation, and the two must agree.
        CameraSetting& s = nav && nav->SpwanLocation() ? _SettingForEntry : _SettingForAim;
        CopyCamConfigurationFromCurrentLoation(s);
        mTempTargetTransform = node;
        mIsInAim = false;
        mCamInitialized = false;
    } else if (HeroAnimData::IsInEntryState()) {
        CopyCamConfigurationFromCurrentLoation(_SettingForEntry);
        mTempTargetTransform = node ? node : heroT;
        startPhase(_SettingForEntry, mTempTargetTransform.Get());
    } else if (HeroAnimData::IsInAimState() || HeroAnimData::IsInCrouchState() ||
               HeroAnimData::IsInReloadState() || HeroAnimData::IsInWaitForImmediateMeleeAttackState()) {
        CopyCamConfigurationFromCurrentLoation(_SettingForAim);
        // Drops the finger being followed; turning resumes with a touch that begins after the
        // state change.
        mCurrentCrossHairMovmentFingerId = -1;
        mAiming = false;
        // Moving between aiming, crouching, reloading and waiting for melee keeps the present
        // view; the journey is set up on first entering this group.
        if (mIsInAim) return;
        mIsInAim = true;
        mCamInitialized = false;
        // Placed at the spot's initial rotation before the journey below is measured, so the blend
        // starts from that view and not from the old one.
        if (HeroAnimData::IsInWaitForImmediateMeleeAttackState())
            SetCameraPosition(_SettingForAim, heroT,
                              EulerPlus(heroT, _SettingForAim.mSpotSpecificInitialRot));
        CalculateInitialAngularJourney(_SettingForAim, heroT);
    } else if (HeroAnimData::IsInRunningState() || HeroAnimData::IsInObjectPullInState()) {
        startPhase(_SettingForMovement, heroT);
    } else if (HeroAnimData::IsInMicroMovementState()) {
        MicroMovement* jump = at ? at->CurrSelectedMicroMovement() : nullptr;
        bool anticipation = HeroScript::sCurrState == HeroAnimData::STATE_MOVEMENT_ANTICIPATION;
        // Anticipation frames the jump's take-off point and landing its landing point. Without a
        // selected jump the target is null and SetCameraPosition leaves the rig in place.
        mTempTargetTransform =
            jump ? (anticipation ? jump->AnticipationStartPoint() : jump->LandingStartPoint()) : nullptr;
        startPhase(anticipation ? _SettingForAnticipation : _SettingForLanding, mTempTargetTransform.Get());
    } else if (HeroAnimData::IsInCelebration()) {
        mTempTargetTransform = node ? node : heroT;
        startPhase(_SettingForCelebration, mTempTargetTransform.Get());
    } else if (HeroAnimData::IsInMeleeSuccessState()) {
        mTempTargetTransform = node;
        startPhase(_SettingForMelee, node);
    }
}

void CamHandler::SetFirstPersonView() {
    if (FpsHandler* fps = FpsHandler::Instance()) fps->gameObject()->SetActive(true);
    // Both the camera and its target take the widest first person value, so the view opens without
    // easing.
    if (engine::Camera* cam = mCameraMain.Get()) cam->fieldOfView = _FirstPersonMaxFOV;
    mTargetFOV = _FirstPersonMaxFOV;
}

void CamHandler::GoToThirdPersonView() {
    // Changes the target alone; AimUpdate eases the camera toward it while the FPS state is scope
    // or aim.
    mTargetFOV = _ThirdPersonFov;
}

void CamHandler::PlayRecoil() {
    TweenRot* recoil = mCameraRecoil.Get();
    engine::Camera* cam = mCameraMain.Get();
    if (!recoil || !cam) return;
    glm::vec3 to = cam->transform()->localEulerAngles();
    recoil->SetToRotation(to);
    // The tween runs from the kicked angles back to the present ones. The kick shrinks with zoom:
    // a target field of view of 20 with a maximum of 60 gives a third of mRecoilVector.
    recoil->SetFromRotation(to + mRecoilVector * (mTargetFOV / _FirstPersonMaxFOV));
    recoil->SetEnabled(true);
    recoil->ResetToOriginalValues();
    recoil->Play();
}

void CamHandler::cbPauseEventReceiver(bool pauseFlag_) {
    DT_LOG_INFO("cbPauseEventReceiver stablility Applied:{}", pauseFlag_ ? "True" : "False");
    TweenCameraBreadth* sway = mCameraStability.Get();
    if (!sway) return;
    if (pauseFlag_) {
        sway->SetEnabled(false);
    } else if (FpsHandler::IsFirstPersonViewOn()) {
        sway->SetEnabled(true);
        sway->ResetToOriginalValues();
        sway->Play();
    }
}

// Missions allow looking at once. Target practice needs an installed level that has started and is
// neither paused nor over; with no level installed the answer is no.
bool CamHandler::LookAllowed() const {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (chapters && !chapters->IsTargetPracticePlay()) return true;
    TargetPracticeLevel* level = InstalledTargetPracticeLevel();
    return level && level->IslevelStarted() && !level->IsGamePaused() && !level->IsGameOver();
}

void CamHandler::Update() {
    HeroScript* hero = mHeroRef.Get();
    engine::Transform* heroT = hero ? hero->transform() : nullptr;
    DirectionalNavigationHandler* nav = DirNavHandler();
    // Unscaled, so camera easing keeps its pace when game time is slowed or stopped.
    float dt = engine::Time::unscaledDeltaTime;
    if (HeroAnimData::IsInEntryDecisionState()) {
        if (!nav) return;
        // Frames PrePlayerLocation each frame, replacing the CurrPlayerLocation node that
        // PlayerStateChanged stored.
        mTempTargetTransform = nav->PrePlayerLocation() ? nav->PrePlayerLocation()->transform() : nullptr;
        engine::Transform* t = mTempTargetTransform.Get();
        const CameraSetting& s = nav->SpwanLocation() ? _SettingForEntry : _SettingForAim;
        SetCameraPosition(s, t, EulerPlus(t, s.Offset()));
    } else if (HeroAnimData::IsInEntryState()) {
        ReachableLocation* pre = nav ? nav->PrePlayerLocation() : nullptr;
        mTempTargetTransform = pre ? pre->transform() : heroT;
        engine::Transform* t = mTempTargetTransform.Get();
        SetCameraPosition(_SettingForEntry, t, EulerPlus(t, _SettingForEntry.Offset()));
    } else if (HeroAnimData::IsInRunningState() || HeroAnimData::IsInObjectPullInState()) {
        if (!mCamInitialized) {
            InitializeCamera(_SettingForMovement, heroT);
            return;
        }
        // Closes a small part of the remaining angle each frame, about 1.3 percent at 60 frames a
        // second, so the view trails the hero's turns while the position follows at once.
        glm::quat rot = engine::Quaternion::Slerp(
            transform()->rotation(), EulerPlus(heroT, _SettingForMovement._CamStartingRot), 0.8f * dt);
        SetCameraPosition(_SettingForMovement, heroT, rot);
    } else if (HeroAnimData::IsInAimState() || HeroAnimData::IsInCrouchState() ||
               HeroAnimData::IsInWaitForImmediateMeleeAttackState()) {
        if (!mCamInitialized) {
            InitializeCamera(_SettingForAim, heroT);
            mTargetRot = transform()->rotation();
            return;
        }
        // When looking is not allowed the rig is not placed at all and holds its last pose.
        if (LookAllowed()) AimUpdate();
    } else if (HeroScript::sCurrState == HeroAnimData::STATE_MOVEMENT_ANTICIPATION) {
        // Uses the point stored when the state began, so the camera stays with the jump's node and
        // not with the moving hero.
        engine::Transform* t = mTempTargetTransform.Get();
        SetCameraPosition(_SettingForAnticipation, t, EulerPlus(t, _SettingForAnticipation._CamStartingRot));
    } else if (HeroScript::sCurrState == HeroAnimData::STATE_MOVEMENT_LANDING) {
        engine::Transform* t = mTempTargetTransform.Get();
        SetCameraPosition(_SettingForLanding, t, EulerPlus(t, _SettingForLanding._CamStartingRot));
    } else if (HeroAnimData::IsInCelebration()) {
        engine::Transform* t = mTempTargetTransform.Get();
        SetCameraPosition(_SettingForCelebration, t, EulerPlus(t, _SettingForCelebration._CamStartingRot));
    } else if (HeroAnimData::IsInMeleeSuccessState()) {
        // Circles the node by a quarter degree per call, which is 15 degrees a second at 60
        // frames. PlayerStateChanged sets the angle back to zero.
        mMeleeCamRotationFactor -= 0.25f;
        engine::Transform* t = mTempTargetTransform.Get();
        SetCameraPosition(
            _SettingForMelee, t,
            EulerPlus(t, _SettingForMelee._CamStartingRot + glm::vec3(0, mMeleeCamRotationFactor, 0)));
    }
}

// Slows turning in step with the zoom, so a drag moves the picture by a similar amount: field of
// view 20 of 60 gives a gain of one third. Outside scope and aim the gain is 1.
float CamHandler::LookGain() const {
    bool rigAims = FpsHandler::sCurrState == FpsHandler::AnimationData::STATE_SCOPE ||
                   FpsHandler::sCurrState == FpsHandler::AnimationData::STATE_AIM;
    return rigAims ? mTargetFOV / _FirstPersonMaxFOV : 1.f;
}

void CamHandler::AimUpdate() {
    float dt = engine::Time::unscaledDeltaTime;
    // Runs first because the drag it stores is consumed by the smoothing below.
    UpdateInputForCameraPosition();
    float k = LookGain();
    if (FpsHandler::sCurrState == FpsHandler::AnimationData::STATE_SCOPE ||
        FpsHandler::sCurrState == FpsHandler::AnimationData::STATE_AIM) {
        // Covers a sixth of the remaining gap per frame at 60 frames a second.
        if (engine::Camera* cam = mCameraMain.Get())
            cam->fieldOfView = Lerp(cam->fieldOfView, mTargetFOV, 10 * dt);
        if (TweenCameraBreadth* sway = mCameraStability.Get())
            sway->SetToRotation(_StabilityVariant * (1 - HeroScript::HeroAttributes::sStability) * k);
    }
    // Eases toward the wanted speed instead of taking it directly. When the finger rests or lifts
    // the drag is zero, so the turn glides to a stop.
    mDx = Lerp(mDx, k * mDragSpeedVector.x * 1.6f * 100, 7 * dt);
    mDy = Lerp(mDy, k * mDragSpeedVector.y * 1.6f * 100, 7 * dt);
    // The signs cancel in the callee for yaw: a positive x drag adds to yaw, while a positive y
    // drag subtracts from pitch.
    mTargetRot = GetModifiedRotaionVector(-mDx, -mDy, transform()->eulerAngles());
    HeroScript* hero = mHeroRef.Get();
    engine::Transform* heroT = hero ? hero->transform() : nullptr;
    SetCameraPosition(FpsHandler::IsFirstPersonViewOn() ? _SettingForFPSAim : _SettingForAim, heroT,
                      mTargetRot);
}

bool CamHandler::IsTouchOverUi(int fingerId_) const {
    return IsPointerOverUi(fingerId_);
}

void CamHandler::UpdateInputForCameraPosition() {
    mPreCursorValue = mCurrCursorValue;
    // Cleared every frame, so a finger that rests without a Moved phase adds no turn.
    mDragSpeedVector = glm::vec2(0);
    int n = engine::Input::touchCount();
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        engine::Touch touch = engine::Input::GetTouch(i);
        glm::vec3 pos(touch.position, 0);
        // A touch that begins off the UI takes over the look, even from a finger already followed.
        // One that begins on the UI is not picked up, even if it later slides off.
        if (touch.phase == engine::TouchPhase::Began && !IsTouchOverUi(touch.fingerId)) {
            mCurrentCrossHairMovmentFingerId = touch.fingerId;
            // Both points start at the touch, so its first move is not measured from where an
            // earlier finger was.
            mPreCursorValue = mCurrCursorValue = pos;
        }
        if (touch.fingerId != mCurrentCrossHairMovmentFingerId) continue;
        if (touch.phase == engine::TouchPhase::Moved) {
            mCurrCursorValue = pos;
            glm::vec3 drag = mCurrCursorValue - mPreCursorValue;
            mPreCursorValue = pos;
            glm::vec3 vp = drag;
            if (engine::Camera* cam = mCameraMain.Get()) {
                // Turns pixels into a fraction of the view, so a drag feels alike at different
                // resolutions: 100 of 1000 pixels is 0.1. The lower bound of 1 prevents a division
                // by zero.
                vp.x = drag.x / float(std::max(1, cam->pixelWidth()));
                vp.y = drag.y / float(std::max(1, cam->pixelHeight()));
            }
            // At 60 frames a second the factor is a third, so that 0.1 becomes about 0.033 before
            // AimUpdate scales it.
            mDragSpeedVector = glm::vec2(vp) * engine::Time::unscaledDeltaTime * 20.f;
        } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
            // Releases the look, so the remaining fingers do not turn the camera until a new touch
            // begins.
            mCurrentCrossHairMovmentFingerId = -1;
            mPreCursorValue = mCurrCursorValue = glm::vec3(0);
            mDragSpeedVector = glm::vec2(0);
        }
    }
}

// Brings an angle into 0 up to but not including 360: -30 becomes 330. The last test catches a
// tiny negative whose sum with 360 rounds to 360 itself.
float CamHandler::GetNormalizedAngle(float angle_) {
    float a = std::fmod(angle_, 360.f);
    if (a < 0) a += 360.f;
    return a >= 360.f ? 0.f : a;
}

// Measures upward from start, so ranges across zero work: from 350 to 10, 5 lies 15 along a span
// of 20 and is inside, while 20 lies 30 along and is outside. The start belongs to the range, the
// end does not.
bool CamHandler::IsBetween(float start, float end, float mid) {
    return GetNormalizedAngle(mid - start) < GetNormalizedAngle(end - start);
}

// Takes the view's own width off the limit, so the picture's edges stay inside and not just its
// centre: limit 120 with field of view 60 leaves 30 to each side. A view wider than the limit
// leaves 0.
float CamHandler::HalfRange(float limit_, float fov_) {
    return std::max(0.f, (limit_ - fov_) / 2);
}

glm::vec2 CamHandler::CalculateCameraFocusAngle() {
    engine::Camera* cam = mCameraMain.Get();
    float v = cam ? cam->fieldOfView : _ThirdPersonFov;
    float aspect = cam ? cam->aspect() : 16.f / 9.f;
    // Derives the horizontal angle from the vertical one through the tangent, since the aspect
    // ratio applies to widths and not to angles: 60 degrees at 16:9 gives about 91.5.
    float h = 2 * std::atan(std::tan(v * engine::Mathf::Deg2Rad / 2) * aspect) * engine::Mathf::Rad2Deg;
    mCameraFocusAngle = {h, v};
    return mCameraFocusAngle;
}

namespace {
// The angle, or the nearer bound when it leaves [lower, upper] (the upper one only when strictly nearer).
float KeepWithin(float angle, float centre, float half) {
    float lower = CamHandler::GetNormalizedAngle(centre - half);
    float upper = CamHandler::GetNormalizedAngle(centre + half);
    // No room to turn, so the angle is held at the centre.
    if (half <= 0) return CamHandler::GetNormalizedAngle(centre);
    if (CamHandler::IsBetween(lower, upper, angle)) return angle;
    // Distances are taken the short way round. Centre 0 with half 20 gives bounds 340 and 20; an
    // angle of 30 is 50 from the first and 10 from the second, so it becomes 20.
    float toLower = std::abs(engine::Mathf::DeltaAngle(angle, lower));
    float toUpper = std::abs(engine::Mathf::DeltaAngle(angle, upper));
    return toUpper < toLower ? upper : lower;
}
}  // namespace

glm::quat CamHandler::GetModifiedRotaionVector(float XDIF, float YDIFF, glm::vec3 targetRotation_) {
    // Passing through a rotation and back gives pitch and yaw in the engine's own Euler form, with
    // roll held at zero.
    glm::vec3 e = engine::Quaternion::ToEuler(Euler(targetRotation_.x + YDIFF, targetRotation_.y - XDIF, 0));
    float pitch = GetNormalizedAngle(e.x), yaw = GetNormalizedAngle(e.y);
    // Read from the camera on each call, so zooming in narrows the view and widens the range its
    // centre may turn.
    glm::vec2 focus = CalculateCameraFocusAngle();
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    glm::vec3 nodeEuler = at ? at->transform()->eulerAngles() : glm::vec3(0);
    // Limits are centred on the location's own rotation, or on zero without one. They come from
    // the aim setting in first person view too, because that is where the location's limits are
    // copied.
    yaw = KeepWithin(yaw, nodeEuler.y, HalfRange(_SettingForAim.mH_RotationLimit, focus.x));
    pitch = KeepWithin(pitch, nodeEuler.x + _SettingForAim.mV_RotOffset,
                       HalfRange(_SettingForAim.mV_RotationLimit, focus.y));
    return Euler(pitch, yaw, 0);
}

}  // namespace dt
