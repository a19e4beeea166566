/*
 * Pins a screen mark to a person and answers whether a shot at the screen centre would kill that
 * person. SetTarget supplies the person and camera and shows the mark, Update moves it each frame,
 * and HideMark drops the person, after which CanDie is false. The second component limits taps to
 * a polygon on its own object.
 */
#include "gameplay/PrecisionMarkHandler.h"

#include "data/ChapterDBManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/ScreenPoints.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/RectTransform.h"

namespace dt {

void PrecisionMarkHandler::Start() {
    mRectTrans = gameObject()->GetComponent<engine::ui::RectTransform>();
    engine::Transform* parent = transform()->parent();
    // The parent's rectangle is the space the anchored position is computed in, so a mark without
    // a parent never moves.
    mCanvas = parent ? parent->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    mPolyCollider = gameObject()->GetComponent<engine::ui::PolygonCollider2D>();
    mScreenCenter = {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
}

void PrecisionMarkHandler::Update() {
    engine::Transform* target = mTargetTransform.Get();
    engine::Camera* cam = mCam.Get();
    engine::ui::RectTransform* rt = mRectTrans.Get();
    engine::ui::RectTransform* canvas = mCanvas.Get();
    if (!target || !cam || !rt || !canvas) return;
    // The point is 0.9 units up in the person's own space, so it tilts and scales with the person.
    // If the person or the camera is gone, Update has already returned and the mark keeps its last
    // place.
    glm::vec3 v = cam->WorldToViewportPoint(target->TransformPoint({0, 0.9f, 0}));
    mViewportPosition = {v.x, v.y};
    mWorldObject_ScreenPosition = AnchoredFromViewport(*canvas, mViewportPosition);
    rt->SetAnchoredPosition(mWorldObject_ScreenPosition);
}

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
    if (engine::ui::PolygonCollider2D* shape = mPolyCollider.Get()) {
        // A zero centre means Start has not stored it yet, so it is worked out from the current
        // screen size; a 1920 by 1080 screen gives (960, 540).
        glm::vec2 centre = mScreenCenter != glm::vec2(0)
                               ? mScreenCenter
                               : glm::vec2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
        if (!shape->OverlapPoint(centre)) return false;
    }
    // The NPC component may sit on a child, inactive ones included; a target without one cannot
    // die.
    auto* npc = t->gameObject()->GetComponentInChildren<MissionNpc>(true);
    return npc && !npc->IsDead() && npc->CanDie();
}

bool PrecisionMarkHandler::IsPowerUpFTUEMission() const {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    return chapters && chapters->currentChapter == 0 &&
           chapters->getMissionNameInAMissionCategory(chapters->currentChapter,
                                                      chapters->currentMissionIndex) ==
               ChapterDBManager::MissionType::AGENT &&
           chapters->currentMission == 2;
}

void RaycastMaskForNonRectArea::Start() {
    mRectTransform = gameObject()->GetComponent<engine::ui::RectTransform>();
    mPlyCollider2D = gameObject()->GetComponent<engine::ui::PolygonCollider2D>();
}

bool RaycastMaskForNonRectArea::IsRaycastLocationValid(glm::vec2 sp, const engine::CameraProjection*) {
    // Before Start has cached the polygon it is looked up on each call, and an element without one
    // accepts every point.
    engine::ui::PolygonCollider2D* poly =
        mPlyCollider2D ? mPlyCollider2D.Get() : gameObject()->GetComponent<engine::ui::PolygonCollider2D>();
    return !poly || poly->OverlapPoint(sp);
}

}  // namespace dt
