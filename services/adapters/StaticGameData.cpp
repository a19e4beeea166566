/*
 * Turns the built-in ad-priority text into rows and signals when they are ready. Start files the
 * work in mLoadingList under the key _AdsPriorityDBURL through AddDownloadedData, which starts
 * RunLoading; that routine looks the method up and calls FillAdPriorityRelatedData. The rows are
 * then parsed, the entry is marked done and isInitialDataFetched is raised.
 */
#include "services/adapters/StaticGameData.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/io/NumberFormat.h"
#include "services/adapters/JsonHelper.h"

namespace dt {

void AdsPriorityFillData::MapJson(engine::JsonFields& f) {
    f.Field("_CountryName", _CountryName);
    f.Field("_NetworkName", _NetworkName);
    f.Field("_PriorityAndroid", _PriorityAndroid);
    f.Field("_PriorityiOS", _PriorityiOS);
    f.Field("_AndroidRam", _AndroidRam);
    f.Field("_iOSRam", _iOSRam);
    f.Field("_AndroidOS", _AndroidOS);
    f.Field("_iOSOS", _iOSOS);
}

void StaticGameData::Reflect(engine::TypeBuilder<StaticGameData>& t) {
    t.Field("_AdsPriorityDBURL", &StaticGameData::_AdsPriorityDBURL);
}

void StaticGameData::Awake() {
    ClaimInstance();
}

void StaticGameData::OnDestroy() {
    ReleaseInstance();
}

void StaticGameData::Start() {
    AddDownloadedData(_AdsPriorityDBURL, [this] { FillAdPriorityRelatedData(); });
}

void StaticGameData::AddDownloadedData(const std::string& url, std::function<void()> aMethod) {
    engine::Log::Info(" url = " + url);
    // An entry stays in the list after it has run, so a later request with the same key is dropped
    // and its method is not called.
    if (mLoadingList.count(url)) return;
    mLoadingList[url] = LoadingData{std::move(aMethod), false};
    StartCoroutine(RunLoading(url));
}

// The key is taken by value because the routine's frame can outlive the caller's string.
engine::Routine StaticGameData::RunLoading(std::string key) {
    auto it = mLoadingList.find(key);
    if (it != mLoadingList.end() && !it->second._Done && it->second._Method) {
        std::function<void()> method = it->second._Method;
        method();
    }
    co_yield nullptr;
}

engine::Routine StaticGameData::FetchData() {
    auto fetched = [this] { return isInitialDataFetched; };
    co_await engine::WaitUntil{fetched};
    AddDownloadedData(_AdsPriorityDBURL, [this] { FillAdPriorityRelatedData(); });
}

std::vector<int> StaticGameData::ParseVersion(std::string_view dotted) {
    while (!dotted.empty() && (dotted.front() == ' ' || dotted.front() == '\t')) dotted.remove_prefix(1);
    while (!dotted.empty() && (dotted.back() == ' ' || dotted.back() == '\t')) dotted.remove_suffix(1);
    std::vector<int> parts;
    // "9.1.0" gives "9" from index 0, "1" from 2 and "0" from 4, where no further dot ends the
    // loop. The last part is stored before the break, so the result has at least one number.
    for (size_t from = 0;;) {
        size_t dot = dotted.find('.', from);
        std::string_view part = dotted.substr(from, dot == std::string_view::npos ? dotted.npos : dot - from);
        int value = 0;
        if (!engine::NumberFormat::TryParseInt(part, value))
            DT_LOG_WARNING("StaticGameData: OS version part '{}' of '{}' is not a number, read as 0", part,
                           dotted);
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    return parts;
}

std::vector<AdsPriority> StaticGameData::ParseTable(std::string_view tableJson) {
    std::vector<AdsPriorityFillData> countries = JsonHelper::FromJson<AdsPriorityFillData>(tableJson);
    std::vector<AdsPriority> rows;
    if (countries.empty()) {
        engine::Log::Error("StaticGameData: the ad-priority table has no country");
        return rows;
    }
    const AdsPriorityFillData& c = countries.front();
    // The name column sets the row count, and a shorter Android column costs just the rows it
    // lacks. The built-in table gives one row: priority 1, SUPERSONIC, RAM 0, OS [0, 0, 0].
    for (size_t i = 0; i < c._NetworkName.size(); ++i) {
        if (i >= c._PriorityAndroid.size() || i >= c._AndroidRam.size() || i >= c._AndroidOS.size()) {
            DT_LOG_ERROR("StaticGameData: ad-priority row {} ({}) lacks a column, skipped", i,
                         c._NetworkName[i]);
            continue;
        }
        rows.push_back(
            {c._PriorityAndroid[i], c._NetworkName[i], c._AndroidRam[i], ParseVersion(c._AndroidOS[i])});
    }
    return rows;
}

void StaticGameData::FillAdPriorityRelatedData() {
    mList_AdsPriority = ParseTable(kAdsPriorityTable);
    mLoadingList[_AdsPriorityDBURL]._Done = true;
    // Raised after the rows are stored, and also when the table gave none, so a wait on this flag
    // does not hang on a bad table.
    isInitialDataFetched = true;
}

}  // namespace dt
