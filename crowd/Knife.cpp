/*
 * Turns a trigger contact into a single stab: the two NPCs are found by searching upwards from the
 * touching objects.
 */
#include "crowd/Knife.h"

#include "crowd/CrowdAI.h"
#include "crowd/State.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace dt {

void Knife::Reflect(engine::TypeBuilder<Knife>& t) {
    t.Message("OnTriggerEnter", &Knife::OnTriggerEnter);
}

void Knife::OnTriggerEnter(engine::Collider* other_) {
    if (mOnce || !other_) return;
    auto* victim = other_->gameObject()->GetComponentInParent<CrowdAI>(true);
    auto* attacker = gameObject()->GetComponentInParent<CrowdAI>(true);
    State* current = attacker ? attacker->CurrentAIState() : nullptr;
    if (!victim || victim == attacker || !current || current->name() != "KnifeAttack") return;
    // Set only once every check has passed, so a rejected contact does not use up the knife.
    mOnce = true;
    victim->ReceivedKnifeAttack(false, 0);
    current->OnCompleted();
}

}  // namespace dt
