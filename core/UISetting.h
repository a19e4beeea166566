// UISetting: the settings screen, one of the framework's template screens (an AnimatedScreen).
// Back key: the main home screen. Its button calls OnMainMenuClick by name.
#pragma once

#include "core/lumaro/AnimatedScreen.h"

namespace dt {

class UISetting : public AnimatedScreen {
    ENGINE_COMPONENT(UISetting, AnimatedScreen)
    static void Reflect(engine::TypeBuilder<UISetting>& t);

    void OnMainMenuClick();
    const StateInfo* BackState() override;
};

}  // namespace dt
