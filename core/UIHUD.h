// UIHUD: a HUD, one of the framework's template screens (an AnimatedScreen). Back key: nothing.
// Its pause button calls OnPauseClick by name.
#pragma once

#include "core/lumaro/AnimatedScreen.h"

namespace dt {

class UIHUD : public AnimatedScreen {
    ENGINE_COMPONENT(UIHUD, AnimatedScreen)
    static void Reflect(engine::TypeBuilder<UIHUD>& t);

    void OnPauseClick();
};

}  // namespace dt
