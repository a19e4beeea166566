// Checked: index and parse helpers for game data. An index outside the data, or a number held as
// text that is not a decimal integer, gives one log line naming the query and a null or false
// result, so a bad call from a screen never reads outside a list.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/io/NumberFormat.h"

namespace dt {

template <class T>
T* CheckedAt(std::vector<T>& list, int index, std::string_view what) {
    if (index < 0 || size_t(index) >= list.size()) {
        DT_LOG_ERROR("{}: index {} outside 0..{}", what, index, int(list.size()) - 1);
        return nullptr;
    }
    return &list[size_t(index)];
}
template <class T>
const T* CheckedAt(const std::vector<T>& list, int index, std::string_view what) {
    return CheckedAt(const_cast<std::vector<T>&>(list), index, what);
}

// False (logged) when `text` is not a decimal integer; `out` is 0 then.
inline bool CheckedParseInt(std::string_view text, int& out, std::string_view what) {
    if (engine::NumberFormat::TryParseInt(text, out)) return true;
    DT_LOG_ERROR("{}: '{}' is not a whole number", what, text);
    out = 0;
    return false;
}

}  // namespace dt
