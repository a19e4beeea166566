/*
 * Turns the priority table into an ordered list of ad networks and shows rewarded ads through the
 * first one that is ready. Start launches two routines: one waits for the table and fills
 * mAdsData, the other waits for isListFilled and then creates and initialises the networks. The
 * device's memory and OS version decide whether a network component is created at all.
 * ShowRewardedAds then walks the list from mAdIndex, which it keeps between calls, so later
 * requests depend on where earlier ones stopped.
 */
#include "services/adapters/AdsManager.h"

#include <algorithm>
#include <climits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/app/SystemInfo.h"
#include "platform/engine/io/NumberFormat.h"
#include "services/adapters/IronSourceVideoAdsWrapper.h"
#include "services/adapters/ShowToast.h"

namespace dt {
namespace {

constexpr const char* kData = "Get Ads Related Data :: ";

// Removes every '/' .. next ')' span (lazily, as the platform's text shows its build after a '/').
std::string RemoveBetween(const std::string& s, char begin, char end) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == begin) {
            // The nearest closing character ends the span: "Android OS 9 / API-28 (X/1)" becomes
            // "Android OS 9 ". An opening character with no closing one after it is kept as
            // ordinary text.
            size_t close = s.find(end, i + 1);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

bool IsVersionChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

}  // namespace

std::string AdsManager::NetworkName(AdsNetworkPriority network) {
    const auto& names = EngineEnumNames(network);
    auto i = static_cast<size_t>(network);
    return i < names.size() ? names[i] : std::to_string(i);
}

// Matches the name exactly, including case, and leaves out untouched when it returns false.
bool AdsManager::NetworkFromName(const std::string& name, AdsNetworkPriority& out) {
    const auto& names = EngineEnumNames(AdsNetworkPriority{});
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            out = static_cast<AdsNetworkPriority>(i);
            return true;
        }
    return false;
}

void AdsManager::Awake() {
    ClaimInstance();
}

void AdsManager::OnDestroy() {
    ReleaseInstance();
}

void AdsManager::Start() {
    StartCoroutine(FillList());
    StartCoroutine(InitWhenFilled());
}

engine::Routine AdsManager::FillList() {
    // The table's holder may not exist yet at start-up.
    auto fetched = [] {
        StaticGameData* data = StaticGameData::Instance();
        return data && data->isInitialDataFetched;
    };
    co_await engine::WaitUntil{fetched};
    BuildCandidates(StaticGameData::Instance()->pAdsPriorityData());
}

engine::Routine AdsManager::InitWhenFilled() {
    // The flag is raised by BuildCandidates, so this routine may start before or after FillList
    // without harm.
    auto filled = [this] { return isListFilled; };
    co_await engine::WaitUntil{filled};
    InitialiseNetworks();
}

void AdsManager::BuildCandidates(const std::vector<AdsPriority>& rows) {
    std::vector<CAdData> records;
    for (const AdsPriority& row : rows) {
        CAdData r;
        // The table comes from data, so a network name the enum lacks costs only its own row.
        if (!NetworkFromName(row._NetworkName, r.mAdNetworkPriority)) {
            engine::Log::Warning(std::string(kData) + "unknown network " + row._NetworkName + ", skipped");
            continue;
        }
        r.pMemorySize = engine::SystemInfo::systemMemorySize();
        r.mPriority = row._Priority;
        r.mRam = row._Ram;
        r.mOS = row._OS;
        engine::Log::Info(std::string(kData) + NetworkName(r.mAdNetworkPriority) + " :: priority : " +
                          std::to_string(r.mPriority) + " :: Ram : " + std::to_string(r.mRam));
        records.push_back(std::move(r));
        // Raised only once a row has been accepted: a table with no known network leaves the flag
        // as it was and InitWhenFilled waiting. There is no suspension point between here and the
        // store into mAdsData.
        isListFilled = true;
    }
    // Lowest priority number first; the stable sort keeps rows of equal priority in table order.
    std::stable_sort(records.begin(), records.end(),
                     [](const CAdData& a, const CAdData& b) { return a.mPriority < b.mPriority; });
    mAdsData = std::move(records);
}

