#include "gameplay/PrecisionMarkHandler.h"

#include "gameplay/MissionNpc.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/Camera.h"

namespace dt {

void PrecisionMarkHandler::SetTarget(engine::Transform* targetTrans_, engine::Camera* cam_) {
    mTargetTransform = targetTrans_;
    mCam = cam_;
    mIsActive = true;
    gameObject()->SetActive(true);
}

void PrecisionMarkHandler::HideMark() {
    mIsActive = false;
    mTargetTransform = nullptr;
    gameObject()->SetActive(false);
}

bool PrecisionMarkHandler::CanDie() const {
    engine::Transform* t = mTargetTransform.Get();
    if (!t) return false;
    auto* npc = t->gameObject()->GetComponentInChildren<MissionNpc>(true);
    return npc && !npc->IsDead() && npc->CanDie();
}

}  // namespace dt
