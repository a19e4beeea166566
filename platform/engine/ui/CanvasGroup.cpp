/*
 * Works out how the canvas groups on an object and its parents combine. The three static queries
 * share one upward walk, ForEachGroup, and differ only in how they fold the groups: both flags
 * must hold in each visited group, and alphas multiply. With no enabled group, the answers are
 * true, true and 1.
 */
#include "platform/engine/ui/CanvasGroup.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine::ui {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::mAlpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

float CanvasGroup::alpha() const {
    // Clamped on reading as well, since the reflected field is bound to mAlpha itself and not to
    // SetAlpha; a non-finite value reads as opaque.
    return std::isfinite(mAlpha) ? std::fmin(1.f, std::fmax(0.f, mAlpha)) : 1.f;
}

void CanvasGroup::SetAlpha(float value) {
    if (!std::isfinite(value)) {
        DT_LOG_ERROR("CanvasGroup {}: refused non-finite alpha", gameObject()->name);
        return;
    }
    mAlpha = std::fmin(1.f, std::fmax(0.f, value));
}

bool CanvasGroup::IsRaycastLocationValid(glm::vec2, const CameraProjection*) {
    return blocksRaycasts;
}

namespace {
// Visits the enabled groups from the object upwards, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject* go, F f) {
    // Found through the type table, not GetComponents: every selectable asks this each frame.
    const ComponentType& group = CanvasGroup::StaticType();
    for (const GameObject* g = go; g; g = g->parentObject()) {
        bool stop = false;
        for (auto& c : g->components()) {
            if (!c->GetType().IsA(group)) continue;
            auto* cg = static_cast<CanvasGroup*>(c.get());
            // A disabled group adds nothing, and its ignoreParentGroups doesn't end the walk
            // either.
            if (!cg->enabled()) continue;
            f(*cg);
            if (cg->ignoreParentGroups) stop = true;
        }
        // Tested after the inner loop, so the group that ignores its parents and any others on the
        // same object still count.
        if (stop) return;
    }
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool ok = true;
    ForEachGroup(go, [&](CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    ForEachGroup(go, [&](CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1.f;
    // Two nested groups at 0.5 give 0.25.
    ForEachGroup(go, [&](CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

}  // namespace engine::ui
