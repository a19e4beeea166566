// Dates, durations, number texts and rounding, each table run in several time zones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/io/DateTime.h"
#include "platform/engine/io/NumberFormat.h"
#include "platform/engine/io/TimeSpan.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace engine {
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// DateTime. The tick count shows the exact value behind the text when a comparison fails.
void PrintTo(const DateTime& d, std::ostream* os) {
    *os << d.ToString() << " (" << d.Ticks() << ")";
}
}  // namespace engine

namespace {

// POSIX zone rules, so the tests need no zone database: UTC, New York, Berlin, India, Chatham.
const char* const kZones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3", "IST-5:30",
                              "CHAST-12:45CHADT,M9.5.0/2:45,M4.1.0/3:45"};
constexpr int64_t kHour = TimeSpan::TicksPerHour;

// Puts one zone in force for the current scope and restores the previous setting on exit. The
// setting belongs to the whole process. Two objects in one scope nest correctly, because they are
// destroyed in reverse order and each restores what it found.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        // The value is copied before setenv runs, since that call may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("TZ")) mOld = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // An unset TZ is not the same as an empty one, so it is unset again rather than set to "".
    // Without the last tzset the C library could go on using the scope's rules.
    ~ScopedTz() {
        if (mOld)
            ::setenv("TZ", mOld->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at construction.
    std::optional<std::string> mOld;
};

// Offset of the zone at 2024-01-01 00:00 UTC, in hours.
double OffsetHoursAtTestNow(const char* tz) {
    // POSIX writes offsets as hours west of Greenwich, so the signs turn round: "EST5" gives -5
    // and "IST-5:30" gives 5.5. A zone that matches no prefix falls through to the Chatham value,
    // so a new entry in kZones needs a branch here.
    std::string z = tz;
    if (z == "UTC0") return 0;
    if (z.rfind("EST", 0) == 0) return -5;
    if (z.rfind("CET", 0) == 0) return 1;
    if (z.rfind("IST", 0) == 0) return 5.5;
    return 13.75;  // Chatham summer time
}

// The trailing underscores keep the fixture names from clashing with the engine types that the
// using-directive makes visible.
class DateTime_ : public dttest::DtTest {};
class TimeSpan_ : public dttest::DtTest {};
class NumberFormat_ : public dttest::DtTest {};

}  // namespace

TEST_F(DateTime_, NowComesFromTheEngineClock) {
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        // Needs the fixture's clock to stand at 2024-01-01 00:00 UTC, the moment
        // OffsetHoursAtTestNow is also written for.
        DateTime utc = DateTime::UtcNow();
        EXPECT_EQ(utc, DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
        EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
        DateTime local = DateTime::Now();
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        // The cast loses nothing, as the offsets are whole quarter hours: 13.75 hours is
        // 495000000000 ticks.
        EXPECT_EQ(local.Ticks() - utc.Ticks(), static_cast<int64_t>(OffsetHoursAtTestNow(tz) * kHour));
        // Advance takes microseconds, so this is 90 seconds and the clock then reads 00:01:30.
        Clock::Advance(90LL * 1000000);
        EXPECT_EQ(DateTime::UtcNow().Second(), 30);
        EXPECT_EQ(DateTime::UtcNow().Minute(), 1);
        // The next zone expects midnight again. Without this reset its first check would be 90
        // seconds off.
        Clock::SetFixed(dttest::TestEnv::kDefaultNowUnixMicros);
    }
}

TEST_F(DateTime_, PackedLocalFormHoldsTheUtcMomentInEveryZone) {
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        // The same moment packs to the same number wherever it is taken.
        EXPECT_EQ(DateTime::Now().ToBinary(), -8584975396854775808LL);
        // The number is the UTC tick count with the top bit set as the mark of a local time:
        // 638396640000000000 - 9223372036854775808. Reading it back adds the offset of the zone
        // then in force.
        DateTime back = DateTime::FromBinary(-8584975396854775808LL);
        EXPECT_EQ(back.Kind(), DateTimeKind::Local);
        EXPECT_EQ(back, DateTime::Now());
        EXPECT_EQ(back.ToUniversalTime(), DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
        // This decimal text is also the input of the TryParseLong check in the integer parse test,
        // so the stamp can pass through a string unchanged.
        EXPECT_EQ(std::to_string(DateTime::Now().ToBinary()), "-8584975396854775808");
    }
}