// Reads the first run of digits and dots as version numbers: "Android OS 7.1.2 / API-25 (X/3)" is
// cut to "Android OS 7.1.2 " and gives {7, 1, 2}. The cut comes first so that digits of the build
// text cannot be taken for the version.
std::vector<int> AdsManager::ParseOsVersion(const std::string& operatingSystem) {
    std::string title = RemoveBetween(operatingSystem, '/', ')');
    engine::Log::Info("sTitle RemoveBetween" + title);
    size_t first = 0;
    while (first < title.size() && !(title[first] >= '0' && title[first] <= '9')) ++first;
    size_t last = first;
    while (last < title.size() && IsVersionChar(title[last])) ++last;
    std::string digits = title.substr(first, last - first);
    engine::Log::Info("operatingsystem sTitle" + title + "OperatingSystem" + digits);
    // Starts with one empty part, so the result has at least one element; a text without digits
    // gives {0}.
    std::vector<std::string> parts{""};
    for (char c : digits) {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    std::vector<int> values(parts.size(), 0);
    for (size_t i = 0; i < parts.size(); ++i) {
        // An empty part ends the reading and the rest stay 0: "8." gives {8, 0} and "7..2" gives
        // {7, 0, 0}.
        if (parts[i].empty()) break;
        if (!engine::NumberFormat::TryParseInt(parts[i], values[i])) {
            engine::Log::Warning("AdsManager: OS version part " + parts[i] + " is out of range; read as 0");
            break;
        }
    }
    return values;
}

std::vector<int> AdsManager::GetOsValues() {
    // The system text is read and parsed on the first call only; mOsRead marks this.
    if (!mOsRead) {
        std::string os = engine::SystemInfo::operatingSystem();
        engine::Log::Info(os);
        osValues = ParseOsVersion(os);
        mOsRead = true;
    }
    return osValues;
}

// Compares two versions from the most significant part on, and the first difference decides. The
// device must lie above the minimum: {7, 1} against {7, 0} passes at the second part, {7, 1, 2}
// against {7, 1} passes because it goes on longer, and {7} against {7, 1} fails. A negative index
// starts at 0. The verdict is also left in isAdAllow.
bool AdsManager::CheckAdAllow(const std::vector<int>& actualValue, const std::vector<int>& DbValue,
                              int index) {
    bool allow = false;
    for (size_t i = static_cast<size_t>(std::max(index, 0));; ++i) {
        if (i >= actualValue.size()) break;  // the device has no further component
        if (i >= DbValue.size()) {           // the device goes on where the minimum ends
            allow = true;
            break;
        }
        if (actualValue[i] != DbValue[i]) {
            allow = actualValue[i] > DbValue[i];
            break;
        }
    }
    isAdAllow = allow;
    return allow;
}

bool AdsManager::MeetsDeviceConfig(const CAdData& record) {
    // Memory must be strictly greater than the row's figure. A refusal here returns before the
    // version check, so DBValues and isAdAllow keep their earlier contents.
    if (record.mRam >= record.pMemorySize) return false;
    DBValues = record.mOS;
    // A priority of -1 switches a network off whatever the device. It is tested last, so isAdAllow
    // holds the version verdict alone.
    return CheckAdAllow(GetOsValues(), DBValues) && record.mPriority != -1;
}

void AdsManager::InitialiseNetworks() {
    auto it = std::find_if(mAdsData.begin(), mAdsData.end(), [](const CAdData& r) {
        return r.mAdNetworkPriority == AdsNetworkPriority::SUPERSONIC;
    });
    if (it != mAdsData.end()) {
        if (MeetsDeviceConfig(*it)) {
            engine::Log::Info(std::string(kData) +
                              "network name :: Supersonic :: Meets Config of RAM & OS and Priority");
            aIronSourceClassObj = gameObject()->AddComponent<IronSourceVideoAdsWrapper>();
        } else {
            engine::Log::Info(std::string(kData) +
                              "network name :: supersonic :: does not Meet Config of RAM & OS and Priority");
        }
    }
    // Rows are the outer loop, so the list takes over their priority order, and each slot is
    // matched to a row by its network identifier. Empty slots fail the cast and drop out.
    aAdsNetworkList.clear();
    for (const CAdData& r : mAdsData)
        for (engine::Component* slot :
             {aZAPRClassObj.Get(), aFBClassObj.Get(), aIronSourceClassObj.Get(), aZedoClassObj.Get()}) {
            auto* network = dynamic_cast<IAdNetworksBaseClass*>(slot);
            if (network && network->GetIdentifierForAdsNetwork() == static_cast<int>(r.mAdNetworkPriority))
                aAdsNetworkList.push_back(slot);
        }
    engine::Log::Info(std::string(kData) + std::to_string(aAdsNetworkList.size()));
    // Initialisation runs only after the list is complete.
    for (IAdNetworksBaseClass* network : NetworkList()) network->InitMethod();
    engine::Log::Info(std::string(kData) + std::to_string(aAdsNetworkList.size()));
}

// Builds plain pointers from the stored handles on every call and leaves out components that no
// longer exist. The result is meant for immediate use, and an index into it counts living networks
// only.
std::vector<IAdNetworksBaseClass*> AdsManager::NetworkList() const {
    std::vector<IAdNetworksBaseClass*> out;
    for (const auto& slot : aAdsNetworkList)
        if (auto* network = dynamic_cast<IAdNetworksBaseClass*>(slot.Get())) out.push_back(network);
    return out;
}

bool AdsManager::CanShowAds() {
    for (IAdNetworksBaseClass* network : NetworkList())
        if (network->DoesAdsMeetConfig()) {
            engine::Log::Info("aAdsNetworkList[j].DoesAdsMeetConfig()True");
            return true;
        }
    return false;
}

void AdsManager::ToastNoAds() {
    if (ShowToast* toast = ShowToast::Instance())
        toast->ShowToastOnUiThread(kNoAds);
    else
        engine::Log::Info(std::string("AdsManager: ") + kNoAds);
}

// Tries networks from mAdIndex on and gives the callback to the first that is ready. The index
// stays there after success: if network 1 of two served last, the next call starts at 1 without
// asking 0. When none from there on is ready, the index returns to 0, the player sees the toast
// and the callback is dropped without being run.
void AdsManager::ShowRewardedAds(AdCompletedCallback aAdCompletedCallback,
                                 const std::string& aPlacementName) {
    std::vector<IAdNetworksBaseClass*> networks = NetworkList();
    if (networks.empty()) {
        isShowAdsCalled = false;
        engine::Log::Info("no ads");
        ToastNoAds();
        return;
    }
    // Blocks a nested request, such as one made from inside ShowMethod, which returns with no
    // toast. Each way out below lowers the flag again, or later requests would be ignored.
    if (isShowAdsCalled) return;
    isShowAdsCalled = true;
    // A negative index would become a huge one in the size_t cast below.
    if (mAdIndex < 0) mAdIndex = 0;
    for (; mAdIndex < static_cast<int>(networks.size()); ++mAdIndex) {
        engine::Log::Info("AdsManager index " + std::to_string(mAdIndex));
        IAdNetworksBaseClass* network = networks[static_cast<size_t>(mAdIndex)];
        if (network->DoesAdsMeetConfig()) {
            // The callback is moved away, so the loop must end here; a second network would
            // receive an empty one.
            network->ShowMethod(std::move(aAdCompletedCallback), aPlacementName);
            isShowAdsCalled = false;
            return;
        }
    }
    isShowAdsCalled = false;
    engine::Log::Info("AdsManager index " + std::to_string(mAdIndex));
    mAdIndex = 0;
    ToastNoAds();
}

// With no wrapper, as when the device check refused it, the placement counts as not capped.
bool AdsManager::IsAdsPlacementCappedForIronSource(const std::string& aPlacementName) {
    auto* wrapper = dynamic_cast<IronSourceVideoAdsWrapper*>(aIronSourceClassObj.Get());
    return wrapper && wrapper->IsAdsPlacementCapped(aPlacementName);
}

}  // namespace dt
