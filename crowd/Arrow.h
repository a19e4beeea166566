// Arrow: the melee tap icon below an NPC; ThrowableIcon: the throw tap icon. In their first frame
// they move over the owner's HeadJ bone (keeping their height); a tap calls the owner. The owner
// decides when they show.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class Human;

class Arrow : public engine::Component {
    ENGINE_COMPONENT(Arrow, engine::Component)
    static void Reflect(engine::TypeBuilder<Arrow>& t);
    void Update() override;
    void OnMouseUpAsButton();

protected:
    bool mOnlyOnce = true;
};

class ThrowableIcon : public Arrow {
    ENGINE_COMPONENT(ThrowableIcon, Arrow)
    static void Reflect(engine::TypeBuilder<ThrowableIcon>& t);
    void OnMouseUpAsButton();
};

// Moves `icon_` over the owner's HeadJ bone, keeping its height.
void PlaceOverHead(engine::Component* icon_);

}  // namespace dt
