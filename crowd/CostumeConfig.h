// CostumeConfig: the NPC's gender and looks, on the NPC root. Only the gender is kept so far; the
// looks (bodies, clothes, accessories, colours) come with the crowd looks.
#pragma once

#include "gameplay/MissionNpc.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class CostumeConfig : public engine::Component {
    ENGINE_COMPONENT(CostumeConfig, engine::Component)
    static void Reflect(engine::TypeBuilder<CostumeConfig>& t) {
        t.Field("_Gender", &CostumeConfig::_Gender);
    }
    using Genders = NpcGender;
    Genders _Gender = Genders::Male;
    Genders Gender() const { return _Gender; }
};

}  // namespace dt
