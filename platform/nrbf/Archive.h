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
#include <initializer_list>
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
    // Layout: gathers a record's member names and types (once per record type).
    enum class Mode { Write, Read, Collect, Layout };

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
    struct Shared {
        bool emptyArray;        // the platform's empty array of a type, or a shared object of a class
        std::string_view name;  // the array's or class's full name (static storage)
        Value value;
    };
    struct Context {
        std::string error;
        std::set<std::string, std::less<>>* collect = nullptr;
        Graph* graph = nullptr;      // Write: where the graph's nodes go
        std::vector<Shared> shared;  // objects the platform shares (comparers, empty arrays)
        int64_t budget = 1 << 20;    // graph nodes a load may visit
        int depth = 0;
    };
    // A member as Layout mode gathers it, or as a write gathers it for an instance whose member
    // list is not its type's layout.
    struct Gathered {
        std::string name;
        TypeRef type;
        Value value;
    };
    // object: the instance a write fills or a read reads; gather: where Layout mode (or a write
    // without an object) puts the members.
    Archive(Context& ctx, Mode mode, Object* object, std::vector<Gathered>* gather = nullptr)
        : mCtx(&ctx), mMode(mode), mObject(object), mGather(gather) {}
    Context& ctx() { return *mCtx; }
    Graph& graph() { return *mCtx->graph; }
    // Object nodes the platform shares between all users in one graph.
    Value GetShared(bool emptyArray, std::string_view name, Value (*make)(Archive&));
    // After a write into an object: whether every member matched its layout, in order.
    bool Matched() const { return !mMismatch && mObject && mIndex == mObject->layout->members.size(); }
    // A new instance with a layout of its own from gathered members (names copied into the graph).
    Value MakeObject(std::string_view className, std::string_view library, bool valueType,
                     std::span<const Gathered> members);

private:
    Context* mCtx;
    Mode mMode;
    Object* mObject;
    std::vector<Gathered>* mGather;
    size_t mIndex = 0;  // the next member in layout order
    bool mMismatch = false;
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
    void List(std::string_view name, std::vector<T> C::*member);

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

// A vector member that the file keeps as a List`1, mapped in place.
template <class T>
struct ListRef {
    std::vector<T>* items;
};

// A class layout with static storage duration: one per record type, enum and container class.
class StaticLayout {
public:
    // Names and types as Layout mode gathered them; the names are copied.
    StaticLayout(std::vector<Archive::Gathered> members, std::string_view className,
                 std::string_view library);
    // Names and types whose text has static storage.
    StaticLayout(std::string_view className, std::string_view library,
                 std::initializer_list<MemberInfo> members);
    StaticLayout(const StaticLayout&) = delete;
    StaticLayout& operator=(const StaticLayout&) = delete;
    const ClassLayout& layout() const { return mLayout; }

private:
    std::vector<std::string> mNames;
    std::vector<MemberInfo> mMembers;
    ClassLayout mLayout;
};

// The members of R, in order: R's member list on a default-made probe.
template <class R>
std::vector<Archive::Gathered> GatherMembers() {
    R probe{};
    Archive::Context ctx;
    std::vector<Archive::Gathered> members;
    Archive ar(ctx, Archive::Mode::Layout, nullptr, &members);
    MapRecord(ar, probe);
    return members;
}

std::string AssemblyQualified(std::string_view fullName, std::string_view library);
int32_t ListCapacity(size_t count);
int32_t DictionaryHashSize(size_t count);
std::string ComparerClass(int keyKind, std::string_view keyAqn);  // keyKind: 0 equatable, 1 int enum, 2 other

// Equal types, where names with the same storage compare without reading them.
inline bool SameType(const TypeRef& a, const TypeRef& b) {
    auto same = [](std::string_view x, std::string_view y) {
        return x.size() == y.size() && (x.data() == y.data() || x == y);
    };
    return a.kind == b.kind && a.primitive == b.primitive && same(a.className, b.className) &&
           same(a.library, b.library);
}
}  // namespace detail

template <class R>
template <class C, class T>
void MemberArchive<R>::List(std::string_view name, std::vector<T> C::*member) {
    detail::ListRef<T> ref{&(mRecord.*member)};
    mAr(name, ref);
}

