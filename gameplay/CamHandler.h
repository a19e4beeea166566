// CamHandler: the camera rig of a mission scene. It follows the hero's animation phases (entry,
// aim, running, jump, celebration, melee) with one CameraSetting each, blending into a new phase
// over the hero animator's transition; while the hero aims one finger drags the view within the
// current node's pan range. In the first-person view it eases the field of view toward the zoom
// slider's choice, scales sway and look speed by it and kicks back on each shot. Everything runs
// on unscaled time.
#pragma once

#include "gameplay/TweenCameraBreadth.h"
#include "gameplay/TweenRot.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/Transform.h"
#include "platform/engine/graphics/Camera.h"

namespace dt {

class DirectionalNavigationHandler;
class HeroScript;
class TweenCameraBreadth;
class TweenRot;

class CamHandler : public engine::Component,
                   public engine::SceneSingleton<CamHandler, engine::singleton::kFirstFoundInactive> {
    ENGINE_COMPONENT(CamHandler, engine::Component)
    static void Reflect(engine::TypeBuilder<CamHandler>& t);

    // One camera phase: an offset from a look-at point and a starting rotation.
    struct CameraSetting {
        glm::vec3 _CamPosFromTarget{0};
        glm::vec3 _CamLookAtTargetOffset{0};
        glm::vec3 _CamStartingRot{0};
        float _InitAngularTransitionSpeed = 1;
        float _InitTransitionSpeed = 1;
        bool mUseDefault = true;
        glm::vec3 mSpotSpecificInitialRot{0};
        float mV_RotationLimit = 120;
        float mH_RotationLimit = 150;
        float mV_RotOffset = 0;
        static void Reflect(engine::RecordBuilder<CameraSetting>& r);
        // _CamStartingRot, or the node's own rotation offset when not using the default.
        glm::vec3 Offset() const { return mUseDefault ? _CamStartingRot : mSpotSpecificInitialRot; }
    };

    float _FirstPersonMaxFOV = 40;
    float _FirstPersonMinFOV = 10;
    float _ThirdPersonFov = 60;
    CameraSetting _SettingForEntry, _SettingForIdle, _SettingForAnticipation, _SettingForLanding,
        _SettingForMovement, _SettingForAim, _SettingForFPSAim, _SettingForCelebration, _SettingForMelee;
    engine::Ref<engine::Transform> _HandWithGunTrans;
    glm::vec3 _StabilityVariant{2, 10, 0};

    engine::Camera* CameraMain() const { return mCameraMain.Get(); }
    float FirstPersonMaxFOV() const { return _FirstPersonMaxFOV; }
    float FirstPersonMinFOV() const { return _FirstPersonMinFOV; }
    float ThirdPersonFov() const { return _ThirdPersonFov; }
    CameraSetting& SettingForAim() { return _SettingForAim; }
    engine::Transform* HandWithGunTrans() const { return _HandWithGunTrans.Get(); }
    TweenCameraBreadth* CameraStability() const { return mCameraStability.Get(); }
    TweenRot* CameraRecoil() const { return mCameraRecoil.Get(); }
    glm::vec3 PreCursorValue() const { return mPreCursorValue; }
    glm::vec3 CurrCursorValue() const { return mCurrCursorValue; }
    glm::vec2 CameraFocusAngle() const { return mCameraFocusAngle; }
    float TargetFOV() const { return mTargetFOV; }
    void SetTargetFOV(float v) { mTargetFOV = v; }
    glm::vec2 DragSpeedVector() const { return mDragSpeedVector; }
    void SetDragSpeedVector(glm::vec2 v) { mDragSpeedVector = v; }
    bool Aiming() const { return mAiming; }
    void SetAiming(bool v) { mAiming = v; }
    void SetCurrCamSetting(const CameraSetting& s) { mCurrCamSetting = s; }
    const CameraSetting& CurrCamSetting() const { return mCurrCamSetting; }
    DirectionalNavigationHandler* DirNavHandler();
    int LookFinger() const { return mCurrentCrossHairMovmentFingerId; }

    // The look and sway factor: the eased field of view over the widest first-person one while the
    // first-person rig aims or scopes, 1 otherwise.
    float LookGain() const;

    void PlayerStateChanged();
    void SetFirstPersonView();
    void GoToThirdPersonView();
    void PlayRecoil();
    void ResetPanConstraint() {}
    void cbPauseEventReceiver(bool pauseFlag_);

    // Look limits: the candidate rotation (pitch + YDIFF, yaw - XDIF) kept within the current
    // node's pan range minus the field of view.
    glm::quat GetModifiedRotaionVector(float XDIF, float YDIFF, glm::vec3 targetRotation_);
    glm::vec2 CalculateCameraFocusAngle();
    void SetCameraPosition(const CameraSetting& cameraSetting_, engine::Transform* targetTransform_,
                           glm::quat rotation_);
    // True when `mid` lies on the arc from `start` to `end` (all degrees, turning upward).
    static bool IsBetween(float start, float end, float mid);
    static float GetNormalizedAngle(float angle_);
    // The half range of a look limit: never below 0, so a node narrower than the view pins the
    // angle to the centre instead of turning the range inside out.
    static float HalfRange(float limit_, float fov_);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void InitializeCamera(const CameraSetting& setting_, engine::Transform* target_);
    void SetCameraInitialPosition(const CameraSetting& setting_, engine::Transform* target_, glm::quat rot_,
                                  float t_);
    void CalculateInitialAngularJourney(const CameraSetting& setting_, engine::Transform* target_);
    void CopyCamConfigurationFromCurrentLoation(CameraSetting& setting_);
    void UpdateInputForCameraPosition();
    bool IsTouchOverUi(int fingerId_) const;
    void AimUpdate();
    bool LookAllowed() const;
    static glm::quat EulerPlus(engine::Transform* t_, glm::vec3 offset_);

    engine::Ref<engine::Camera> mCameraMain;
    engine::Ref<engine::Transform> mTargetTransform;
    engine::Ref<engine::Transform> mTempTargetTransform;
    engine::Ref<DirectionalNavigationHandler> mDirNavHandler;
    engine::Ref<HeroScript> mHeroRef;
    engine::Ref<TweenCameraBreadth> mCameraStability;
    engine::Ref<TweenRot> mCameraRecoil;
    float mTargetFOV = 30;
    glm::vec3 mModifiedTargetPos{0};
    glm::vec3 mPreCursorValue{0}, mCurrCursorValue{0};
    glm::vec2 mCameraFocusAngle{0};
    glm::quat mTargetRot{1, 0, 0, 0};
    glm::vec2 mDragSpeedVector{0};
    bool mAiming = false;
    bool mCamInitialized = false;
    int mCurrentCrossHairMovmentFingerId = -1;
    CameraSetting mCurrCamSetting;
    bool mIsInAim = false;
    glm::quat mStartRotation{1, 0, 0, 0};
    glm::vec3 mStartPosition{0};
    float mDx = 0, mDy = 0;
    glm::vec3 mRecoilVector{-4, 2, 0};
    float mMeleeCamRotationFactor = 0;
};

}  // namespace dt
