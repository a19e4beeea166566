// CommonAnalyticAdapter: the game's one analytics front. Every screen, popup and gameplay step
// sends its event here (a name such as "MS SC Mission Selection" and an optional parameter map);
// the front hands it on at once to the engine back end (EngineAnalyticAdapter) and then to the
// logging back end (FlurryAdapter), each shielded from the other. Never fails the caller.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/sdk/EngineAnalytics.h"

namespace dt {

// An event's parameters: text keys to plain values in the caller's order; std::monostate is null.
using AnalyticParams = engine::sdk::AnalyticsParams;

class CommonAnalyticAdapter
    : public engine::Component,
      public engine::SceneSingleton<CommonAnalyticAdapter, engine::singleton::kFindKept> {
    ENGINE_COMPONENT(CommonAnalyticAdapter, engine::Component)

    // Debug line "Common LogEventWithParams <name>" (plus " {key: value, ...}" with parameters),
    // then the engine back end with the map unchanged, then the logging back end with every value
    // as text (null as the empty text), or through its LogEvent without a map.
    void LogEventWithParams(const std::string& eventName, const std::optional<AnalyticParams>& parameters);

    // Kept between retries by the mission-lose screen; not saved.
    int InGameRetryCount() const { return mInGameRetryCount; }
    void SetInGameRetryCount(int value) { mInGameRetryCount = value; }

    // The text form of a parameter map in the debug line.
    static std::string ParamsText(const AnalyticParams& parameters);

private:
    int mInGameRetryCount = 0;
};

}  // namespace dt
