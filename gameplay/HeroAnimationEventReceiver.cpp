/*
 * Turns two of the four entry-clip messages into particle events on Locator, with this object as
 * their source. The other two are bound to empty bodies, so the clips can send them without
 * effect.
 */
#include "gameplay/HeroAnimationEventReceiver.h"

#include "gameplay/Locator.h"
#include "platform/engine/GameObject.h"

namespace dt {

void HeroAnimationEventReceiver::Reflect(engine::TypeBuilder<HeroAnimationEventReceiver>& t) {
    // These strings are what the clips call, so they must stay unchanged even if a method is
    // renamed.
    t.Message("EntryOneStarted", &HeroAnimationEventReceiver::EntryOneStarted);
    t.Message("EntryOneEnded", &HeroAnimationEventReceiver::EntryOneEnded);
    t.Message("EntryTwoStarted", &HeroAnimationEventReceiver::EntryTwoStarted);
    t.Message("EntryTwoEnded", &HeroAnimationEventReceiver::EntryTwoEnded);
}

void HeroAnimationEventReceiver::EntryOneEnded() {
    if (Locator::OnParticleEffectsEvent.IsEmpty()) return;
    Locator::OnParticleEffectsEvent.Raise(Location::DorvanLeg2, gameObject());
    Locator::OnParticleEffectsEvent.Raise(Location::DorvanLeg21, gameObject());
}

void HeroAnimationEventReceiver::EntryTwoStarted() {
    if (!Locator::OnParticleEffectsEvent.IsEmpty())
        Locator::OnParticleEffectsEvent.Raise(Location::DorvanLeg1, gameObject());
}

}  // namespace dt
