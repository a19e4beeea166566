/*
 * Turns tick counts into calendar fields, zone-shifted times, packed values, day numbers and text,
 * and back again. Calendar work goes through day counts: ticks are split into whole days and a
 * rest, the days pass through chrono, and the rest is added again. Zone conversions ask the C
 * library for the offset at a UTC moment, and for local times they search for the offset that
 * agrees with itself. Results pass through a constructor that keeps ticks inside the calendar,
 * which the field getters rely on. Bad input is logged and clamped or replaced by the minimum,
 * except in parsing, which returns nothing.
 */
#include "platform/engine/io/DateTime.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
constexpr int64_t kTicksPerSecond = TimeSpan::TicksPerSecond;
constexpr uint64_t kLocalMask = 0x8000000000000000ull;
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
// One above kTicksMask, and larger than MaxTicks. Negative ticks are stored by adding this, so
// they land in a range no valid date uses.
constexpr int64_t kTicksCeiling = 0x4000000000000000ll;
constexpr int64_t kDaysTo1899 = 693593;
constexpr int64_t kOADateOffsetTicks = kDaysTo1899 * kTicksPerDay;
constexpr int64_t kMillisPerDay = 86'400'000;
// The first millisecond past the calendar, so it serves as an exclusive upper bound.
constexpr int64_t kMaxMillis = (DateTime::MaxTicks + 1) / TimeSpan::TicksPerMillisecond;

// Division that rounds down, where plain C++ division rounds toward zero. One tick before 1970
// gives FloorDiv(-1, 10'000'000) = 0 - 1 = -1, the second that contains it, not second 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

namespace chr = std::chrono;

// Day 0 of the tick calendar: 0001-01-01 of the proleptic Gregorian calendar.
constexpr chr::sys_days kDayZero = chr::sys_days{chr::year{1} / chr::January / 1};

// Days since 0001-01-01 of a valid date.
int64_t DaysFromCivil(int y, int m, int d) {
    const chr::year_month_day date{chr::year{y}, chr::month{unsigned(m)}, chr::day{unsigned(d)}};
    return (chr::sys_days{date} - kDayZero).count();
}

struct Civil {
    int year, month, day, dayOfYear;
};

Civil CivilFromDays(int64_t n) {
    const chr::sys_days when = kDayZero + chr::days{n};
    const chr::year_month_day date{when};
    const chr::sys_days newYear{date.year() / chr::January / 1};
    return {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())),
            int((when - newYear).count()) + 1};
}

struct ZoneInfo {
    int64_t offset;  // seconds east of UTC
    bool dst;
};

// Asks the C library for the offset in force at a UTC moment. When the library cannot convert the
// time, the result is offset 0 without daylight saving.
ZoneInfo ZoneAtUtc(int64_t unixSeconds) {
    ::tzset();  // pick up TZ changes made while running (tests switch zones)
    time_t t = static_cast<time_t>(unixSeconds);
    struct tm tm {};
    if (!::localtime_r(&t, &tm)) return {0, false};
    return {tm.tm_gmtoff, tm.tm_isdst > 0};
}

// Offset for a local wall time given as seconds since 1970 of the wall clock.
int64_t OffsetForLocal(int64_t wallSeconds) {
    // Probes 14 hours (50400 s) to either side so that the offsets before and after a nearby zone
    // change both become candidates. The probes treat the wall time as if it were UTC, which is
    // only a first guess.
    std::vector<ZoneInfo> candidates = {ZoneAtUtc(wallSeconds - 50400), ZoneAtUtc(wallSeconds + 50400),
                                        ZoneAtUtc(wallSeconds)};
    std::vector<ZoneInfo> valid;
    for (const ZoneInfo& c : candidates) {
        // A candidate holds only if the moment it leads to really has that offset. With clocks
        // going from -5 h to -4 h at 02:00, a wall time of 02:30 gives 07:30 UTC (already -4 h)
        // and 06:30 UTC (still -5 h), so neither holds.
        ZoneInfo back = ZoneAtUtc(wallSeconds - c.offset);
        if (back.offset != c.offset) continue;
        bool seen = false;
        for (const ZoneInfo& v : valid) seen |= v.offset == c.offset;
        if (!seen) valid.push_back(back);
    }
    if (valid.size() == 1) return valid[0].offset;
    // Repeated hour (two valid offsets) or skipped hour (none): take the standard offset.
    const std::vector<ZoneInfo>& pool = valid.empty() ? candidates : valid;
    for (const ZoneInfo& z : pool)
        if (!z.dst) return z.offset;
    // Every entry is daylight time, so the first one is taken. The pool is never empty, because an
    // empty valid list falls back to the three candidates.
    return pool[0].offset;
}

