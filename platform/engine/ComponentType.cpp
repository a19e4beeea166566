/*
 * Builds the operations that read component fields from JSON and copy them between objects, and
 * keeps the table of component types by name. Each operation works on an untyped address; list and
 * record operations call those of their items, so nested data is handled by recursion. A failed
 * read returns false with a text that gains the item number or key at each level on the way out.
 * References are the special case: reading defers them until their targets can be looked up, and
 * copying maps them to the copied objects.
 */
#include "platform/engine/ComponentType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

namespace engine {

using nlohmann::json;

namespace {

// These three bound how much memory and stack a content file can make the readers use. Nesting
// counts lists and records together, so a list of records uses two levels.
constexpr size_t kMaxListLength = 100000;
constexpr size_t kMaxStringLength = 1 << 20;
constexpr int kMaxNesting = 32;

// Ops live for the program; a deque keeps their addresses stable.
std::deque<ValueOps>& OpsStore() {
    static std::deque<ValueOps> s;
    return s;
}
const ValueOps& Keep(ValueOps ops) {
    OpsStore().push_back(std::move(ops));
    return OpsStore().back();
}

// Reads into a fresh value and assigns it only on success, so a failed read leaves the field as it
// was. It also means parts left out of the JSON take the type's default and not the field's
// present value: {"x": 2} read into a vec3 gives (2, 0, 0).
template <class V>
ValueOps Plain(std::string name, std::function<bool(const json&, V&, std::string&)> read) {
    ValueOps ops;
    ops.typeName = std::move(name);
    ops.read = [read](const json& j, void* dst, ReadContext&, std::string& err) {
        V v{};
        if (!read(j, v, err)) return false;
        *static_cast<V*>(dst) = std::move(v);
        return true;
    };
    ops.copy = [](const void* s, void* d, const CopyContext&) {
        *static_cast<V*>(d) = *static_cast<const V*>(s);
    };
    ops.hasRefs = false;
    // The size is set only for types whose bytes may be copied as they stand; a string, for one,
    // is left out.
    if constexpr (std::is_trivially_copyable_v<V>) ops.podSize = sizeof(V);
    return ops;
}

// Takes JSON integers in the range of I, and floats that hold a whole number: 3.0 is read as 3,
// while 3.5 is refused.
template <class I>
bool ReadInt(const json& j, I& out, std::string& err) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // Signed and unsigned JSON values go through one wider type, so a single range test serves
        // both. 3000000000 is refused for an int and accepted for a uint32_t.
        long double v =
            j.is_number_unsigned() ? (long double)j.get<uint64_t>() : (long double)j.get<int64_t>();
        if (v < (long double)std::numeric_limits<I>::min() ||
            v > (long double)std::numeric_limits<I>::max()) {
            err = "integer out of range";
            return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::floor(d) == d && d >= double(std::numeric_limits<I>::min()) &&
            d <= double(std::numeric_limits<I>::max())) {
            out = static_cast<I>(d);
            return true;
        }
    }
    err = "expected an integer";
    return false;
}

// An array must have exactly n numbers, while an object may name just some of the letters and
// other keys in it are ignored. A failure can leave the first few values written, so callers pass
// a temporary and drop it on false.
bool ReadFloats(const json& j, float* out, int n, const char* names, std::string& err) {
    if (j.is_array()) {
        if (int(j.size()) != n) {
            err = "expected " + std::to_string(n) + " numbers";
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) {
                err = "expected numbers";
                return false;
            }
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            std::string key(1, names[i]);
            auto it = j.find(key);
            if (it == j.end()) continue;  // missing members keep their default
            if (!it->is_number()) {
                err = "expected numbers";
                return false;
            }
            out[i] = it->get<float>();
        }
        return true;
    }
    err = "expected a list of numbers";
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