TEST_F(DateTime_, PackedFormOfOtherKindsAndEdgeValues) {
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        DateTime utc(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
        // Bit 62 above the ticks marks a UTC value. An unspecified one has neither of the top two
        // bits set, so its packed form equals its tick count.
        EXPECT_EQ(utc.ToBinary(), 638396640000000000LL | (1LL << 62));
        DateTime unspecified(2024, 1, 1);
        EXPECT_EQ(unspecified.ToBinary(), 638396640000000000LL);
        EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()).Kind(), DateTimeKind::Utc);
        EXPECT_EQ(DateTime::FromBinary(unspecified.ToBinary()).Kind(), DateTimeKind::Unspecified);
        // A local time near year 1 whose UTC moment would be negative wraps and reads back.
        DateTime early(1, 1, 1, 0, 0, 0, 0, DateTimeKind::Local);
        // In India the UTC moment is 5.5 hours before tick 0, or -198000000000 ticks. At UTC and
        // in New York it is not negative, so only the zones east of Greenwich reach the wrap.
        DateTime earlyBack = DateTime::FromBinary(early.ToBinary());
        EXPECT_EQ(earlyBack, early);
        // Summer and winter local times round-trip.
        for (int month : {1, 7}) {
            DateTime local(2024, month, 15, 13, 45, 10, 250, DateTimeKind::Local);
            EXPECT_EQ(DateTime::FromBinary(local.ToBinary()), local);
        }
    }
    // One tick past the last date still leaves both kind bits clear, so it is the tick count that
    // gets refused. The result is MinValue and a log entry, not an exception.
    EXPECT_EQ(DateTime::FromBinary(static_cast<int64_t>(DateTime::MaxTicks + 1)), DateTime::MinValue());
    EXPECT_TRUE(logs().ContainsSubstring("holds no valid date"));
}

TEST_F(DateTime_, DayNumbersCountFromDecember30Of1899) {
    struct Case {
        DateTime date;
        double oa;
    };
    // The whole part counts days and the fraction is the time of day, even below zero. So -1.25
    // means day -1 at 06:00, although that moment is only 0.75 days before the base date.
    const Case cases[] = {
        {DateTime(1899, 12, 30), 0.0},
        {DateTime(1900, 1, 1), 2.0},
        {DateTime(2024, 1, 1, 12, 0, 0), 45292.5},
        {DateTime(2024, 1, 1, 18, 0, 0), 45292.75},
        {DateTime(1899, 12, 29, 6, 0, 0), -1.25},  // negative days keep a positive time fraction
        {DateTime(1899, 12, 30, 6, 0, 0), 0.25},
    };
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        for (const Case& c : cases) {
            EXPECT_DOUBLE_EQ(c.date.ToOADate(), c.oa) << c.date.ToString();
            EXPECT_EQ(DateTime::FromOADate(c.oa), c.date) << c.oa;
        }
        // Consecutive calendar days differ by one whatever the time of day.
        DateTime late(2024, 3, 9, 23, 59, 0, 0, DateTimeKind::Local);
        // The casts drop the time of day. These two moments are two minutes apart, yet give 45360
        // and 45361. 10 March is also the day New York changes to summer time.
        DateTime early(2024, 3, 10, 0, 1, 0, 0, DateTimeKind::Local);
        EXPECT_EQ(static_cast<int>(early.ToOADate()) - static_cast<int>(late.ToOADate()), 1);
        // The stored daily-bonus stamp, read back in the same zone, gives today's day number.
        DateTime stamp = DateTime::FromBinary(DateTime::Now().ToBinary());
        // The day number follows the local calendar. In New York the clock stands at 19:00 on 31
        // December, so both sides give 45291, while in UTC they give 45292.
        EXPECT_EQ(static_cast<int>(stamp.ToOADate()), static_cast<int>(DateTime::Now().ToOADate()));
    }
    // Values out of range give a fallback instead of failing: year 50 gives 0.0, which is also the
    // number of the base date, and a billion days, far past year 9999, gives MinValue.
    EXPECT_EQ(DateTime(50, 1, 1).ToOADate(), 0.0);
    EXPECT_EQ(DateTime::FromOADate(1e9), DateTime::MinValue());
}

