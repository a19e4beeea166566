// UIDemoHUD: the demo HUD template's component type, the main menu under the name its template
// ("UIDemoHUD") and the Credits state give it. Same buttons, same messages; no code of its own.
#pragma once

#include "core/UIMainMenu.h"

namespace dt {

class UIDemoHUD : public UIMainMenu {
    ENGINE_COMPONENT(UIDemoHUD, UIMainMenu)
};

}  // namespace dt
