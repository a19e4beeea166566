// LoggingAnalytics: the second analytics back end. It is not connected to any service: every call
// only writes one info line to the log ("Analytics log: ...") and is recorded in the call log.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/StandIn.h"

namespace engine::sdk {

class LoggingAnalytics : public StandIn {
public:
    using TextParams = std::vector<std::pair<std::string, std::string>>;

    static LoggingAnalytics& Instance();

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const TextParams& params);
    void BeginTimedEvent(const std::string& name);
    void EndTimedEvent(const std::string& name);
    void SetUserGender(const std::string& gender);

    void Reset();
};

}  // namespace engine::sdk
