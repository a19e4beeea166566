/*
 * Supplies the read and copy operations that let an AnimationCurve serve as a component field,
 * kept in one static table built on the first call.
 */
#include "gameplay/CurveField.h"

#include <nlohmann/json.hpp>

namespace engine {

template <>
const ValueOps& OpsOf<AnimationCurve>() {
    static const ValueOps ops = [] {
        ValueOps o;
        o.typeName = "curve";
        o.read = [](const nlohmann::json& j, void* dst, ReadContext&, std::string& err) {
            // A value that isn't an object fails here, before the assignment, so the destination
            // keeps its old curve.
            if (!j.is_object()) {
                err = "expected a curve {\"keys\": [...]}";
                return false;
            }
            *static_cast<AnimationCurve*>(dst) = AnimationCurve::FromJson(j);
            return true;
        };
        o.copy = [](const void* s, void* d, const CopyContext&) {
            *static_cast<AnimationCurve*>(d) = *static_cast<const AnimationCurve*>(s);
        };
        return o;
    }();
    return ops;
}

}  // namespace engine