int64_t ClampTicks(int64_t ticks) {
    return ticks < DateTime::MinTicks   ? DateTime::MinTicks
           : ticks > DateTime::MaxTicks ? DateTime::MaxTicks
                                        : ticks;
}

int64_t LocalOffsetTicksForLocal(int64_t localTicks) {
    // Rounding down keeps times before 1970 in their own second.
    int64_t wall = FloorDiv(localTicks - DateTime::UnixEpochTicks, kTicksPerSecond);
    return OffsetForLocal(wall) * kTicksPerSecond;
}

int64_t LocalOffsetTicksForUtc(int64_t utcTicks) {
    // The clamp matters to FromBinary, which can pass slightly negative ticks for a local time
    // near year 1.
    int64_t s = FloorDiv(ClampTicks(utcTicks) - DateTime::UnixEpochTicks, kTicksPerSecond);
    return ZoneAtUtc(s).offset * kTicksPerSecond;
}

bool TimeOk(int h, int mi, int s, int ms) {
    return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
}

}  // namespace

// Together with the calendar constructor this keeps mTicks within MinTicks..MaxTicks. The getters
// use plain / and %, which give right fields only because ticks are never negative.
DateTime::DateTime(int64_t ticks, DateTimeKind kind) : mTicks(ticks), mKind(kind) {
    if (ticks < MinTicks || ticks > MaxTicks) {
        DT_LOG_ERROR("DateTime: ticks {} out of range, clamped", ticks);
        mTicks = ClampTicks(ticks);
    }
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : mKind(kind) {
    // The order of the tests matters: year and month are checked before DaysInMonth is asked about
    // them.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        !TimeOk(hour, minute, second, millisecond)) {
        DT_LOG_ERROR("DateTime: invalid date {}-{}-{} {}:{}:{}.{}", year, month, day, hour, minute, second,
                     millisecond);
        mTicks = 0;
        return;
    }
    // The LL factors make the sum 64-bit, as a day's ticks do not fit in an int.
    mTicks = DaysFromCivil(year, month, day) * kTicksPerDay +
             ((hour * 3600LL + minute * 60LL + second) * 1000 + millisecond) * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
    return DateTime(UnixEpochTicks + Clock::NowUnixMicros() * 10, DateTimeKind::Utc);
}
DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}
DateTime DateTime::Today() {
    return Now().Date();
}
DateTime DateTime::MinValue() {
    return DateTime(MinTicks);
}
DateTime DateTime::MaxValue() {
    return DateTime(MaxTicks);
}
DateTime DateTime::UnixEpoch() {
    return DateTime(UnixEpochTicks, DateTimeKind::Utc);
}

bool DateTime::IsLeapYear(int year) {
    // chrono's years end at +-32767; the rule repeats every 400 years.
    return chr::year{year % 400}.is_leap();
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const chr::year_month_day_last last{chr::year{year % 400},
                                        chr::month_day_last{chr::month{unsigned(month)}}};
    // Reducing the year keeps the leap rule intact: 1900 becomes 300 and February has 28 days,
    // 2000 becomes 0 and February has 29.
    return int(unsigned(last.day()));
}

