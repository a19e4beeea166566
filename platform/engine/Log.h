// Log: leveled log lines delivered to sinks. Real runs write to stderr; tests capture.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Sinks are keyed by an id so they can be removed again. Id 0 is the stderr sink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderrEnabled(bool enabled);
    static void SetMinStderrLevel(LogLevel level);
};

// A sink that keeps every line, for tests.
class CapturingLogSink {
public:
    CapturingLogSink();
    ~CapturingLogSink();
    CapturingLogSink(const CapturingLogSink&) = delete;
    CapturingLogSink& operator=(const CapturingLogSink&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view exact) const;
    bool ContainsPrefix(std::string_view prefix) const;
    bool ContainsSubstring(std::string_view part) const;
    int Count(std::string_view exact) const;
    void Clear();

private:
    int mId = -1;
    mutable std::mutex mMutex;
    std::vector<LogLine> mLines;
};

}  // namespace engine

// Formatting shorthands: DT_LOG_ERROR("bad {}", x).
#define DT_LOG_DEBUG(...) ::engine::Log::Debug(::fmt::format(__VA_ARGS__))
#define DT_LOG_INFO(...) ::engine::Log::Info(::fmt::format(__VA_ARGS__))
#define DT_LOG_WARNING(...) ::engine::Log::Warning(::fmt::format(__VA_ARGS__))
#define DT_LOG_ERROR(...) ::engine::Log::Error(::fmt::format(__VA_ARGS__))
