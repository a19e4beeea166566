// DateTime: a calendar moment as 100-nanosecond ticks since 0001-01-01 00:00 plus a kind (UTC, local,
// unspecified), with the packed 64-bit form, day numbers since 1899-12-30 and the en-US texts that
// stored dates use. Local time follows the system's zone rules (TZ). "Now" comes from engine::Clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/io/TimeSpan.h"

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // Ticks outside MinTicks..MaxTicks are clamped (with a log line).
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // An invalid calendar date or time of day logs and gives MinValue of that kind.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime Now();     // local
    static DateTime UtcNow();  // UTC
    static DateTime Today();   // local, midnight
    static DateTime MinValue();
    static DateTime MaxValue();
    static DateTime UnixEpoch();  // 1970-01-01 00:00 UTC

    int64_t Ticks() const { return mTicks; }
    DateTimeKind Kind() const { return mKind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    engine::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;
    DateTime Date() const;  // midnight of the same day, same kind
    TimeSpan TimeOfDay() const;
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Results beyond the calendar's range are clamped (with a log line). The double forms round to the
    // millisecond, as the platform does.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    // Zone conversions. A local time in a skipped hour or a repeated hour is read with the zone's
    // standard offset. ToUniversalTime of a UTC value and ToLocalTime of a local value change nothing;
    // an unspecified value counts as local for ToUniversalTime and as UTC for ToLocalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);

    // Packed form: kind in the top two bits, ticks below. A local value is stored as its UTC moment
    // with the top bits 1 and 0 and read back into the local time of the reading zone.
    int64_t ToBinary() const;
    // A value that holds no valid date logs and gives MinValue.
    static DateTime FromBinary(int64_t data);

    // Days since 1899-12-30 00:00 with the time as the fraction (negative days keep a positive fraction).
    double ToOADate() const;
    static DateTime FromOADate(double days);

    // Whole seconds since 1970-01-01 00:00 of the stored ticks (no zone conversion), rounded down.
    int64_t ToUnixSeconds() const;
    static DateTime FromUnixSeconds(int64_t seconds);  // UTC

    // en-US general text "M/d/yyyy h:mm:ss tt", e.g. "1/2/2024 3:04:05 PM".
    std::string ToString() const;
    // Reads that text (also without seconds or the AM/PM part, "M/d/yy" and "yyyy-MM-dd[ HH:mm:ss]")
    // as an unspecified-kind value. Nothing when the text is not a date.
    static std::optional<DateTime> TryParse(std::string_view text);

    TimeSpan operator-(const DateTime& other) const { return TimeSpan(mTicks - other.mTicks); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    DateTime operator+(TimeSpan span) const { return Add(span); }
    // Comparisons look at the ticks only, as the platform's do.
    bool operator==(const DateTime& o) const { return mTicks == o.mTicks; }
    auto operator<=>(const DateTime& o) const { return mTicks <=> o.mTicks; }

private:
    int64_t mTicks = 0;
    DateTimeKind mKind = DateTimeKind::Unspecified;
};

}  // namespace engine
