// HealthBar: the bar over an NPC (its first child is the bar). Hidden until the first damage,
// drawn at the health's share of the configured health, gone for good at 0. It has no Update of
// its own: the NPC's Human redraws it in its Update after the health changed (SetHealth).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace dt {

class AttributeConfig;
class Human;

class HealthBar : public engine::Component {
    ENGINE_COMPONENT(HealthBar, engine::Component)
    void Awake() override;
    // Takes the NPC's health now (the NPC calls it after a change, while the bar is running).
    void Redraw();
    float DrawnFraction() const { return mHealth; }

private:
    engine::Ref<AttributeConfig> mAttributeConfig;
    engine::Ref<Human> mHuman;
    float mTempHealth = 9.0202f;
    float mHealth = 1;
    engine::Ref<engine::Transform> bar;
    engine::Ref<engine::Renderer> healthBar, barr;
    bool mOnce = false;
};

}  // namespace dt
