/*
 * Rewrites text in one forward pass and checks names character by character; both use plain ASCII
 * ranges, so the locale has no influence.
 */
#include "core/String_Extention.h"

namespace dt {

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

std::string String_Extention::ReplaceSpecialChars(std::string_view str, std::string_view replacement) {
    std::string out;
    out.reserve(str.size());
    bool inRun = false;
    for (char c : str) {
        if (IsAsciiAlnum(c)) {
            out.push_back(c);
            inRun = false;
        } else if (!inRun) {
            // Runs at either end count too: "-a-" with "_" becomes "_a_".
            out.append(replacement);
            inRun = true;
        }
    }
    return out;
}

bool String_Extention::IsValidVariableName(std::string_view str) {
    // The empty test comes first because front() on an empty view is undefined.
    if (str.empty() || !IsNameStart(str.front())) return false;
    for (char c : str.substr(1))
        if (!IsNameStart(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

}  // namespace dt