template <>
const ValueOps& OpsOf<bool>() {
    // The static reference is set up on the first call only, so the store gains one entry for this
    // type however often it is asked for. The other OpsOf versions work the same way.
    static const ValueOps& ops = Keep(Plain<bool>("bool", [](const json& j, bool& v, std::string& err) {
        if (j.is_boolean()) {
            v = j.get<bool>();
            return true;
        }
        // The numbers 0 and 1 also count as booleans; 2 is refused.
        if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
            v = j.get<int64_t>() == 1;
            return true;
        }
        err = "expected true or false";
        return false;
    }));
    return ops;
}
template <>
const ValueOps& OpsOf<int>() {
    static const ValueOps& ops = Keep(Plain<int>("int", ReadInt<int>));
    return ops;
}
template <>
const ValueOps& OpsOf<int64_t>() {
    static const ValueOps& ops = Keep(Plain<int64_t>("long", ReadInt<int64_t>));
    return ops;
}
template <>
const ValueOps& OpsOf<uint32_t>() {
    static const ValueOps& ops = Keep(Plain<uint32_t>("uint", ReadInt<uint32_t>));
    return ops;
}
template <>
const ValueOps& OpsOf<float>() {
    static const ValueOps& ops = Keep(Plain<float>("float", [](const json& j, float& v, std::string& err) {
        if (!j.is_number()) {
            err = "expected a number";
            return false;
        }
        v = j.get<float>();
        return true;
    }));
    return ops;
}
template <>
const ValueOps& OpsOf<double>() {
    static const ValueOps& ops = Keep(Plain<double>("double", [](const json& j, double& v, std::string& err) {
        if (!j.is_number()) {
            err = "expected a number";
            return false;
        }
        v = j.get<double>();
        return true;
    }));
    return ops;
}
template <>
const ValueOps& OpsOf<std::string>() {
    static const ValueOps& ops =
        Keep(Plain<std::string>("string", [](const json& j, std::string& v, std::string& err) {
            if (!j.is_string()) {
                err = "expected a string";
                return false;
            }
            const auto& s = j.get_ref<const std::string&>();
            // The limit is in bytes, 1048576 of them, so text outside ASCII reaches it with fewer
            // characters.
            if (s.size() > kMaxStringLength) {
                err = "string too long";
                return false;
            }
            v = s;
            return true;
        }));
    return ops;
}
template <>
const ValueOps& OpsOf<glm::vec2>() {
    // ReadFloats writes on from the address of x, which relies on the vector's members lying side
    // by side in the order of the letters. The vec3 and vec4 readers rely on the same.
    static const ValueOps& ops = Keep(Plain<glm::vec2>(
        "vec2", [](const json& j, glm::vec2& v, std::string& e) { return ReadFloats(j, &v.x, 2, "xy", e); }));
    return ops;
}
template <>
const ValueOps& OpsOf<glm::vec3>() {
    static const ValueOps& ops =
        Keep(Plain<glm::vec3>("vec3", [](const json& j, glm::vec3& v, std::string& e) {
            return ReadFloats(j, &v.x, 3, "xyz", e);
        }));
    return ops;
}
template <>
const ValueOps& OpsOf<glm::vec4>() {
    static const ValueOps& ops =
        Keep(Plain<glm::vec4>("vec4", [](const json& j, glm::vec4& v, std::string& e) {
            return ReadFloats(j, &v.x, 4, "xyzw", e);
        }));
    return ops;
}
template <>
const ValueOps& OpsOf<glm::quat>() {
    // Euler degrees [x, y, z], or a quaternion {"x","y","z","w"} / [x, y, z, w].
    static const ValueOps& ops =
        Keep(Plain<glm::quat>("rotation", [](const json& j, glm::quat& q, std::string& e) {
            // Four numbers or a "w" key select the quaternion form; everything else is tried as
            // Euler angles.
            if ((j.is_array() && j.size() == 4) || (j.is_object() && j.contains("w"))) {
                float f[4] = {0, 0, 0, 1};
                if (!ReadFloats(j, f, 4, "xyzw", e)) return false;
                // The glm constructor takes w first, while the JSON order is x, y, z, w.
                q = glm::quat(f[3], f[0], f[1], f[2]);
                // A length near zero gives no direction to normalize, so it is refused before the
                // division.
                if (glm::length(q) < 1e-6f) {
                    e = "zero quaternion";
                    return false;
                }
                q = glm::normalize(q);
                return true;
            }
            // Angles left out of an object stay 0, so {"y": 90} is a turn of 90 degrees about y
            // alone.
            float d[3] = {0, 0, 0};
            if (!ReadFloats(j, d, 3, "xyz", e)) return false;
            q = Quaternion::Euler(d[0], d[1], d[2]);
            return true;
        }));
    return ops;
}
template <>
const ValueOps& OpsOf<Color>() {
    // [r, g, b] or [r, g, b, a] in 0..1, {"r","g","b","a"}, or "#RRGGBB" / "#RRGGBBAA".
    static const ValueOps& ops = Keep(Plain<Color>("color", [](const json& j, Color& c, std::string& e) {
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            // Seven characters are the # and three pairs of digits, nine are the # and four pairs.
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                float ch[4] = {0, 0, 0, 1};
                // Each step reads one pair after the #. "#FF8000" gives 1, 128 / 255 (about 0.502)
                // and 0, and alpha keeps its starting 1. The sizes allowed above are odd, so s[i +
                // 2] stays inside the string.
                for (size_t i = 0; i + 1 < s.size(); i += 2) {
                    int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                    if (hi < 0 || lo < 0) {
                        e = "bad colour";
                        return false;
                    }
                    ch[i / 2] = float(hi * 16 + lo) / 255.f;
                }
                c = {ch[0], ch[1], ch[2], ch[3]};
                return true;
            }
            e = "bad colour";
            return false;
        }
        // Members missing from an object keep the default colour's r, g and b, but alpha starts at
        // 1.
        float f[4] = {c.r, c.g, c.b, 1};
        // ReadFloats insists on the exact count, so a list of three needs its own call; alpha then
        // stays 1.
        if (j.is_array() && j.size() == 3) {
            if (!ReadFloats(j, f, 3, "rgb", e)) return false;
        } else if (!ReadFloats(j, f, 4, "rgba", e)) {
            return false;
        }
        c = {f[0], f[1], f[2], f[3]};
        return true;
    }));
    return ops;
}
template <>
const ValueOps& OpsOf<TemplateRef>() {
    static const ValueOps& ops =
        Keep(Plain<TemplateRef>("template", [](const json& j, TemplateRef& v, std::string& e) {
            // Null counts as success with v untouched, so Plain stores a default reference and any
            // earlier name is cleared.
            if (j.is_null()) return true;
            if (!j.is_string() || j.get_ref<const std::string&>().size() > 256) {
                e = "expected a template name";
                return false;
            }
            v.name = j.get<std::string>();
            return true;
        }));
    return ops;
}
template <>
const ValueOps& OpsOf<AssetRef>() {
    static const ValueOps& ops =
        Keep(Plain<AssetRef>("asset", [](const json& j, AssetRef& v, std::string& e) {
            // As for templates, null clears the field, and names are limited to 256 bytes.
            if (j.is_null()) return true;
            if (!j.is_string() || j.get_ref<const std::string&>().size() > 256) {
                e = "expected an asset name";
                return false;
            }
            v.name = j.get<std::string>();
            return true;
        }));
    return ops;
}

