// EngineAnalytics: the engine's analytics service, which the game sends custom events to (a name
// and a parameter map, or none). This local service keeps the events of the run in memory for
// tests and tools and writes each to the debug log; it uploads nothing. Parameters keep the
// caller's order; a null value stays null.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "platform/sdk/StandIn.h"

namespace engine::sdk {

using AnalyticsValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

struct AnalyticsParam {
    std::string key;
    AnalyticsValue value;
};
using AnalyticsParams = std::vector<AnalyticsParam>;

enum class AnalyticsResult {
    Ok,
    NotInitialized,
    AnalyticsDisabled,
    TooManyItems,
    SizeLimitReached,
    InvalidData
};

struct AnalyticsEvent {
    std::string name;
    bool hasParams = false;  // false: sent with no parameter map at all
    AnalyticsParams params;
    int64_t unixMicros = 0;

    const AnalyticsValue* Find(const std::string& key) const;
};

class EngineAnalytics : public StandIn {
public:
    static EngineAnalytics& Instance();

    AnalyticsResult CustomEvent(const std::string& name);
    AnalyticsResult CustomEvent(const std::string& name, const AnalyticsParams& params);

    const std::deque<AnalyticsEvent>& Events() const { return mEvents; }
    int Count(const std::string& name) const;
    const AnalyticsEvent* Last(const std::string& name) const;

    void SetEnabled(bool enabled) { mEnabled = enabled; }
    // The next event answers this result and is not kept (a failing back end, for adapter tests).
    void ScriptNextResult(AnalyticsResult result) { mScripted.push_back(result); }

    // The text form of a value: null is the empty text, bools "True"/"False" as the game prints them.
    static std::string ToText(const AnalyticsValue& value);
    static const char* ResultName(AnalyticsResult result);

    void Reset();

    static constexpr size_t kMaxParams = 64;
    static constexpr size_t kMaxNameLength = 256;
    static constexpr size_t kMaxKeptEvents = 10000;

private:
    AnalyticsResult Record(const std::string& name, bool hasParams, const AnalyticsParams& params);

    bool mEnabled = true;
    std::deque<AnalyticsResult> mScripted;
    std::deque<AnalyticsEvent> mEvents;
};

}  // namespace engine::sdk
