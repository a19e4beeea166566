/*
 * Answers each time query from the fixed values if they are on, else from an installed function,
 * else from the system clock. All of this is file-wide state that Reset puts back, together with
 * the process's time zone.
 */
#include "platform/engine/Clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace engine {
namespace {

std::function<int64_t()> gNow;
std::function<double()> gReal;
int64_t gFixedNow = 0;
double gFixedReal = 0;
bool gFixed = false;
const auto gStart = std::chrono::steady_clock::now();
// The zone rule before the first SetTimeZone (itself empty when TZ was unset), while one is set.
std::optional<std::optional<std::string>> gOwnZone;

}  // namespace

int64_t Clock::NowUnixMicros() {
    if (gFixed) return gFixedNow;
    if (gNow) return gNow();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

double Clock::RealSeconds() {
    if (gFixed) return gFixedReal;
    if (gReal) return gReal();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
}

void Clock::SetNowSource(std::function<int64_t()> source) {
    gNow = std::move(source);
}
void Clock::SetRealSource(std::function<double()> source) {
    gReal = std::move(source);
}

// Only wall time is set here; the real-time value keeps what earlier Advance calls gave it, or 0
// after Reset.
void Clock::SetFixed(int64_t unixMicros) {
    gFixed = true;
    gFixedNow = unixMicros;
}

// Both clocks move together: 1500000 adds 1.5 to the real seconds. The change shows only while the
// fixed clock is on.
void Clock::Advance(int64_t micros) {
    gFixedNow += micros;
    gFixedReal += static_cast<double>(micros) / 1e6;
}

void Clock::SetTimeZone(const std::string& posixRule) {
    // Saved on the first call only, so a second rule cannot overwrite the process's own.
    if (!gOwnZone) {
        const char* own = std::getenv("TZ");
        gOwnZone = own ? std::optional<std::string>(own) : std::nullopt;
    }
    ::setenv("TZ", posixRule.c_str(), 1);
    ::tzset();
}

void Clock::Reset() {
    if (gOwnZone) {
        if (*gOwnZone)
            ::setenv("TZ", (*gOwnZone)->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        gOwnZone.reset();
    }
    gFixed = false;
    gFixedNow = 0;
    gFixedReal = 0;
    gNow = nullptr;
    gReal = nullptr;
}

}  // namespace engine
