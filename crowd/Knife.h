// Knife: an NPC's knife prop with a trigger collider. It stabs once in its life: another NPC it
// touches while its owner is in the state named "KnifeAttack" takes the stab, and that state ends.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace engine {
class Collider;
}

namespace dt {

class Knife : public engine::Component {
    ENGINE_COMPONENT(Knife, engine::Component)
    static void Reflect(engine::TypeBuilder<Knife>& t);
    void OnTriggerEnter(engine::Collider* other_);
    bool HasStabbed() const { return mOnce; }

private:
    bool mOnce = false;
};

}  // namespace dt