namespace detail {

// The enum's own type is unknown here, so get and set carry its value as an int64_t. A member may
// be given by name or by number, and a number must be below the count of names: with three names,
// 0 to 2 pass and 3 is refused.
const ValueOps& MakeEnumOps(std::string typeName, const std::vector<std::string>& names,
                            std::function<int64_t(const void*)> get, std::function<void(void*, int64_t)> set,
                            std::size_t podSize) {
    ValueOps ops;
    ops.typeName = std::move(typeName);
    ops.read = [names, set](const json& j, void* dst, ReadContext&, std::string& err) {
        if (j.is_string()) {
            if (auto i = FindEnumName(names, j.get_ref<const std::string&>())) {
                set(dst, int64_t(*i));
                return true;
            }
            err = "unknown enum member '" + j.get<std::string>() + "'";
            return false;
        }
        if (j.is_number_integer()) {
            int64_t v = j.get<int64_t>();
            if (v >= 0 && v < int64_t(names.size())) {
                set(dst, v);
                return true;
            }
        }
        err = "expected an enum member name";
        return false;
    };
    ops.copy = [get, set](const void* s, void* d, const CopyContext&) { set(d, get(s)); };
    ops.hasRefs = false;
    ops.podSize = podSize;
    return Keep(std::move(ops));
}

// The vector's own type is hidden behind the functions passed in, so this one body serves lists of
// every element type. Elements are read and copied through their own operations, which may be
// those of another list or a record.
const ValueOps& MakeListOps(const ValueOps& elem, std::function<size_t(const void*)> size,
                            std::function<void(void*, size_t)> resize, std::function<void*(void*, size_t)> at,
                            std::function<const void*(const void*, size_t)> cat,
                            std::function<void(const void*, void*)> assign) {
    ValueOps ops;
    ops.typeName = "list<" + elem.typeName + ">";
    // The lambdas keep this address for the life of the program, so elem must be an entry of the
    // store and not a temporary.
    const ValueOps* e = &elem;
    ops.read = [e, resize, at](const json& j, void* dst, ReadContext& ctx, std::string& err) {
        if (!j.is_array()) {
            err = "expected a list";
            return false;
        }
        if (j.size() > kMaxListLength) {
            err = "list longer than " + std::to_string(kMaxListLength);
            return false;
        }
        if (ctx.depth >= kMaxNesting) {
            err = "nested too deeply";
            return false;
        }
        // Raised for the items and lowered again whether or not they were read, so the next field
        // at this level starts from the same depth.
        ++ctx.depth;
        // The list gets its full size before any item is read. Deferred references remember the
        // address of their item, and growing the list along the way could move the items.
        resize(dst, j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string inner;
            if (!e->read(j[i], at(dst, i), ctx, inner)) {
                // Each level adds its place in front, so the final text reads like "points: item
                // 2: expected numbers".
                err = "item " + std::to_string(i) + ": " + inner;
                ok = false;
                break;
            }
        }
        --ctx.depth;
        if (!ok) resize(dst, 0);
        return ok;
    };
    // Without references the whole list is assigned at once. With them each element goes through
    // its own copy, since a plain assignment would leave the new list pointing at the original
    // objects.
    if (!elem.hasRefs) {
        ops.copy = [assign](const void* s, void* d, const CopyContext&) { assign(s, d); };
        ops.hasRefs = false;
    } else {
        ops.copy = [e, size, resize, at, cat](const void* s, void* d, const CopyContext& ctx) {
            size_t n = size(s);
            resize(d, n);
            for (size_t i = 0; i < n; ++i) e->copy(cat(s, i), at(d, i), ctx);
        };
    }
    return Keep(std::move(ops));
}

const ValueOps& MakeRefOps(std::string typeName, bool gameObject, std::function<bool(void*, Object*)> set) {
    ValueOps ops;
    ops.typeName = std::move(typeName);
    // A reference is a file-local id: 5, {"ref": 5}, or null.
    ops.read = [gameObject, set](const json& j, void* dst, ReadContext& ctx, std::string& err) {
        // Null needs no lookup, so it is set at once and not deferred.
        if (j.is_null()) {
            set(dst, nullptr);
            return true;
        }
        const json* id = &j;
        if (j.is_object()) {
            auto it = j.find("ref");
            if (it == j.end()) {
                err = "expected a reference id";
                return false;
            }
            id = &*it;
        }
        if (!id->is_number_integer()) {
            err = "expected a reference id";
            return false;
        }
        // The object with this id may not have been created yet, so only the request is stored.
        // The address dst must stay valid until the context carries it out, and an id that does
        // not exist is not noticed here.
        ctx.DeferRef(id->get<int64_t>(), gameObject, [set, dst](Object* o) { return set(dst, o); });
        return true;
    };
    // A target outside the copied hierarchy keeps the same handle; only remapped ones are set anew.
    // Every handle is a slot and a generation whatever its type, and a target's copy has the type of
    // the target, so the handle is read and written as it stands.
    static_assert(sizeof(Ref<Object>) == sizeof(Ref<Component>) && std::is_trivially_copyable_v<Ref<Object>>);
    ops.copy = [](const void* s, void* d, const CopyContext& ctx) {
        Ref<Object> from;
        std::memcpy(&from, s, sizeof from);
        Object* o = from.Get();
        Object* mapped = o ? ctx.Map(o) : nullptr;
        // There are three outcomes: an empty or dead source gives an empty handle, a target mapped
        // to itself keeps the source's handle, and a target with a copy gets a handle to that
        // copy.
        const Ref<Object> to = o && mapped == o ? from : Ref<Object>(mapped);
        std::memcpy(d, &to, sizeof to);
    };
    return Keep(std::move(ops));
}

// Reads and copies a struct through its list of registered fields. Reading writes straight into
// the destination, unlike Plain: members whose key is absent keep their present value, and after a
// failure the fields already read stay written.
const ValueOps& MakeRecordOps(std::string typeName, std::vector<FieldInfo> fields,
                              std::function<void(const void*, void*)> assign, std::size_t podSize) {
    ValueOps ops;
    ops.typeName = std::move(typeName);
    // Copies of a std::function copy what it captured; through the shared pointer they all use one
    // field list.
    auto shared = std::make_shared<std::vector<FieldInfo>>(std::move(fields));
    ops.read = [shared](const json& j, void* dst, ReadContext& ctx, std::string& err) {
        if (!j.is_object()) {
            err = "expected an object";
            return false;
        }
        if (ctx.depth >= kMaxNesting) {
            err = "nested too deeply";
            return false;
        }
        ++ctx.depth;
        bool ok = true;
        for (auto& [key, value] : j.items()) {
            const FieldInfo* f = nullptr;
            for (auto& fi : *shared)
                if (fi.name == key) f = &fi;
            if (!f) {
                DT_LOG_WARNING("Content: unknown record field '{}' (skipped)", key);
                continue;
            }
            std::string inner;
            if (!f->ops->read(value, f->address(dst), ctx, inner)) {
                err = key + ": " + inner;
                ok = false;
                break;
            }
        }
        --ctx.depth;
        return ok;
    };
    // Plain copy first (unregistered members too, as a value type), then registered fields so
    // references inside are remapped.
    bool refs = false;
    // A field that is itself a list or record reports references anywhere inside it, so the flag
    // travels up to every enclosing type and selects the remapping copy there too.
    for (auto& f : *shared) refs = refs || f.ops->hasRefs;
    ops.hasRefs = refs;
    if (!refs) {
        ops.copy = [assign](const void* s, void* d, const CopyContext&) { assign(s, d); };
        ops.podSize = podSize;
    } else {
        // Only the fields that hold references differ from the plain copy.
        auto withRefs = std::make_shared<std::vector<FieldInfo>>();
        for (auto& f : *shared)
            if (f.ops->hasRefs) withRefs->push_back(f);
        ops.copy = [withRefs, assign](const void* s, void* d, const CopyContext& ctx) {
            // The order matters: done last, this assignment would put the original references back
            // over the remapped ones.
            assign(s, d);
            for (auto& f : *withRefs) f.ops->copy(f.address(const_cast<void*>(s)), f.address(d), ctx);
        };
    }
    return Keep(std::move(ops));
}

}  // namespace detail

