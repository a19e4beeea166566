/*
 * Sizes and places the rectangle of screen-space root canvases from the screen and the scale
 * factor, then syncs the rect tree below. Enabled canvases register in one shared list on enable
 * and leave it on disable; RootCanvasesInOrder filters and sorts that list, and
 * ForceUpdateCanvases lays out what it returns after the layout groups have run. Whether a canvas
 * is a root is worked out on each call by walking up the parents.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Holds Refs, not raw pointers, so an entry whose canvas is gone tests as null and can be dropped.
std::vector<Ref<Canvas>>& Enabled() {
    static std::vector<Ref<Canvas>> list;
    return list;
}

// The object's component of type T, found through the type table: the layout asks this of every
// canvas and its parents each frame, where a dynamic_cast of every component was most of the
// frame's cost.
template <class T>
T* ComponentOn(const GameObject* g) {
    for (auto& c : g->components())
        if (c->GetType().IsA(T::StaticType())) return static_cast<T*>(c.get());
    return nullptr;
}
}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("worldCamera", &Canvas::worldCamera);
    t.Field("scaleFactor", &Canvas::scaleFactor);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("planeDistance", &Canvas::planeDistance);
}

// A canvas component on a parent counts even when it is disabled, so the nested canvas still isn't
// a root.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (ComponentOn<Canvas>(t->gameObject())) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The walk goes on to the top and each canvas found replaces the last, so the outermost one
    // wins.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* c = ComponentOn<Canvas>(t->gameObject())) root = c;
    return root;
}

const CameraProjection* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = root->worldCamera.Get();
    if (!cam || !cam->isActiveAndEnabled()) return nullptr;
    // The projection is copied into a member so that a pointer can be returned; the next call on
    // this canvas overwrites what that pointer shows.
    mEventProjection = cam->projection();
    return &mEventProjection;
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (isRootCanvas() && renderMode != RenderMode::WorldSpace) {
        // The scaler writes scaleFactor, so it has to run before the factor is read below.
        if (auto* scaler = ComponentOn<CanvasScaler>(gameObject()); scaler && scaler->enabled())
            scaler->Handle();
        float s = (std::isfinite(scaleFactor) && scaleFactor > 0) ? scaleFactor : 1.f;
        glm::vec2 screen(Screen::width(), Screen::height());
        if (rt->pivot() != glm::vec2(0.5f)) rt->SetPivot(glm::vec2(0.5f));
        if (rt->anchorMin() != glm::vec2(0.5f)) rt->SetAnchorMin(glm::vec2(0.5f));
        if (rt->anchorMax() != glm::vec2(0.5f)) rt->SetAnchorMax(glm::vec2(0.5f));
        // A 1920x1080 screen at scale 2 gives a 960x540 rect; the local scale of 2 brings it back
        // to full screen pixels, centred on (960, 540).
        if (rt->sizeDelta() != screen / s) rt->SetSizeDelta(screen / s);
        rt->SetLocalRotation(glm::quat(1, 0, 0, 0));
        rt->SetLocalScale({s, s, s});
        if (rt->parent()) {
            rt->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
        } else if (rt->anchoredPosition() != screen * 0.5f) {
            rt->SetAnchoredPosition(screen * 0.5f);
        }
    }
    // Nested and world-space canvases skip the block above and only have their rects synced.
    rt->SyncTree();
}

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> out;
    auto& list = Enabled();
    // Dropping null entries first lets the loop below use each pointer unchecked.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Canvas>& c) { return !c; }), list.end());
    for (auto& r : list) {
        Canvas* c = r.Get();
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    // Overlays draw over camera and world canvases; within a kind, higher sort order on top.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        bool oa = a->renderMode == RenderMode::ScreenSpaceOverlay;
        bool ob = b->renderMode == RenderMode::ScreenSpaceOverlay;
        // The sort is stable, so canvases with equal rank stay in the order they were enabled.
        if (oa != ob) return oa;
        return a->sortingOrder > b->sortingOrder;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    LayoutGroup::RebuildAll();
    for (Canvas* c : RootCanvasesInOrder()) c->UpdateLayout();
}

void Canvas::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Enabled().push_back(this);
    UpdateLayout();
}

void Canvas::OnDisable() {
    auto& list = Enabled();
    // Also clears out entries whose canvas no longer exists.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<Canvas>& c) { return c.Get() == this || !c; }),
               list.end());
}

}  // namespace engine::ui
