/*
 * Tells the engine how a field of type dt::Roles is read from JSON and copied. The operations are
 * built on the first call and shared by later ones.
 */
#include "data/DataTypes.h"

#include <nlohmann/json.hpp>

namespace engine {

template <>
const ValueOps& OpsOf<dt::Roles>() {
    static const ValueOps ops = [] {
        struct Member {
            const char* name;
            dt::Roles value;
        };
        static constexpr Member kMembers[] = {{"AGENT", dt::Roles::AGENT},
                                              {"COP", dt::Roles::COP},
                                              {"ROUGE", dt::Roles::ROUGE},
                                              {"NONE", dt::Roles::NONE}};
        ValueOps o;
        o.typeName = "enum";
        o.read = [](const nlohmann::json& j, void* dst, ReadContext&, std::string& err) {
            // Names must match exactly, case included, and numbers must equal a listed value: -1
            // reads as NONE, while 3 is refused.
            for (const Member& m : kMembers) {
                if ((j.is_string() && j.get_ref<const std::string&>() == m.name) ||
                    (j.is_number_integer() && j.get<int64_t>() == int64_t(m.value))) {
                    *static_cast<dt::Roles*>(dst) = m.value;
                    return true;
                }
            }
            // Reached only when no member matched; dst still holds its earlier value.
            err = "expected a career (AGENT, COP, ROUGE or NONE)";
            return false;
        };
        o.copy = [](const void* s, void* d, const CopyContext&) {
            *static_cast<dt::Roles*>(d) = *static_cast<const dt::Roles*>(s);
        };
        return o;
    }();
    return ops;
}

}  // namespace engine
