/*
 * Fans each log line out to stderr and to registered sinks, all drawn from one mutex-guarded
 * state. Write copies what it needs under the lock and delivers after releasing it, so a sink may
 * itself log or add and remove sinks. CapturingLogSink registers in its constructor, unregisters
 * in its destructor and guards its lines with its own mutex.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    // Ids start at 1, so 0 never names an entry in the map; stderr is steered by the two fields
    // below.
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel minStderr = LogLevel::Info;
};

LogState& State() {
    // Made on first use, so logging from a static initialiser elsewhere works.
    static LogState s;
    return s;
}

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::vector<Sink> sinks;
    bool toStderr;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
        // Relies on LogLevel being declared in rising severity. Only stderr is filtered; sinks get
        // every level.
        toStderr = s.stderrEnabled && level >= s.minStderr;
    }
    if (toStderr) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.text.c_str());
    for (auto& sink : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetStderrEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

void Log::SetMinStderrLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.minStderr = level;
}

CapturingLogSink::CapturingLogSink() {
    // The lambda holds this, so the object must stay at its address while registered.
    mId = Log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(mMutex);
        mLines.push_back(line);
    });
}

CapturingLogSink::~CapturingLogSink() {
    Log::RemoveSink(mId);
}

std::vector<LogLine> CapturingLogSink::Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
}

// Takes no lock itself: Count locks mMutex, which is not recursive.
bool CapturingLogSink::Contains(std::string_view exact) const {
    return Count(exact) > 0;
}

bool CapturingLogSink::ContainsPrefix(std::string_view prefix) const {
    std::lock_guard lock(mMutex);
    // substr stops at the end of a short line, which then compares unequal; an empty prefix
    // matches any line.
    for (auto& l : mLines)
        if (std::string_view(l.text).substr(0, prefix.size()) == prefix) return true;
    return false;
}

bool CapturingLogSink::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(mMutex);
    for (auto& l : mLines)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

int CapturingLogSink::Count(std::string_view exact) const {
    std::lock_guard lock(mMutex);
    int n = 0;
    for (auto& l : mLines)
        if (l.text == exact) ++n;
    return n;
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
}

}  // namespace engine