// ---- types and registry ----------------------------------------------------------------------------

ComponentType::ComponentType(std::string name, const ComponentType* base, Factory factory, bool isTransform)
    : mName(std::move(name)), mBase(base), mFactory(factory), mIsTransform(isTransform) {
    // A type takes over its base's chain and adds itself at its own depth: under a base of depth 1
    // it gets depth 2 and slot 2. The base must therefore be fully built first. A type too deep
    // for the table gets no slot.
    if (base) {
        mDepth = base->mDepth + 1;
        std::copy(std::begin(base->mChain), std::end(base->mChain), std::begin(mChain));
    }
    if (mDepth < kChain) mChain[mDepth] = this;
}

// Climbs from this type to the depth of the other and compares there, so depth 12 against depth 9
// takes three steps. When the other type is deeper no step is taken, and the two cannot be equal.
bool ComponentType::DeepIsA(const ComponentType& other) const {
    const ComponentType* t = this;
    for (int d = mDepth; d > other.mDepth; --d) t = t->mBase;
    return t == &other;
}

// A type registered without a factory gives null, so callers must check the result.
std::unique_ptr<Component> ComponentType::Create() const {
    return mFactory ? mFactory() : nullptr;
}

// The type's own fields come before those of its bases, so a derived field hides one of the same
// name further up. The pointer leads into the type's field list and must not be kept while fields
// are still being added.
const FieldInfo* ComponentType::FindField(std::string_view name) const {
    for (const ComponentType* t = this; t; t = t->mBase)
        for (auto& f : t->fields)
            if (f.name == name) return &f;
    return nullptr;
}

