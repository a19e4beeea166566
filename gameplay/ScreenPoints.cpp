/*
 * Stateless helpers that answer a pointer query and convert a viewport point.
 */
#include "gameplay/ScreenPoints.h"

#include "core/lumaro/StateController.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"

namespace dt {

bool IsPointerOverUi(int pointerId_) {
    engine::ui::EventSystem* es = nullptr;
    if (StateController* sc = StateController::Instance()) es = sc->CurrentEventSystem.Get();
    if (!es) es = engine::ui::EventSystem::current();
    return es && es->IsPointerOverGameObject(pointerId_);
}

// Subtracting half the size moves the origin to the centre: on an 800 by 600 canvas, (0.75, 0.5)
// gives (200, 0).
glm::vec2 AnchoredFromViewport(const engine::ui::RectTransform& canvas_, glm::vec2 viewport_) {
    glm::vec2 size = canvas_.rect().size();
    return {viewport_.x * size.x - size.x / 2, viewport_.y * size.y - size.y / 2};
}

}  // namespace dt
