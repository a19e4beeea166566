// UIMissionResult: the least result screen of a mission (the "MissionWin" and "MissionLose" states'
// templates "UIMissionWin" and "UIMissionLose"): a title and one button back to the main menu
// through the loading screen. Back key: the same as the button.
#pragma once

#include "core/lumaro/AnimatedScreen.h"

namespace dt {

class UIMissionResult : public AnimatedScreen {
    ENGINE_COMPONENT(UIMissionResult, AnimatedScreen)
    static void Reflect(engine::TypeBuilder<UIMissionResult>& t);

    void OnMenuClick();
    const StateInfo* BackState() override;

private:
    bool mLeaving = false;
};

}  // namespace dt
