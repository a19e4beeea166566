/*
 * Wraps the platform's game services for sign-in, leaderboards and achievements. Awake claims the
 * single instance, Start activates the service, and Login asks for authentication, whose answer
 * arrives in a free function that continues with what the caller wanted. Most other calls check
 * the sign-in state first and do nothing when the player is signed out.
 */
#include "services/GPGSAdapter.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/sdk/GameServices.h"
#include "services/GPGSMediator.h"

namespace dt {
namespace {

engine::sdk::GameServices& Sdk() {
    return engine::sdk::GameServices::Instance();
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

// The answer may come after the adapter is gone, so it holds nothing of it.
void OnAuthenticated(bool success, bool methodCallback, bool methodCalled) {
    engine::Log::Info(std::string("---- Authenticate: ") + BoolText(success));
    // Counts a sign-in that left the player signed out, and only for a plain login: with either
    // flag set, the counter is untouched. A stored 2 becomes 3 and is flushed at once. The state
    // is asked of the service, not taken from the success argument.
    if (!Sdk().LocalUserAuthenticated() && !methodCallback && !methodCalled) {
        engine::PlayerPrefs::SetInt(GPGSAdapter::kLoginCancelPref,
                                    engine::PlayerPrefs::GetInt(GPGSAdapter::kLoginCancelPref) + 1);
        engine::PlayerPrefs::Save();
    }
    if (methodCallback) {
        if (GPGSMediator* mediator = GPGSMediator::Instance()) mediator->ShowLeaderBoard();
    }
    if (methodCalled) Sdk().ShowAchievementsUI();
}

}  // namespace

void GPGSAdapter::Awake() {
    ClaimInstance();
}

void GPGSAdapter::Start() {
    // A duplicate component can reach Start too, so only the one that holds the instance activates
    // the service.
    if (IsInstance()) Sdk().Activate();
}

void GPGSAdapter::OnDestroy() {
    ReleaseInstance();
}

bool GPGSAdapter::Authenicated() const {
    return Sdk().LocalUserAuthenticated();
}

void GPGSAdapter::Login(bool methodCallback, bool methodCalled) {
    if (!Sdk().LocalUserAuthenticated()) {
        // Captures the two flags by value and not the adapter, so the callback stays valid if the
        // component is destroyed before the answer.
        Sdk().Authenticate([methodCallback, methodCalled](bool success) {
            OnAuthenticated(success, methodCallback, methodCalled);
        });
    }
    // Shows the state just after the request, which may be before the answer; the final result is
    // in the "---- Authenticate" line.
    engine::Log::Info(std::string(" Authenicated ") + BoolText(Sdk().LocalUserAuthenticated()));
}

void GPGSAdapter::Logout() {
    if (Sdk().LocalUserAuthenticated()) Sdk().SignOut();
}

void GPGSAdapter::ShowLeaderboardUI(const std::string& leaderboardId_) {
    engine::Log::Info("ShowLeaderboardUI");
    if (Sdk().LocalUserAuthenticated()) Sdk().ShowLeaderboardUI(leaderboardId_);
}

void GPGSAdapter::SetDefaultLeaderboardForUI(const std::string& leaderboardId_) {
    engine::Log::Info("SetDefaultLeaderboardForUI");
    // Passed on without a sign-in check, unlike the calls that open a screen or report something.
    Sdk().SetDefaultLeaderboardForUI(leaderboardId_);
}

void GPGSAdapter::ShowLeaderboardsUI() {
    engine::Log::Info("ShowLeaderboardsUI");
    if (Sdk().LocalUserAuthenticated()) Sdk().ShowLeaderboardUI();
}

void GPGSAdapter::SubmitLeaderboardScore(const std::string& leaderboardId_, int64_t score_) {
    engine::Log::Info("SubmitLeaderboardScore");
    // A score submitted while signed out is dropped, not queued, so the caller must submit it
    // again after signing in.
    if (!Sdk().LocalUserAuthenticated()) return;
    Sdk().ReportScore(score_, leaderboardId_,
                      [](bool ok) { engine::Log::Info(std::string("---- ReportScore: ") + BoolText(ok)); });
}

void GPGSAdapter::ShowAchievementsUI() {
    if (Sdk().LocalUserAuthenticated()) Sdk().ShowAchievementsUI();
}

void GPGSAdapter::UnlockAchievement(const std::string& achievementId_) {
    engine::Log::Info("UnlockAchievement" + achievementId_);
    if (!Sdk().LocalUserAuthenticated()) return;
    // Reports the full 100.0 in one call, so there are no partial steps; the callback only logs
    // the outcome and a failure is not retried.
    Sdk().ReportProgress(achievementId_, 100.0, [](bool ok) {
        engine::Log::Info(std::string("---- Report Progress: ") + BoolText(ok));
    });
}

}  // namespace dt
