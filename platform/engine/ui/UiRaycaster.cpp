#include "platform/engine/ui/UiRaycaster.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/RectTransformUtility.h"

namespace engine::ui {

namespace {
struct Walk {
    Canvas* canvas;
    const CameraProjection* cam;
    glm::vec2 sp;
    Ray ray;
    int depth = 0;
    std::vector<RaycastResult> hits;

    void Visit(GameObject* go) {
        if (!go->activeInHierarchy()) return;
        for (auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g) continue;
            int d = depth++;
            if (!g->enabled() || !g->raycastTarget) continue;
            auto* rt = dynamic_cast<RectTransform*>(go->transform());
            if (!rt) continue;
            glm::vec3 world;
            if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, sp, cam, world)) continue;
            glm::vec3 l = rt->InverseTransformPoint(world);
            if (!rt->rect().Contains({l.x, l.y})) continue;
            if (!g->Raycast(sp, cam)) continue;
            RaycastResult r;
            r.gameObject = go;
            r.canvas = canvas;
            r.screenPosition = sp;
            r.depth = d;
            r.sortingOrder = canvas->sortingOrder;
            r.distance =
                cam && canvas->renderMode == RenderMode::WorldSpace ? glm::length(world - ray.origin) : 0.f;
            hits.push_back(r);
        }
        for (auto& child : go->childObjects()) Visit(child.get());
    }
};
}  // namespace

void UiRaycaster::RaycastCanvas(Canvas* canvas, glm::vec2 sp, std::vector<RaycastResult>& results) {
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    const CameraProjection* cam = canvas->eventCamera();
    if (canvas->renderMode == RenderMode::WorldSpace && !cam) return;  // nothing to see it through
    canvas->UpdateLayout();
    Walk w{canvas, cam, sp, cam ? cam->ScreenPointToRay({sp.x, sp.y, 0}) : Ray()};
    w.Visit(canvas->gameObject());
    // Later in drawing order is on top; world-space hits nearer the camera first on equal depth.
    std::stable_sort(w.hits.begin(), w.hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.distance < b.distance;
    });
    results.insert(results.end(), w.hits.begin(), w.hits.end());
}

void UiRaycaster::RaycastAll(glm::vec2 sp, std::vector<RaycastResult>& results) {
    results.clear();
    for (Canvas* c : Canvas::RootCanvasesInOrder()) RaycastCanvas(c, sp, results);
}

RaycastResult UiRaycaster::Raycast(glm::vec2 sp) {
    std::vector<RaycastResult> r;
    RaycastAll(sp, r);
    return r.empty() ? RaycastResult{} : r.front();
}

}  // namespace engine::ui
