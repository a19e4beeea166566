// TimeSpan: a signed duration in 100-nanosecond ticks, with the components and texts the game shows.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Holds one signed 64-bit tick count and computes everything else from it on demand. Construction
// from whole numbers is exact integer work, while the factories that take a double round to
// milliseconds.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 600'000'000;
    static constexpr int64_t TicksPerHour = 36'000'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : mTicks(ticks) {}
    // Three numbers mean hours, minutes and seconds, and a fourth turns the first into days: (1,
    // 2, 3) starts with one hour, (1, 2, 3, 4) with one day. A single number is raw ticks.
    constexpr TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}
    // Parts are widened to 64 bits before multiplying, since 30 days is already 2,592,000,000 ms,
    // too much for a 32-bit int. Parts need not be in clock range: 90 minutes gives 1 hour 30
    // minutes, and signs may be mixed.
    constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
        : mTicks(((static_cast<int64_t>(days) * 86400 + static_cast<int64_t>(hours) * 3600 +
                   static_cast<int64_t>(minutes) * 60 + seconds) *
                      1000 +
                  milliseconds) *
                 TicksPerMillisecond) {}

    // Built from a double count of units, rounded to the nearest millisecond (half away from zero),
    // as the platform does. Values beyond the range saturate and log.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }

    constexpr int64_t Ticks() const { return mTicks; }
    // Components truncate toward zero and keep the sign: -90 s has Minutes -1 and Seconds -30.
    constexpr int Days() const { return static_cast<int>(mTicks / TicksPerDay); }
    // The remainder leaves what the next larger unit has not taken: 25 h gives Days 1 and Hours 1.
    constexpr int Hours() const { return static_cast<int>((mTicks / TicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((mTicks / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((mTicks / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((mTicks / TicksPerMillisecond) % 1000); }
    // The Total functions give the whole span in one unit, fraction included: 90 s has
    // TotalMinutes 1.5 but Minutes 1.
    double TotalDays() const { return static_cast<double>(mTicks) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(mTicks) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(mTicks) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(mTicks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(mTicks) / TicksPerMillisecond; }

    // "[-][d.]hh:mm:ss[.fffffff]", e.g. "01:02:05", "-00:00:05", "1.02:03:04.5000000".
    std::string ToString() const;

    constexpr TimeSpan Duration() const { return TimeSpan(mTicks < 0 ? -mTicks : mTicks); }
    constexpr TimeSpan operator-() const { return TimeSpan(-mTicks); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(mTicks + o.mTicks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(mTicks - o.mTicks); }
    // The defaulted form also supplies ==, and both compare the tick count.
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // Declared here and defined after the class, because a constexpr object of the class's own
    // type needs that type to be complete.
    static const TimeSpan Zero;
    static const TimeSpan MaxValue;
    static const TimeSpan MinValue;

private:
    int64_t mTicks = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};

}  // namespace engine
