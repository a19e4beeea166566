/*
 * Splits an enum's member list into names and looks a name up by position. The two fit together
 * because a name's index serves as the enum value.
 */
#include "platform/engine/EnumName.h"

namespace engine::detail {

std::vector<std::string> SplitMembers(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        // Without a comma, find gives npos and substr takes the whole remainder. Blank items are
        // dropped, so "A, B," yields A and B.
        std::string_view item = list.substr(0, comma);
        const size_t first = item.find_first_not_of(" \t\n");
        if (first != std::string_view::npos) {
            item = item.substr(first, item.find_last_not_of(" \t\n") - first + 1);
            names.emplace_back(item);
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

// Compares exactly, including case; if a name occurs twice, the lower index wins.
std::optional<size_t> FindEnumName(const std::vector<std::string>& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    return std::nullopt;
}

}  // namespace engine::detail
