// UmbrellaMenu: the weapon wheel. This slice holds its static choice notification, which the wheel,
// the pick-ups and the hero's throw raise and the hero hears to switch weapons.
#pragma once

#include "gameplay/WeaponTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Event.h"

namespace dt {

class UmbrellaMenu : public engine::Component {
    ENGINE_COMPONENT(UmbrellaMenu, engine::Component)
    // A weapon kind and its sub-type (a ThrowableType or UtilityType value, kNoWeaponSubType).
    static inline engine::Event<WeaponType, int> OnUmbrellaButtonClickedEvent;
};

}  // namespace dt
