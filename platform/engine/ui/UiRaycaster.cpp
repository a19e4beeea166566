/*
 * Finds which graphics lie under a screen point. RaycastAll visits the root canvases in order; for
 * each, RaycastCanvas builds a ray and sends a Walk down the object tree, then sorts that canvas's
 * hits and appends them. The walk carries matrices, parent rectangles and scroll clips downwards,
 * and its depth counter runs across the whole canvas. Raycast returns the front entry of the
 * combined list.
 */
#include "platform/engine/ui/UiRaycaster.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"

namespace engine::ui {

namespace {
// State of one descent through one canvas. RaycastCanvas fills the first four members by position,
// so their order matters.
struct Walk {
    Canvas* canvas;
    const CameraProjection* cam;
    glm::vec2 sp;
    Ray ray;
    int depth = 0;
    std::vector<RaycastResult> hits;
    // Scroll views' viewports met on the way down, and the rectangles that cut hits below them.
    std::vector<const Transform*> clipNodes;
    // A viewport's world matrix and rectangle, kept together so that the ray can be tested against
    // it in the viewport's own space.
    struct Clip {
        glm::mat4 world;
        Rect rect;
    };
    std::vector<Clip> clips;

    // Matrices and rectangles are carried down the walk, so each element costs one step.
    void Visit(GameObject* go, const glm::mat4& parentWorld, const Rect* parentRect) {
        if (!go->activeInHierarchy()) return;
        Transform* t = go->transform();
        glm::mat4 world = parentWorld * glm::translate(glm::mat4(1), t->localPosition()) *
                          glm::toMat4(t->localRotation()) * glm::scale(glm::mat4(1), t->localScale());
        auto* rt = dynamic_cast<RectTransform*>(t);
        Rect r = rt ? rt->ResolveRect(parentRect) : Rect{};
        // Remembers both list lengths so that the end of the visit can drop what this subtree
        // added; otherwise a viewport would also cut its siblings.
        const size_t nodes = clipNodes.size(), cuts = clips.size();
        // Without a viewport set, the scroll view's own rectangle does the clipping.
        if (auto* scroll = go->GetComponent<ScrollRect>(); scroll && scroll->isActiveAndEnabled())
            clipNodes.push_back(scroll->viewport.Get() ? scroll->viewport.Get() : t);
        if (rt && std::find(clipNodes.begin(), clipNodes.end(), t) != clipNodes.end())
            clips.push_back({world, r});
        bool tested = false, inside = false;
        glm::vec3 hitWorld(0);
        for (auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g) continue;
            // Counted before the tests below, so disabled graphics and those that ignore raycasts
            // still use up a number. Parents come before children and earlier siblings before
            // later ones, so a larger number means drawn later.
            int d = depth++;
            if (!g->enabled() || !g->raycastTarget || !rt) continue;
            // Graphics on one object share its rectangle, so the geometry is tested once; each
            // graphic's own Raycast is still asked.
            if (!tested) {
                tested = true;
                inside = Inside(world, r, hitWorld) && InsideClips();
            }
            if (!inside || !g->Raycast(sp, cam)) continue;
            RaycastResult res;
            res.gameObject = go;
            res.canvas = canvas;
            res.screenPosition = sp;
            res.depth = d;
            res.sortingOrder = canvas->sortingOrder;
            // Only world-space hits have a real distance; the others report 0.
            res.distance = cam && canvas->renderMode == RenderMode::WorldSpace
                               ? glm::length(hitWorld - ray.origin)
                               : 0.f;
            hits.push_back(res);
        }
        for (auto& child : go->childObjects()) Visit(child.get(), world, rt ? &r : nullptr);
        clipNodes.resize(nodes);
        clips.resize(cuts);
    }

    // A point of a scrolled-out part of a scroll view's content is not hit.
    bool InsideClips() const {
        glm::vec3 unused;
        // Nested scroll views each add a clip, and the ray must pass through all of them.
        for (const Clip& c : clips)
            if (!Inside(c.world, c.rect, unused)) return false;
        return true;
    }

    // Where the ray meets the element's plane (local z = 0), and whether that is inside its rectangle.
    bool Inside(const glm::mat4& world, const Rect& r, glm::vec3& hitWorld) const {
        // Moving the ray into local space makes the test a flat one: the element lies in the plane
        // z = 0. The direction uses w = 0, so translation does not affect it.
        glm::mat4 inv = glm::inverse(world);
        glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1));
        glm::vec3 dir = glm::vec3(inv * glm::vec4(ray.direction, 0));
        // A ray parallel to the plane never meets it, and dividing by a z near 0 would be
        // meaningless.
        if (std::fabs(dir.z) < 1e-9f) return false;
        // With local o.z = -10000 and dir.z = 1, k is 10000. A negative k means the plane is
        // behind the ray's start; the finite test also catches what inverting a zero-scale matrix
        // can produce.
        float k = -o.z / dir.z;
        if (!std::isfinite(k) || k < 0) return false;
        glm::vec3 l = o + dir * k;
        hitWorld = glm::vec3(world * glm::vec4(l, 1));
        return r.Contains({l.x, l.y});
    }
};
}  // namespace

void UiRaycaster::RaycastCanvas(Canvas* canvas, glm::vec2 sp, std::vector<RaycastResult>& results) {
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    const CameraProjection* cam = canvas->eventCamera();
    if (canvas->renderMode == RenderMode::WorldSpace && !cam) return;  // nothing to see it through
    // The walk reads positions and rectangles, so the layout must be current first.
    canvas->UpdateLayout();
    bool world = canvas->renderMode == RenderMode::WorldSpace;
    // Without world space, screen pixels serve directly as x and y, and the ray starts far back at
    // z = -10000 to reach elements at differing depths.
    Ray ray = world ? cam->ScreenPointToRay({sp.x, sp.y, 0}) : Ray({sp.x, sp.y, -10000.f}, {0, 0, 1});
    Walk w{canvas, cam, sp, ray};
    GameObject* root = canvas->gameObject();
    // The root may sit under other objects, so the walk starts from its parent's matrix.
    Transform* parent = root->transform()->parent();
    glm::mat4 parentWorld = parent ? parent->localToWorldMatrix() : glm::mat4(1);
    w.Visit(root, parentWorld, nullptr);
    // Later in drawing order is on top; world-space hits nearer the camera first on equal depth.
    std::stable_sort(w.hits.begin(), w.hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.distance < b.distance;
    });
    // Appends without clearing, so hits of earlier canvases stay in front; sorting covers this
    // canvas only.
    results.insert(results.end(), w.hits.begin(), w.hits.end());
}

void UiRaycaster::RaycastAll(glm::vec2 sp, std::vector<RaycastResult>& results) {
    results.clear();
    for (Canvas* c : Canvas::RootCanvasesInOrder()) RaycastCanvas(c, sp, results);
}

RaycastResult UiRaycaster::Raycast(glm::vec2 sp) {
    std::vector<RaycastResult> r;
    RaycastAll(sp, r);
    // With no hit the result is a default RaycastResult, so callers must check it before use.
    return r.empty() ? RaycastResult{} : r.front();
}

}  // namespace engine::ui
