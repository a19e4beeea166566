// Archive: maps game records to and from MS-NRBF object graphs. A record declares its class name
// and its member list once; the same list serves saving, loading, the reader's allow-list, the
// content loader (engine::RecordBuilder) and the JSON mapper (engine::JsonFields):
//
//   struct SaveLastTime {
//       static constexpr std::string_view kClassName = "SaveLastTime";  // kLibrary optional
//       int32_t lastTimestampValue = 0;
//       std::vector<Level> levels;
//       template <class V>
//       static void Describe(V& v) {
//           v.Member("lastTimestampValue", &SaveLastTime::lastTimestampValue);
//           v.List("levels", &SaveLastTime::levels);  // a List`1 in the file, a vector elsewhere
//       }
//   };
//   auto bytes = nrbf::Archive::Save(record);          // WriteResult
//   std::string error = nrbf::Archive::Load(bytes, record);
//
// A visitor V has Member(name, pointer to member) and List(name, pointer to a std::vector member);
// each library brings its own, so none includes another's. The archive's own lower form,
// `void Serialize(nrbf::Archive& ar) { ar("name", field); }`, remains for layouts a member list
// cannot say; a record has one of the two.
//
// Member types: bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t,
// float, double, std::string; records (classes, or structs with kValueType); enums with an EnumClass
// specialisation; std::vector<T> (T[]); List<T> (List`1); Dictionary<K, V> (Dictionary`2); std::optional<T>
// for a reference that may be null (a record, array, list, dictionary or string; an array item too). Members
// are written in declaration order with the platform's class and member names; on load each is found by name,
// and a missing member or a value of another type fails the whole load.
#pragma once

#include <fmt/format.h>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Value.h"
#include "platform/nrbf/Writer.h"

namespace engine::nrbf {

class Archive;

// Specialise for each enum a record uses: class name (nested ones as "Outer+Inner") and,
// optionally, kLibrary.
template <class E>
struct EnumClass;

template <class E>
concept MappedEnum = std::is_enum_v<E> && requires {
    { EnumClass<E>::kClassName } -> std::convertible_to<std::string_view>;
};

// System.Collections.Generic.List`1: written with `_items` (capacity grown 4, 8, 16, ... as the
// platform grows it by single adds), `_size` and `_version`.
template <class T>
struct List {
    std::vector<T> items;
    bool operator==(const List&) const = default;
};

// System.Collections.Generic.Dictionary`2 in insertion order: written with `Version`, `Comparer`,
// `HashSize` and `KeyValuePairs` as a dictionary built by single adds.
template <class K, class V>
struct Dictionary {
    std::vector<std::pair<K, V>> entries;
    bool operator==(const Dictionary&) const = default;
};

template <class T, class = void>
struct TypeTraits;  // defined below for every supported member type

class Archive {
public:
    enum class Mode { Write, Read, Collect };

    Mode GetMode() const { return mMode; }
    bool IsWriting() const { return mMode == Mode::Write; }
    bool IsReading() const { return mMode == Mode::Read; }

    // Declares one member: in declaration order when writing, by name when reading.
    template <class T>
    Archive& operator()(std::string_view name, T& field);

    bool ok() const { return mCtx->error.empty(); }
    const std::string& error() const { return mCtx->error; }
    void Fail(std::string why);

    // Whole-graph entry points; the root is a record, array, list or dictionary.
    template <class T>
    static WriteResult Save(const T& root);
    // Reads with an allow-list made of every class T can contain. Returns "" or the error.
    template <class T>
    static std::string Load(std::span<const uint8_t> bytes, T& out, ReadLimits limits = {});
    template <class T>
    static std::set<std::string, std::less<>> AllowedClasses();

    // A boxed 32-bit integer as the root (system class System.Int32 with member m_value).
    static WriteResult SaveBoxedInt32(int32_t value);
    static std::string LoadBoxedInt32(std::span<const uint8_t> bytes, int32_t& out);

