#include "services/adapters/JsonHelper.h"

namespace dt {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// After `"handle"`, blanks, ':' and blanks: the position of the next character, or npos.
size_t AfterColon(std::string_view s, size_t at) {
    while (at < s.size() && IsBlank(s[at])) ++at;
    if (at >= s.size() || s[at] != ':') return std::string_view::npos;
    ++at;
    while (at < s.size() && IsBlank(s[at])) ++at;
    return at < s.size() ? at : std::string_view::npos;
}

// Positions just after `"handle"<blanks>:<blanks>` followed by `open`, from `from` on.
size_t FindHandle(std::string_view s, std::string_view handle, char open, size_t from) {
    const std::string quoted = "\"" + std::string(handle) + "\"";
    for (size_t at = s.find(quoted, from); at != std::string_view::npos; at = s.find(quoted, at + 1)) {
        size_t value = AfterColon(s, at + quoted.size());
        if (value != std::string_view::npos && s[value] == open) return value;
    }
    return std::string_view::npos;
}

// The object starting at s[open] == '{' up to its matching '}', or nothing when it never closes.
std::optional<std::string> ObjectAt(std::string_view s, size_t open, size_t* end = nullptr) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{') ++depth;
        if (s[i] == '}' && --depth == 0) {
            if (end) *end = i + 1;
            return std::string(s.substr(open, i + 1 - open));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> JsonHelper::GetJsonObject(std::string_view jsonString, std::string_view handle) {
    size_t open = FindHandle(jsonString, handle, '{', 0);
    if (open == std::string_view::npos) return std::nullopt;
    return ObjectAt(jsonString, open);
}

std::optional<std::vector<std::string>> JsonHelper::GetJsonObjects(std::string_view jsonString,
                                                                   std::string_view handle) {
    std::vector<std::string> found;
    for (size_t open = FindHandle(jsonString, handle, '{', 0); open != std::string_view::npos;
         open = FindHandle(jsonString, handle, '{', open)) {
        if (auto object = ObjectAt(jsonString, open)) found.push_back(std::move(*object));
    }
    if (found.empty()) return std::nullopt;
    return found;
}

std::optional<std::vector<std::string>> JsonHelper::GetJsonObjectArray(std::string_view jsonString,
                                                                       std::string_view handle) {
    size_t at = FindHandle(jsonString, handle, '[', 0);
    if (at == std::string_view::npos) return std::nullopt;
    std::vector<std::string> items;
    for (++at; at < jsonString.size(); ++at) {
        char c = jsonString[at];
        if (c == ']') break;
        if (c != '{') continue;
        size_t end = 0;
        auto object = ObjectAt(jsonString, at, &end);
        if (!object) break;
        items.push_back(std::move(*object));
        at = end - 1;
    }
    if (items.empty()) return std::nullopt;
    return items;
}

}  // namespace dt
