/*
 * Places tap icons over an NPC's head bone and turns a tap into an attack call on the Human above
 * them. Both icons share the one-time placement in Arrow::Update but bind their own tap handler.
 */
#include "crowd/Arrow.h"

#include "crowd/Human.h"
#include "platform/engine/GameObject.h"

namespace dt {

void Arrow::Reflect(engine::TypeBuilder<Arrow>& t) {
    t.Message("OnMouseUpAsButton", &Arrow::OnMouseUpAsButton);
}

void ThrowableIcon::Reflect(engine::TypeBuilder<ThrowableIcon>& t) {
    t.Message("OnMouseUpAsButton", &ThrowableIcon::OnMouseUpAsButton);
}

void PlaceOverHead(engine::Component* icon_) {
    auto* owner = icon_->gameObject()->GetComponentInParent<Human>(true);
    engine::GameObject* head = owner ? owner->HeadJ() : nullptr;
    if (!head) return;
    glm::vec3 p = icon_->transform()->position();
    glm::vec3 h = head->transform()->position();
    // Only x and z follow the bone: with the head at (2, 1.7, 5) and the icon at height 0.1, the
    // icon goes to (2, 0.1, 5).
    icon_->transform()->SetPosition({h.x, p.y, h.z});
}

void Arrow::Update() {
    // The flag drops before the placement, so a missing owner or head is not tried again.
    if (!mOnlyOnce) return;
    mOnlyOnce = false;
    PlaceOverHead(this);
}

void Arrow::OnMouseUpAsButton() {
    if (auto* owner = gameObject()->GetComponentInParent<Human>(true)) owner->ReceivedMeleeAttack();
}

void ThrowableIcon::OnMouseUpAsButton() {
    if (auto* owner = gameObject()->GetComponentInParent<Human>(true))
        owner->ReceivedThrowableAttack(true, ThrowableType::Banana, 0, nullptr);
}

}  // namespace dt
