// GPGSMediator: opens the experience leaderboard for the sign-in flow of the board buttons.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class GPGSMediator : public engine::Component,
                     public engine::SceneSingleton<GPGSMediator, engine::singleton::kFirstKeptOrMade> {
    ENGINE_COMPONENT(GPGSMediator, engine::Component)

    // GPGSAdapter::ShowLeaderboardUI with the experience leaderboard's identifier.
    void ShowLeaderBoard();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dt
