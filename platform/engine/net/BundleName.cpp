/*
 * Checks bundle names against a fixed character set and cuts them out of URLs.
 */
#include "platform/engine/net/BundleName.h"

namespace engine {

bool BundleName::IsValid(std::string_view name) {
    if (name.empty() || name.size() > kMaxLength || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string_view BundleName::FromUrl(std::string_view url) {
    // The query goes first, so a slash inside it doesn't count: "a/b.bundle?p=/x" gives
    // "b.bundle". A URL that ends in "/" gives an empty view, which IsValid refuses.
    auto cut = url.find_first_of("?#");
    if (cut != std::string_view::npos) url = url.substr(0, cut);
    auto slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

}  // namespace engine