int DateTime::Year() const {
    return CivilFromDays(mTicks / kTicksPerDay).year;
}
int DateTime::Month() const {
    return CivilFromDays(mTicks / kTicksPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(mTicks / kTicksPerDay).day;
}
int DateTime::DayOfYear() const {
    return CivilFromDays(mTicks / kTicksPerDay).dayOfYear;
}
int DateTime::Hour() const {
    return static_cast<int>(mTicks / TimeSpan::TicksPerHour % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(mTicks / TimeSpan::TicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(mTicks / kTicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(mTicks / TimeSpan::TicksPerMillisecond % 1000);
}
engine::DayOfWeek DateTime::DayOfWeek() const {
    const chr::weekday day{kDayZero + chr::days{mTicks / kTicksPerDay}};
    // c_encoding counts from Sunday = 0, the same order as the enum, so the cast needs no table.
    return static_cast<engine::DayOfWeek>(day.c_encoding());
}
DateTime DateTime::Date() const {
    return DateTime(mTicks - mTicks % kTicksPerDay, mKind);
}
TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan(mTicks % kTicksPerDay);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    // For a positive step the limit is moved down instead of adding first, since the sum itself
    // could overflow 64 bits.
    if ((ticks > 0 && mTicks > MaxTicks - ticks) || (ticks < 0 && mTicks < MinTicks - ticks)) {
        DT_LOG_ERROR("DateTime: adding {} ticks leaves the calendar, clamped", ticks);
        return DateTime(ticks > 0 ? MaxTicks : MinTicks, mKind);
    }
    return DateTime(mTicks + ticks, mKind);
}

DateTime DateTime::Add(TimeSpan span) const {
    return AddTicks(span.Ticks());
}

namespace {
// Converts to whole milliseconds, rounding halves away from zero: 1.2346 s gives 1234.6 + 0.5, cut
// to 1235, and -1.2346 s gives -1235. Values too large are held at plus or minus kMaxMillis, and
// NaN takes the negative limit. The range test must come before the cast, which is undefined for
// doubles that do not fit.
int64_t RoundedMillis(double value, double scale) {
    double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    if (std::isnan(millis) || millis <= -static_cast<double>(kMaxMillis) ||
        millis >= static_cast<double>(kMaxMillis))
        return millis > 0 ? kMaxMillis : -kMaxMillis;
    return static_cast<int64_t>(millis);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double v) const {
    // Even the largest result of RoundedMillis fits in 64 bits after the factor of 10'000 ticks
    // per millisecond. Such a step is longer than the whole calendar, so AddTicks then clamps it
    // to an end.
    return AddTicks(RoundedMillis(v, 1) * 10'000);
}
DateTime DateTime::AddSeconds(double v) const {
    return AddTicks(RoundedMillis(v, 1000) * 10'000);
}
DateTime DateTime::AddMinutes(double v) const {
    return AddTicks(RoundedMillis(v, 60'000) * 10'000);
}
DateTime DateTime::AddHours(double v) const {
    return AddTicks(RoundedMillis(v, 3'600'000) * 10'000);
}
DateTime DateTime::AddDays(double v) const {
    return AddTicks(RoundedMillis(v, 86'400'000) * 10'000);
}

DateTime DateTime::AddMonths(int months) const {
    // Ten thousand years in months. Rejecting more here also keeps the int sum for the month index
    // below from overflowing.
    if (months < -120000 || months > 120000) {
        DT_LOG_ERROR("DateTime: adding {} months leaves the calendar", months);
        return DateTime(months > 0 ? MaxTicks : MinTicks, mKind);
    }
    Civil c = CivilFromDays(mTicks / kTicksPerDay);
    // Months are counted from 0 so that division by 12 yields the year carry. January 2024 minus
    // one month gives i = -1, a carry of -1 and a remainder of 11, which is December 2023.
    int64_t i = c.month - 1 + months;
    int64_t y = c.year + FloorDiv(i, 12);
    int m = static_cast<int>(i - FloorDiv(i, 12) * 12) + 1;
    if (y < 1 || y > 9999) {
        DT_LOG_ERROR("DateTime: adding {} months leaves the calendar", months);
        return DateTime(y < 1 ? MinTicks : MaxTicks, mKind);
    }
    // A day the target month lacks becomes its last day: 2024-01-31 plus one month is 2024-02-29.
    // The time of day is carried over unchanged.
    int d = std::min(c.day, DaysInMonth(static_cast<int>(y), m));
    return DateTime(DaysFromCivil(static_cast<int>(y), m, d) * kTicksPerDay + mTicks % kTicksPerDay, mKind);
}

DateTime DateTime::AddYears(int years) const {
    // Large counts skip the multiplication, which could overflow. The 200000 lies beyond
    // AddMonths' own limit, so the call logs and returns the calendar's end on that side.
    if (years < -10000 || years > 10000) return AddMonths(years > 0 ? 200000 : -200000);
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
    if (mKind == DateTimeKind::Utc) return *this;
    // Clamping before construction means a shift past either end of the calendar is cut off
    // without a log line.
    return DateTime(ClampTicks(mTicks - LocalOffsetTicksForLocal(mTicks)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (mKind == DateTimeKind::Local) return *this;
    return DateTime(ClampTicks(mTicks + LocalOffsetTicksForUtc(mTicks)), DateTimeKind::Local);
}

// Changes only the label; the ticks are not shifted. Use the To...Time methods to convert.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind) {
    value.mKind = kind;
    return value;
}

int64_t DateTime::ToBinary() const {
    if (mKind == DateTimeKind::Local) {
        int64_t stored = mTicks - LocalOffsetTicksForLocal(mTicks);
        // Midnight of 0001-01-01 in a zone one hour east of UTC is an hour before tick 0. Adding
        // 2^62 makes it fit the 62 tick bits and leaves the kind bits clear for the mask.
        if (stored < 0) stored += kTicksCeiling;
        return static_cast<int64_t>(static_cast<uint64_t>(stored) | kLocalMask);
    }
    return static_cast<int64_t>(static_cast<uint64_t>(mTicks) | (static_cast<uint64_t>(mKind) << 62));
}

DateTime DateTime::FromBinary(int64_t data) {
    const uint64_t bits = static_cast<uint64_t>(data);
    if (bits & kLocalMask) {
        int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
        // Undoes the wrap made by ToBinary: values within a day of the ceiling stand for negative
        // UTC ticks.
        if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
        ticks += LocalOffsetTicksForUtc(ticks);
        // Still before year 1 in the reading zone, so a day is added, which keeps the time of day.
        // An hour before tick 0, read at offset 0, becomes 23:00 on the first day.
        if (ticks < 0) ticks += kTicksPerDay;
        if (ticks < MinTicks || ticks > MaxTicks) {
            DT_LOG_ERROR("DateTime: packed value {} holds no valid date", data);
            return MinValue();
        }
        return DateTime(ticks, DateTimeKind::Local);
    }
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (ticks > MaxTicks) {
        DT_LOG_ERROR("DateTime: packed value {} holds no valid date", data);
        return MinValue();
    }
    // The top bit is clear here, so the shift gives 0 or 1, Unspecified or Utc.
    return DateTime(ticks, static_cast<DateTimeKind>(bits >> 62));
}

double DateTime::ToOADate() const {
    int64_t value = mTicks;
    if (value == 0) return 0.0;
    if (value < kTicksPerDay) value += kOADateOffsetTicks;  // a bare time of day counts from 1899-12-30
    constexpr int64_t kOADateMinTicks = (36524LL - 365) * kTicksPerDay;
    if (value < kOADateMinTicks) {
        DT_LOG_ERROR("DateTime: {} is before the first day number (year 100), taken as 0", ToString());
        return 0.0;
    }
    int64_t millis = (value - kOADateOffsetTicks) / TimeSpan::TicksPerMillisecond;
    if (millis < 0) {
        int64_t frac = millis % kMillisPerDay;
        // Moves a negative value to the form with a positive fraction. 06:00 on 1899-12-29 is
        // -64,800,000 ms; taking off 2 * 21,600,000 gives -108,000,000, or -1.25: day -1 plus a
        // quarter day.
        if (frac != 0) millis -= (kMillisPerDay + frac) * 2;
    }
    return static_cast<double>(millis) / kMillisPerDay;
}

DateTime DateTime::FromOADate(double days) {
    // Written as negated comparisons so that NaN fails them too and is refused.
    if (!(days < 2958466.0) || !(days > -657435.0)) {
        DT_LOG_ERROR("DateTime: day number {} out of range", days);
        return MinValue();
    }
    int64_t millis = static_cast<int64_t>(days * kMillisPerDay + (days >= 0 ? 0.5 : -0.5));
    // The reverse of ToOADate's step: -1.25 is -108,000,000 ms with a remainder of -21,600,000, so
    // it becomes -64,800,000, which is 06:00 on 1899-12-29.
    if (millis < 0) millis -= (millis % kMillisPerDay) * 2;
    millis += kOADateOffsetTicks / TimeSpan::TicksPerMillisecond;
    // Checked again because rounding can lift a value just under the upper limit to the first
    // millisecond past the calendar.
    if (millis < 0 || millis >= kMaxMillis) {
        DT_LOG_ERROR("DateTime: day number {} out of range", days);
        return MinValue();
    }
    return DateTime(millis * TimeSpan::TicksPerMillisecond);
}

int64_t DateTime::ToUnixSeconds() const {
    return FloorDiv(mTicks - UnixEpochTicks, kTicksPerSecond);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    constexpr int64_t kMin = (MinTicks - UnixEpochTicks) / kTicksPerSecond;
    constexpr int64_t kMax = (MaxTicks - UnixEpochTicks) / kTicksPerSecond;
    if (seconds < kMin || seconds > kMax) {
        DT_LOG_ERROR("DateTime: {} seconds since 1970 out of range, clamped", seconds);
        return DateTime(seconds < kMin ? MinTicks : MaxTicks, DateTimeKind::Utc);
    }
    return DateTime(UnixEpochTicks + seconds * kTicksPerSecond, DateTimeKind::Utc);
}

std::string DateTime::ToString() const {
    Civil c = CivilFromDays(mTicks / kTicksPerDay);
    int h = Hour();
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int h12 = h % 12 == 0 ? 12 : h % 12;
    return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", c.month, c.day, c.year, h12, Minute(), Second(),
                       h < 12 ? "AM" : "PM");
}

namespace {

struct Cursor {
    std::string_view s;
    size_t i = 0;
    bool End() const { return i >= s.size(); }
    // Gives '\0' at the end, so callers can test the next character without a bounds check.
    char Peek() const { return End() ? '\0' : s[i]; }
    void SkipSpace() {
        while (!End() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    // Reads 1..maxDigits digits; -1 when there is none.
    int Number(int maxDigits, int* count = nullptr) {
        int v = 0, n = 0;
        while (!End() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[i]))) {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        // Digits beyond maxDigits stay unread, so the caller's next expected separator usually
        // fails on them.
        if (count) *count = n;
        return n ? v : -1;
    }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
};

}  // namespace

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    Cursor c{text};
    c.SkipSpace();
    int y, mo, d, yDigits = 0;
    int first = c.Number(4, &yDigits);
    if (first < 0) return std::nullopt;
    // Four digits and a dash select the year-first form; anything else must be month/day/year.
    // Missing numbers come back as -1 and are caught by the shared range check below.
    if (yDigits == 4 && c.Eat('-')) {
        y = first;
        mo = c.Number(2);
        if (!c.Eat('-')) return std::nullopt;
        d = c.Number(2);
        if (c.Peek() == 'T') ++c.i;
    } else {
        if (yDigits > 2 || !c.Eat('/')) return std::nullopt;
        mo = first;
        d = c.Number(2);
        if (!c.Eat('/')) return std::nullopt;
        y = c.Number(4, &yDigits);
        if (y < 0 || yDigits == 3) return std::nullopt;
        if (yDigits <= 2) y += y <= 29 ? 2000 : 1900;  // two-digit years end at 2029, as en-US reads them
    }
    if (mo < 1 || mo > 12 || d < 1 || y < 1 || d > DaysInMonth(y, mo)) return std::nullopt;
    int h = 0, mi = 0, s = 0, ms = 0;
    c.SkipSpace();
    if (!c.End() && std::isdigit(static_cast<unsigned char>(c.Peek()))) {
        h = c.Number(2);
        if (!c.Eat(':')) return std::nullopt;
        mi = c.Number(2);
        if (mi < 0) return std::nullopt;
        if (c.Eat(':')) {
            s = c.Number(2);
            if (s < 0) return std::nullopt;
            if (c.Eat('.')) {
                int digits = 0;
                int64_t frac = 0;
                while (!c.End() && std::isdigit(static_cast<unsigned char>(c.Peek()))) {
                    // Keeps the first three digits and reads past the rest: ".5" becomes 5 and is
                    // then scaled to 500 ms, while ".1239" gives 123.
                    if (digits < 3) frac = frac * 10 + (c.Peek() - '0');
                    ++digits;
                    ++c.i;
                }
                if (!digits) return std::nullopt;
                for (int k = digits; k < 3; ++k) frac *= 10;
                ms = static_cast<int>(frac);
            }
        }
        c.SkipSpace();
        char a = static_cast<char>(std::toupper(static_cast<unsigned char>(c.Peek())));
        if (a == 'A' || a == 'P') {
            ++c.i;
            if (std::toupper(static_cast<unsigned char>(c.Peek())) == 'M') ++c.i;
            if (h < 1 || h > 12) return std::nullopt;
            // The remainder turns 12 into 0 first, so 12 AM is hour 0, 12 PM is 12 and 3 PM is 15.
            h = (h % 12) + (a == 'P' ? 12 : 0);
        }
    }
    c.SkipSpace();
    // Leftover text makes the whole input invalid. This must precede the constructor, which would
    // log and return the minimum for a bad time.
    if (!c.End() || !TimeOk(h, mi, s, ms)) return std::nullopt;
    return DateTime(y, mo, d, h, mi, s, ms);
}

}  // namespace engine