TEST_F(DateTime_, GeneralTextIsEnUsAndParsesBack) {
    struct Case {
        DateTime date;
        const char* text;
    };
    // Month, day and hour have no leading zero, while the year is padded to four digits. Midnight
    // and noon both read as 12 and differ only in AM or PM.
    const Case cases[] = {
        {DateTime(2024, 1, 2, 15, 4, 5), "1/2/2024 3:04:05 PM"},
        {DateTime(2024, 12, 31, 0, 0, 0), "12/31/2024 12:00:00 AM"},
        {DateTime(2024, 6, 5, 12, 0, 59), "6/5/2024 12:00:59 PM"},
        {DateTime(999, 3, 4, 11, 59, 59), "3/4/0999 11:59:59 AM"},
    };
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        for (const Case& c : cases) {
            EXPECT_EQ(c.date.ToString(), c.text);
            auto parsed = DateTime::TryParse(c.text);
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(*parsed, c.date);
            // The text names no zone, so the parser cannot tell local from UTC.
            EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified);
        }
        // Now as text and back: the daily-mission check.
        DateTime now = DateTime::Now();
        auto back = DateTime::TryParse(now.ToString());
        ASSERT_TRUE(back);
        // The two sides differ in kind, and the difference must come from wall-clock dates alone.
        // In New York now is 19:00 on 31 December; moving just that side to UTC would land on 1
        // January and give a day of difference.
        EXPECT_EQ((now.Date() - back->Date()).Days(), 0);
    }
    // Input may be looser than the output: outer spaces, no time (midnight), a 24-hour time
    // without seconds, a two-digit year with lower-case pm, or year-first order. The fraction .5
    // is read as 500 milliseconds.
    EXPECT_EQ(DateTime::TryParse(" 1/2/2024 "), DateTime(2024, 1, 2));
    EXPECT_EQ(DateTime::TryParse("1/2/2024 15:04"), DateTime(2024, 1, 2, 15, 4, 0));
    EXPECT_EQ(DateTime::TryParse("1/2/24 3:04:05 pm"), DateTime(2024, 1, 2, 15, 4, 5));
    EXPECT_EQ(DateTime::TryParse("2024-01-02 15:04:05.5"), DateTime(2024, 1, 2, 15, 4, 5, 500));
    // Failure is an empty optional. The whole text has to fit, so trailing words and missing parts
    // are refused, and so are well-formed but impossible values: 30 February, hour 13 with PM,
    // hour 24.
    for (const char* bad : {"", "abc", "13/1/2024", "2/30/2024", "1/2/2024 13:00:00 PM", "1/2/2024 24:00:00",
                            "1/2/2024 3:04:05 PM x", "1//2024", "1/2/2024 3:"}) {
        EXPECT_FALSE(DateTime::TryParse(bad)) << bad;
    }
}

