/*
 * Takes custom events, checks them against fixed limits and keeps the accepted ones in memory with
 * a timestamp. Both CustomEvent forms go through Record, which notes the call first, settles on a
 * result and stores the event only when that result is Ok. Count and Last search the stored
 * events, so a refused event shows up in the call log but not there.
 */
#include "platform/sdk/EngineAnalytics.h"

#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace engine::sdk {

const AnalyticsValue* AnalyticsEvent::Find(const std::string& key) const {
    for (auto& p : params)
        if (p.key == key) return &p.value;
    return nullptr;
}

EngineAnalytics& EngineAnalytics::Instance() {
    static EngineAnalytics instance;
    return instance;
}

// The visitor picks the overload for the type held, so an integer 5 gives "5" and true gives
// "True". Null and the empty string both give empty text and look alike in the call log.
std::string EngineAnalytics::ToText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return fmt::format("{}", d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

const char* EngineAnalytics::ResultName(AnalyticsResult result) {
    switch (result) {
        case AnalyticsResult::Ok:
            return "Ok";
        case AnalyticsResult::NotInitialized:
            return "NotInitialized";
        case AnalyticsResult::AnalyticsDisabled:
            return "AnalyticsDisabled";
        case AnalyticsResult::TooManyItems:
            return "TooManyItems";
        case AnalyticsResult::SizeLimitReached:
            return "SizeLimitReached";
        case AnalyticsResult::InvalidData:
            return "InvalidData";
    }
    return "?";
}

// Passing false keeps "no parameter map" distinct from an empty map sent through the other
// overload, since both reach Record without entries.
AnalyticsResult EngineAnalytics::CustomEvent(const std::string& name) {
    return Record(name, false, {});
}

AnalyticsResult EngineAnalytics::CustomEvent(const std::string& name, const AnalyticsParams& params) {
    return Record(name, true, params);
}

AnalyticsResult EngineAnalytics::Record(const std::string& name, bool hasParams,
                                        const AnalyticsParams& params) {
    std::vector<std::string> args{name};
    if (!hasParams) args.push_back("(no parameters)");
    for (auto& p : params) args.push_back(p.key + "=" + ToText(p.value));
    mCalls.Add("CustomEvent", args);

    AnalyticsResult result = AnalyticsResult::Ok;
    // A scripted result outranks the checks below, so a scripted Ok keeps the event even while the
    // service is disabled or the name is empty.
    if (!mScripted.empty()) {
        result = mScripted.front();
        mScripted.pop_front();
    } else if (!mEnabled) {
        result = AnalyticsResult::AnalyticsDisabled;
    } else if (name.empty() || name.size() > kMaxNameLength) {
        result = AnalyticsResult::InvalidData;
    } else if (params.size() > kMaxParams) {
        result = AnalyticsResult::TooManyItems;
    } else {
        // One empty key, or one NaN or infinite double, refuses the whole event and not just that
        // parameter.
        for (auto& p : params) {
            if (p.key.empty()) result = AnalyticsResult::InvalidData;
            if (auto* d = std::get_if<double>(&p.value); d && !std::isfinite(*d))
                result = AnalyticsResult::InvalidData;
        }
    }
    if (result != AnalyticsResult::Ok) {
        DT_LOG_WARNING("EngineAnalytics: event {} refused: {}", name.substr(0, kMaxNameLength),
                       ResultName(result));
        return result;
    }
    // At 10000 kept events the oldest goes, so Count covers the kept ones and a pointer from Last
    // dies once its event is dropped.
    if (mEvents.size() >= kMaxKeptEvents) mEvents.pop_front();
    mEvents.push_back({name, hasParams, params, Clock::NowUnixMicros()});
    DT_LOG_DEBUG("EngineAnalytics: {}", SdkCall{"CustomEvent", args}.ToString());
    return result;
}

int EngineAnalytics::Count(const std::string& name) const {
    int n = 0;
    for (auto& e : mEvents)
        if (e.name == name) ++n;
    return n;
}

const AnalyticsEvent* EngineAnalytics::Last(const std::string& name) const {
    for (auto it = mEvents.rbegin(); it != mEvents.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void EngineAnalytics::Reset() {
    DropPending();
    mCalls.Clear();
    mEnabled = true;
    mScripted.clear();
    mEvents.clear();
}

}  // namespace engine::sdk