// ---- primitive members ----
template <class T, PrimitiveType P, const char* Name>
struct PrimitiveTraits {
    static constexpr bool kReference = false;
    static constexpr int kKeyKind = 0;
    static constexpr TypeRef Type() { return TypeRef::Of(P); }
    static std::string_view FullName() { return Name; }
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
    static constexpr TypeRef Type() { return TypeRef::String(); }
    static std::string_view FullName() { return "System.String"; }
    static std::string_view Library() { return {}; }
    static void Collect(std::set<std::string, std::less<>>&) {}
    // A view of the field: the record outlives the write.
    static Value ToValue(const std::string& v, Archive&) { return Value(std::string_view(v)); }
    static bool FromValue(const Value& v, std::string& out, Archive& ar) {
        if (auto* s = std::get_if<std::string_view>(&v)) {
            out.assign(*s);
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
    static TypeRef Type() { return TypeRef::Class(R::kClassName, Library()); }
    static std::string_view FullName() { return R::kClassName; }
    static std::string_view Library() { return detail::LibraryOf<R>(); }
    // The record's member list, made once.
    static const ClassLayout& Layout() {
        static const detail::StaticLayout layout(detail::GatherMembers<R>(), R::kClassName, Library());
        return layout.layout();
    }
    static void Collect(std::set<std::string, std::less<>>& names) {
        if (!names.emplace(R::kClassName).second) return;  // also stops recursive record types
        R probe{};
        Archive::Context ctx;
        ctx.collect = &names;
        Archive ar(ctx, Archive::Mode::Collect, nullptr);
        detail::MapRecord(ar, probe);
    }
    static Value ToValue(const R& r, Archive& parent) {
        Object* obj = parent.graph().NewObject(Layout(), kValueType);
        Archive ar(parent.ctx(), Archive::Mode::Write, obj);
        // Writing only reads the fields; one member list serves both directions.
        detail::MapRecord(ar, const_cast<R&>(r));
        if (ar.Matched() || !parent.ok()) return obj;
        // A member list that changes with the record's values: this instance gets its own layout.
        std::vector<Archive::Gathered> members;
        Archive own(parent.ctx(), Archive::Mode::Write, nullptr, &members);
        detail::MapRecord(own, const_cast<R&>(r));
        return parent.MakeObject(R::kClassName, Library(), kValueType, members);
    }
    static bool FromValue(const Value& v, R& out, Archive& parent) {
        auto* o = std::get_if<ObjectPtr>(&v);
        if (!o || !*o) {
            if (IsNull(v)) return true;  // a null record keeps its defaults
            parent.Fail(fmt::format("{} expected", R::kClassName));
            return false;
        }
        if ((*o)->ClassName() != R::kClassName) {
            parent.Fail(fmt::format("{} expected, found {}", R::kClassName, (*o)->ClassName()));
            return false;
        }
        if (!detail::Enter(parent)) return false;
        Archive ar(parent.ctx(), Archive::Mode::Read, *o);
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
    static TypeRef Type() { return TypeRef::Class(FullName(), Library()); }
    static std::string_view FullName() { return EnumClass<E>::kClassName; }
    static const ClassLayout& Layout() {
        static const detail::StaticLayout layout(FullName(), Library(), {{"value__", TypeTraits<U>::Type()}});
        return layout.layout();
    }
    static void Collect(std::set<std::string, std::less<>>& names) { names.emplace(FullName()); }
    static Value ToValue(const E& e, Archive& ar) {
        Object* obj = ar.graph().NewObject(Layout(), true);
        obj->values[0] = Value(static_cast<U>(e));
        return obj;
    }
    static bool FromValue(const Value& v, E& out, Archive& ar) {
        auto* o = std::get_if<ObjectPtr>(&v);
        const Value* m = o && *o && (*o)->ClassName() == FullName() ? (*o)->Find("value__") : nullptr;
        U raw{};
        if (!m || !TypeTraits<U>::FromValue(*m, raw, ar)) {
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
    static std::string_view FullName() { return TypeTraits<T>::FullName(); }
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
                return TypeRef::Class(FullName(), Item::Library());
            default:
                return TypeRef::SystemClass(FullName());
        }
    }
    static std::string_view FullName() {
        static const std::string name = std::string(Item::FullName()) + "[]";
        return name;
    }
    static std::string_view Library() { return Item::Library(); }
    static void Collect(std::set<std::string, std::less<>>& names) { Item::Collect(names); }
    static Value ToValue(const std::vector<T>& v, Archive& ar) { return Build(v, v.size(), ar); }
    // The list's backing array is longer than its items; the rest is each item type's zero.
    static Value Build(const std::vector<T>& v, size_t length, Archive& ar) {
        Array* arr = ar.graph().NewArray(Item::Type(), length);
        size_t i = 0;
        for (const T& item : v) arr->items[i++] = Item::ToValue(item, ar);
        if constexpr (!Item::kReference) {
            static const T zero{};  // lives as long as any graph that views it
            for (; i < length; ++i) arr->items[i] = Item::ToValue(zero, ar);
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
        const auto items = (*a)->items;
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
    static std::string_view FullName() {
        static const std::string name =
            "System.Collections.Generic.List`1[[" +
            detail::AssemblyQualified(TypeTraits<T>::FullName(), TypeTraits<T>::Library()) + "]]";
        return name;
    }
    static TypeRef Type() { return TypeRef::SystemClass(FullName()); }
    static std::string_view Library() { return {}; }
    static const ClassLayout& Layout() {
        static const detail::StaticLayout layout(FullName(), {},
                                                 {{"_items", Items::Type()},
                                                  {"_size", TypeRef::Of(PrimitiveType::Int32)},
                                                  {"_version", TypeRef::Of(PrimitiveType::Int32)}});
        return layout.layout();
    }
    static void Collect(std::set<std::string, std::less<>>& names) {
        names.emplace(FullName());
        Items::Collect(names);
    }
    static Value ToValue(const List<T>& list, Archive& ar) { return ItemsToValue(list.items, ar); }
    static bool FromValue(const Value& v, List<T>& out, Archive& ar) {
        return ItemsFromValue(v, out.items, ar);
    }

    static Value ItemsToValue(const std::vector<T>& items, Archive& ar) {
        Object* obj = ar.graph().NewObject(Layout());
        const size_t capacity = size_t(detail::ListCapacity(items.size()));
        // An empty list shares the platform's one empty array of that item type.
        obj->values[0] = capacity == 0 ? ar.GetShared(true, Items::FullName(),
                                                      [](Archive& a) -> Value {
                                                          return a.graph().NewArray(TypeTraits<T>::Type(), 0);
                                                      })
                                       : Items::Build(items, capacity, ar);
        obj->values[1] = int32_t(items.size());
        obj->values[2] = int32_t(items.size());
        return obj;
    }
    static bool ItemsFromValue(const Value& v, std::vector<T>& out, Archive& ar) {
        out.clear();
        if (IsNull(v)) return true;
        auto* o = std::get_if<ObjectPtr>(&v);
        const Value* items = o && *o && (*o)->ClassName() == FullName() ? (*o)->Find("_items") : nullptr;
        const Value* size = items ? (*o)->Find("_size", 1) : nullptr;
        const int32_t* n = size ? std::get_if<int32_t>(size) : nullptr;
        if (!n || *n < 0) {
            ar.Fail(fmt::format("{} expected", FullName()));
            return false;
        }
        return Items::Read(*items, out, *n, ar);
    }
};

// A record's vector member kept as a List`1 (MemberArchive::List).
template <class T>
struct TypeTraits<detail::ListRef<T>> : TypeTraits<List<T>> {
    static Value ToValue(const detail::ListRef<T>& list, Archive& ar) {
        return TypeTraits<List<T>>::ItemsToValue(*list.items, ar);
    }
    static bool FromValue(const Value& v, detail::ListRef<T>& list, Archive& ar) {
        return TypeTraits<List<T>>::ItemsFromValue(v, *list.items, ar);
    }
};

// ---- Dictionary<K, V> ----
template <class K, class V>
struct TypeTraits<Dictionary<K, V>> {
    static constexpr bool kReference = true;
    static constexpr int kKeyKind = 2;
    static const std::string& Args() {
        static const std::string args =
            "[[" + detail::AssemblyQualified(TypeTraits<K>::FullName(), TypeTraits<K>::Library()) + "],[" +
            detail::AssemblyQualified(TypeTraits<V>::FullName(), TypeTraits<V>::Library()) + "]]";
        return args;
    }
    static std::string_view FullName() {
        static const std::string name = "System.Collections.Generic.Dictionary`2" + Args();
        return name;
    }
    static std::string_view PairName() {
        static const std::string name = "System.Collections.Generic.KeyValuePair`2" + Args();
        return name;
    }
    static std::string_view PairsName() {
        static const std::string name = std::string(PairName()) + "[]";
        return name;
    }
    static std::string_view ComparerName() {
        static const std::string name = detail::ComparerClass(
            TypeTraits<K>::kKeyKind,
            detail::AssemblyQualified(TypeTraits<K>::FullName(), TypeTraits<K>::Library()));
        return name;
    }
    static TypeRef Type() { return TypeRef::SystemClass(FullName()); }
    static std::string_view Library() { return {}; }
    // With pairs, or without (never filled: the platform writes no pairs member).
    static const ClassLayout& Layout(bool withPairs) {
        static const detail::StaticLayout empty(FullName(), {},
                                                {{"Version", TypeRef::Of(PrimitiveType::Int32)},
                                                 {"Comparer", TypeRef::SystemClass(ComparerName())},
                                                 {"HashSize", TypeRef::Of(PrimitiveType::Int32)}});
        static const detail::StaticLayout filled(FullName(), {},
                                                 {{"Version", TypeRef::Of(PrimitiveType::Int32)},
                                                  {"Comparer", TypeRef::SystemClass(ComparerName())},
                                                  {"HashSize", TypeRef::Of(PrimitiveType::Int32)},
                                                  {"KeyValuePairs", TypeRef::SystemClass(PairsName())}});
        return withPairs ? filled.layout() : empty.layout();
    }
    static const ClassLayout& PairLayout() {
        static const detail::StaticLayout layout(
            PairName(), {}, {{"key", TypeTraits<K>::Type()}, {"value", TypeTraits<V>::Type()}});
        return layout.layout();
    }
    static const ClassLayout& ComparerLayout() {
        static const detail::StaticLayout layout(ComparerName(), {}, {});
        return layout.layout();
    }
    static void Collect(std::set<std::string, std::less<>>& names) {
        names.emplace(FullName());
        names.emplace(PairName());
        names.emplace(ComparerName());
        TypeTraits<K>::Collect(names);
        TypeTraits<V>::Collect(names);
    }
    static Value ToValue(const Dictionary<K, V>& d, Archive& ar) {
        const auto count = int32_t(d.entries.size());
        Object* obj = ar.graph().NewObject(Layout(count != 0));
        obj->values[0] = count;
        // The default comparer is one shared instance in the platform.
        obj->values[1] = ar.GetShared(
            false, ComparerName(), [](Archive& a) -> Value { return a.graph().NewObject(ComparerLayout()); });
        obj->values[2] = detail::DictionaryHashSize(d.entries.size());
        if (count == 0) return obj;
        Array* pairs = ar.graph().NewArray(TypeRef::SystemClass(PairName()), d.entries.size());
        size_t i = 0;
        for (const auto& [k, v] : d.entries) {
            Object* pair = ar.graph().NewObject(PairLayout(), true);
            pair->values[0] = TypeTraits<K>::ToValue(k, ar);
            pair->values[1] = TypeTraits<V>::ToValue(v, ar);
            pairs->items[i++] = pair;
        }
        obj->values[3] = pairs;
        return obj;
    }
    static bool FromValue(const Value& v, Dictionary<K, V>& out, Archive& ar) {
        out.entries.clear();
        if (IsNull(v)) return true;
        auto* o = std::get_if<ObjectPtr>(&v);
        if (!o || !*o || (*o)->ClassName() != FullName()) {
            ar.Fail(fmt::format("{} expected", FullName()));
            return false;
        }
        const Value* pairs = (*o)->Find("KeyValuePairs", 3);
        if (!pairs || IsNull(*pairs)) return true;
        auto* a = std::get_if<ArrayPtr>(pairs);
        if (!a) {
            ar.Fail("dictionary pairs are not an array");
            return false;
        }
        if (!detail::Enter(ar)) return false;
        bool ok = true;
        for (const Value& item : (*a)->items) {
            auto* p = std::get_if<ObjectPtr>(&item);
            const Value* key = p && *p && (*p)->ClassName() == PairName() ? (*p)->Find("key") : nullptr;
            const Value* value = key ? (*p)->Find("value", 1) : nullptr;
            if (!value) {
                ar.Fail("malformed dictionary pair");
                ok = false;
                break;
            }
            std::pair<K, V> entry{};
            if (!(ok = TypeTraits<K>::FromValue(*key, entry.first, ar) &&
                       TypeTraits<V>::FromValue(*value, entry.second, ar)))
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
        case Mode::Layout:
            mGather->push_back({std::string(name), TypeTraits<T>::Type(), Null{}});
            break;
        case Mode::Write: {
            if (mGather) {
                mGather->push_back(
                    {std::string(name), TypeTraits<T>::Type(), TypeTraits<T>::ToValue(field, *this)});
                break;
            }
            // The member goes where the layout has it; any other member list is not this layout.
            const std::span<const MemberInfo> members = mObject->layout->members;
            if (mMismatch || mIndex >= members.size() || members[mIndex].name != name ||
                !detail::SameType(members[mIndex].type, TypeTraits<T>::Type())) {
                mMismatch = true;
                break;
            }
            mObject->values[mIndex++] = TypeTraits<T>::ToValue(field, *this);
            break;
        }
        case Mode::Read: {
            const int i = mObject->layout->Index(name, mIndex);
            if (i < 0) {
                Fail(fmt::format("{} has no member {}", mObject->ClassName(), name));
                break;
            }
            mIndex = size_t(i) + 1;
            if (!TypeTraits<T>::FromValue(mObject->values[size_t(i)], field, *this) && mCtx->error.empty())
                Fail(fmt::format("member {}.{} has the wrong type", mObject->ClassName(), name));
            break;
        }
    }
    return *this;
}

template <class T>
WriteResult Archive::Save(const T& root) {
    Graph graph(16 << 10);
    Context ctx;
    ctx.graph = &graph;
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
    options.borrowInput = true;  // the graph is done with before bytes is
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
