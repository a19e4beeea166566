/*
 * Fans one event out to two back ends in a fixed order: a debug line, then the engine adapter,
 * then the Flurry adapter. Both adapters are looked up on each call, so nothing is cached between
 * events. The engine adapter receives the parameters as typed values, the Flurry adapter as text
 * pairs.
 */
#include "services/CommonAnalyticAdapter.h"

#include <exception>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "services/EngineAnalyticAdapter.h"
#include "services/FlurryAdapter.h"

namespace dt {

using engine::sdk::EngineAnalytics;

// Keeps the caller's order and puts a separator before every entry but the first: a=1 and b=null
// give "{a: 1, b: null}", and an empty map gives "{}". Null is spelled out here because ToText
// would turn it into empty text.
std::string CommonAnalyticAdapter::ParamsText(const AnalyticParams& parameters) {
    std::string text = "{";
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i) text += ", ";
        const auto& p = parameters[i];
        text += p.key + ": " +
                (std::holds_alternative<std::monostate>(p.value) ? "null" : EngineAnalytics::ToText(p.value));
    }
    return text + "}";
}

void CommonAnalyticAdapter::LogEventWithParams(const std::string& eventName,
                                               const std::optional<AnalyticParams>& parameters) {
    engine::Log::Debug("Common LogEventWithParams " + eventName +
                       (parameters ? " " + ParamsText(*parameters) : ""));
    // Each back end is shielded from the other: a missing adapter or a failure inside one is a
    // warning, and the next still receives the event.
    EngineAnalyticAdapter* engineAdapter = EngineAnalyticAdapter::Instance();
    if (!engineAdapter) {
        engine::Log::Warning("Exception Raised in Engine Analytics: no EngineAnalyticAdapter in the scenes");
    } else {
        try {
            engineAdapter->LogEventWithParams(eventName, parameters);
        } catch (const std::exception& e) {
            DT_LOG_WARNING("Exception Raised in Engine Analytics: {}", e.what());
        }
    }
    FlurryAdapter* flurry = FlurryAdapter::Instance();
    if (!flurry) {
        engine::Log::Warning("Exception Raised in Flurry Analytics");
        // Returning early skips nothing else, since this is the last back end; a step added below
        // would need this branch changed.
        return;
    }
    try {
        // Tests whether a map was given, not whether it has entries: an empty map still goes
        // through LogEventWithParams with an empty list.
        if (!parameters) {
            flurry->LogEvent(eventName);
        } else {
            FlurryAdapter::TextParams text;
            text.reserve(parameters->size());
            for (const auto& p : *parameters) text.emplace_back(p.key, EngineAnalytics::ToText(p.value));
            flurry->LogEventWithParams(eventName, text);
        }
    } catch (...) {
        engine::Log::Warning("Exception Raised in Flurry Analytics");
    }
}

}  // namespace dt
