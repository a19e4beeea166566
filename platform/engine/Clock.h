// Clock: the only source of wall-clock time. Tests replace it with a fixed or stepped clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Clock {
public:
    // Microseconds since 1970-01-01 00:00 UTC.
    static int64_t NowUnixMicros();
    // Monotonic seconds since the process started (real time, unaffected by time scale).
    static double RealSeconds();

    // Test hooks. A null function restores the system clock.
    static void SetNowSource(std::function<int64_t()> source);
    static void SetRealSource(std::function<double()> source);
    // A fixed clock that only moves when told to.
    static void SetFixed(int64_t unixMicros);
    static void Advance(int64_t micros);
    // Local time follows the process's zone rule (TZ); a test sets one here as a POSIX rule
    // ("UTC0", "PST8PDT,M3.2.0,M11.1.0"), and Reset puts the process's own zone back.
    static void SetTimeZone(const std::string& posixRule);
    static void Reset();
};

}  // namespace engine
