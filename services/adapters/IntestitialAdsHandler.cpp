#include "services/adapters/IntestitialAdsHandler.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/sdk/AdMediation.h"

namespace dt {
namespace {

engine::sdk::AdMediation& Sdk() {
    return engine::sdk::AdMediation::Instance();
}

}  // namespace

void IntestitialAdsHandler::Awake() {
    ClaimInstance();
}

void IntestitialAdsHandler::OnDestroy() {
    ReleaseInstance();
}

void IntestitialAdsHandler::Start() {
    if (IsInstance()) StartCoroutine(FirstRequest());
}

engine::Routine IntestitialAdsHandler::FirstRequest() {
    // The SDK is initialised by the rewarded-video network once the device qualifies; until then
    // (or on a device that never qualifies) no request is made.
    auto initialised = [] { return Sdk().IsInitialised(); };
    co_await engine::WaitUntil{initialised};
    RequestAd();
}

void IntestitialAdsHandler::ShowInterstitialAd(const std::string& eAdPlacement) {
    if (!_AdLoaded) {
        engine::Log::Info("InterstitialAd: Not Eligible to display Ad");
        return;
    }
    engine::Log::Info("InterstitialAd: Show Ad");
    _AdLoaded = false;
    Sdk().ShowInterstitial(eAdPlacement);
}

void IntestitialAdsHandler::RequestAd() {
    if (mRetry) {
        StopCoroutine(mRetry);
        mRetry = {};
    }
    _AdLoaded = true;
    engine::Log::Info("InterstitialAd:_IsInitialised Success");
    Sdk().LoadInterstitial();
}

void IntestitialAdsHandler::OnLoadFailed() {
    _AdLoaded = false;
    if (mRetry) return;  // one retry waits already
    float wait = mRetrySeconds;
    mRetrySeconds = std::min(mRetrySeconds * 2.f, kMaxRetrySeconds);
    DT_LOG_INFO("InterstitialAd: load failed; next request in {} s", wait);
    if (gameObject()->activeInHierarchy()) mRetry = StartCoroutine(RetryAfter(wait));
}

engine::Routine IntestitialAdsHandler::RetryAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    mRetry = {};
    RequestAd();
}

void IntestitialAdsHandler::OnEnable() {
    auto& sdk = Sdk();
    sdk.onInterstitialAdReady.Add(this, [this] {
        _AdLoaded = true;
        mRetrySeconds = kFirstRetrySeconds;
    });
    sdk.onInterstitialAdLoadFailed.Add(this, [this](const engine::sdk::AdError&) { OnLoadFailed(); });
    sdk.onInterstitialAdShowSucceeded.Add(
        this, [] { engine::Log::Info("InterstitialAd: Delay InterstitialAdShownEvent: "); });
    sdk.onInterstitialAdShowFailed.Add(this, [this](const engine::sdk::AdError&) {
        RequestAd();
        engine::Log::Info("InterstitialAd: InterstitialAdShowFailedEvent: ");
    });
    sdk.onInterstitialAdClicked.Add(this, [] {});
    sdk.onInterstitialAdOpened.Add(this, [] {});
    sdk.onInterstitialAdClosed.Add(this, [this] {
        RequestAd();
        engine::Log::Info("InterstitialAd: InterstitialAdClosedEvent: ");
    });
}

void IntestitialAdsHandler::OnDisable() {
    auto& sdk = Sdk();
    sdk.onInterstitialAdReady.Remove(this);
    sdk.onInterstitialAdLoadFailed.Remove(this);
    sdk.onInterstitialAdShowSucceeded.Remove(this);
    sdk.onInterstitialAdShowFailed.Remove(this);
    sdk.onInterstitialAdClicked.Remove(this);
    sdk.onInterstitialAdOpened.Remove(this);
    sdk.onInterstitialAdClosed.Remove(this);
}

}  // namespace dt
