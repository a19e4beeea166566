// GameSocialAdapter: the game-services facade every screen calls: sign-in, leaderboards and
// achievements. Operations that need a signed-in player do nothing otherwise; nothing is queued.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dt {

class GameSocialAdapter : public engine::Component {
    ENGINE_COMPONENT(GameSocialAdapter, engine::Component)

    // Registered instance, else the first in the loaded scenes (kept across scene loads), else a
    // new persistent object "GameSocialAdapter" carrying the component.
    static GameSocialAdapter* Instance();

    bool Authenicated() const;
    // Logs "GPGSAdapter Login Called" and hands on to GPGSAdapter::Login; returns at once.
    void Login(bool mathodCallback, bool methodCalled);
    void Logout();
    void ShowLeaderboardsUI();  // opens the view, then raises "MH BT Leaderboard"
    void ShowLeaderboardUI(const std::string& leaderboardId_);
    void SetDefaultLeaderboardForUI(const std::string& leaderboardId_);
    void SubmitLeaderboardScore(const std::string& leaderboardId_, int64_t score_);
    void ShowAchievementsUI();  // raises "MH BT Achievements", then opens the view
    void UnlockAchievement(const std::string& achievementId_);

    void Awake() override;
    void OnDestroy() override;

    static inline engine::Ref<GameSocialAdapter> sInstance;
};

}  // namespace dt