TEST_F(DateTime_, LocalConversionsFollowTheZoneRules) {
    ScopedTz zone("EST5EDT,M3.2.0,M11.1.0");
    // Reads the arguments as 2024 wall-clock time in the zone in force and returns the UTC moment.
    auto utcOf = [](int mo, int d, int h, int mi) {
        return DateTime(2024, mo, d, h, mi, 0, 0, DateTimeKind::Local).ToUniversalTime();
    };
    // New York is five hours behind UTC in January and four in July, so noon becomes 17:00 and
    // then 16:00.
    EXPECT_EQ(utcOf(1, 15, 12, 0), DateTime(2024, 1, 15, 17, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(utcOf(7, 1, 12, 0), DateTime(2024, 7, 1, 16, 0, 0, 0, DateTimeKind::Utc));
    // Skipped hour and repeated hour are read with the standard offset.
    EXPECT_EQ(utcOf(3, 10, 2, 30), DateTime(2024, 3, 10, 7, 30, 0, 0, DateTimeKind::Utc));
    // 01:30 occurs twice on this day, at 05:30 UTC in summer time and at 06:30 UTC in standard
    // time. The later one is expected.
    EXPECT_EQ(utcOf(11, 3, 1, 30), DateTime(2024, 11, 3, 6, 30, 0, 0, DateTimeKind::Utc));
    DateTime summerUtc(2024, 7, 1, 16, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(summerUtc.ToLocalTime(), DateTime(2024, 7, 1, 12, 0, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(summerUtc.ToLocalTime().Kind(), DateTimeKind::Local);
    // A value that is already UTC must come back unchanged, not shifted by another four hours.
    EXPECT_EQ(summerUtc.ToUniversalTime(), summerUtc);
    // An unspecified value counts as UTC for ToLocalTime and as local for ToUniversalTime.
    EXPECT_EQ(DateTime(2024, 1, 15, 17, 0, 0).ToLocalTime(), DateTime(2024, 1, 15, 12, 0, 0));
    EXPECT_EQ(DateTime(2024, 1, 15, 12, 0, 0).ToUniversalTime(), DateTime(2024, 1, 15, 17, 0, 0));
    EXPECT_EQ(DateTime::MinValue().ToLocalTime().Ticks(), 0);  // clamped, not wrapped
    // An offset east of Greenwich is needed to cross the other limits: adding 5.5 hours to
    // MaxValue would overflow, and taking them from local MinValue would go below zero. Both stop
    // at the limit.
    ScopedTz east("IST-5:30");
    EXPECT_EQ(DateTime::MaxValue().ToLocalTime().Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime::SpecifyKind(DateTime::MinValue(), DateTimeKind::Local).ToUniversalTime().Ticks(), 0);
}

TEST_F(DateTime_, CalendarArithmeticAndSecondsSince1970) {
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        DateTime d(2024, 1, 31, 10, 0, 0);
        // A day the target month lacks becomes that month's last day, so 31 January plus one month
        // is 29 February. Thirteen months back lands in December 2022, which has a 31st.
        EXPECT_EQ(d.AddMonths(1), DateTime(2024, 2, 29, 10, 0, 0));
        EXPECT_EQ(d.AddMonths(-13), DateTime(2022, 12, 31, 10, 0, 0));
        EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
        EXPECT_EQ(d.AddDays(1.5), DateTime(2024, 2, 1, 22, 0, 0));
        // Added seconds are rounded to whole milliseconds: 0.4 ms disappears, while 0.5 ms becomes
        // 1 ms, which is 10000 ticks.
        EXPECT_EQ(d.AddSeconds(0.0004), d);
        EXPECT_EQ(d.AddSeconds(0.0005), d.AddTicks(10000));
        EXPECT_EQ(DateTime(2024, 1, 1).DayOfWeek(), DayOfWeek::Monday);
        EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
        EXPECT_EQ(DateTime::UnixEpoch(), DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
        EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime::UnixEpoch());
        // 1704067200 is 19723 days of 86400 seconds, the fixture's fixed moment.
        EXPECT_EQ(DateTime::FromUnixSeconds(1704067200), DateTime::UtcNow());
        EXPECT_EQ(DateTime::UtcNow().ToUnixSeconds(), 1704067200);
        // Half a second before 1970 is -0.5. Truncation would give 0 and hide that the moment lies
        // before the epoch.
        EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500).ToUnixSeconds(), -1);  // rounded down
        // A local wall-clock stamp: the local time measured against 1970 without a zone correction.
        EXPECT_EQ(DateTime::Now().ToUnixSeconds(),
                  1704067200 + static_cast<int64_t>(OffsetHoursAtTestNow(tz) * 3600));
        // The span to the end of year 9999 does not fit a 32-bit count of seconds, so code that
        // stores it needs a wider type.
        EXPECT_EQ((DateTime::MaxValue() - DateTime::UnixEpoch()).TotalSeconds() > 2147483647.0, true);
    }
    // Arithmetic past the last date stops at MaxValue, whereas a date that does not exist becomes
    // MinValue and is logged.
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2023, 2, 29), DateTime::MinValue());
    EXPECT_TRUE(logs().ContainsSubstring("invalid date"));
}

