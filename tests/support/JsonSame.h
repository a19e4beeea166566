// JsonSame: two nlohmann values are the same document: the same kinds (an unsigned number is not
// a signed one), the same values (floats bit for bit), the same members and items in order.
#pragma once

#include <cstring>
#include <nlohmann/json.hpp>

namespace dttest {

inline bool JsonSame(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case nlohmann::json::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
                if (i.key() != j.key() || !JsonSame(*i, *j)) return false;
            return true;
        }
        case nlohmann::json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!JsonSame(a[i], b[i])) return false;
            return true;
        }
        case nlohmann::json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default:
            return a == b;
    }
}

}  // namespace dttest
