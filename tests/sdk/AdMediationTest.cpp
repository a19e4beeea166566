#include "platform/sdk/AdMediation.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/io/Settings.h"

#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class AdMediation_ : public sdktest::SdkTest {
protected:
    AdMediation& ads = AdMediation::Instance();
    std::vector<std::string> events;
    std::vector<AdError> errors;
    std::vector<AdPlacementInfo> rewards;

    // Both formats write to one events list, so a test can compare the order across them;
    // interstitial entries carry the "i." prefix to tell them apart. Errors of both formats share
    // one list too. Tests that call ads.Reset() register the listeners again through this method.
    void Listen() {
        ads.onRewardedVideoAdOpened.Add(this, [this] { events.push_back("opened"); });
        ads.onRewardedVideoAdClosed.Add(this, [this] { events.push_back("closed"); });
        ads.onRewardedVideoAvailabilityChanged.Add(
            this, [this](bool v) { events.push_back(v ? "available" : "unavailable"); });
        ads.onRewardedVideoAdStarted.Add(this, [this] { events.push_back("started"); });
        ads.onRewardedVideoAdEnded.Add(this, [this] { events.push_back("ended"); });
        ads.onRewardedVideoAdRewarded.Add(this, [this](const AdPlacementInfo& p) {
            events.push_back("rewarded");
            rewards.push_back(p);
        });
        ads.onRewardedVideoAdShowFailed.Add(this, [this](const AdError& e) {
            events.push_back("showFailed");
            errors.push_back(e);
        });
        ads.onInterstitialAdReady.Add(this, [this] { events.push_back("i.ready"); });
        ads.onInterstitialAdLoadFailed.Add(this, [this](const AdError& e) {
            events.push_back("i.loadFailed");
            errors.push_back(e);
        });
        ads.onInterstitialAdShowSucceeded.Add(this, [this] { events.push_back("i.showSucceeded"); });
        ads.onInterstitialAdShowFailed.Add(this, [this](const AdError& e) {
            events.push_back("i.showFailed");
            errors.push_back(e);
        });
        ads.onInterstitialAdClicked.Add(this, [this] { events.push_back("i.clicked"); });
        ads.onInterstitialAdOpened.Add(this, [this] { events.push_back("i.opened"); });
        ads.onInterstitialAdClosed.Add(this, [this] { events.push_back("i.closed"); });
    }

    // The frame delivers the first availability announcement, and clearing the list afterwards
    // lets a test compare events from its own actions alone. Without that frame, "available" would
    // turn up in the middle of the test.
    void InitBoth() {
        Listen();
        ads.Init("1a2b3c4d", {AdUnit::RewardedVideo, AdUnit::Interstitial});
        Frame();
        events.clear();
    }
};

TEST_F(AdMediation_, InitAnnouncesAvailabilityOnALaterFrameNeverInsideTheCall) {
    Listen();
    ads.SetUserId("device-123");
    ads.SetClientSideCallbacks(true);
    ads.Init("1a2b3c4d", {AdUnit::RewardedVideo, AdUnit::Interstitial});
    EXPECT_TRUE(ads.IsInitialised());
    EXPECT_TRUE(events.empty());
    // The getter follows the announcement: it stays false until the frame that delivers
    // "available".
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"available"});
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_TRUE(ads.InitialisedWithKey("1a2b3c4d"));
    EXPECT_EQ(ads.Calls().Methods(),
              (std::vector<std::string>{"SetUserId", "SetClientSideCallbacks", "Init"}));
    // The call record holds the word "set" in place of the user id and the app key, and the log
    // must not contain either value.
    EXPECT_TRUE(ads.Calls().Has("SetUserId", {"set"}));
    EXPECT_TRUE(ads.Calls().Has("Init", {"set", "rewardedvideo+interstitial"}));
    EXPECT_FALSE(logs().ContainsSubstring("1a2b3c4d"));
    EXPECT_FALSE(logs().ContainsSubstring("device-123"));
}

