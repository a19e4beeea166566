// EngineAnalyticAdapter: the back end that forwards each event as a custom event to the engine's
// analytics service.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/sdk/EngineAnalytics.h"

namespace dt {

class EngineAnalyticAdapter
    : public engine::Component,
      public engine::SceneSingleton<EngineAnalyticAdapter, engine::singleton::kFindKept> {
    ENGINE_COMPONENT(EngineAnalyticAdapter, engine::Component)

    // Logs the event name, then sends the event (with the map, or without any) to the service.
    void LogEventWithParams(const std::string& eventName,
                            const std::optional<engine::sdk::AnalyticsParams>& parameters);
};

}  // namespace dt