// Base fields are visited before the type's own, the reverse of the order in FindField.
void ComponentType::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (mBase) mBase->ForEachField(fn);
    for (auto& f : fields) fn(f);
}

const MessageInfo* ComponentType::FindMessage(std::string_view name) const {
    // Most types (colliders, bodies, sources, renderers) take no message at all: known as such
    // while no message was added to any type since.
    if (mNoMessagesAt == sMessageAdds) return nullptr;
    // A miss for one name says nothing about other names, so only a chain with no messages at all
    // may be remembered below.
    bool any = false;
    for (const ComponentType* t = this; t; t = t->mBase) {
        for (auto& m : t->messages)
            if (m.name == name) return &m;
        any = any || !t->messages.empty();
    }
    // Remembers the count of added messages at this moment. The next AddMessage on whatever type
    // changes the count, and the full search runs again.
    if (!any) mNoMessagesAt = sMessageAdds;
    return nullptr;
}

// Messages have to be added through here and not straight into the list: without the raised count,
// a type remembered as having none would go on hiding the new message. Adding can also move the
// list, so pointers from FindMessage do not outlast it.
void ComponentType::AddMessage(MessageInfo message) {
    messages.push_back(std::move(message));
    ++sMessageAdds;
}

namespace {
// Built on first use, so types that register during static initialization find it ready in
// whatever order that runs. The transparent comparison lets a string_view be looked up without
// making a string.
std::map<std::string, const ComponentType*, std::less<>>& Types() {
    static std::map<std::string, const ComponentType*, std::less<>> t;
    return t;
}
}  // namespace

void ComponentRegistry::Add(const ComponentType& type) {
    // An existing entry is never replaced. Adding the same type object again passes silently; only
    // a different type under the same name is logged.
    auto [it, inserted] = Types().emplace(type.Name(), &type);
    if (!inserted && it->second != &type)
        DT_LOG_ERROR("Component type name '{}' is registered twice; the first stays", type.Name());
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& t = Types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

// The table holds const types, so the constness is cast away for this one setting. An unknown name
// changes nothing and gives false.
bool ComponentRegistry::SetExecutionOrder(std::string_view name, int order) {
    const ComponentType* t = Find(name);
    if (!t) return false;
    const_cast<ComponentType*>(t)->SetExecutionOrder(order);
    return true;
}

// The map is sorted, so the types come out in order of name and not of registration. The list is a
// snapshot that later additions do not reach.
std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> out;
    for (auto& [n, t] : Types()) out.push_back(t);
    return out;
}

}  // namespace engine
