#include "services/adapters/AdsManager.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/app/SystemInfo.h"
#include "platform/engine/io/Settings.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/PhoneUi.h"
#include "platform/sdk/StandIns.h"
#include "services/adapters/IronSourceVideoAdsWrapper.h"
#include "services/adapters/ShowToast.h"
#include "services/adapters/StaticGameData.h"
#include "tests/support/TestEnv.h"

using dt::AdsManager;
using dt::AdsPriority;
using dt::StaticGameData;
using engine::sdk::AdMediation;

namespace {

TEST(AdsManager, OsTextParse) {
    struct Case {
        const char* os;
        // In these cases the result has as many parts as the dotted text, and whatever follows an
        // unreadable part stays 0. So "4.99999999999.2" gives {4, 0, 0} and not {4, 0, 2}, and a
        // text without any number gives {0}.
        std::vector<int> version;
    } cases[] = {
        {"Android OS 9 / API-28 (PKQ1/V10)", {9}},
        {"Android OS 10", {10}},  // no build part: the last digit stays
        {"Android OS 8.1.0 / API-27 (OPM1.171019.011/V9)", {8, 1, 0}},
        {"Android OS 7..1", {7, 0, 0}},                  // an empty part ends the parse
        {"Android OS 99999999999 / API-30 (X/Y)", {0}},  // an overflowing run is not read
        {"Android OS 4.99999999999.2", {4, 0, 0}},
        {"", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(AdsManager::ParseOsVersion(c.os), c.version);
    }
}

class AdsManager_ : public dttest::DtTest {
protected:
    AdsManager_() {
        engine::sdk::StandIns::ResetAll();
        engine::Settings::Set("ads.app_key", "0000000a");
        engine::Settings::Set("device.memory_mb", "2048");
        engine::Settings::Set("device.os", "Android OS 9 / API-28 (PKQ1/V10)");
    }
    ~AdsManager_() override { engine::sdk::StandIns::ResetAll(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.f / 30.f);
    }
    // The start-up objects: the table, the manager and the toast.
    AdsManager* StartUp() {
        // The table holder and the toast are added before the manager, which waits for a table.
        // The four frames give it time to find the table and start the network, so tests can check
        // the outcome straight away.
        auto* go = engine::GameObject::Create("Ads");
        go->AddComponent<StaticGameData>();
        go->AddComponent<dt::ShowToast>();
        auto* m = go->AddComponent<AdsManager>();
        Frames(4);
        return m;
    }
    AdMediation& sdk = AdMediation::Instance();
};

TEST_F(AdsManager_, OsCompareTable) {
    auto* m = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
    struct Case {
        std::vector<int> device, minimum;
        bool allowed;
    } cases[] = {
        {{9, 1}, {9}, true}, {{9}, {9}, false},         {{9}, {9, 0}, false},    {{10}, {9, 5}, true},
        {{8}, {9}, false},   {{9, 0, 1}, {9, 0}, true}, {{9, 2}, {9, 3}, false}, {{1}, {0, 0, 0}, true},
        {{}, {0}, false},    {{3}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.device) + " over " + testing::PrintToString(c.minimum));
        EXPECT_EQ(m->CheckAdAllow(c.device, c.minimum), c.allowed);
        // The answer is also kept in this field, which has to follow every call, including from
        // true back to false.
        EXPECT_EQ(m->isAdAllow, c.allowed);
    }
}

TEST_F(AdsManager_, DeviceNeedsMoreRamThanTheMinimumAndAnOpenPriority) {
    auto* m = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
    struct Case {
        int memory, ram, priority;
        bool meets;
    } cases[] = {{2048, 2048, 1, false}, {2049, 2048, 1, true}, {2048, 0, -1, false}, {0, 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.memory << " " << c.ram << " " << c.priority);
        AdsManager::CAdData r;
        r.pMemorySize = c.memory;
        r.mRam = c.ram;
        r.mPriority = c.priority;
        // The zero minimum keeps the OS check out of the way, so memory and priority decide each
        // case.
        r.mOS = {0, 0, 0};
        EXPECT_EQ(m->MeetsDeviceConfig(r), c.meets);
    }
}

TEST_F(AdsManager_, BuiltInTableIsOneSupersonicRow) {
    std::vector<AdsPriority> rows = StaticGameData::ParseTable(StaticGameData::kAdsPriorityTable);
    ASSERT_EQ(rows.size(), 1u);
    // The row is compared as a whole, so a change to any of its columns in the built-in table
    // shows up here.
    EXPECT_EQ(rows[0], (AdsPriority{1, "SUPERSONIC", 0, {0, 0, 0}}));
}

TEST_F(AdsManager_, CandidatesSortStablyAndSkipUnknownNetworks) {
    auto* m = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
    // NOPE is dropped as unknown. SUPERSONIC comes first with priority 1, then ZEDO and ZAPR,
    // which share priority 2 and keep the order in which they were given.
    m->BuildCandidates(
        {{2, "ZEDO", 0, {0}}, {1, "NOPE", 0, {0}}, {1, "SUPERSONIC", 0, {0}}, {2, "ZAPR", 0, {0}}});
    ASSERT_EQ(m->AdsData().size(), 3u);
    EXPECT_EQ(m->AdsData()[0].mAdNetworkPriority, AdsManager::AdsNetworkPriority::SUPERSONIC);
    EXPECT_EQ(m->AdsData()[1].mAdNetworkPriority, AdsManager::AdsNetworkPriority::ZEDO);
    EXPECT_EQ(m->AdsData()[2].mAdNetworkPriority, AdsManager::AdsNetworkPriority::ZAPR);
    EXPECT_TRUE(m->isListFilled);
}

TEST_F(AdsManager_, BeforeInitialisationNoAdsAndAShowToasts) {
    auto* go = engine::GameObject::Create("Ads");
    go->AddComponent<dt::ShowToast>();
    auto* m = go->AddComponent<AdsManager>();  // no table holder yet: the manager waits
    Frames(3);
    EXPECT_FALSE(m->CanShowAds());
    bool paid = false;
    m->ShowRewardedAds([&](bool p) { paid = p; }, "Free_Energy");
    Frames(2);
    // This shows only that no reward was granted. A callback run with false would pass as well.
    EXPECT_FALSE(paid);
    EXPECT_TRUE(engine::sdk::PhoneUi::Instance().Calls().Has("ShowToast", {"NO ADS AVAILABLE", "short"}));
    EXPECT_EQ(sdk.Calls().Count("Init"), 0);
}

TEST_F(AdsManager_, StartUpInitialisesTheNetworkWithoutLoggingIdentifiersOrDebugging) {
    AdsManager* m = StartUp();
    ASSERT_EQ(m->NetworkList().size(), 1u);
    EXPECT_TRUE(sdk.InitialisedWithKey("0000000a"));
    // The expected text follows the constant, so the check holds in debug and release builds
    // alike. The check under NDEBUG then requires the constant to be off in release builds.
    EXPECT_TRUE(sdk.Calls().Has("SetAdaptersDebug",
                                {dt::IronSourceVideoAdsWrapper::kAdaptersDebug ? "true" : "false"}));
#ifdef NDEBUG
    EXPECT_FALSE(dt::IronSourceVideoAdsWrapper::kAdaptersDebug);
#endif
    // The recorded call has "set" in place of the key, so InitialisedWithKey above is what checks
    // the key itself.
    EXPECT_TRUE(sdk.Calls().Has("Init", {"set", "rewardedvideo+interstitial"}));
    const std::string deviceId = engine::SystemInfo::deviceUniqueIdentifier();
    for (const auto& line : logs().Lines()) {
        EXPECT_EQ(line.text.find(deviceId), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("00000000-0000"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(m->CanShowAds());
}

TEST_F(AdsManager_, RewardPaysOnceAndNeverIntoADestroyedOwner) {
    AdsManager* m = StartUp();
    int paid = 0;
    auto* screen = engine::GameObject::Create("Screen");
    // The callback is tied to the screen object and must not run once that is destroyed. Adding
    // the bool counts 1 for a reward and 0 for none, so paid is the number of rewards and not of
    // calls.
    m->ShowRewardedAds(dt::AdCompletedCallback(screen, [&](bool p) { paid += p; }),
                       "MissionEnd_RewardDouble");
    EXPECT_EQ(sdk.Calls().Count("ShowRewardedVideo"), 1);
    EXPECT_EQ(sdk.CurrentCard().placement, "MissionEnd_RewardDouble");
    sdk.CloseCard();  // closed early: no reward
    Frames(2);
    EXPECT_EQ(paid, 0);

    sdk.ScriptCardSeconds(0, 0);
    m->ShowRewardedAds(dt::AdCompletedCallback(screen, [&](bool p) { paid += p; }), "Free_Energy");
    sdk.Poll();  // the card is over at once: ended, rewarded, closed
    Frames(2);
    EXPECT_EQ(paid, 1);
    sdk.onRewardedVideoAdRewarded.Raise({});  // a late, repeated report
    EXPECT_EQ(paid, 1);

    m->ShowRewardedAds(dt::AdCompletedCallback(screen, [&](bool p) { paid += p; }), "Free_Energy");
    // The owner goes while its reward is still open. The report raised next must find it gone, so
    // paid stays at 1.
    engine::DestroyImmediate(screen);
    sdk.onRewardedVideoAdRewarded.Raise({});
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsManager_, UnavailableNetworkToastsAndStartsAgainFromTheFirst) {
    AdsManager* m = StartUp();
    // The network has already started and only then runs out of videos, so it is still listed but
    // has nothing to show.
    sdk.ScriptRewardedAvailability(false);
    Frames(2);
    EXPECT_FALSE(m->CanShowAds());
    m->ShowRewardedAds([](bool) {}, "Bonus_Gift");
    EXPECT_EQ(m->mAdIndex, 0);
    EXPECT_EQ(sdk.Calls().Count("ShowRewardedVideo"), 0);
    // No frame has been stepped since the request, so the toast is still waiting and hasn't
    // reached the phone yet.
    EXPECT_TRUE(dt::ShowToast::Instance()->IsToastPending());
    EXPECT_EQ(dt::ShowToast::Instance()->PendingToast(), "NO ADS AVAILABLE");
}

TEST_F(AdsManager_, ADeviceBelowTheTableGetsNoNetwork) {
    // This replaces the 2048 set by the fixture. The built-in row asks for more than 0, so a
    // device with 0 misses it, the list stays empty and the network is never initialised.
    engine::Settings::Set("device.memory_mb", "0");
    AdsManager* m = StartUp();
    EXPECT_TRUE(m->NetworkList().empty());
    EXPECT_FALSE(m->CanShowAds());
    EXPECT_EQ(sdk.Calls().Count("Init"), 0);
    EXPECT_TRUE(
        logs().Contains("Get Ads Related Data :: network name :: supersonic :: does not Meet Config of RAM & "
                        "OS and Priority"));
}

}  // namespace
