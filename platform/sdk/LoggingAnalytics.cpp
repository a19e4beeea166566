/*
 * Each method adds an entry to the inherited call log and then prints the same data as an info
 * line. Timed events are not paired or measured; begin and end are independent entries.
 */
#include "platform/sdk/LoggingAnalytics.h"

#include "platform/engine/Log.h"

namespace engine::sdk {

LoggingAnalytics& LoggingAnalytics::Instance() {
    static LoggingAnalytics instance;
    return instance;
}

void LoggingAnalytics::LogEvent(const std::string& name) {
    mCalls.Add("LogEvent", {name});
    DT_LOG_INFO("Analytics log: event {}", name);
}

// Recorded under its own name, with the event name first and then one key=value argument per
// parameter, in the caller's order.
void LoggingAnalytics::LogEvent(const std::string& name, const TextParams& params) {
    std::vector<std::string> args{name};
    std::string text;
    for (auto& [k, v] : params) {
        args.push_back(k + "=" + v);
        text += (text.empty() ? "" : ", ") + k + "=" + v;
    }
    mCalls.Add("LogEventWithParams", std::move(args));
    // Doubled braces print literally, so two parameters appear as {a=1, b=2}.
    DT_LOG_INFO("Analytics log: event {} {{{}}}", name, text);
}

void LoggingAnalytics::BeginTimedEvent(const std::string& name) {
    mCalls.Add("BeginTimedEvent", {name});
    DT_LOG_INFO("Analytics log: begin {}", name);
}

void LoggingAnalytics::EndTimedEvent(const std::string& name) {
    mCalls.Add("EndTimedEvent", {name});
    DT_LOG_INFO("Analytics log: end {}", name);
}

void LoggingAnalytics::SetUserGender(const std::string& gender) {
    mCalls.Add("SetUserGender", {gender});
    DT_LOG_INFO("Analytics log: user gender {}", gender);
}

void LoggingAnalytics::Reset() {
    DropPending();
    mCalls.Clear();
}

}  // namespace engine::sdk
