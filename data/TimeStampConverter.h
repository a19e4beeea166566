// TimeStampConverter: the game's 32-bit time stamps, whole seconds (rounded down) from 1970-01-01
// 00:00:00 to a date, where a local wall-clock date is measured against that instant without a zone
// correction (so stamps are local time, as stored by the energy meter, the timers and the launch
// check). The largest date maps to -1 and back. TimeStampConverter1 is the same converter.
#pragma once

#include <cstdint>

#include "platform/engine/io/DateTime.h"

namespace dt {

struct TimeStampConverter {
    static engine::DateTime UnixEpoch() { return engine::DateTime::UnixEpoch(); }
    static int32_t ToInt(const engine::DateTime& aDate);
    static engine::DateTime ToDateTime(int32_t anInt);
};

using TimeStampConverter1 = TimeStampConverter;

}  // namespace dt
