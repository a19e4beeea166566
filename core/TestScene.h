// TestScene: a developer script that loads build scenes 1 to 4 additively and shows its HUD canvas.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace dt {

class TestScene : public engine::Component {
    ENGINE_COMPONENT(TestScene, engine::Component)
    static void Reflect(engine::TypeBuilder<TestScene>& t);

    engine::Ref<engine::GameObject> hudCanvas;

    void Start() override;
};

}  // namespace dt
