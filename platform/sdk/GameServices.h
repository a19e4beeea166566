// GameServices: stand-in for the game-services SDK behind the engine's social interface: a local
// user that authenticates, leaderboards, achievements and their views. A real run signs in as the
// local player and keeps boards and achievements in game_services.json in the persistent data
// folder. Answers arrive on a later frame: a first sign-in after a few frames
// (setting gameservices.signin_frames), a sign-in while already signed in on the very next frame.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/StandIn.h"

namespace engine::sdk {

enum class GameServicesView { None, Leaderboards, Leaderboard, Achievements };

struct LeaderboardEntry {
    std::string boardId;
    int64_t bestScore = 0;
};

struct AchievementEntry {
    std::string achievementId;
    double progress = 0;  // 0..100
};

class GameServices : public StandIn {
public:
    using Done = std::function<void(bool success)>;

    static GameServices& Instance();

    // Makes this the engine's social platform; loads the local store.
    void Activate();
    bool IsActivated() const { return mActivated; }

    // The local user.
    bool LocalUserAuthenticated() const { return mAuthenticated; }
    std::string LocalUserName() const;  // empty while signed out
    std::string LocalUserId() const;    // empty while signed out
    void Authenticate(Done callback);
    void SignOut();

    void ReportScore(int64_t score, const std::string& boardId, Done callback);
    void ReportProgress(const std::string& achievementId, double progress, Done callback);
    void ShowLeaderboardUI();  // every board
    void ShowLeaderboardUI(const std::string& boardId);
    void SetDefaultLeaderboardForUI(const std::string& boardId);
    void ShowAchievementsUI();

    // The open view, for the window backend, and the player's close.
    GameServicesView OpenView() const { return mView; }
    std::string OpenViewBoard() const { return mViewBoard; }
    std::string DefaultBoard() const { return mDefaultBoard; }
    void CloseView();

    // The local store.
    std::vector<LeaderboardEntry> Leaderboards() const;
    std::vector<AchievementEntry> Achievements() const;
    int64_t BestScore(const std::string& boardId) const;  // 0 when none
    double AchievementProgress(const std::string& achievementId) const;
    static std::string StorePath();

    // Scripting: queued outcomes are used in order, then the defaults (success) apply.
    void ScriptNextAuthenticate(bool success);
    void ScriptNextReport(bool success);  // scores and achievement progress alike

    void Reset();

private:
    void Load();
    void Save() const;
    bool NextReport();

    bool mActivated = false;
    bool mAuthenticated = false;
    bool mAuthenticating = false;
    std::vector<Done> mWaiting;
    std::deque<bool> mAuthOutcomes;
    std::deque<bool> mReportOutcomes;
    std::map<std::string, int64_t> mBoards;
    std::map<std::string, double> mAchievements;
    GameServicesView mView = GameServicesView::None;
    std::string mViewBoard;
    std::string mDefaultBoard;
};

}  // namespace engine::sdk
