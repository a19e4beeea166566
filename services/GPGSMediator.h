// GPGSMediator: opens the experience leaderboard for the sign-in flow of the board buttons.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dt {

class GPGSMediator : public engine::Component {
    ENGINE_COMPONENT(GPGSMediator, engine::Component)

    // Registered instance, else a scene search, else a new persistent object "GPGSMediator".
    static GPGSMediator* Instance();

    // GPGSAdapter::ShowLeaderboardUI with the experience leaderboard's identifier.
    void ShowLeaderBoard();

    void Awake() override;
    void OnDestroy() override;

    static inline engine::Ref<GPGSMediator> sInstance;
};

}  // namespace dt
