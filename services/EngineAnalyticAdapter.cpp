#include "services/EngineAnalyticAdapter.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dt {

void EngineAnalyticAdapter::LogEventWithParams(
    const std::string& eventName, const std::optional<engine::sdk::AnalyticsParams>& parameters) {
    engine::Log::Info(eventName);
    auto& service = engine::sdk::EngineAnalytics::Instance();
    // A refusal is logged by the service itself; nothing is retried.
    if (parameters)
        service.CustomEvent(eventName, *parameters);
    else
        service.CustomEvent(eventName);
}

}  // namespace dt
