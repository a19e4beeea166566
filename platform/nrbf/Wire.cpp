/*
 * Encodes primitive values and strings as bytes appended to a caller's vector, with small checks
 * on type codes, library names and decimal text. PutPrimitive first matches the value against the
 * requested type, then writes fixed-width numbers directly and sends characters and decimals
 * through their own encoders. Its checks run before the first byte is appended, so a false result
 * leaves the output unchanged.
 */
#include "platform/nrbf/Wire.h"

#include <cstring>

namespace engine::nrbf::wire {

// Zero means there is no fixed width, not that nothing is stored: a Char takes one to four bytes
// and a Decimal is length-prefixed text.
int FixedSize(PrimitiveType p) {
    switch (p) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}

bool IsValidPrimitive(uint8_t code) {
    // Code 4 has no PrimitiveType. Null (17) and String (18) do have one but are refused here, as
    // neither is written as a primitive value.
    return code >= 1 && code <= 16 && code != 4;
}

bool IsSystemLibrary(std::string_view library) {
    return library.empty() || library == kSystemLibrary;
}

// Accepts an optional minus, at least one digit, and optionally a point followed by at least one
// digit. "-12.5" passes with two digits and one fraction digit; "+1", ".5", "5." and "1e3" fail.
bool IsDecimalText(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (digits == 0) return false;
    if (i == t.size()) return true;
    if (t[i] != '.') return false;
    ++i;
    size_t fraction = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++fraction;
    return fraction > 0 && i == t.size();
}

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    // Shifting emits the low byte first whatever the host's byte order: 0x0102 becomes 02 01 and
    // six zero bytes.
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutString(std::vector<uint8_t>& out, std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // The byte length goes out in groups of seven bits, lowest first, with the high bit set while
    // more follow: 300 becomes AC 02. Testing at the end of the loop makes an empty string still
    // write its single zero byte.
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        out.push_back(b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
}

namespace {

bool PutUtf8(std::vector<uint8_t>& out, char32_t c) {
    // Surrogates and values past U+10FFFF have no UTF-8 form, so they are refused before anything
    // is appended.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c < 0x80) {
        out.push_back(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<uint8_t>(0xC0 | (c >> 6)));
        out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<uint8_t>(0xE0 | (c >> 12)));
        out.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<uint8_t>(0xF0 | (c >> 18)));
        out.push_back(static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
    return true;
}

template <class T>
void PutLe(std::vector<uint8_t>& out, T v) {
    uint8_t bytes[sizeof(T)];
    // Copying the bytes keeps the exact bit pattern of a float or double, NaN payloads included.
    std::memcpy(bytes, &v, sizeof(T));  // the platforms we build for are little-endian
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

bool PutPrimitive(std::vector<uint8_t>& out, PrimitiveType p, const Value& v) {
    // There is no conversion between types, and a match here means the std::get calls below cannot
    // throw.
    if (PrimitiveOf(v) != p) return false;
    switch (p) {
        case PrimitiveType::Boolean:
            out.push_back(std::get<bool>(v) ? 1 : 0);
            return true;
        case PrimitiveType::Byte:
            out.push_back(std::get<uint8_t>(v));
            return true;
        case PrimitiveType::SByte:
            PutLe(out, std::get<int8_t>(v));
            return true;
        case PrimitiveType::Int16:
            PutLe(out, std::get<int16_t>(v));
            return true;
        case PrimitiveType::UInt16:
            PutLe(out, std::get<uint16_t>(v));
            return true;
        case PrimitiveType::Int32:
            PutLe(out, std::get<int32_t>(v));
            return true;
        case PrimitiveType::UInt32:
            PutLe(out, std::get<uint32_t>(v));
            return true;
        case PrimitiveType::Int64:
            PutLe(out, std::get<int64_t>(v));
            return true;
        case PrimitiveType::UInt64:
            PutLe(out, std::get<uint64_t>(v));
            return true;
        case PrimitiveType::Single:
            PutLe(out, std::get<float>(v));
            return true;
        case PrimitiveType::Double:
            PutLe(out, std::get<double>(v));
            return true;
        case PrimitiveType::TimeSpan:
            PutLe(out, std::get<TimeSpan>(v).ticks);
            return true;
        case PrimitiveType::DateTime:
            PutLe(out, std::get<DateTime>(v).raw);
            return true;
        case PrimitiveType::Char:
            return PutUtf8(out, std::get<Char>(v).code);
        case PrimitiveType::Decimal: {
            const std::string_view text = std::get<Decimal>(v).text;
            // The text is written exactly as held, so its form has to be checked before it goes
            // out.
            if (!IsDecimalText(text)) return false;
            PutString(out, text);
            return true;
        }
        // Null ends up here: strings, objects and arrays also report Null, so they pass the type
        // check when p is Null and are refused at this point.
        default:
            return false;
    }
}

}  // namespace engine::nrbf::wire
