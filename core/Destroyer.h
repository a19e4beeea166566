// Destroyer: destroys its own object `_DestroyTime` seconds of game time after it starts.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class Destroyer : public engine::Component {
    ENGINE_COMPONENT(Destroyer, engine::Component)
    static void Reflect(engine::TypeBuilder<Destroyer>& t);

    float _DestroyTime = 0.f;

    void Start() override;
    void DestroyObject();
};

}  // namespace dt
