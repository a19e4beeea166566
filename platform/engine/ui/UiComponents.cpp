/*
 * Makes the UI component types known to the component registry and starts the event system.
 * InstallUi does both steps, while RegisterUiComponents can be called alone when only the types
 * are needed.
 */
#include "platform/engine/ui/UiComponents.h"

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/EventTrigger.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace engine::ui {

void RegisterUiComponents() {
    // The content loader finds types by their registered names, so a new UI component needs a line
    // here as well as its header above. Graphic stands before Text, and Selectable before Toggle
    // and Slider, which derive from them.
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasGroup>();
    ComponentRegistry::Register<CanvasScaler>();
    ComponentRegistry::Register<Graphic>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Selectable>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Toggle>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<ScrollRect>();
    ComponentRegistry::Register<LayoutGroup>();
    ComponentRegistry::Register<HorizontalLayoutGroup>();
    ComponentRegistry::Register<VerticalLayoutGroup>();
    ComponentRegistry::Register<EventSystem>();
    ComponentRegistry::Register<EventTrigger>();
    ComponentRegistry::Register<PolygonCollider2D>();
}

void InstallUi() {
    // The types are registered before the event system's frame hook is installed.
    RegisterUiComponents();
    EventSystem::Install();
}

}  // namespace engine::ui