TEST_F(AdMediation_, MissingOrMalformedAppKeyLeavesTheSdkUninitialised) {
    struct Case {
        std::string key;
        const char* logged;
    };
    // Each malformed key departs from the accepted one in a single way: upper case letters, seven
    // characters instead of eight, or the letter g.
    for (const Case& c : {Case{"", "missing"}, Case{"1A2B3C4D", "malformed"}, Case{"1a2b3c4", "malformed"},
                          Case{"1a2b3c4g", "malformed"}}) {
        SCOPED_TRACE(c.key);
        ads.Reset();
        logs().Clear();
        Listen();
        ads.Init(c.key, {AdUnit::RewardedVideo});
        Frame();
        EXPECT_FALSE(ads.IsInitialised());
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(logs().ContainsSubstring(std::string("app key ") + c.logged));
        // An empty string is found in any text, so this check would mean nothing for the empty
        // key.
        if (!c.key.empty()) {
            EXPECT_FALSE(logs().ContainsSubstring(c.key));
        }
        // A show without initialisation is still answered, through the failure listener on the
        // next frame, so a waiting caller is not left hanging.
        ads.ShowRewardedVideo("Free_Energy");
        Frame();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, AdMediation::kErrorNotInitialised);
        errors.clear();
        events.clear();
    }
}

TEST_F(AdMediation_, RewardedShowPlaysTheCardAndPaysWhenItsTimeIsUp) {
    InitBoth();
    ads.ShowRewardedVideo("Free_Energy");
    // The card is already up inside the call, while "opened" and "started" wait for the frame.
    EXPECT_TRUE(events.empty());
    AdCard card = ads.CurrentCard();
    EXPECT_TRUE(card.showing);
    EXPECT_EQ(card.format, AdFormat::RewardedVideo);
    EXPECT_EQ(card.text, "Rewarded video");
    EXPECT_DOUBLE_EQ(card.remainingSeconds, 5.0);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "started"}));
    AdvanceSeconds(4.5);
    // Frames alone do not use up card time: after 4.5 of 5 seconds, three frames still leave 0.5.
    Frame(3);
    EXPECT_DOUBLE_EQ(ads.CurrentCard().remainingSeconds, 0.5);
    EXPECT_TRUE(rewards.empty());
    AdvanceSeconds(0.5);
    Frame();  // the poll finds the card over; its events follow in that frame's main-thread queue
    EXPECT_FALSE(ads.CurrentCard().showing);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "started", "ended", "rewarded", "closed"}));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].placementName, "Free_Energy");
    EXPECT_EQ(rewards[0].rewardAmount, 1);
}

TEST_F(AdMediation_, ScriptedShowFailuresReachTheirListenersAndPayNothing) {
    struct Case {
        const char* name;
        std::function<void(AdMediation&)> script;
        int code;
    };
    // Three separate causes of failure, each with its own code: a scripted outcome, a placement
    // that reached its cap, and no video to show.
    std::vector<Case> cases = {
        {"scripted",
         [](AdMediation& a) {
             a.ScriptNextRewardedShow(AdShowOutcome::Failed, {42, "boom"});
         },
         42},
        {"capped", [](AdMediation& a) { a.ScriptPlacementCapped("Bonus_Gift", true); },
         AdMediation::kErrorCapped},
        {"no fill", [](AdMediation& a) { a.ScriptRewardedAvailability(false); }, AdMediation::kErrorNoFill},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a reset keeps the script of one case from deciding the result of the next.
        ads.Reset();
        events.clear();
        errors.clear();
        InitBoth();
        c.script(ads);
        // A scripted availability change takes effect only on a frame, so the no fill case needs
        // this one before the show.
        Frame();
        ads.ShowRewardedVideo("Bonus_Gift");
        EXPECT_TRUE(errors.empty());
        Frame();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, c.code);
        EXPECT_FALSE(ads.CurrentCard().showing);
        // Ten seconds is longer than the five second card, so a reward that was still pending
        // would show up here.
        AdvanceSeconds(10);
        Frame(2);
        EXPECT_TRUE(rewards.empty());
    }
    // The lists are cleared at the top of the loop, so the error of the last case, no fill, is
    // still held here.
    EXPECT_EQ(errors[0].description, "No rewarded video available");
}

TEST_F(AdMediation_, AvailabilityChangesAreAnnouncedOnceOnALaterFrame) {
    InitBoth();
    ads.ScriptRewardedAvailability(false);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    Frame();
    // Scripting the value that already holds adds no event: three calls give two announcements.
    ads.ScriptRewardedAvailability(false);
    Frame();
    ads.ScriptRewardedAvailability(true);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"unavailable", "available"}));
}

