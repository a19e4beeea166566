// Creator: the body creator on an NPC's controller object. At creation it drops the editor's
// placeholder, clones the body template of the NPC's gender below the controller and re-enables
// the navigation agent unless `isNavmesh` keeps it off.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace dt {

class Creator : public engine::Component {
    ENGINE_COMPONENT(Creator, engine::Component)
    static void Reflect(engine::TypeBuilder<Creator>& t);

    engine::TemplateRef _Male, _Female, _Cop, _SpecialEnemy1, _SpecialEnemy2;
    engine::Ref<engine::GameObject> _DummyCrowd;
    bool isNavmesh = false;

    // The body made at creation (null when none was).
    engine::GameObject* Body() const { return mBody.Get(); }

    void Awake() override;

private:
    engine::Ref<engine::GameObject> mBody;
};

}  // namespace dt
