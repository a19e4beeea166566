// MissionQuickStart: starts its scene's mission without a briefing screen, once the game's state
// controller shows the HUD: the hero's briefing start, one frame, then Play and the briefing's end
// (what the briefing screen does). Without a state controller (a scene played by a test) it waits.
#pragma once

#include "platform/engine/Component.h"

namespace dt {

class MissionQuickStart : public engine::Component {
    ENGINE_COMPONENT(MissionQuickStart, engine::Component)

    void Update() override;

private:
    int mStep = 0;  // 0: waiting, 1: briefing started, 2: playing
};

}  // namespace dt
