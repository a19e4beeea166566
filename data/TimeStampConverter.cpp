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

}  // namespace dt
