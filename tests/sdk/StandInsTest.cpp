#include <gtest/gtest.h>

#include "platform/engine/MainThread.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/Settings.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/FullScreenVideo.h"
#include "platform/sdk/GameServices.h"
#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/sdk/SocialNetwork.h"
#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class StandIns_ : public sdktest::SdkTest {};

TEST_F(StandIns_, ResetDropsDeliveriesQueuedBeforeIt) {
    auto& ads = AdMediation::Instance();
    int announced = 0;
    ads.Init("1a2b3c4d", {AdUnit::RewardedVideo});
    ads.Reset();
    // The listener is added after Reset, so an announcement left over from the Init above would
    // find it and raise the count.
    ads.onRewardedVideoAvailabilityChanged.Add(this, [&](bool) { ++announced; });
    Frame(2);
    EXPECT_EQ(announced, 0);
}

TEST_F(StandIns_, PollsRunBeforeTheMainThreadQueueSoAnEndArrivesInThatFrameAfterEarlierEvents) {
    auto& ads = AdMediation::Instance();
    std::vector<std::string> seen;
    ads.onRewardedVideoAdOpened.Add(this, [&] { seen.push_back("opened"); });
    ads.onRewardedVideoAdClosed.Add(this, [&] { seen.push_back("closed"); });
    ads.Init("1a2b3c4d", {AdUnit::RewardedVideo});
    ads.ScriptCardSeconds(0, 0);
    Frame();
    ads.ShowRewardedVideo("Free_Energy");
    EXPECT_TRUE(seen.empty());
    Frame();  // the poll ends the zero-length card before the queue delivers "opened"
    EXPECT_FALSE(ads.CurrentCard().showing);
    // The card has ended before "opened" is delivered, yet listeners hear "opened" first, because
    // "closed" joins the same queue behind it.
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(StandIns_, TheShippedSettingsGiveAPlayerWorkingDefaults) {
    // The checks below rest on values from this file, so the test stops here if it can't be
    // loaded.
    ASSERT_TRUE(engine::Settings::LoadFile(engine::Paths::ContentDir() + "/settings.json"));
    auto& ads = AdMediation::Instance();
    ads.Init(engine::Settings::GetString(SdkSettings::kAdAppKey),
             {AdUnit::RewardedVideo, AdUnit::Interstitial});
    auto& social = SocialNetwork::Instance();
    social.Init(SocialInitOptions::FromSettings(), nullptr, nullptr);
    auto& gs = GameServices::Instance();
    gs.Activate();
    bool signedIn = false;
    gs.Authenticate([&](bool ok) { signedIn = ok; });
    FullScreenVideo::Instance().Play("V2Intro.mp4", VideoControlMode::Hidden);
    // The wait is read from the same settings, so a longer sign-in delay there lengthens this step
    // with it.
    Frame(engine::Settings::GetInt(SdkSettings::kGameServicesSignInFrames));
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_TRUE(signedIn);
    EXPECT_TRUE(FullScreenVideo::Instance().IsPlaying());
    EXPECT_FALSE(engine::Settings::GetString(SdkSettings::kWebGameHost).empty());
    EXPECT_FALSE(
        engine::Settings::Has(SdkSettings::kSocialClientToken));  // a secret: never shipped in content
    EXPECT_FALSE(logs().ContainsSubstring(engine::Settings::GetString(SdkSettings::kAdAppKey)));
}

TEST(SdkEvent, ListenersMayRemoveThemselvesDuringARaise) {
    SdkEvent<int> ev;
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    ev.Add(&ownerA, [&](int v) {
        a += v;
        ev.Remove(&ownerA);
    });
    ev.Add(&ownerB, [&](int v) { b += v; });
    // Both listeners run in this raise, giving a = 2 and b = 2, although the first removes itself
    // on the way. The next raise reaches only the second, giving b = 2 + 3 = 5. If the removal
    // made the loop skip a listener, b would end at 3.
    ev.Raise(2);
    ev.Raise(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(ev.Count(), 1u);
}

}  // namespace
