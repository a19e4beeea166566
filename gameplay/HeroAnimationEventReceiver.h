// HeroAnimationEventReceiver: beside the hero's animator on the rig; the two entry clips call its
// methods by name at their start and end, and it raises the entry's leg effects.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class HeroAnimationEventReceiver : public engine::Component {
    ENGINE_COMPONENT(HeroAnimationEventReceiver, engine::Component)
    static void Reflect(engine::TypeBuilder<HeroAnimationEventReceiver>& t);

    void EntryOneStarted() {}
    void EntryOneEnded();
    void EntryTwoStarted();
    void EntryTwoEnded() {}
};

}  // namespace dt
