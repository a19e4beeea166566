// MissionQuickStart: starts its scene's mission without a briefing screen, once the game's state
// controller shows the HUD: the hero's briefing start, one frame, then Play and the briefing's end
// (what the briefing screen does). Without a state controller (a scene played by a test) it waits.
// `_MissionNumber` (when 0 or more) is the mission of the current chapter and slot the scene plays
// as, set when the scene loads: a test mission started from PLAY must not count as the tutorial,
// whose controls the tutorial steps would drive.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class MissionQuickStart : public engine::Component {
    ENGINE_COMPONENT(MissionQuickStart, engine::Component)
    static void Reflect(engine::TypeBuilder<MissionQuickStart>& t);

    int _MissionNumber = -1;

    void Awake() override;
    void Update() override;

private:
    int mStep = 0;  // 0: waiting, 1: briefing started, 2: playing
};

}  // namespace dt
