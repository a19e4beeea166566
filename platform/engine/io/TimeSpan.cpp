/*
 * Turns unit counts held as doubles into whole-millisecond spans, and prints spans as text. The
 * From functions differ just in the milliseconds per unit they pass to Interval, which does the
 * rounding and range handling for them.
 */
#include "platform/engine/io/TimeSpan.h"

#include <cmath>

#include "platform/engine/Log.h"

namespace engine {
namespace {

TimeSpan Interval(double value, double millisPerUnit) {
    // NaN has to go first: it compares false with both limits below and would reach the integer
    // cast.
    if (std::isnan(value)) {
        DT_LOG_ERROR("TimeSpan: NaN duration taken as zero");
        return TimeSpan::Zero;
    }
    // The cast below truncates, so the added half does the rounding: -2.5 ms becomes -3.0, then
    // -30,000 ticks. The limit is in milliseconds, so the final multiplication cannot overflow,
    // and infinities saturate by the same test.
    double millis = value * millisPerUnit + (value >= 0 ? 0.5 : -0.5);
    constexpr double kMaxMillis = static_cast<double>(INT64_MAX / TimeSpan::TicksPerMillisecond);
    if (millis > kMaxMillis || millis < -kMaxMillis) {
        DT_LOG_ERROR("TimeSpan: duration {} out of range", value);
        return millis > 0 ? TimeSpan::MaxValue : TimeSpan::MinValue;
    }
    return TimeSpan(static_cast<int64_t>(millis) * TimeSpan::TicksPerMillisecond);
}

}  // namespace

TimeSpan TimeSpan::FromDays(double value) {
    return Interval(value, 86'400'000.0);
}
TimeSpan TimeSpan::FromHours(double value) {
    return Interval(value, 3'600'000.0);
}
TimeSpan TimeSpan::FromMinutes(double value) {
    return Interval(value, 60'000.0);
}
TimeSpan TimeSpan::FromSeconds(double value) {
    return Interval(value, 1000.0);
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
    return Interval(value, 1.0);
}

std::string TimeSpan::ToString() const {
    // Work on the magnitude in unsigned arithmetic so MinValue prints too.
    uint64_t t = mTicks < 0 ? 0 - static_cast<uint64_t>(mTicks) : static_cast<uint64_t>(mTicks);
    // -90 s has a magnitude of 900,000,000 ticks and no day part, and prints as -00:01:30.
    uint64_t days = t / TicksPerDay;
    uint64_t rest = t % TicksPerDay;
    std::string out = mTicks < 0 ? "-" : "";
    if (days) out += fmt::format("{}.", days);
    out += fmt::format("{:02}:{:02}:{:02}", rest / TicksPerHour, rest / TicksPerMinute % 60,
                       rest / TicksPerSecond % 60);
    if (uint64_t frac = rest % TicksPerSecond) out += fmt::format(".{:07}", frac);
    return out;
}

}  // namespace engine
