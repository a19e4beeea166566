#include "services/adapters/IronSourceVideoAdsWrapper.h"

#include "platform/engine/Log.h"
#include "platform/engine/app/SystemInfo.h"
#include "platform/engine/io/Settings.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/CallLog.h"
#include "platform/sdk/SdkSettings.h"

namespace dt {
namespace {

engine::sdk::AdMediation& Sdk() {
    return engine::sdk::AdMediation::Instance();
}

void Say(const std::string& what) {
    engine::Log::Info(IronSourceVideoAdsWrapper::kLogPrefix + what);
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace

std::string IronSourceVideoAdsWrapper::PlacementName(AdPlacementNamesVideo placement) {
    return EngineEnumNames(placement).at(static_cast<size_t>(placement));
}

void IronSourceVideoAdsWrapper::Awake() {
    ClaimInstance();
}

void IronSourceVideoAdsWrapper::OnDestroy() {
    ReleaseInstance();
}

int IronSourceVideoAdsWrapper::GetIdentifierForAdsNetwork() {
    return 3;  // AdsManager::AdsNetworkPriority::SUPERSONIC
}

void IronSourceVideoAdsWrapper::InitMethod() {
    // The device identifier and the advertiser identifier are personal data: set, never logged.
    Sdk().SetUserId(engine::SystemInfo::deviceUniqueIdentifier());
    engine::Log::Info("MyAppStart Start called");
    Sdk().SetClientSideCallbacks(true);
    Sdk().SetNetworkStateTracking(true);
    Sdk().SetAdaptersDebug(kAdaptersDebug);
    engine::Log::Info("MyAppStart advertiser identifier " + engine::sdk::SetOrMissing(Sdk().AdvertiserId()));
    engine::Log::Info("MyAppStart integration check");
    Sdk().ValidateIntegration();
    engine::Log::Info("MyAppStart SDK version " + Sdk().Version());
    // The SDK initialises once per process; a new run of the scenes finds it ready.
    if (Sdk().IsInitialised())
        engine::Log::Info("MyAppStart SDK already initialised");
    else
        Sdk().Init(engine::Settings::GetString(engine::sdk::SdkSettings::kAdAppKey),
                   {engine::sdk::AdUnit::RewardedVideo, engine::sdk::AdUnit::Interstitial});
    Say("initilaze call");
}

void IronSourceVideoAdsWrapper::ShowMethod(AdCompletedCallback aAdCompletedCallback,
                                           const std::string& aPlacementName) {
    _RewardRecived = std::move(aAdCompletedCallback);
    Say("Meets Config of Capping and Ad availability then show ads");
    Sdk().ShowRewardedVideo(aPlacementName);
}

bool IronSourceVideoAdsWrapper::DoesAdsMeetConfig() {
    Say(std::string("Meets ") + BoolText(isIronSorceAdsAvailable));
    return isIronSorceAdsAvailable;
}

bool IronSourceVideoAdsWrapper::IsAdsPlacementCapped(const std::string& aPlacementName) {
    return Sdk().IsRewardedVideoPlacementCapped(aPlacementName);
}

void IronSourceVideoAdsWrapper::OnEnable() {
    auto& sdk = Sdk();
    sdk.onRewardedVideoAdOpened.Add(this, [] { Say("ad opened"); });
    sdk.onRewardedVideoAdClosed.Add(this, [] { Say("closed"); });
    engine::Ref<IronSourceVideoAdsWrapper> self = this;
    sdk.onRewardedVideoAvailabilityChanged.Add(this, [self](bool available) {
        IronSourceVideoAdsWrapper* w = self.Get();
        if (!w) return;
        Say(available ? "Ad availability " : "No Ad availability");
        w->isIronSorceAdsAvailable = available;
        Say(std::string("Ad") + BoolText(available));
    });
    sdk.onRewardedVideoAdStarted.Add(this, [] { Say("start"); });
    sdk.onRewardedVideoAdEnded.Add(this, [] { Say("End"); });
    sdk.onRewardedVideoAdRewarded.Add(this, [](const engine::sdk::AdPlacementInfo&) {
        Say("reward");
        // One payment per show: the stored callback is taken out before it runs.
        AdCompletedCallback pay = std::move(_RewardRecived);
        _RewardRecived = {};
        pay.Invoke(true);
    });
    sdk.onRewardedVideoAdShowFailed.Add(this, [](const engine::sdk::AdError& e) {
        std::string code = std::to_string(e.code);
        Say("error  " + code + ", description : " + e.description);
        engine::Log::Info("I got RewardedVideoAdShowFailedEvent, code :  " + code +
                          ", description : " + e.description);
        _RewardRecived = {};  // a failed show pays nothing, also on a stray later report
    });
}

void IronSourceVideoAdsWrapper::OnDisable() {
    auto& sdk = Sdk();
    sdk.onRewardedVideoAdOpened.Remove(this);
    sdk.onRewardedVideoAdClosed.Remove(this);
    sdk.onRewardedVideoAvailabilityChanged.Remove(this);
    sdk.onRewardedVideoAdStarted.Remove(this);
    sdk.onRewardedVideoAdEnded.Remove(this);
    sdk.onRewardedVideoAdRewarded.Remove(this);
    sdk.onRewardedVideoAdShowFailed.Remove(this);
}

void IronSourceVideoAdsWrapper::OnApplicationPause(bool paused) {
    engine::Log::Info(std::string("IronSourceVideoAdsWrapper OnApplicationPause ") + BoolText(paused));
    Sdk().OnApplicationPause(paused);
}

}  // namespace dt