// Leap rules at the century edges and the first and last days of the calendar.
TEST_F(DateTime_, CalendarEdgesOfTheGregorianRules) {
    // Day 60 is 29 February in a leap year and 1 March in a common one. 1600 and 2000 divide by
    // 400 and are leap years; 1900 and 2100 do not and are common years.
    const struct {
        int y, m, d;
        DayOfWeek weekday;
        int dayOfYear;
    } days[] = {{1, 1, 1, DayOfWeek::Monday, 1},        {1600, 2, 29, DayOfWeek::Tuesday, 60},
                {1900, 3, 1, DayOfWeek::Thursday, 60},  {2000, 2, 29, DayOfWeek::Tuesday, 60},
                {2000, 12, 31, DayOfWeek::Sunday, 366}, {2100, 12, 31, DayOfWeek::Friday, 365},
                {9999, 12, 31, DayOfWeek::Friday, 365}};
    for (const auto& c : days) {
        SCOPED_TRACE(fmt::format("{}-{}-{}", c.y, c.m, c.d));
        // The last millisecond of the day is used so that any rounding up in the date split would
        // show as the next day.
        DateTime d(c.y, c.m, c.d, 23, 59, 59, 999);
        EXPECT_EQ(d.Year(), c.y);
        EXPECT_EQ(d.Month(), c.m);
        EXPECT_EQ(d.Day(), c.d);
        EXPECT_EQ(d.DayOfWeek(), c.weekday);
        EXPECT_EQ(d.DayOfYear(), c.dayOfYear);
    }
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2400, 2), 29);
    // A month outside the calendar gives 0 days, not an error.
    EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
    EXPECT_EQ(DateTime(1900, 2, 28).AddDays(1), DateTime(1900, 3, 1));
    EXPECT_EQ(DateTime(2000, 3, 31).AddMonths(-1), DateTime(2000, 2, 29));
    // Midnight of the last day plus one day less one tick is the highest tick count a date can
    // hold.
    EXPECT_EQ(DateTime(9999, 12, 31).Ticks() + TimeSpan::TicksPerDay - 1, DateTime::MaxTicks);
    EXPECT_EQ(DateTime(1900, 2, 29), DateTime::MinValue());
}

TEST_F(TimeSpan_, ComponentsTextsAndMillisecondRounding) {
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        // 3725 = 1 * 3600 + 2 * 60 + 5.
        TimeSpan t = TimeSpan::FromSeconds(3725);
        EXPECT_EQ(t.Hours(), 1);
        EXPECT_EQ(t.Minutes(), 2);
        EXPECT_EQ(t.Seconds(), 5);
        EXPECT_EQ(t.ToString(), "01:02:05");
        TimeSpan neg = TimeSpan::FromSeconds(-90);
        // Every component carries the sign of the whole span: -90 seconds is -1 minute and -30
        // seconds. Formatting the parts one by one therefore prints two minus signs, while
        // ToString writes a single one in front.
        EXPECT_EQ(neg.Minutes(), -1);
        EXPECT_EQ(neg.Seconds(), -30);
        EXPECT_EQ(NumberFormat::Composite("{0:00}:{1:00}", {neg.Minutes(), neg.Seconds()}), "-01:-30");
        EXPECT_EQ(TimeSpan::FromSeconds(-5).ToString(), "-00:00:05");
        // Days are set off by a dot, and a fraction is written with seven digits, one tick being
        // 100 nanoseconds.
        EXPECT_EQ(TimeSpan(1, 2, 3, 4, 500).ToString(), "1.02:03:04.5000000");
        EXPECT_EQ(TimeSpan::FromSeconds(300).Minutes(), 5);
        EXPECT_EQ(TimeSpan::FromSeconds(3900).Minutes(), 5);  // an hour or more: minutes modulo 60
        // Rounded to the millisecond, half away from zero: a frame just short of a minute reads 01:00.
        EXPECT_EQ(TimeSpan::FromSeconds(59.9996).Minutes(), 1);
        // 59.9996 s is 59999.6 ms, which rounds to 60000 ms, so the seconds part starts again at
        // 0.
        EXPECT_EQ(TimeSpan::FromSeconds(59.9996).Seconds(), 0);
        EXPECT_EQ(TimeSpan::FromSeconds(1.0004).Milliseconds(), 0);
        // -1000.5 ms moves away from zero to -1001 ms, leaving -1 after the whole second.
        EXPECT_EQ(TimeSpan::FromSeconds(-1.0005).Milliseconds(), -1);
        EXPECT_EQ(TimeSpan::FromDays(1).TotalHours(), 24.0);
        // Whole days between two dates truncate toward zero.
        EXPECT_EQ((DateTime(2024, 1, 3, 1, 0, 0) - DateTime(2024, 1, 1, 2, 0, 0)).Days(), 1);
        // The dates are 47 hours apart, so the reversed difference is -1 day; rounding down would
        // give -2.
        EXPECT_EQ((DateTime(2024, 1, 1, 2, 0, 0) - DateTime(2024, 1, 3, 1, 0, 0)).Days(), -1);
    }
    // The lowest int64_t has no positive counterpart, so the text cannot be made by negating the
    // tick count first.
    EXPECT_EQ(TimeSpan::MinValue.ToString(), "-10675199.02:48:05.4775808");
    // A length beyond the tick range stops at MaxValue.
    EXPECT_EQ(TimeSpan::FromSeconds(1e300), TimeSpan::MaxValue);
}

