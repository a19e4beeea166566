// IronSourceVideoAdsWrapper: the rewarded-video network over the advertisement-mediation SDK
// (SUPERSONIC). Its initialisation also enables the interstitial unit. Each rewarded report pays
// the last show's callback once; the SDK's identifiers are never logged, and the SDK's adapter
// debugging is on only in debug builds.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneSingleton.h"
#include "services/adapters/AdCompletedCallback.h"
#include "services/adapters/IAdNetworksBaseClass.h"

namespace dt {

class IronSourceVideoAdsWrapper
    : public engine::Component,
      public IAdNetworksBaseClass,
      public engine::SceneSingleton<IronSourceVideoAdsWrapper, engine::singleton::kFirstKeptFound> {
    ENGINE_COMPONENT(IronSourceVideoAdsWrapper, engine::Component)

    enum class AdPlacementNamesVideo : int32_t {
        DefaultRewardedVideo,
        MissionEnd_RewardDouble,
        Bonus_Gift,
        TargetPractice_Retry,
        Free_Energy
    };
    ENGINE_NESTED_ENUM(AdPlacementNamesVideo, "DefaultRewardedVideo", "MissionEnd_RewardDouble", "Bonus_Gift",
                       "TargetPractice_Retry", "Free_Energy")
    static std::string PlacementName(AdPlacementNamesVideo placement);

    using SceneSingleton::Instance;

    // Whether the SDK's adapter debugging is switched on: in debug builds only.
#ifdef NDEBUG
    static constexpr bool kAdaptersDebug = false;
#else
    static constexpr bool kAdaptersDebug = true;
#endif
    static constexpr const char* kLogPrefix = "Get Ads Related Data :: network name :: Supersonic :: ";

    int GetIdentifierForAdsNetwork() override;
    void InitMethod() override;
    void ShowMethod(AdCompletedCallback aAdCompletedCallback, const std::string& aPlacementName) override;
    bool DoesAdsMeetConfig() override;
    bool IsAdsPlacementCapped(const std::string& aPlacementName);

    bool isIronSorceAdsAvailable = false;
    // The last show's callback; emptied when it pays or the show fails.
    static inline AdCompletedCallback _RewardRecived;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace dt
