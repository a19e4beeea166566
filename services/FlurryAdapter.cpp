/*
 * Writes each analytics event to the log and then passes it to the platform's logging analytics.
 * The two composite events, for a game start and for the device, gather their values as text pairs
 * and go through the same parameter call as ordinary events. The device event is guarded by a
 * stored preference; the game start event has no such guard and goes out on each call.
 */
#include "services/FlurryAdapter.h"

#include <sys/utsname.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/app/SystemInfo.h"
#include "platform/engine/io/DateTime.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/sdk/GameServices.h"
#include "platform/sdk/LoggingAnalytics.h"

namespace dt {
namespace {

engine::sdk::LoggingAnalytics& Backend() {
    return engine::sdk::LoggingAnalytics::Instance();
}

const char* GenderName(UserGender g) {
    switch (g) {
        case UserGender::Male:
            return "Male";
        case UserGender::Female:
            return "Female";
        case UserGender::None:
            break;
    }
    // Reached for None and also for a number outside the enum, so the result is never a null
    // pointer. With no default case, compilers can warn when a new member is not handled.
    return "None";
}

}  // namespace

void FlurryAdapter::Awake() {
    ClaimInstance();
}

void FlurryAdapter::OnDestroy() {
    ReleaseInstance();
}

void FlurryAdapter::LogEvent(const std::string& eventName) {
    engine::Log::Info("Flurry LogEvent " + eventName);
    Backend().LogEvent(eventName);
}

void FlurryAdapter::LogEventWithParams(const std::string& eventName, const TextParams& dict) {
    engine::Log::Info("Flurry LogEventWithParams " + eventName);
    Backend().LogEvent(eventName, dict);
}

// Opens a timed event. The name is all that is passed, so EndLogEvent must be given exactly the
// same text to refer to it.
void FlurryAdapter::BeginLogEvent(const std::string& eventName) {
    engine::Log::Info("Flurry BeginLogEvent " + eventName);
    Backend().BeginTimedEvent(eventName);
}

void FlurryAdapter::EndLogEvent(const std::string& eventName) {
    engine::Log::Info("Flurry EndLogEvent " + eventName);
    Backend().EndTimedEvent(eventName);
}

void FlurryAdapter::LogUserGender(UserGender gender) {
    engine::Log::Info(std::string("LogUserGender event ") + GenderName(gender));
    Backend().SetUserGender(GenderName(gender));
}

void FlurryAdapter::AcquisitionAndRetention() {
    TextParams p = {{"Game_Start", "True"},
                    {"Date_Time", engine::DateTime::Today().ToString()},
                    {"User", engine::sdk::GameServices::Instance().LocalUserName()}};
    LogEventWithParams("AcquisitionAndRetention", p);
}

void FlurryAdapter::DeviceInfo() {
    if (engine::PlayerPrefs::GetInt(kDeviceInfoOnlyOncePref) != 0) return;
    // The flag is stored and flushed before the event is built, so an interruption in between can
    // lose the event but cannot make a later run send it again.
    engine::PlayerPrefs::SetInt(kDeviceInfoOnlyOncePref, 1);
    engine::PlayerPrefs::Save();
    // The device as SystemInfo describes it, as the debug console shows it; only the processor type
    // (its architecture) comes from the system itself.
    utsname u{};
    // uname returns 0 on success. On failure the processor type is reported as "unknown" and the
    // other fields are unaffected.
    const bool named = ::uname(&u) == 0;
    TextParams p = {{"Device_OSInfo", engine::SystemInfo::operatingSystem()},
                    {"Device_Brand", engine::SystemInfo::deviceModel()},
                    {"Device_ProcessorCount", std::to_string(engine::SystemInfo::processorCount())},
                    {"Device_ProcessorType", named ? u.machine : "unknown"},
                    {"Device_SystemMemory", std::to_string(engine::SystemInfo::systemMemorySize())},
                    {"Device_GraphicsMemory", std::to_string(engine::SystemInfo::graphicsMemorySize())}};
    LogEventWithParams("DeviceInfo", p);
}

// Logs the message as an error when the condition is false and then returns: execution goes on, so
// callers must still handle the bad state themselves. The context object is not used.
void FlurryAdapter::Assert(bool condition, const std::string& message, const engine::Object*) {
    if (!condition) engine::Log::Error(message);
}

}  // namespace dt