TEST_F(AdMediation_, AVideoClosedEarlyPaysNothing) {
    InitBoth();
    // The scripted early close needs no clock time; three frames are enough. It skips "ended" as
    // well as "rewarded".
    ads.ScriptNextRewardedShow(AdShowOutcome::ClosedEarly);
    ads.ShowRewardedVideo("Free_Energy");
    Frame(3);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "started", "closed"}));

    events.clear();
    ads.ShowRewardedVideo("Free_Energy");  // the player closes the card
    Frame();
    ads.CloseCard();
    // Going past the full card length shows that closing the card also cancelled its reward,
    // rather than just hiding it.
    AdvanceSeconds(10);
    Frame(3);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "started", "closed"}));
    EXPECT_TRUE(rewards.empty());
}

TEST_F(AdMediation_, ASecondShowWhileTheCardIsUpFails) {
    InitBoth();
    ads.ShowRewardedVideo("Free_Energy");
    // Both formats share one card. No interstitial was loaded either, yet the code is show in
    // progress, so that reason takes precedence over no fill.
    ads.ShowInterstitial("");
    ads.ShowRewardedVideo("Bonus_Gift");
    Frame();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, AdMediation::kErrorShowInProgress);
    EXPECT_EQ(errors[1].code, AdMediation::kErrorShowInProgress);
    EXPECT_EQ(ads.CurrentCard().placement, "Free_Energy");
}

TEST_F(AdMediation_, InterstitialLoadShowAndClose) {
    InitBoth();
    ads.ShowInterstitial("");
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"i.showFailed"});
    EXPECT_EQ(errors.back().code, AdMediation::kErrorNoFill);

    events.clear();
    ads.LoadInterstitial();
    EXPECT_FALSE(ads.IsInterstitialReady());
    Frame();
    EXPECT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial("");
    // Showing uses up the loaded ad at once, so another show needs another load.
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_EQ(ads.CurrentCard().text, "Advertisement");
    Frame();
    ads.ClickCard();
    AdvanceSeconds(3);
    Frame(2);
    EXPECT_EQ(events,
              (std::vector<std::string>{"i.ready", "i.opened", "i.showSucceeded", "i.clicked", "i.closed"}));
    EXPECT_EQ(ads.Calls().Count("LoadInterstitial"), 1);
    // The first, refused show is counted as well, because calls are recorded whatever their
    // outcome.
    EXPECT_EQ(ads.Calls().Count("ShowInterstitial"), 2);
}

TEST_F(AdMediation_, ScriptedInterstitialFailuresReachTheirListeners) {
    InitBoth();
    // A script covers one load only, so the first load reports code 7 and the second becomes
    // ready.
    ads.ScriptNextInterstitialLoad(false, {7, "no fill"});
    ads.LoadInterstitial();
    Frame();
    ads.LoadInterstitial();  // the next load uses the default: ready
    Frame();
    // An interstitial is ready by now, so the failure comes from the script with code 9 and not
    // from a lack of fill.
    ads.ScriptNextInterstitialShow(AdShowOutcome::Failed, {9, "show error"});
    ads.ShowInterstitial("");
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"i.loadFailed", "i.ready", "i.showFailed"}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 7);
    EXPECT_EQ(errors[1].code, 9);
    EXPECT_FALSE(ads.CurrentCard().showing);
}

TEST_F(AdMediation_, CardLengthComesFromSettings) {
    engine::Settings::Set("ads.rewarded_card_seconds", "2");
    engine::Settings::Set("ads.rewarded_card_text", "Watch to earn");
    InitBoth();
    ads.ShowRewardedVideo("Free_Energy");
    EXPECT_EQ(ads.CurrentCard().text, "Watch to earn");
    // Two seconds end this card only because of the setting; the five second length seen without
    // it would still have time left.
    AdvanceSeconds(2);
    Frame(2);
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdMediation_, AvailabilitySettingOffMeansNoAds) {
    engine::Settings::Set("ads.available", "false");
    InitBoth();
    // InitBoth() has already run the frame that would otherwise make a video available, so false
    // here is the setting's doing.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
}

}  // namespace
