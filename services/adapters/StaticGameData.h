// StaticGameData: the start-up data of the advertising layer. It reads the built-in ad-priority
// table (one JSON text, per country; only the "DEFAULT" country's Android columns are used) into
// AdsPriority rows and then raises isInitialDataFetched, which AdsManager waits for. Loads are
// keyed entries run once each by a routine (AddDownloadedData).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/io/JsonMapper.h"

namespace dt {

// The table's JSON shape per country; the arrays run in parallel, index i describing network i.
struct AdsPriorityFillData {
    std::string _CountryName;
    std::vector<std::string> _NetworkName;
    std::vector<int> _PriorityAndroid, _PriorityiOS;
    std::vector<int> _AndroidRam, _iOSRam;
    std::vector<std::string> _AndroidOS, _iOSOS;
    void MapJson(engine::JsonFields& f);
};

// One parsed row.
struct AdsPriority {
    int _Priority = 0;
    std::string _NetworkName;
    int _Ram = 0;          // MB
    std::vector<int> _OS;  // the dotted version's numbers
    bool operator==(const AdsPriority&) const = default;
};

class StaticGameData : public engine::Component,
                       public engine::SceneSingleton<StaticGameData, engine::singleton::kLatestLive> {
    ENGINE_COMPONENT(StaticGameData, engine::Component)
    static void Reflect(engine::TypeBuilder<StaticGameData>& t);

    // The built-in table.
    static constexpr std::string_view kAdsPriorityTable =
        R"({"Items":[{"_CountryName":"DEFAULT","_NetworkName":["SUPERSONIC"],"_PriorityAndroid":[1],)"
        R"("_PriorityiOS":[1],"_AndroidRam":[0],"_iOSRam":[0],"_AndroidOS":["0.0.0"],"_iOSOS":["0.0.0"]}]})";

    struct LoadingData {
        std::function<void()> _Method;
        bool _Done = false;
    };

    // The most recently created copy; no search. Null before any exists.
    using SceneSingleton::Instance;

    bool isInitialDataFetched = false;
    std::string _AdsPriorityDBURL = "AdsPriorityDB";  // the table's loading key, never an address

    const std::vector<AdsPriority>& pAdsPriorityData() const { return mList_AdsPriority; }
    void AddDownloadedData(const std::string& url, std::function<void()> aMethod);
    engine::Routine FetchData();
    void ResetAllDataHolders() { mList_AdsPriority.clear(); }

    // The rows of the first country of a table text; a bad table gives none (logged).
    static std::vector<AdsPriority> ParseTable(std::string_view tableJson);
    // "9.1.0" as [9, 1, 0]; a part that is not a number reads as 0 (logged).
    static std::vector<int> ParseVersion(std::string_view dotted);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine RunLoading(std::string key);
    void FillAdPriorityRelatedData();

    std::map<std::string, LoadingData> mLoadingList;
    std::vector<AdsPriority> mList_AdsPriority;
};

}  // namespace dt
