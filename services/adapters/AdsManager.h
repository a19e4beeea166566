// AdsManager: the one entry point for rewarded videos. At start it turns the ad-priority table
// (StaticGameData) into the networks this device may use, in priority order, initialises them,
// and later shows a rewarded video for a named placement on the first network with one ready.
// The reward is paid only through the callback, once, while its owner exists.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"
#include "services/adapters/AdCompletedCallback.h"
#include "services/adapters/IAdNetworksBaseClass.h"
#include "services/adapters/StaticGameData.h"

namespace dt {

class IronSourceVideoAdsWrapper;

class AdsManager : public engine::Component,
                   public engine::SceneSingleton<AdsManager, engine::singleton::kFirstKeptFound> {
    ENGINE_COMPONENT(AdsManager, engine::Component)

    enum class AdsNetworkPriority : int32_t { NONE, ZEDO, ZAPR, SUPERSONIC, FACEBOOK };
    ENGINE_NESTED_ENUM(AdsNetworkPriority, "NONE", "ZEDO", "ZAPR", "SUPERSONIC", "FACEBOOK")
    static std::string NetworkName(AdsNetworkPriority network);
    // The member of that name; false for a name that is none.
    static bool NetworkFromName(const std::string& name, AdsNetworkPriority& out);

    // One candidate network, from one table row.
    struct CAdData {
        int pMemorySize = 0;  // the device's memory in MB when the record was made
        AdsNetworkPriority mAdNetworkPriority = AdsNetworkPriority::NONE;
        int mRam = 0;          // the row's minimum, MB
        int mPriority = 0;     // lower first; -1 switches the network off
        std::vector<int> mOS;  // the row's minimum OS version
    };

    // The registered copy, else the first in the loaded scenes (then kept); never creates one.
    using SceneSingleton::Instance;

    bool CanShowAds();
    void ShowRewardedAds(AdCompletedCallback aAdCompletedCallback, const std::string& aPlacementName);
    bool IsAdsPlacementCappedForIronSource(const std::string& aPlacementName);

    // The device's OS version from its text: the '/'..')' parts removed, then the first run of
    // digits and dots split on '.'; parsing stops at an empty or overflowing part (the rest 0).
    static std::vector<int> ParseOsVersion(const std::string& operatingSystem);
    std::vector<int> GetOsValues();
    // True when the device version is strictly above the minimum (component by component; a
    // longer version equal as far as the minimum goes is above it).
    bool CheckAdAllow(const std::vector<int>& actualValue, const std::vector<int>& DbValue, int index = 0);
    // RAM strictly above the row's minimum, the OS above its minimum, and the network not off.
    bool MeetsDeviceConfig(const CAdData& record);
    static int GetCompareValue(int x, int y) { return x > y ? 0 : (x < y ? 1 : 2); }
    static bool IsGreaterThen(int x, int y) { return x > y; }
    static bool IsLessThen(int x, int y) { return x < y; }

    // Builds mAdsData from the rows (stable by priority); unknown network names are skipped.
    void BuildCandidates(const std::vector<AdsPriority>& rows);
    // Adds the adapters of the networks that qualify and initialises them.
    void InitialiseNetworks();

    // The initialised networks in priority order (a destroyed one is left out).
    std::vector<IAdNetworksBaseClass*> NetworkList() const;
    const std::vector<CAdData>& AdsData() const { return mAdsData; }
    bool isListFilled = false;
    bool isShowAdsCalled = false;
    bool isAdAllow = true;
    int mAdIndex = 0;
    std::vector<int> DBValues;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static constexpr const char* kNoAds = "NO ADS AVAILABLE";

private:
    engine::Routine FillList();
    engine::Routine InitWhenFilled();
    void ToastNoAds();

    std::vector<engine::Ref<engine::Component>> aAdsNetworkList;
    engine::Ref<engine::Component> aZAPRClassObj, aFBClassObj, aIronSourceClassObj, aZedoClassObj;
    std::vector<int> osValues;
    bool mOsRead = false;
    std::vector<CAdData> mAdsData;
};

}  // namespace dt
