// TimeStampConverter: the game's 32-bit time stamps, whole seconds (rounded down) from 1970-01-01
// 00:00:00 to a date, where a local wall-clock date is measured against that instant without a zone
// correction (so stamps are local time, as stored by the energy meter, the timers and the launch
// check). The largest date maps to -1 and back. TimeStampConverter1 is the same converter.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/io/DateTime.h"

namespace dt {

struct TimeStampConverter {
    static engine::DateTime UnixEpoch() { return engine::DateTime::UnixEpoch(); }
    static int32_t ToInt(const engine::DateTime& aDate);
    static engine::DateTime ToDateTime(int32_t anInt);

    // Seconds east of UTC of the local clock now.
    static int32_t UtcOffsetNow();
    // A stored stamp read in today's zone: moved by (today's offset - the offset it was stored
    // with), so the difference to now is the real time between the two whatever zone either was
    // made in. A stamp stored without its offset (older saves) reads with today's, unchanged; 0
    // (nothing stored) and -1 (the largest date) stay as they are.
    static int32_t Rebase(int32_t stamp, std::optional<int32_t> storedOffset);
};

using TimeStampConverter1 = TimeStampConverter;

}  // namespace dt
