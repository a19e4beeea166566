// Graphic: a drawn UI element (Image, Text). Its colour is the authored colour; selectables tint it
// through the canvas tint (colour block) and toggles fade it through the canvas alpha, as the
// renderer would. A graphic with raycastTarget takes hits inside its rectangle unless a filter on
// it or a parent refuses.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/graphics/CameraProjection.h"
#include "platform/engine/ui/Color32.h"

namespace engine::ui {

class Canvas;
class UiMaterial;
class RectTransform;

class Graphic : public Component {
    ENGINE_COMPONENT(Graphic, Component)
    static void Reflect(TypeBuilder<Graphic>& t);

    Color color = Color::white();
    bool raycastTarget = true;
    AssetRef material;  // shared by name; empty is the default UI material

    Color32 color32() const { return Color32::FromColor(color); }
    void SetColor32(Color32 c) { color = c.ToColor(); }
    UiMaterial* GetMaterial() const;

    // Applied by selectables and toggles on top of the colour.
    Color canvasTint = Color::white();
    float canvasAlpha = 1.f;
    // The colour on screen: colour x tint, alpha also x canvas alpha x canvas groups.
    Color displayedColor() const;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Whether a hit at the screen point is accepted: the filters of this object and its parents
    // (canvas groups included) must all allow it. The rectangle is checked by the caller.
    virtual bool Raycast(glm::vec2 screenPoint, const CameraProjection* eventCamera) const;

    void Awake() override;
};

}  // namespace engine::ui
