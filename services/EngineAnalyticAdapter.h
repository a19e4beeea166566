// EngineAnalyticAdapter: the back end that forwards each event as a custom event to the engine's
// analytics service.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/sdk/EngineAnalytics.h"

namespace dt {

class EngineAnalyticAdapter : public engine::Component {
    ENGINE_COMPONENT(EngineAnalyticAdapter, engine::Component)

    // Registered instance or a scene search (the found one survives scene loads); never creates.
    static EngineAnalyticAdapter* Instance();

    // Logs the event name, then sends the event (with the map, or without any) to the service.
    void LogEventWithParams(const std::string& eventName,
                            const std::optional<engine::sdk::AnalyticsParams>& parameters);

    static inline engine::Ref<EngineAnalyticAdapter> sInstance;
};

}  // namespace dt
