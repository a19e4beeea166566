// Selectable: base of the controls (Button, Toggle, Slider). It is interactable when its own flag
// is on and every canvas group above allows interaction; its target graphic is tinted with the
// colour block of its state (normal, highlighted, pressed, selected, disabled).
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/Graphic.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  // kept as data: tints apply at once
    static void Reflect(RecordBuilder<ColorBlock>& b);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    ENGINE_COMPONENT(Selectable, Component)
    static void Reflect(TypeBuilder<Selectable>& t);

    enum class Transition { None, ColorTint, SpriteSwap, Animation };
    ENGINE_NESTED_ENUM(Transition, "None", "ColorTint", "SpriteSwap", "Animation")
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // defaults to a graphic on the same object

    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // Makes this the event system's selected object.
    void Select();
    // Applies the state's tint to the target graphic (the event system does it every frame).
    void UpdateVisualState();
    static std::vector<Selectable*> allSelectables();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    bool mPointerDown = false, mPointerInside = false, mHasSelection = false;
};

}  // namespace engine::ui