    // Used by TypeTraits.
    struct Context {
        std::string error;
        std::set<std::string, std::less<>>* collect = nullptr;
        std::map<std::string, Value, std::less<>>
            shared;                // objects the platform shares (comparers, empty arrays)
        int64_t budget = 1 << 20;  // graph nodes a load may visit
        int depth = 0;
    };
    Archive(Context& ctx, Mode mode, Object* object) : mCtx(&ctx), mMode(mode), mObject(object) {}
    Context& ctx() { return *mCtx; }
    // Object nodes the platform shares between all users in one graph.
    Value Shared(const std::string& key, Value (*make)(const std::string&));

private:
    Context* mCtx;
    Mode mMode;
    Object* mObject;
};

// The archive's visitor of a member list: each member goes through the archive in list order.
template <class R>
class MemberArchive {
public:
    MemberArchive(Archive& ar, R& record) : mAr(ar), mRecord(record) {}
    template <class C, class M>
    void Member(std::string_view name, M C::*member) {
        mAr(name, mRecord.*member);
    }
    // A vector kept as a List`1 in the file.
    template <class C, class T>
    void List(std::string_view name, std::vector<T> C::*member) {
        nrbf::List<T> list;
        if (!mAr.IsReading()) list.items = mRecord.*member;
        mAr(name, list);
        if (mAr.IsReading()) mRecord.*member = std::move(list.items);
    }

private:
    Archive& mAr;
    R& mRecord;
};

template <class T>
concept NamedClass = requires {
    { T::kClassName } -> std::convertible_to<std::string_view>;
};
template <class T>
concept Serializes = requires(T& t, Archive& ar) {
    t.Serialize(ar);
};
template <class T>
concept Describes = requires(MemberArchive<T>& v) {
    T::Describe(v);
};
template <class T>
concept MapsMembers = Serializes<T> || Describes<T>;
template <class T>
concept Record = NamedClass<T> && MapsMembers<T>;

namespace detail {
// One record through the archive, by its member list or its Serialize.
template <class R>
void MapRecord(Archive& ar, R& record) {
    if constexpr (requires { record.Serialize(ar); }) {
        record.Serialize(ar);
    } else {
        MemberArchive<R> v(ar, record);
        R::Describe(v);
    }
}
}  // namespace detail

// Helpers for the traits.
namespace detail {
std::string AssemblyQualified(std::string_view fullName, std::string_view library);
int32_t ListCapacity(size_t count);
int32_t DictionaryHashSize(size_t count);
std::string ComparerClass(int keyKind, std::string_view keyAqn);  // keyKind: 0 equatable, 1 int enum, 2 other
}  // namespace detail

// ---- primitive members ----
template <class T, PrimitiveType P, const char* Name>
struct PrimitiveTraits {
    static constexpr bool kReference = false;
    static constexpr int kKeyKind = 0;
    static TypeRef Type() { return TypeRef::Of(P); }
    static std::string FullName() { return Name; }
    static std::string_view Library() { return {}; }
    static void Collect(std::set<std::string, std::less<>>&) {}
    static Value ToValue(const T& v, Archive&) { return Value(v); }
    static bool FromValue(const Value& v, T& out, Archive& ar) {
        if (auto* p = std::get_if<T>(&v)) {
            out = *p;
            return true;
        }
        ar.Fail("a member holds another primitive type than its field");
        return false;
    }
};

namespace names {
inline constexpr char kBoolean[] = "System.Boolean";
inline constexpr char kByte[] = "System.Byte";
inline constexpr char kSByte[] = "System.SByte";
inline constexpr char kInt16[] = "System.Int16";
inline constexpr char kUInt16[] = "System.UInt16";
inline constexpr char kInt32[] = "System.Int32";
inline constexpr char kUInt32[] = "System.UInt32";
inline constexpr char kInt64[] = "System.Int64";
inline constexpr char kUInt64[] = "System.UInt64";
inline constexpr char kSingle[] = "System.Single";
inline constexpr char kDouble[] = "System.Double";
}  // namespace names

template <>
struct TypeTraits<bool> : PrimitiveTraits<bool, PrimitiveType::Boolean, names::kBoolean> {};
template <>
struct TypeTraits<uint8_t> : PrimitiveTraits<uint8_t, PrimitiveType::Byte, names::kByte> {};
template <>
struct TypeTraits<int8_t> : PrimitiveTraits<int8_t, PrimitiveType::SByte, names::kSByte> {};
template <>
struct TypeTraits<int16_t> : PrimitiveTraits<int16_t, PrimitiveType::Int16, names::kInt16> {};
template <>
struct TypeTraits<uint16_t> : PrimitiveTraits<uint16_t, PrimitiveType::UInt16, names::kUInt16> {};
template <>
struct TypeTraits<int32_t> : PrimitiveTraits<int32_t, PrimitiveType::Int32, names::kInt32> {};
template <>
struct TypeTraits<uint32_t> : PrimitiveTraits<uint32_t, PrimitiveType::UInt32, names::kUInt32> {};
template <>
struct TypeTraits<int64_t> : PrimitiveTraits<int64_t, PrimitiveType::Int64, names::kInt64> {};
template <>
struct TypeTraits<uint64_t> : PrimitiveTraits<uint64_t, PrimitiveType::UInt64, names::kUInt64> {};
template <>
struct TypeTraits<float> : PrimitiveTraits<float, PrimitiveType::Single, names::kSingle> {};
template <>
struct TypeTraits<double> : PrimitiveTraits<double, PrimitiveType::Double, names::kDouble> {};

template <>
struct TypeTraits<std::string> {
    static constexpr bool kReference = true;
    static constexpr int kKeyKind = 0;
    static TypeRef Type() { return TypeRef::String(); }
    static std::string FullName() { return "System.String"; }
    static std::string_view Library() { return {}; }
    static void Collect(std::set<std::string, std::less<>>&) {}
    static Value ToValue(const std::string& v, Archive&) { return Value(v); }
    static bool FromValue(const Value& v, std::string& out, Archive& ar) {
        if (auto* s = std::get_if<std::string>(&v)) {
            out = *s;
            return true;
        }
        if (IsNull(v)) {  // a null string reads as empty
            out.clear();
            return true;
        }
        ar.Fail("a string member holds something else");
        return false;
    }
};

// ---- nodes: budget and depth guards for loads ----
namespace detail {
inline bool Enter(Archive& ar) {
    auto& c = ar.ctx();
    if (--c.budget < 0 || c.depth >= 128) {
        ar.Fail("the object graph is too large to map");
        return false;
    }
    ++c.depth;
    return true;
}
inline void Leave(Archive& ar) {
    --ar.ctx().depth;
}

template <class T>
std::string_view LibraryOf() {
    if constexpr (requires { T::kLibrary; }) {
        return T::kLibrary;
    } else {
        return kGameLibrary;
    }
}
}  // namespace detail

// ---- records ----
template <Record R>
struct TypeTraits<R> {
    // A record that is a struct on the platform declares `static constexpr bool kValueType = true;`.
    static constexpr bool kValueType = [] {
        if constexpr (requires { R::kValueType; }) {
            return bool(R::kValueType);
        } else {
            return false;
        }
    }();
    static constexpr bool kReference = !kValueType;
    static constexpr int kKeyKind = 2;
    static TypeRef Type() { return TypeRef::Class(std::string(R::kClassName), std::string(Library())); }
    static std::string FullName() { return std::string(R::kClassName); }
    static std::string_view Library() { return detail::LibraryOf<R>(); }
    static void Collect(std::set<std::string, std::less<>>& names) {
        if (!names.emplace(R::kClassName).second) return;  // also stops recursive record types
        R probe{};
        Archive::Context ctx;
        ctx.collect = &names;
        Archive ar(ctx, Archive::Mode::Collect, nullptr);
        detail::MapRecord(ar, probe);
    }
    static Value ToValue(const R& r, Archive& parent) {
        auto obj = std::make_shared<Object>();
        obj->className = R::kClassName;
        obj->library = Library();
        obj->valueType = kValueType;
        Archive ar(parent.ctx(), Archive::Mode::Write, obj.get());
        // Writing only reads the fields; one member list serves both directions.
        detail::MapRecord(ar, const_cast<R&>(r));
        return obj;
    }
    static bool FromValue(const Value& v, R& out, Archive& parent) {
        auto* o = std::get_if<ObjectPtr>(&v);
        if (!o || !*o) {
            if (IsNull(v)) return true;  // a null record keeps its defaults
            parent.Fail(fmt::format("{} expected", R::kClassName));
            return false;
        }
        if ((*o)->className != R::kClassName) {
            parent.Fail(fmt::format("{} expected, found {}", R::kClassName, (*o)->className));
            return false;
        }
        if (!detail::Enter(parent)) return false;
        Archive ar(parent.ctx(), Archive::Mode::Read, o->get());
        detail::MapRecord(ar, out);
        detail::Leave(parent);
        return ar.ok();
    }
};

// ---- enums: their class with member value__ ----
template <MappedEnum E>
struct TypeTraits<E> {
    using U = std::underlying_type_t<E>;
    static constexpr bool kReference = false;
    static constexpr int kKeyKind = std::is_same_v<U, int32_t> ? 1 : 2;
    static std::string_view Library() { return detail::LibraryOf<EnumClass<E>>(); }
    static TypeRef Type() { return TypeRef::Class(FullName(), std::string(Library())); }
    static std::string FullName() { return std::string(EnumClass<E>::kClassName); }
    static void Collect(std::set<std::string, std::less<>>& names) { names.emplace(FullName()); }
    static Value ToValue(const E& e, Archive&) {
        auto obj = std::make_shared<Object>();
        obj->className = FullName();
        obj->library = Library();
        obj->valueType = true;
        obj->members.push_back({"value__", TypeTraits<U>::Type(), Value(static_cast<U>(e))});
        return obj;
    }
    static bool FromValue(const Value& v, E& out, Archive& ar) {
        auto* o = std::get_if<ObjectPtr>(&v);
        const Member* m = o && *o && (*o)->className == FullName() ? (*o)->Find("value__") : nullptr;
        U raw{};
        if (!m || !TypeTraits<U>::FromValue(m->value, raw, ar)) {
            ar.Fail(fmt::format("{} expected", FullName()));
            return false;
        }
        out = static_cast<E>(raw);
        return true;
    }
};

// ---- nullable references ----
template <class T>
struct TypeTraits<std::optional<T>> {
    static constexpr bool kReference = true;
    static constexpr int kKeyKind = 2;
    static TypeRef Type() { return TypeTraits<T>::Type(); }
    static std::string FullName() { return TypeTraits<T>::FullName(); }
    static std::string_view Library() { return TypeTraits<T>::Library(); }
    static void Collect(std::set<std::string, std::less<>>& names) { TypeTraits<T>::Collect(names); }
    static Value ToValue(const std::optional<T>& v, Archive& ar) {
        return v ? TypeTraits<T>::ToValue(*v, ar) : Value(Null{});
    }
    static bool FromValue(const Value& v, std::optional<T>& out, Archive& ar) {
        if (IsNull(v)) {
            out.reset();
            return true;
        }
        out.emplace();
        return TypeTraits<T>::FromValue(v, *out, ar);
    }
};

// ---- arrays: T[] ----
template <class T>
struct TypeTraits<std::vector<T>> {
    using Item = TypeTraits<T>;
    static constexpr bool kReference = true;
    static constexpr int kKeyKind = 2;
    static TypeRef Type() {
        TypeRef item = Item::Type();
        switch (item.kind) {
            case BinaryType::Primitive:
                return TypeRef::PrimitiveArrayOf(item.primitive);
            case BinaryType::String:
                return TypeRef::StringArray();
            case BinaryType::Class:
                return TypeRef::Class(FullName(), std::string(Item::Library()));
            default:
                return TypeRef::SystemClass(FullName());
        }
    }
    static std::string FullName() { return Item::FullName() + "[]"; }
    static std::string_view Library() { return Item::Library(); }
    static void Collect(std::set<std::string, std::less<>>& names) { Item::Collect(names); }
    static Value ToValue(const std::vector<T>& v, Archive& ar) { return Build(v, v.size(), ar); }
    // The list's backing array is longer than its items; the rest is each item type's zero.
    static Value Build(const std::vector<T>& v, size_t length, Archive& ar) {
        auto arr = std::make_shared<Array>();
        arr->itemType = Item::Type();
        arr->items.reserve(length);
        for (const T& item : v) arr->items.push_back(Item::ToValue(item, ar));
        for (size_t i = v.size(); i < length; ++i) {
            if constexpr (Item::kReference) {
                arr->items.push_back(Null{});
            } else {
                arr->items.push_back(Item::ToValue(T{}, ar));
            }
        }
        return arr;
    }
    static bool FromValue(const Value& v, std::vector<T>& out, Archive& ar) { return Read(v, out, -1, ar); }
    static bool Read(const Value& v, std::vector<T>& out, int64_t count, Archive& ar) {
        out.clear();
        if (IsNull(v)) return true;  // a null array reads as empty
        auto* a = std::get_if<ArrayPtr>(&v);
        if (!a || (*a)->shape != ArrayShape::Single) {
            ar.Fail(fmt::format("{} expected", FullName()));
            return false;
        }
        const auto& items = (*a)->items;
        size_t n = count < 0 ? items.size() : size_t(count);
        if (n > items.size()) {
            ar.Fail("list size exceeds its array");
            return false;
        }
        if (!detail::Enter(ar)) return false;
        out.resize(n);
        bool ok = true;
        for (size_t i = 0; i < n && ok; ++i) ok = Item::FromValue(items[i], out[i], ar);
        detail::Leave(ar);
        return ok;
    }
};

// ---- List<T> ----
template <class T>
struct TypeTraits<List<T>> {
    using Items = TypeTraits<std::vector<T>>;
    static constexpr bool kReference = true;
    static constexpr int kKeyKind = 2;
    static std::string FullName() {
        return "System.Collections.Generic.List`1[[" +
               detail::AssemblyQualified(TypeTraits<T>::FullName(), TypeTraits<T>::Library()) + "]]";
    }
    static TypeRef Type() { return TypeRef::SystemClass(FullName()); }
    static std::string_view Library() { return {}; }
    static void Collect(std::set<std::string, std::less<>>& names) {
        names.emplace(FullName());
        Items::Collect(names);
    }
    static Value ToValue(const List<T>& list, Archive& ar) {
        auto obj = std::make_shared<Object>();
        obj->className = FullName();
        const size_t capacity = size_t(detail::ListCapacity(list.items.size()));
        // An empty list shares the platform's one empty array of that item type.
        Value items = capacity == 0 ? ar.Shared(Items::FullName() + "#empty",
                                                [](const std::string&) -> Value {
                                                    auto a = std::make_shared<Array>();
                                                    a->itemType = TypeTraits<T>::Type();
                                                    return a;
                                                })
                                    : Items::Build(list.items, capacity, ar);
        obj->members.push_back({"_items", Items::Type(), std::move(items)});
        obj->members.push_back({"_size", TypeRef::Of(PrimitiveType::Int32), int32_t(list.items.size())});
        obj->members.push_back({"_version", TypeRef::Of(PrimitiveType::Int32), int32_t(list.items.size())});
        return obj;
    }
    static bool FromValue(const Value& v, List<T>& out, Archive& ar) {
        out.items.clear();
        if (IsNull(v)) return true;
        auto* o = std::get_if<ObjectPtr>(&v);
        const Member* items = o && *o && (*o)->className == FullName() ? (*o)->Find("_items") : nullptr;
        const Member* size = items ? (*o)->Find("_size") : nullptr;
        const int32_t* n = size ? std::get_if<int32_t>(&size->value) : nullptr;
        if (!n || *n < 0) {
            ar.Fail(fmt::format("{} expected", FullName()));
            return false;
        }
        return Items::Read(items->value, out.items, *n, ar);
    }
};

// ---- Dictionary<K, V> ----
template <class K, class V>
struct TypeTraits<Dictionary<K, V>> {
    static constexpr bool kReference = true;
    static constexpr int kKeyKind = 2;
    static std::string Args() {
        return "[[" + detail::AssemblyQualified(TypeTraits<K>::FullName(), TypeTraits<K>::Library()) + "],[" +
               detail::AssemblyQualified(TypeTraits<V>::FullName(), TypeTraits<V>::Library()) + "]]";
    }
    static std::string FullName() { return "System.Collections.Generic.Dictionary`2" + Args(); }
    static std::string PairName() { return "System.Collections.Generic.KeyValuePair`2" + Args(); }
    static std::string ComparerName() {
        return detail::ComparerClass(
            TypeTraits<K>::kKeyKind,
            detail::AssemblyQualified(TypeTraits<K>::FullName(), TypeTraits<K>::Library()));
    }
    static TypeRef Type() { return TypeRef::SystemClass(FullName()); }
    static std::string_view Library() { return {}; }
    static void Collect(std::set<std::string, std::less<>>& names) {
        names.emplace(FullName());
        names.emplace(PairName());
        names.emplace(ComparerName());
        TypeTraits<K>::Collect(names);
        TypeTraits<V>::Collect(names);
    }
    static Value ToValue(const Dictionary<K, V>& d, Archive& ar) {
        auto obj = std::make_shared<Object>();
        obj->className = FullName();
        const auto count = int32_t(d.entries.size());
        obj->members.push_back({"Version", TypeRef::Of(PrimitiveType::Int32), count});
        // The default comparer is one shared instance in the platform.
        obj->members.push_back({"Comparer", TypeRef::SystemClass(ComparerName()),
                                ar.Shared(ComparerName(), [](const std::string& name) -> Value {
                                    auto c = std::make_shared<Object>();
                                    c->className = name;
                                    return c;
                                })});
        obj->members.push_back(
            {"HashSize", TypeRef::Of(PrimitiveType::Int32), detail::DictionaryHashSize(d.entries.size())});
        if (count == 0) return obj;  // never filled: the platform writes no pairs
        auto pairs = std::make_shared<Array>();
        pairs->itemType = TypeRef::SystemClass(PairName());
        for (const auto& [k, v] : d.entries) {
            auto pair = std::make_shared<Object>();
            pair->className = PairName();
            pair->valueType = true;
            pair->members.push_back({"key", TypeTraits<K>::Type(), TypeTraits<K>::ToValue(k, ar)});
            pair->members.push_back({"value", TypeTraits<V>::Type(), TypeTraits<V>::ToValue(v, ar)});
            pairs->items.push_back(std::move(pair));
        }
        obj->members.push_back({"KeyValuePairs", TypeRef::SystemClass(PairName() + "[]"), std::move(pairs)});
        return obj;
    }
    static bool FromValue(const Value& v, Dictionary<K, V>& out, Archive& ar) {
        out.entries.clear();
        if (IsNull(v)) return true;
        auto* o = std::get_if<ObjectPtr>(&v);
        if (!o || !*o || (*o)->className != FullName()) {
            ar.Fail(fmt::format("{} expected", FullName()));
            return false;
        }
        const Member* pairs = (*o)->Find("KeyValuePairs");
        if (!pairs || IsNull(pairs->value)) return true;
        auto* a = std::get_if<ArrayPtr>(&pairs->value);
        if (!a) {
            ar.Fail("dictionary pairs are not an array");
            return false;
        }
        if (!detail::Enter(ar)) return false;
        bool ok = true;
        for (const Value& item : (*a)->items) {
            auto* p = std::get_if<ObjectPtr>(&item);
            const Member* key = p && *p && (*p)->className == PairName() ? (*p)->Find("key") : nullptr;
            const Member* value = key ? (*p)->Find("value") : nullptr;
            if (!value) {
                ar.Fail("malformed dictionary pair");
                ok = false;
                break;
            }
            std::pair<K, V> entry{};
            if (!(ok = TypeTraits<K>::FromValue(key->value, entry.first, ar) &&
                       TypeTraits<V>::FromValue(value->value, entry.second, ar)))
                break;
            out.entries.push_back(std::move(entry));
        }
        detail::Leave(ar);
        return ok;
    }
};

// ---- Archive templates ----
template <class T>
Archive& Archive::operator()(std::string_view name, T& field) {
    if (!ok()) return *this;
    switch (mMode) {
        case Mode::Collect:
            TypeTraits<T>::Collect(*mCtx->collect);
            break;
        case Mode::Write:
            mObject->members.push_back(
                {std::string(name), TypeTraits<T>::Type(), TypeTraits<T>::ToValue(field, *this)});
            break;
        case Mode::Read: {
            const Member* m = mObject->Find(name);
            if (!m) {
                Fail(fmt::format("{} has no member {}", mObject->className, name));
            } else if (!TypeTraits<T>::FromValue(m->value, field, *this) && mCtx->error.empty()) {
                Fail(fmt::format("member {}.{} has the wrong type", mObject->className, name));
            }
            break;
        }
    }
    return *this;
}

template <class T>
WriteResult Archive::Save(const T& root) {
    Context ctx;
    Archive ar(ctx, Mode::Write, nullptr);
    Value v = TypeTraits<T>::ToValue(root, ar);
    if (!ctx.error.empty()) return {{}, ctx.error};
    return Writer::Write(v);
}

template <class T>
std::set<std::string, std::less<>> Archive::AllowedClasses() {
    std::set<std::string, std::less<>> names;
    TypeTraits<T>::Collect(names);
    return names;
}

template <class T>
std::string Archive::Load(std::span<const uint8_t> bytes, T& out, ReadLimits limits) {
    // The allow-list of a type never changes: made once.
    static const std::set<std::string, std::less<>> allowed = AllowedClasses<T>();
    ReadOptions options;
    options.allowedClassesRef = &allowed;
    options.limits = limits;
    ReadResult r = Reader::Read(bytes, options);
    if (!r.ok()) return r.error;
    Context ctx;
    Archive ar(ctx, Mode::Read, nullptr);
    T value{};
    if (!TypeTraits<T>::FromValue(r.root, value, ar) || !ctx.error.empty())
        return ctx.error.empty() ? "the root has the wrong type" : ctx.error;
    out = std::move(value);
    return {};
}

}  // namespace engine::nrbf
