// CanvasGroup: alpha, interactable and blocks-raycasts for an element and everything below it. The
// effects multiply down the hierarchy until a group that ignores its parent groups.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ui/RaycastFilter.h"

namespace engine::ui {

class CanvasGroup : public Component, public ICanvasRaycastFilter {
    ENGINE_COMPONENT(CanvasGroup, Component)
    static void Reflect(TypeBuilder<CanvasGroup>& t);

    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const;
    void SetAlpha(float value);  // kept within 0..1; non-finite values are refused

    bool IsRaycastLocationValid(glm::vec2 screenPoint, const CameraProjection* eventCamera) override;

    // The combined effect of the enabled groups on an object and its parents.
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);
    static float EffectiveAlpha(const GameObject* go);

private:
    float mAlpha = 1.f;
};

}  // namespace engine::ui