TEST_F(NumberFormat_, FloatGeneralTextHasSevenSignificantDigits) {
    float sixty = 0.6f * 100;  // 60.0000038 in single precision
    // Guards the first row below: if the product were exactly 60, that row would no longer show
    // that the excess is rounded off.
    ASSERT_NE(sixty, 60.0f);
    struct Case {
        float value;
        const char* text;
    };
    // Rounding to seven digits comes first. Exponent form starts at 1E+07 and below 0.0001, with
    // at least two exponent digits. Negative zero loses its sign.
    const Case cases[] = {
        {sixty, "60"},
        {12.5f, "12.5"},
        {1000.0f, "1000"},
        {0.8f, "0.8"},
        {80.0f, "80"},
        {0.25f * 100, "25"},
        {0.1f, "0.1"},
        {1.0f / 3, "0.3333333"},
        {100.0f / 3, "33.33333"},
        {-1.5f, "-1.5"},
        {1234567.0f, "1234567"},
        {1234567.5f, "1234568"},
        {1234566.5f, "1234567"},  // halves round away from zero
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {3.4028235e38f, "3.402823E+38"},
    };
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        for (const Case& c : cases) EXPECT_EQ(NumberFormat::ToString(c.value), c.text) << c.text;
        // Doubles keep fifteen digits, enough to round the sum's error away, and change to
        // exponent form at 1E+15.
        EXPECT_EQ(NumberFormat::ToString(0.1 + 0.2), "0.3");
        EXPECT_EQ(NumberFormat::ToString(1e15), "1E+15");
        EXPECT_EQ(NumberFormat::ToString(123456789012345678.0), "1.23456789012346E+17");
        EXPECT_EQ(NumberFormat::ToString(int64_t{-42}), "-42");
        EXPECT_EQ(NumberFormat::ToString(7), "7");
    }
}

TEST_F(NumberFormat_, CustomFormatsPadAndRoundHalfAwayFromZero) {
    struct Case {
        std::string text;
        const char* expected;
    };
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        // Built inside the loop because the texts are formatted as the table is filled, which has
        // to happen under each zone. 1.005 is stored slightly below the half yet must give 1.01,
        // so rounding has to work on the decimal digits. In the composites, {1,4} pads on the left
        // to four characters and {2,-3} on the right to three.
        const Case cases[] = {
            {NumberFormat::Format(12.5f, "0"), "13"},
            {NumberFormat::Format(42.0f, "0"), "42"},
            {NumberFormat::Format(0.6f * 100, "0"), "60"},
            {NumberFormat::Format(0.5, "0"), "1"},
            {NumberFormat::Format(-2.5, "0"), "-3"},
            {NumberFormat::Format(-0.4, "0"), "0"},
            {NumberFormat::Format(0.0f, "0"), "0"},
            {NumberFormat::Format(999.5f, "0"), "1000"},
            {NumberFormat::Format(1.005, "0.00"), "1.01"},
            {NumberFormat::Format(2.0, "0.##"), "2"},
            {NumberFormat::Format(2.5, "0.##"), "2.5"},
            {NumberFormat::Format(0.0, "#"), ""},
            {NumberFormat::Format(5, "00"), "05"},
            {NumberFormat::Format(-5, "00"), "-05"},
            {NumberFormat::Format(123, "00"), "123"},
            {NumberFormat::Format(0, "00"), "00"},
            {NumberFormat::Format(7, "D3"), "007"},
            {NumberFormat::Format(1.5f, "F2"), "1.50"},
            {NumberFormat::Format(42, "0'%'"), "42'%'"},
            {NumberFormat::Composite("{0:00}:{1:00}:{2:00}", {3725 / 3600, 3725 % 3600 / 60, 3725 % 60}),
             "01:02:05"},
            {NumberFormat::Composite("DOWNLOADING {0:0}%", {42.0f}), "DOWNLOADING 42%"},
            {NumberFormat::Composite("{0}|{1,4}|{2,-3}|{{x}}", {0.8f, 7, "ab"}), "0.8|   7|ab |{x}"},
            {NumberFormat::Composite("{0:00} {1} {2:0}", {size_t{3}, true, -7LL}), "03 True -7"},
        };
        for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
    }
    // A placeholder without an argument stays in the text as written, and the rest is still filled
    // in.
    EXPECT_EQ(NumberFormat::Composite("{1} {0}", {1}), "{1} 1");
    EXPECT_TRUE(logs().ContainsSubstring("has no argument"));
}

