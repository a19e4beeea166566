#include "platform/nrbf/Value.h"

#include <cstring>
#include <iterator>

namespace engine::nrbf {

const Member* Object::Find(std::string_view name) const {
    for (const Member& m : members) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

PrimitiveType PrimitiveOf(const Value& v) {
    // Index order of the Value variant.
    static constexpr PrimitiveType kByIndex[] = {
        PrimitiveType::Null,  PrimitiveType::Boolean, PrimitiveType::Byte,     PrimitiveType::SByte,
        PrimitiveType::Int16, PrimitiveType::UInt16,  PrimitiveType::Int32,    PrimitiveType::UInt32,
        PrimitiveType::Int64, PrimitiveType::UInt64,  PrimitiveType::Single,   PrimitiveType::Double,
        PrimitiveType::Char,  PrimitiveType::Decimal, PrimitiveType::TimeSpan, PrimitiveType::DateTime,
        PrimitiveType::Null,  PrimitiveType::Null,    PrimitiveType::Null,
    };
    static_assert(std::size(kByIndex) == std::variant_size_v<Value>);
    return kByIndex[v.index()];
}

bool IsNull(const Value& v) {
    if (auto* o = std::get_if<ObjectPtr>(&v)) return !*o;
    if (auto* a = std::get_if<ArrayPtr>(&v)) return !*a;
    return std::holds_alternative<Null>(v);
}

namespace {

bool DeepEqualAt(const Value& a, const Value& b, int depth) {
    if (depth > 256) return false;
    if (a.index() != b.index()) return false;
    if (auto* oa = std::get_if<ObjectPtr>(&a)) {
        const ObjectPtr& ob = std::get<ObjectPtr>(b);
        if (!*oa || !ob) return *oa == ob;
        if ((*oa)->className != ob->className || (*oa)->library != ob->library ||
            (*oa)->members.size() != ob->members.size())
            return false;
        for (size_t i = 0; i < ob->members.size(); ++i) {
            const Member& ma = (*oa)->members[i];
            const Member& mb = ob->members[i];
            if (ma.name != mb.name || !(ma.type == mb.type) || !DeepEqualAt(ma.value, mb.value, depth + 1))
                return false;
        }
        return true;
    }
    if (auto* aa = std::get_if<ArrayPtr>(&a)) {
        const ArrayPtr& ab = std::get<ArrayPtr>(b);
        if (!*aa || !ab) return *aa == ab;
        if (!((*aa)->itemType == ab->itemType) || (*aa)->shape != ab->shape ||
            (*aa)->lengths != ab->lengths || (*aa)->lowerBounds != ab->lowerBounds ||
            (*aa)->items.size() != ab->items.size())
            return false;
        for (size_t i = 0; i < ab->items.size(); ++i) {
            if (!DeepEqualAt((*aa)->items[i], ab->items[i], depth + 1)) return false;
        }
        return true;
    }
    if (auto* fa = std::get_if<float>(&a)) {  // bitwise, so NaN payloads round-trip as equal
        float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    if (auto* da = std::get_if<double>(&a)) {
        double db = std::get<double>(b);
        return std::memcmp(da, &db, sizeof db) == 0;
    }
    return a == b;
}

}  // namespace

bool DeepEqual(const Value& a, const Value& b) {
    return DeepEqualAt(a, b, 0);
}

}  // namespace engine::nrbf
