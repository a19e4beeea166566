#include <gtest/gtest.h>

#include "platform/engine/MainThread.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/SdkEvent.h"
#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class StandIns_ : public sdktest::SdkTest {};

TEST_F(StandIns_, ResetDropsDeliveriesQueuedBeforeIt) {
    auto& ads = AdMediation::Instance();
    int announced = 0;
    ads.Init("1a2b3c4d", {AdUnit::RewardedVideo});
    ads.Reset();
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
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "closed"}));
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
    ev.Raise(2);
    ev.Raise(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(ev.Count(), 1u);
}

}  // namespace
