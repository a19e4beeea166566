#include "platform/sdk/GameServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/io/Settings.h"
#include "platform/sdk/SdkSettings.h"
#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class GameServices_ : public sdktest::SdkTest {
protected:
    GameServices& gs = GameServices::Instance();
    std::vector<bool> answers;

    // Each callback appends its answer to the shared list, so the size shows how many requests
    // were answered and the contents show their results.
    GameServices::Done Keep() {
        return [this](bool ok) { answers.push_back(ok); };
    }
    // Activation comes first because a sign-in without it fails. The three frames are the length
    // of a first sign-in, and a null callback is accepted. A failed ASSERT leaves only this
    // helper, not the calling test.
    void SignIn() {
        gs.Activate();
        gs.Authenticate(nullptr);
        Frame(3);
        ASSERT_TRUE(gs.LocalUserAuthenticated());
    }
};

TEST_F(GameServices_, FirstSignInTakesItsFramesASecondWhileSignedInAnswersAtOnce) {
    gs.Activate();
    gs.Authenticate(Keep());
    EXPECT_TRUE(answers.empty());
    // Two frames are one short of the full flow; the answer comes with the third.
    Frame(2);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(gs.LocalUserAuthenticated());
    Frame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(gs.LocalUserAuthenticated());
    EXPECT_EQ(gs.LocalUserName(), "Player");

    gs.Authenticate(Keep());
    EXPECT_EQ(answers.size(), 1u);  // never inside the call
    Frame();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(gs.Calls().Count("Authenticate"), 2);
}

TEST_F(GameServices_, SignInsStartedDuringOneFlowShareItsAnswer) {
    gs.Activate();
    // One scripted refusal answers both callers, since the second joins the flow already running
    // instead of starting its own.
    gs.ScriptNextAuthenticate(false);
    gs.Authenticate(Keep());
    gs.Authenticate(Keep());
    Frame(3);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(gs.LocalUserAuthenticated());
    EXPECT_EQ(gs.LocalUserName(), "");
}

TEST_F(GameServices_, SignInBeforeActivationFails) {
    gs.Authenticate(Keep());
    Frame();
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(GameServices_, ReportsAreKeptInTheLocalFileAndSurviveARestart) {
    SignIn();
    // The best value wins whatever the order: 120 stays over 80, and 40 over 20. Progress is
    // capped, so 250 is stored as 100. Reports that improve nothing still answer true.
    gs.ReportScore(120, "board_xp", Keep());
    gs.ReportScore(80, "board_xp", Keep());
    gs.ReportProgress("achievement_fighter", 40, Keep());
    gs.ReportProgress("achievement_fighter", 20, Keep());
    gs.ReportProgress("achievement_loyal", 250, Keep());
    EXPECT_TRUE(answers.empty());
    Frame();
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_TRUE(std::filesystem::exists(GameServices::StorePath()));

    gs.Reset();  // a new run: the store is read back from the data folder
    // Activate() loads the saved values, and they can be read without signing in.
    gs.Activate();
    EXPECT_EQ(gs.BestScore("board_xp"), 120);
    EXPECT_DOUBLE_EQ(gs.AchievementProgress("achievement_fighter"), 40);
    EXPECT_DOUBLE_EQ(gs.AchievementProgress("achievement_loyal"), 100);
    EXPECT_EQ(gs.Leaderboards().size(), 1u);
}

TEST_F(GameServices_, ReportsFailWhileSignedOutOrWhenScriptedAndStoreNothing) {
    gs.Activate();
    gs.ReportScore(5, "board_xp", Keep());
    gs.ReportProgress("achievement_fighter", 100, Keep());
    // The frames inside SignIn() deliver the two answers for the signed-out reports. The later two
    // fail for other reasons, a script and an empty board name, which makes four in all.
    SignIn();
    gs.ScriptNextReport(false);
    gs.ReportScore(9, "board_xp", Keep());
    gs.ReportScore(3, "", Keep());
    Frame();
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false}));
    // A board without a stored score reads as 0.
    EXPECT_EQ(gs.BestScore("board_xp"), 0);
    EXPECT_TRUE(gs.Achievements().empty());
}

TEST_F(GameServices_, ViewsOpenOnlyForASignedInPlayer) {
    gs.Activate();
    gs.ShowAchievementsUI();
    EXPECT_EQ(gs.OpenView(), GameServicesView::None);
    SignIn();
    gs.ShowLeaderboardUI("board_xp");
    EXPECT_EQ(gs.OpenView(), GameServicesView::Leaderboard);
    EXPECT_EQ(gs.OpenViewBoard(), "board_xp");
    // Without a board name the call opens the list of boards instead of a single one.
    gs.ShowLeaderboardUI();
    EXPECT_EQ(gs.OpenView(), GameServicesView::Leaderboards);
    gs.CloseView();
    EXPECT_EQ(gs.OpenView(), GameServicesView::None);
    gs.ShowAchievementsUI();
    // Signing out also closes the view that is open.
    gs.SignOut();
    EXPECT_FALSE(gs.LocalUserAuthenticated());
    EXPECT_EQ(gs.OpenView(), GameServicesView::None);
    // The first call, refused while signed out, is counted too.
    EXPECT_EQ(gs.Calls().Count("ShowAchievementsUI"), 2);
}

TEST_F(GameServices_, ACorruptStoreIsMovedAsideAndTheRunStartsEmpty) {
    { std::ofstream(GameServices::StorePath()) << "{ not json"; }
    // The broken file has to be in place before activation, because that is when the store is
    // read.
    gs.Activate();
    EXPECT_TRUE(gs.Leaderboards().empty());
    EXPECT_TRUE(logs().ContainsSubstring("is not a JSON object, starting empty"));
    // The unreadable file is kept under another name, so starting empty does not destroy its
    // contents.
    EXPECT_TRUE(std::filesystem::exists(GameServices::StorePath() + ".corrupt"));
}

TEST_F(GameServices_, IdentifiersComeFromSettingsOrFallBackToTheirName) {
    // The setting key is "gameservices." followed by the name; a name without a setting is
    // returned as it is.
    engine::Settings::Set("gameservices.leaderboard_globalboard_dt3d", "CgkXP");
    EXPECT_EQ(SdkSettings::GameServicesId("leaderboard_globalboard_dt3d"), "CgkXP");
    EXPECT_EQ(SdkSettings::GameServicesId("achievement_loyal"), "achievement_loyal");
}

}  // namespace
