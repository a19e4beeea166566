#include "services/GameSocialAdapter.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/GameObject.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/GameServices.h"
#include "platform/sdk/StandIns.h"
#include "services/CommonAnalyticAdapter.h"
#include "services/EngineAnalyticAdapter.h"
#include "services/GPGSAdapter.h"
#include "services/GPGSMediator.h"
#include "services/GPGSNewIDs.h"
#include "tests/support/TestEnv.h"

using dt::GameSocialAdapter;
using dt::GPGSAdapter;
using engine::PlayerPrefs;
using engine::sdk::GameServices;
using engine::sdk::GameServicesView;

namespace {

class GameSocialAdapter_ : public dttest::DtTest {
protected:
    GameSocialAdapter_() {
        engine::sdk::StandIns::ResetAll();
        // Only the back end and the analytics components are made here. The facade is left out
        // because Instance() creates it on first use.
        auto* go = engine::GameObject::Create("Services");
        go->AddComponent<GPGSAdapter>();
        go->AddComponent<dt::CommonAnalyticAdapter>();
        go->AddComponent<dt::EngineAnalyticAdapter>();
        Frames(1);  // the back end's start activates the SDK
    }
    ~GameSocialAdapter_() override { engine::sdk::StandIns::ResetAll(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.f / 30.f);
    }
    // Signs in silently and waits five frames for the answer, then clears the calls and the log so
    // that a test counts only what it causes itself. A failed ASSERT leaves just this helper, and
    // the calling test still runs on.
    void SignIn() {
        GameSocialAdapter::Instance()->Login(false, false);
        Frames(5);
        ASSERT_TRUE(GameSocialAdapter::Instance()->Authenicated());
        sdk.Calls().Clear();
        logs().Clear();
    }
    static int Cancelled() { return PlayerPrefs::GetInt("PREF_GOOGLE_PLAYSERVICES_LOGIN_CANCEL"); }
    GameServices& sdk = GameServices::Instance();
};

TEST_F(GameSocialAdapter_, SignInWhileSignedInAnswersAtOnceWithoutANewFlow) {
    SignIn();
    GameSocialAdapter::Instance()->Login(false, false);
    EXPECT_TRUE(logs().Contains("GPGSAdapter Login Called"));
    EXPECT_TRUE(logs().Contains(" Authenicated True"));
    EXPECT_EQ(sdk.Calls().Count("Authenticate"), 0);
    // The extra frames give a wrongly started sign-in time to answer, so the missing log line
    // shows that none was started.
    Frames(5);
    EXPECT_FALSE(logs().ContainsPrefix("---- Authenticate:"));
}

TEST_F(GameSocialAdapter_, FailedSilentSignInCountsACancelOthersDoNot) {
    // The cases build on each other because the stored counter isn't reset between them. Two
    // silent failures take it from 0 to 1 and 2, and the failed sign-in from the board button
    // leaves it at 2.
    struct Case {
        bool callback, called;
        int cancelled;
        int achievementsAsked;  // the platform shows nothing while signed out, but is asked
    } cases[] = {{false, false, 1, 0}, {false, false, 2, 0}, {true, true, 2, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.callback << c.called);
        sdk.Calls().Clear();
        // Each pass scripts its own failure, and has to do so before the Login it is meant for.
        sdk.ScriptNextAuthenticate(false);
        logs().Clear();
        GameSocialAdapter::Instance()->Login(c.callback, c.called);
        EXPECT_TRUE(logs().Contains(" Authenicated False"));  // at once, before the answer
        Frames(5);
        EXPECT_TRUE(logs().Contains("---- Authenticate: False"));
        PlayerPrefs::Close();  // the counter was flushed with the write
        EXPECT_EQ(Cancelled(), c.cancelled);
        EXPECT_EQ(sdk.Calls().Count("ShowAchievementsUI"), c.achievementsAsked);
        EXPECT_EQ(sdk.Calls().Count("ShowLeaderboardUI"), 0);  // no board without a sign-in
    }
}

TEST_F(GameSocialAdapter_, BoardButtonSignInOpensTheExperienceBoardThenAchievements) {
    GameSocialAdapter::Instance()->Login(true, true);
    Frames(5);
    EXPECT_EQ(Cancelled(), 0);
    // The leaderboard is opened first and the achievements after it, so the leaderboard shows only
    // in the recorded calls, while the open view is already the achievements.
    EXPECT_TRUE(sdk.Calls().Has("ShowLeaderboardUI", {dt::GPGSNewIDs::leaderboard_globalboard_dt3d()}));
    EXPECT_EQ(sdk.OpenView(), GameServicesView::Achievements);
    EXPECT_NE(engine::GameObject::Find("GPGSMediator"), nullptr);
}

TEST_F(GameSocialAdapter_, SignedOutOperationsReportNothing) {
    GameSocialAdapter* social = GameSocialAdapter::Instance();
    const std::string id = dt::GPGSNewIDs::achievement_fling();
    social->UnlockAchievement(id);
    social->SubmitLeaderboardScore(dt::GPGSNewIDs::leaderboard_minigame_dt3d(), 900);
    social->ShowLeaderboardsUI();
    social->ShowAchievementsUI();
    Frames(2);
    // The log line shows that the call did arrive. It goes no further, since no progress or score
    // is reported to the SDK.
    EXPECT_TRUE(logs().Contains("UnlockAchievement" + id));
    EXPECT_EQ(sdk.Calls().Count("ReportProgress"), 0);
    EXPECT_EQ(sdk.Calls().Count("ReportScore"), 0);
    EXPECT_EQ(sdk.OpenView(), GameServicesView::None);
    // The button events are tied to being signed in, so a press that opens nothing isn't counted.
    EXPECT_EQ(engine::sdk::EngineAnalytics::Instance().Count("MH BT Leaderboard"), 0);
    EXPECT_EQ(engine::sdk::EngineAnalytics::Instance().Count("MH BT Achievements"), 0);
}

TEST_F(GameSocialAdapter_, SignedInOperationsReportAndRaiseTheirEvents) {
    SignIn();
    GameSocialAdapter* social = GameSocialAdapter::Instance();
    social->UnlockAchievement(dt::GPGSNewIDs::achievement_fling());
    social->SubmitLeaderboardScore(dt::GPGSNewIDs::leaderboard_minigame_dt3d(), 900);
    social->ShowLeaderboardsUI();
    social->ShowAchievementsUI();
    Frames(2);
    // Unlocking is reported to the SDK as a progress of 100 percent.
    EXPECT_EQ(sdk.AchievementProgress(dt::GPGSNewIDs::achievement_fling()), 100.0);
    EXPECT_EQ(sdk.BestScore(dt::GPGSNewIDs::leaderboard_minigame_dt3d()), 900);
    EXPECT_TRUE(logs().Contains("---- Report Progress: True"));
    EXPECT_TRUE(logs().Contains("---- ReportScore: True"));
    EXPECT_EQ(engine::sdk::EngineAnalytics::Instance().Count("MH BT Leaderboard"), 1);
    EXPECT_EQ(engine::sdk::EngineAnalytics::Instance().Count("MH BT Achievements"), 1);
}

TEST_F(GameSocialAdapter_, InstanceCreatesOnePersistentFacade) {
    // Checked before the first Instance() call, because that call would create the facade and hide
    // whether it was there already.
    EXPECT_EQ(engine::FindObjectOfType<GameSocialAdapter>(), nullptr);
    GameSocialAdapter* social = GameSocialAdapter::Instance();
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->gameObject()->name, "GameSocialAdapter");
    EXPECT_EQ(social->gameObject()->scene(), world.PersistentScene());
    EXPECT_EQ(GameSocialAdapter::Instance(), social);
    // Repeated calls to Instance() must return the first facade and not add another.
    EXPECT_EQ(engine::FindObjectsOfType<GameSocialAdapter>().size(), 1u);
}

TEST(GPGSNewIDs, TwoLeaderboardsAndEightyAchievementsFromSettings) {
    const auto& names = dt::GPGSNewIDs::AllNames();
    ASSERT_EQ(names.size(), 82u);
    int achievements = 0;
    // rfind with position 0 can match only at the start of the name, and the comparison adds 1 or
    // 0. Of the 82 names 80 are achievements, which leaves two for the leaderboards.
    for (auto n : names) achievements += n.rfind("achievement_", 0) == 0;
    EXPECT_EQ(achievements, 80);
    // The set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

}  // namespace
