// Wire: record type codes and byte-level helpers shared by the Reader and the Writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/Value.h"

namespace engine::nrbf::wire {

enum Record : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
    kMethodCall = 21,
    kMethodReturn = 22,
};

// Fixed size of a primitive's raw form; 0 for the variable ones (Char, Decimal) and invalid codes.
int FixedSize(PrimitiveType p);
bool IsValidPrimitive(uint8_t code);  // a primitive type a member or item may have (not Null/String)
bool IsSystemLibrary(std::string_view library);
// "-12.50" and the like: optional minus, digits, optional point and digits.
bool IsDecimalText(std::string_view text);

inline void PutU8(std::vector<uint8_t>& out, uint8_t v) {
    out.push_back(v);
}
inline void PutI32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    out.insert(out.end(), bytes, bytes + 4);
}
void PutU64(std::vector<uint8_t>& out, uint64_t v);
void PutString(std::vector<uint8_t>& out, std::string_view s);  // LengthPrefixedString
// Appends the raw (untyped) form of a primitive value; false if v does not hold type p.
bool PutPrimitive(std::vector<uint8_t>& out, PrimitiveType p, const Value& v);

}  // namespace engine::nrbf::wire
