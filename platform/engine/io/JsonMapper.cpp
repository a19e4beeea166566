/*
 * Converts single JSON values to C++ fields for the JsonFields templates, and parses and prints
 * whole documents for JsonMapper. The field's type picks the ReadPrimitive overload, and the
 * integer ones share ReadInteger for the range check. A value that does not fit is logged with its
 * path and the field is left untouched, so a record's defaults survive it. Parse checks size, then
 * nesting, before nlohmann sees the text.
 */
#include "platform/engine/io/JsonMapper.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Log.h"

namespace engine {

// Prints the float as the shortest text that reads back as the same float, then reads that text as
// a double. Widening 0.1f directly would give 0.10000000149011612; going through "0.1" gives 0.1.
double JsonFields::FloatAsDouble(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[32];
    // One byte is held back because to_chars writes no terminator and strtod needs one.
    auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

void JsonFields::WrongType(const std::string& path, const char* expected, const nlohmann::json& got) {
    DT_LOG_WARNING("JsonMapper: field {} expects {} but holds {}; default kept", path, expected,
                   got.type_name());
}

bool JsonFields::ReadInteger(const nlohmann::json& j, int64_t& out, int64_t lo, int64_t hi,
                             const std::string& path) {
    // nlohmann counts unsigned numbers as integers too; they are kept out here because a value
    // above INT64_MAX would turn negative as int64_t.
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        int64_t v = j.get<int64_t>();
        if (v >= lo && v <= hi) {
            out = v;
            return true;
        }
    } else if (j.is_number_unsigned()) {
        uint64_t v = j.get<uint64_t>();
        // Testing hi alone is enough while callers pass a lo of zero or less.
        if (v <= static_cast<uint64_t>(hi)) {
            out = static_cast<int64_t>(v);
            return true;
        }
    } else if (j.is_number_float()) {
        // 5.0 reads as 5; a fraction is not an integer.
        double d = j.get<double>();
        // INT64_MAX rounds up to 2^63 as a double, which int64_t cannot hold, so the 9.2e18 bounds
        // keep the cast defined.
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(lo) &&
            d <= static_cast<double>(hi) && d < 9.2e18 && d > -9.2e18) {
            out = static_cast<int64_t>(d);
            return true;
        }
    } else {
        // WrongType logs by itself; returning here avoids a second warning below.
        WrongType(path, "an integer", j);
        return false;
    }
    DT_LOG_WARNING("JsonMapper: field {} holds {}, not an integer in range; default kept", path, j.dump());
    return false;
}

void JsonFields::ReadPrimitive(const nlohmann::json& j, bool& out, const std::string& path) {
    if (j.is_boolean())
        out = j.get<bool>();
    else
        WrongType(path, "a boolean", j);
}

void JsonFields::ReadPrimitive(const nlohmann::json& j, int& out, const std::string& path) {
    int64_t v = 0;
    if (ReadInteger(j, v, INT32_MIN, INT32_MAX, path)) out = static_cast<int>(v);
}

void JsonFields::ReadPrimitive(const nlohmann::json& j, int64_t& out, const std::string& path) {
    // out can be passed straight in because ReadInteger writes it only on success.
    ReadInteger(j, out, INT64_MIN, INT64_MAX, path);
}

void JsonFields::ReadPrimitive(const nlohmann::json& j, float& out, const std::string& path) {
    if (j.is_number())
        out = static_cast<float>(j.get<double>());
    else
        WrongType(path, "a number", j);
}

void JsonFields::ReadPrimitive(const nlohmann::json& j, double& out, const std::string& path) {
    if (j.is_number())
        out = j.get<double>();
    else
        WrongType(path, "a number", j);
}

void JsonFields::ReadPrimitive(const nlohmann::json& j, std::string& out, const std::string& path) {
    if (j.is_string())
        out = j.get<std::string>();
    else
        WrongType(path, "a string", j);
}

std::optional<nlohmann::json> JsonMapper::Parse(std::string_view text) {
    if (text.size() > kMaxTextBytes) {
        DT_LOG_ERROR("JsonMapper: text of {} bytes is over the limit of {}", text.size(), kMaxTextBytes);
        return std::nullopt;
    }
    // Bound the nesting before parsing, so hostile input cannot exhaust the stack.
    int depth = 0;
    // Brackets inside strings are not nesting, so the scan tracks quotes and skips the character
    // after a backslash; otherwise \" would seem to end the string.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // 64 open levels pass, the 65th is refused.
            if (++depth > kMaxDepth) {
                DT_LOG_ERROR("JsonMapper: text nests deeper than {}", kMaxDepth);
                return std::nullopt;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    // The final false turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        DT_LOG_ERROR("JsonMapper: text is not valid JSON ({} bytes)", text.size());
        return std::nullopt;
    }
    return doc;
}

void JsonMapper::LogNotObject(const nlohmann::json& doc) {
    DT_LOG_ERROR("JsonMapper: expected a JSON object, got {}", doc.type_name());
}

std::string JsonMapper::Dump(const nlohmann::json& j, bool pretty) {
    // Replace invalid UTF-8 instead of throwing.
    return j.dump(pretty ? 4 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
