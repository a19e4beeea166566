// WinCamHandler: the camera of the decisive moment. It follows the kill-cam bullet (the player may
// drag around it, an axis that leaves its range keeps the frame's value) or swings around the NPC
// that a deciding throw hits. Off until Activate; the hero's win celebration switches it off.
#pragma once

#include "gameplay/CamHandler.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/graphics/Camera.h"

namespace dt {

class WinCamHandler : public engine::Component {
    ENGINE_COMPONENT(WinCamHandler, engine::Component)
    static void Reflect(engine::TypeBuilder<WinCamHandler>& t);

    enum class WinType : int { GunShoot = 0, Melee = 1, Throwable = 2 };
    ENGINE_NESTED_ENUM(WinType, "GunShoot", "Melee", "Throwable")

    CamHandler::CameraSetting _CamForBulletTravel;
    CamHandler::CameraSetting _CamForThrowableTravel;

    void Activate(engine::Transform* targetTransform_, WinType type_);
    WinType CurrType() const { return mCurrType; }
    engine::Transform* TargetTransform() const { return mTargetTransform.Get(); }
    engine::Camera* Camera() const { return mCamera.Get(); }
    // The bullet camera's limits: a yaw or pitch outside its range keeps this frame's start value.
    glm::quat GetModifiedRotaionVector(float XDIF, float YDIFF, glm::vec3 targetRotation_);

    void Start() override;
    void Update() override;

private:
    void SetCameraPosition(const CamHandler::CameraSetting& setting_, engine::Transform* target_,
                           glm::quat rot_);
    void UpdateInputForCameraPosition();
    engine::Transform* HeroTransform() const;

    WinType mCurrType = WinType::GunShoot;
    engine::Ref<engine::Transform> mTargetTransform;
    engine::Ref<engine::Camera> mCamera;
    glm::vec3 mModifiedTargetPos{0};
    bool mAiming = false;
    bool mActivated = false;
    CamHandler::CameraSetting* mCurrCamSetting = &_CamForBulletTravel;
    glm::quat mTargetRot{1, 0, 0, 0};
    glm::vec2 mCameraFocusAngle{0};
    int mCurrentCrossHairMovmentFingerId = -1;
    glm::vec2 mDragSpeedVector{0};
};

}  // namespace dt
