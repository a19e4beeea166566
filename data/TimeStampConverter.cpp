/*
 * Maps the largest date to -1 and back around plain second arithmetic, and moves stored stamps by
 * the change in UTC offset since they were made.
 */
#include "data/TimeStampConverter.h"

namespace dt {

int32_t TimeStampConverter::ToInt(const engine::DateTime& aDate) {
    if (aDate == engine::DateTime::MaxValue()) return -1;
    // 32-bit like the stored values; wraps in 2038 as those do.
    return static_cast<int32_t>(aDate.ToUnixSeconds());
}

engine::DateTime TimeStampConverter::ToDateTime(int32_t anInt) {
    if (anInt == -1) return engine::DateTime::MaxValue();
    return UnixEpoch().AddSeconds(anInt);
}

int32_t TimeStampConverter::UtcOffsetNow() {
    const engine::DateTime utc = engine::DateTime::UtcNow();
    return static_cast<int32_t>((utc.ToLocalTime().Ticks() - utc.Ticks()) / engine::TimeSpan::TicksPerSecond);
}

int32_t TimeStampConverter::Rebase(int32_t stamp, std::optional<int32_t> storedOffset) {
    if (stamp == 0 || stamp == -1 || !storedOffset) return stamp;
    // A stamp of 1000 stored at offset 3600 and read at 7200 becomes 4600; 64-bit arithmetic keeps
    // the sum from overflowing before the cast.
    const int64_t moved = int64_t(stamp) + UtcOffsetNow() - *storedOffset;
    return static_cast<int32_t>(moved);  // 32-bit like the stored values
}

}  // namespace dt
