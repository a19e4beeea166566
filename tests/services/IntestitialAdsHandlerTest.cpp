#include "services/adapters/IntestitialAdsHandler.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/StandIns.h"
#include "tests/support/TestEnv.h"

using dt::IntestitialAdsHandler;
using engine::sdk::AdMediation;
using engine::sdk::AdUnit;

namespace {

class IntestitialAdsHandler_ : public dttest::DtTest {
protected:
    IntestitialAdsHandler_() { engine::sdk::StandIns::ResetAll(); }
    ~IntestitialAdsHandler_() override { engine::sdk::StandIns::ResetAll(); }
    // Thirty frames make one second, so the frame counts below read as time: 50 frames are about
    // 1.7 s.
    void Frames(int n, float dt = 1.f / 30.f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    IntestitialAdsHandler* Handler() {
        auto* h = engine::GameObject::Create("Interstitials")->AddComponent<IntestitialAdsHandler>();
        Frames(2);
        return h;
    }
    void InitSdk() { sdk.Init("0000000a", {AdUnit::RewardedVideo, AdUnit::Interstitial}); }
    int Loads() const { return sdk.Calls().Count("LoadInterstitial"); }
    int Shows() const { return sdk.Calls().Count("ShowInterstitial"); }
    AdMediation& sdk = AdMediation::Instance();
};

TEST_F(IntestitialAdsHandler_, NothingIsRequestedBeforeTheSdkIsInitialised) {
    IntestitialAdsHandler* h = Handler();
    Frames(10);
    EXPECT_EQ(Loads(), 0);
    h->ShowInterstitialAd("");
    EXPECT_TRUE(logs().Contains("InterstitialAd: Not Eligible to display Ad"));
    EXPECT_EQ(Shows(), 0);
    InitSdk();
    Frames(2);
    EXPECT_EQ(Loads(), 1);  // the first request, once initialised
}

TEST_F(IntestitialAdsHandler_, ShowCloseRequestShowCycle) {
    InitSdk();
    IntestitialAdsHandler* h = Handler();
    Frames(2);
    ASSERT_EQ(Loads(), 1);
    ASSERT_TRUE(sdk.IsInterstitialReady());
    h->ShowInterstitialAd("");
    // Asked again in the same frame: the first call has already used up the loaded ad, so this one
    // only logs the refusal and Shows() stays at 1.
    h->ShowInterstitialAd("");
    EXPECT_EQ(Shows(), 1);
    EXPECT_TRUE(logs().Contains("InterstitialAd: Show Ad"));
    EXPECT_TRUE(logs().Contains("InterstitialAd: Not Eligible to display Ad"));
    EXPECT_FALSE(h->_AdLoaded);
    // The next load is requested only after the close; the frames that follow deliver its answer.
    sdk.CloseCard();
    Frames(3);
    EXPECT_TRUE(logs().Contains("InterstitialAd: InterstitialAdClosedEvent: "));
    EXPECT_EQ(Loads(), 2);
    EXPECT_TRUE(h->_AdLoaded);
    h->ShowInterstitialAd("");
    EXPECT_EQ(Shows(), 2);
}

TEST_F(IntestitialAdsHandler_, FailedLoadsBackOffInsteadOfAskingAtOnce) {
    InitSdk();
    // Queued before the handler exists, because its first request already takes one. The fourth
    // load has no script and succeeds, so the waits run 2 s, 4 s and 8 s.
    for (int i = 0; i < 3; ++i) sdk.ScriptNextInterstitialLoad(false, {2, "no fill"});
    IntestitialAdsHandler* h = Handler();
    Frames(3);
    ASSERT_EQ(Loads(), 1);  // failed; the retry waits
    EXPECT_FALSE(h->_AdLoaded);
    EXPECT_TRUE(h->IsRetryPending());
    Frames(50);  // 1.7 s
    EXPECT_EQ(Loads(), 1);
    Frames(12);  // past 2 s
    EXPECT_EQ(Loads(), 2);
    Frames(100);  // 3.3 s of the 4 s wait
    EXPECT_EQ(Loads(), 2);
    Frames(30);
    EXPECT_EQ(Loads(), 3);
    Frames(2);
    EXPECT_FLOAT_EQ(h->NextRetrySeconds(), 16.f);  // this wait is 8 s, the next one 16 s
    // 250 frames are about 8.3 s, just past the 8 s wait.
    Frames(250);                                   // the third retry loads
    EXPECT_EQ(Loads(), 4);
    Frames(3);
    EXPECT_TRUE(h->_AdLoaded);
    EXPECT_FLOAT_EQ(h->NextRetrySeconds(), IntestitialAdsHandler::kFirstRetrySeconds);  // ready resets
}

TEST_F(IntestitialAdsHandler_, AShowFailureRequestsTheNext) {
    InitSdk();
    IntestitialAdsHandler* h = Handler();
    Frames(2);
    sdk.ScriptNextInterstitialShow(engine::sdk::AdShowOutcome::Failed, {9, "broken"});
    h->ShowInterstitialAd("");
    // Two frames are far less than a retry wait, so a failed show asks for the next ad at once,
    // unlike a failed load.
    Frames(2);
    EXPECT_TRUE(logs().Contains("InterstitialAd: InterstitialAdShowFailedEvent: "));
    EXPECT_EQ(Loads(), 2);
}

TEST_F(IntestitialAdsHandler_, ALaterCopyGoes) {
    IntestitialAdsHandler* first = Handler();
    engine::GameObject::Create("Second")->AddComponent<IntestitialAdsHandler>();
    // The second copy needs frames to remove itself; the first stays the instance.
    Frames(2);
    EXPECT_EQ(IntestitialAdsHandler::instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<IntestitialAdsHandler>().size(), 1u);
}

}  // namespace
