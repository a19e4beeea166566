// GameSocialAdapter: the game-services facade every screen calls: sign-in, leaderboards and
// achievements. Operations that need a signed-in player do nothing otherwise; nothing is queued.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class GameSocialAdapter
    : public engine::Component,
      public engine::SceneSingleton<GameSocialAdapter, engine::singleton::kFirstKeptOrMade> {
    ENGINE_COMPONENT(GameSocialAdapter, engine::Component)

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
};

}  // namespace dt
