/*
 * Shows an NPC's health as a bar scaled along x. Awake finds the NPC's config and Human, registers
 * with that Human and hides both renderers, after which Redraw does the work whenever the Human
 * calls it.
 */
#include "crowd/HealthBar.h"

#include <algorithm>

#include "crowd/AIConfig.h"
#include "crowd/Human.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/graphics/Renderer.h"

namespace dt {

void HealthBar::Awake() {
    mAttributeConfig = gameObject()->GetComponentInParent<AttributeConfig>(true);
    mHuman = gameObject()->GetComponentInParent<Human>(true);
    if (Human* human = mHuman.Get()) human->AttachHealthBar(this);
    if (transform()->childCount() == 0) {
        DT_LOG_ERROR("HealthBar '{}': the bar object is missing", name());
    } else {
        bar = transform()->GetChild(0);
        barr = bar->gameObject()->GetComponent<engine::Renderer>();
    }
    healthBar = gameObject()->GetComponent<engine::Renderer>();
    if (healthBar) healthBar->SetEnabled(false);
    if (barr) barr->SetEnabled(false);
}

void HealthBar::Redraw() {
    Human* human = mHuman.Get();
    AttributeConfig* config = mAttributeConfig.Get();
    if (!human || !config) return;
    float health = human->Health();
    // The latch makes this a single switch-on, so the bar stays visible even if the health climbs
    // back to full.
    if (health < config->Health() && !mOnce) {
        mOnce = true;
        if (healthBar) healthBar->SetEnabled(true);
        if (barr) barr->SetEnabled(true);
    }
    if (health == mTempHealth) return;
    float full = config->Health();
    // Health 30 of 120 draws 0.25. Health above the configured value draws a full bar instead of a
    // stretched one, and a configured value of 0 counts as empty, which avoids a division by zero.
    mHealth = full > 0 ? std::clamp(health / full, 0.f, 1.f) : 0.f;
    mTempHealth = health;
    if (engine::Transform* b = bar.Get()) {
        glm::vec3 s = b->localScale();
        b->SetLocalScale({mHealth, s.y, s.z});
    }
    if (mHealth <= 0) gameObject()->SetActive(false);
}

}  // namespace dt
