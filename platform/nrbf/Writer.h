// Writer: turns an object graph (Value.h) into MS-NRBF bytes, laid out as the original platform's
// binary object serializer lays them out, so the same graph always gives the same bytes:
// - one id counter from 1 for objects, arrays, strings and libraries; a struct or enum written
//   inline takes the negated counter value; a repeated reference still uses up a counter value;
// - the root first, then referenced classes and arrays in the order they were first met;
// - a library record just before the first record that needs it; the second and later instances
//   of a class reuse its metadata (ClassWithId); equal strings are written once and referenced;
// - runs of null array items as ObjectNull, ObjectNullMultiple256 (< 256) or ObjectNullMultiple.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nrbf/Value.h"

namespace engine::nrbf {

struct WriteResult {
    std::vector<uint8_t> bytes;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

class Writer {
public:
    // The root is a class instance, an array or a string. A malformed graph (a primitive member whose
    // value has another type, a class member type without a library, ...) gives an error, no bytes.
    static WriteResult Write(const Value& root);
};

}  // namespace engine::nrbf