TEST_F(NumberFormat_, IntegerParseReportsFailureWithoutThrowing) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Outer whitespace, one sign and leading zeros are accepted. A value one past the int range
    // fails instead of wrapping, as do separators, hex prefixes, inner spaces and digits outside
    // ASCII.
    const Case cases[] = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+5", true, 5},
        {"007", true, 7},
        {"\t9\n", true, 9},
        {"-0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"1.0", false, 0},
        {"1,000", false, 0},
        {"0x10", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"\xEF\xBC\x91", false, 0},
    };
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        for (const Case& c : cases) {
            // Starts at a value no row expects, so a failed parse must be seen to write 0 and not
            // leave the variable alone.
            int v = 99;
            EXPECT_EQ(NumberFormat::TryParseInt(c.text, v), c.ok) << c.text;
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    int64_t big = 0;
    EXPECT_TRUE(NumberFormat::TryParseLong("-8584975396854775808", big));
    EXPECT_EQ(big, -8584975396854775808LL);
    // One past the largest int64_t fails, but the same digits with a minus sign are the smallest
    // value and must pass, so the sign matters to the range check.
    EXPECT_FALSE(NumberFormat::TryParseLong("9223372036854775808", big));
    EXPECT_TRUE(NumberFormat::TryParseLong("-9223372036854775808", big));
}

TEST_F(NumberFormat_, RoundingHalvesGoToTheEvenNeighbour) {
    for (const char* tz : kZones) {
        ScopedTz zone(tz);
        SCOPED_TRACE(tz);
        // Unlike NumberFormat::Format, which turns 12.5 into 13, an exact half goes to the even
        // side here: 12.5 to 12 and 13.5 to 14. Other values go to the nearest integer.
        EXPECT_EQ(NumberFormat::RoundToEven(12.5), 12.0);
        EXPECT_EQ(NumberFormat::RoundToEven(13.5), 14.0);
        EXPECT_EQ(NumberFormat::RoundToEven(-2.5), -2.0);
        EXPECT_EQ(NumberFormat::RoundToEven(0.5), 0.0);
        EXPECT_EQ(NumberFormat::RoundToEven(1.5), 2.0);
        EXPECT_EQ(NumberFormat::RoundToEven(2.4999999), 2.0);
        EXPECT_EQ(NumberFormat::RoundToEven(-3.7), -4.0);
        // Download progress is single precision; the product is taken in float, as the game does.
        float p125 = 0.125f * 100.0f, p135 = 0.135f * 100.0f, p165 = 0.165f * 100.0f;
        EXPECT_EQ(NumberFormat::RoundToEven(p125), 12.0f);
        EXPECT_EQ(NumberFormat::RoundToEven(p135), 14.0f);
        // 0.165f is slightly above 0.165, but floats near 16 are too coarse to hold the excess, so
        // the product is exactly 16.5 and goes to 16.
        EXPECT_EQ(p165, 16.5f);
        EXPECT_EQ(NumberFormat::RoundToEven(p165), 16.0f);
        // Widening before the multiplication keeps the float's excess and rounds the other way.
        EXPECT_EQ(NumberFormat::RoundToEven(static_cast<double>(0.165f) * 100.0), 17.0);
        EXPECT_EQ(NumberFormat::RoundToEven(0.135 * 100), 14.0);
        // Summed halves of two bundles: (0.25 + 0.0) * 100 / 2 = 12.5 → 12.
        EXPECT_EQ(NumberFormat::RoundToEven((0.25f + 0.0f) * 100.0f / 2.0f), 12.0f);
        // A result too large for int stops at the largest int.
        EXPECT_EQ(NumberFormat::RoundToEvenInt(1e20), std::numeric_limits<int>::max());
        // Integer division truncates toward zero.
        EXPECT_EQ(-7 / 2, -3);
        // The remainder takes the sign of the dividend: -7 = -3 * 2 - 1.
        EXPECT_EQ(-7 % 2, -1);
    }
}
