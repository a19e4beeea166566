// PrecisionMarkHandler: one mark of the precision power-up's pool, a UI element on the HUD canvas
// that follows its person on screen while the power-up runs. A shot fired while the screen centre
// lies inside the mark's hit shape is a head shot on that person. RaycastMaskForNonRectArea makes
// a UI element take taps only inside its polygon.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RaycastFilter.h"

namespace engine {
class Camera;
namespace ui {
class PolygonCollider2D;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace dt {

class PrecisionMarkHandler : public engine::Component {
    ENGINE_COMPONENT(PrecisionMarkHandler, engine::Component)

    void SetTarget(engine::Transform* targetTrans_, engine::Camera* cam_);
    void HideMark();
    // The screen centre lies inside the mark (a mark without a hit shape covers the screen) and
    // its person is alive and may be killed.
    bool CanDie() const;
    bool IsActive() const { return mIsActive; }
    engine::Transform* TargetTransform() const { return mTargetTransform.Get(); }
    bool IsPowerUpFTUEMission() const;
    glm::vec2 WorldObjectScreenPosition() const { return mWorldObject_ScreenPosition; }

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> mTargetTransform;
    engine::Ref<engine::Camera> mCam;
    bool mIsActive = false;
    engine::Ref<engine::ui::RectTransform> mRectTrans, mCanvas;
    engine::Ref<engine::ui::PolygonCollider2D> mPolyCollider;
    glm::vec2 mViewportPosition{0}, mWorldObject_ScreenPosition{0};
    glm::vec2 mScreenCenter{0};
};

class RaycastMaskForNonRectArea : public engine::Component, public engine::ui::ICanvasRaycastFilter {
    ENGINE_COMPONENT(RaycastMaskForNonRectArea, engine::Component)

    bool IsRaycastLocationValid(glm::vec2 sp, const engine::CameraProjection* eventCamera) override;
    void Start() override;

private:
    engine::Ref<engine::ui::RectTransform> mRectTransform;
    engine::Ref<engine::ui::PolygonCollider2D> mPlyCollider2D;
};

}  // namespace dt
