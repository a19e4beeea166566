// Alphaeffect: fades the canvas group on its own object in when enabled and out after Back(), at
// 4 alpha per second of game time; the frame in which the fade-out reaches 0 deactivates the object.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class Alphaeffect : public engine::Component {
    ENGINE_COMPONENT(Alphaeffect, engine::Component)
    static void Reflect(engine::TypeBuilder<Alphaeffect>& t);

    float alphacount = 0.f;  // kept as data
    bool called = false;

    void Back();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static constexpr float kFadePerSecond = 4.f;
};

}  // namespace dt
