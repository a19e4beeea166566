// FlurryAdapter: the second analytics back end. It is connected to no service: each event is
// written to the log and to the platform's logging analytics. The first instance registers itself
// at creation and survives scene loads; later copies destroy their objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

// The player's gender as the social profile reader reports it.
enum class UserGender : int32_t { None, Male, Female };

class FlurryAdapter : public engine::Component,
                      public engine::SceneSingleton<FlurryAdapter, engine::singleton::kFirstKeptFound> {
    ENGINE_COMPONENT(FlurryAdapter, engine::Component)

    using TextParams = std::vector<std::pair<std::string, std::string>>;

    void LogEvent(const std::string& eventName);  // "Flurry LogEvent <name>"
    void LogEventWithParams(const std::string& eventName,
                            const TextParams& dict);  // "Flurry LogEventWithParams <name>"
    void BeginLogEvent(const std::string& eventName);
    void EndLogEvent(const std::string& eventName);
    void LogUserGender(UserGender gender);  // "LogUserGender event <member>"
    // "AcquisitionAndRetention" with Game_Start, Date_Time (today) and User (the signed-in name).
    void AcquisitionAndRetention();
    // "DeviceInfo" once per installation (integer preference "DeviceInfoOnlyOnce", flushed at once).
    void DeviceInfo();
    void Assert(bool condition, const std::string& message, const engine::Object* context = nullptr);
    void AssertNotNull(const engine::Object*) {}

    void Awake() override;
    void OnDestroy() override;

    static constexpr std::string_view kDeviceInfoOnlyOncePref = "DeviceInfoOnlyOnce";
};

}  // namespace dt
