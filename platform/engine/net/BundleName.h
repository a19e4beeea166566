// BundleName: the check every bundle name passes before it becomes part of a URL or a path.
// Names come from the manifest and other downloaded data, so they are untrusted.
#pragma once

#include <string_view>

namespace engine {

class BundleName {
public:
    static constexpr size_t kMaxLength = 128;
    // 1..kMaxLength characters of [A-Za-z0-9_.-], not starting with '.', without "..".
    // This leaves out "/", "\\", "%", "?", "#", spaces and control characters.
    static bool IsValid(std::string_view name);
    // The last path segment of a URL (query and fragment removed), or empty.
    static std::string_view FromUrl(std::string_view url);
};

}  // namespace engine
