// PrecisionMarkHandler: one mark of the precision power-up's pool, set on a person while the
// power-up runs. This slice holds what the hero's shot reads: the target, whether the mark is in
// use and whether its person can still die.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace engine {
class Camera;
}

namespace dt {

class PrecisionMarkHandler : public engine::Component {
    ENGINE_COMPONENT(PrecisionMarkHandler, engine::Component)

    void SetTarget(engine::Transform* targetTrans_, engine::Camera* cam_);
    void HideMark();
    // The marked person is alive and may be killed.
    bool CanDie() const;
    bool IsActive() const { return mIsActive; }
    engine::Transform* TargetTransform() const { return mTargetTransform.Get(); }

private:
    engine::Ref<engine::Transform> mTargetTransform;
    engine::Ref<engine::Camera> mCam;
    bool mIsActive = false;
};

}  // namespace dt
