// Checked: index and parse helpers for lists and numbers read from data. An index outside the list,
// or a number held as text that is not a decimal integer, gives one log line naming the query and
// the calling line, and a null or false result, so a bad call never reads outside a list.
#pragma once

#include <cmath>
#include <limits>
#include <source_location>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/io/NumberFormat.h"

namespace engine {

namespace detail {
#if defined(__cpp_lib_source_location)
using CallSite = std::source_location;
#else
// clang 14 (clang-tidy, the fuzz builds) lacks the builtin libstdc++'s std::source_location needs.
struct CallSite {
    static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return {file, line};
    }
    constexpr const char* file_name() const { return mFile; }
    constexpr unsigned line() const { return mLine; }
    const char* mFile;
    unsigned mLine;
};
#endif

// "File.cpp:12" of the caller, for the log lines below.
inline std::string CheckedWhere(const CallSite& where) {
    std::string_view file = where.file_name();
    if (auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    return fmt::format("{}:{}", file, where.line());
}
}  // namespace detail

template <class T>
T* CheckedAt(std::vector<T>& list, int index, std::string_view what,
             const detail::CallSite& where = detail::CallSite::current()) {
    if (index < 0 || size_t(index) >= list.size()) {
        DT_LOG_ERROR("{}: index {} outside 0..{} ({})", what, index, int(list.size()) - 1,
                     detail::CheckedWhere(where));
        return nullptr;
    }
    return &list[size_t(index)];
}
template <class T>
const T* CheckedAt(const std::vector<T>& list, int index, std::string_view what,
                   const detail::CallSite& where = detail::CallSite::current()) {
    return CheckedAt(const_cast<std::vector<T>&>(list), index, what, where);
}

// False (logged) when `text` is not a decimal integer; `out` is 0 then.
inline bool CheckedParseInt(std::string_view text, int& out, std::string_view what,
                            const detail::CallSite& where = detail::CallSite::current()) {
    if (NumberFormat::TryParseInt(text, out)) return true;
    DT_LOG_ERROR("{}: '{}' is not a whole number ({})", what, text, detail::CheckedWhere(where));
    out = 0;
    return false;
}

// A floating-point value to an integer type without the undefined conversion: NaN gives 0, values
// outside the type are clamped to it, both with one log line.
template <class I>
I CheckedConvert(double value, std::string_view what,
                 const detail::CallSite& where = detail::CallSite::current()) {
    constexpr double lo = double(std::numeric_limits<I>::min());
    // The largest double below 2^bits: max() itself rounds up to a value outside the type.
    const double hi = std::nextafter(double(std::numeric_limits<I>::max()), 0.0);
    if (std::isnan(value)) {
        DT_LOG_ERROR("{}: not a number, 0 used ({})", what, detail::CheckedWhere(where));
        return 0;
    }
    if (value < lo || value > hi) {
        DT_LOG_ERROR("{}: {} is outside the integer range, clamped ({})", what, value,
                     detail::CheckedWhere(where));
        return value < lo ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
    }
    return static_cast<I>(value);
}

}  // namespace engine
