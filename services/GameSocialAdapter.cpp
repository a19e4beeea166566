/*
 * Splits the calls between two targets: sign-in, sign-out, opening one board and the default board
 * go to the adapter, while the board list, scores and achievements go straight to the SDK after a
 * check of the signed-in state. That state is asked for afresh each time and never stored here.
 */
#include "services/GameSocialAdapter.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/sdk/GameServices.h"
#include "services/CommonAnalyticAdapter.h"
#include "services/GPGSAdapter.h"

namespace dt {
namespace {

engine::sdk::GameServices& Sdk() {
    return engine::sdk::GameServices::Instance();
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

void Analytics(const std::string& eventName) {
    // Without an analytics adapter the event is dropped and the caller carries on.
    if (CommonAnalyticAdapter* a = CommonAnalyticAdapter::Instance())
        a->LogEventWithParams(eventName, std::nullopt);
}

GPGSAdapter* Backend() {
    GPGSAdapter* b = GPGSAdapter::Instance();
    if (!b) engine::Log::Warning("GameSocialAdapter: no GPGSAdapter in the scenes");
    return b;
}

}  // namespace

void GameSocialAdapter::Awake() {
    ClaimInstance();
}

void GameSocialAdapter::OnDestroy() {
    ReleaseInstance();
}

// Asks the SDK directly when there is no adapter, so scores and achievements still work without
// one. It skips Backend() and thereby its warning, as a missing adapter is no obstacle here.
bool GameSocialAdapter::Authenicated() const {
    GPGSAdapter* b = GPGSAdapter::Instance();
    return b ? b->Authenicated() : Sdk().LocalUserAuthenticated();
}

void GameSocialAdapter::Login(bool mathodCallback, bool methodCalled) {
    engine::Log::Info("GPGSAdapter Login Called");
    if (GPGSAdapter* b = Backend()) b->Login(mathodCallback, methodCalled);
}

void GameSocialAdapter::Logout() {
    if (!Authenicated()) return;
    if (GPGSAdapter* b = Backend()) b->Logout();
}

void GameSocialAdapter::ShowLeaderboardsUI() {
    if (!Authenicated()) return;
    Sdk().ShowLeaderboardUI();
    Analytics("MH BT Leaderboard");
}

// Makes no signed-in check of its own: the request reaches the adapter even for a signed-out
// player.
void GameSocialAdapter::ShowLeaderboardUI(const std::string& leaderboardId_) {
    if (GPGSAdapter* b = Backend()) b->ShowLeaderboardUI(leaderboardId_);
}

void GameSocialAdapter::SetDefaultLeaderboardForUI(const std::string& leaderboardId_) {
    if (GPGSAdapter* b = Backend()) b->SetDefaultLeaderboardForUI(leaderboardId_);
}

void GameSocialAdapter::SubmitLeaderboardScore(const std::string& leaderboardId_, int64_t score_) {
    if (!Authenicated()) return;
    Sdk().ReportScore(score_, leaderboardId_,
                      [](bool ok) { engine::Log::Info(std::string("---- ReportScore: ") + BoolText(ok)); });
}

void GameSocialAdapter::ShowAchievementsUI() {
    if (!Authenicated()) return;
    Analytics("MH BT Achievements");
    Sdk().ShowAchievementsUI();
}

void GameSocialAdapter::UnlockAchievement(const std::string& achievementId_) {
    // Logged ahead of the signed-in check, so attempts by a signed-out player show in the log too.
    engine::Log::Info("UnlockAchievement" + achievementId_);
    if (!Authenicated()) return;
    Sdk().ReportProgress(achievementId_, 100.0, [](bool ok) {
        engine::Log::Info(std::string("---- Report Progress: ") + BoolText(ok));
    });
}

}  // namespace dt
