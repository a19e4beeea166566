// UIMissionResult: the least result screen of a mission (the "MissionWin" and "MissionLose" states'
// templates "UIMissionWin" and "UIMissionLose"): a title and one button back to the main menu
// through the loading screen. Back key: the same as the button.
#pragma once

#include "core/lumaro/AnimatedScreen.h"
#include "platform/engine/Event.h"

namespace dt {

class UIMissionResult : public AnimatedScreen {
    ENGINE_COMPONENT(UIMissionResult, AnimatedScreen)
    static void Reflect(engine::TypeBuilder<UIMissionResult>& t);

    // Raised once as the screen leaves the mission, before its exit starts: the mission gives back
    // what it borrowed from the persistent managers (the hero model) before its scenes unload.
    static inline engine::Event<> OnLeaveMission;

    void OnMenuClick();
    const StateInfo* BackState() override;

private:
    bool mLeaving = false;
};

}  // namespace dt
