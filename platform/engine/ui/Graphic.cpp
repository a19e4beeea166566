/*
 * Works out a graphic's final colour and whether it accepts a hit, both by combining its own state
 * with that of the objects above it.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RaycastFilter.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiMaterial.h"

namespace engine::ui {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
    t.Field("material", &Graphic::material);
}

// The rectangle is the object's transform seen as a RectTransform, so one is added when the
// transform is of another kind.
void Graphic::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

UiMaterial* Graphic::GetMaterial() const {
    return UiMaterial::Get(material.name);
}

// Alpha multiplies through: 0.8 authored, 0.5 tint, canvasAlpha 1 and groups at 0.5 give 0.2.
Color Graphic::displayedColor() const {
    Color c{color.r * canvasTint.r, color.g * canvasTint.g, color.b * canvasTint.b, color.a * canvasTint.a};
    c.a *= canvasAlpha * CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>(true);
}

bool Graphic::Raycast(glm::vec2 sp, const CameraProjection* cam) const {
    bool ignoreParentGroups = false;
    for (const GameObject* g = gameObject(); g; g = g->parentObject()) {
        for (auto& comp : g->components()) {
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(comp.get());
            if (!filter || !comp->enabled()) continue;
            if (auto* group = dynamic_cast<CanvasGroup*>(comp.get())) {
                // Once a group has set ignoreParentGroups, groups found later are skipped, but
                // other filters up the hierarchy still count. The group that set it is itself
                // still asked below.
                if (ignoreParentGroups) continue;
                if (group->ignoreParentGroups) ignoreParentGroups = true;
            }
            if (!filter->IsRaycastLocationValid(sp, cam)) return false;
        }
    }
    return true;
}

}  // namespace engine::ui
