// Value: the dynamic object model of an MS-NRBF object graph. The Writer writes it, the Reader
// produces it, and the record mapping layer (Archive.h) turns game records into it and back.
//
// Ownership: a Graph (an arena) owns the objects, arrays, layouts and copied strings of one graph;
// everything in it is a plain view (pointers, spans, string_views) and is freed at once with the Graph.
// A class instance points at its ClassLayout (class name, library, member names and types), which
// every instance of the same class record shares; the instance itself holds only its member values.
// A graph may reference one object twice; it never owns anything outside its Graph, so a view into
// other storage (a record's strings while it is saved, the input while it is read with
// ReadOptions::borrowInput) must outlive every use of the graph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine::nrbf {

// The library of the platform's own classes; a class with an empty library name lives there.
inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// The library the game's own save records live in.
inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The remoting type of a class member or of an array's items. The names are views: the graph or
// static storage holds the text.
struct TypeRef {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive, PrimitiveArray
    std::string_view className;                     // SystemClass, Class
    std::string_view library;                       // Class

    static constexpr TypeRef Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static constexpr TypeRef String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static constexpr TypeRef AnyObject() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static constexpr TypeRef PrimitiveArrayOf(PrimitiveType p) {
        return {BinaryType::PrimitiveArray, p, {}, {}};
    }
    static constexpr TypeRef StringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
    static constexpr TypeRef ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}; }
    static constexpr TypeRef SystemClass(std::string_view name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, name, {}};
    }
    static constexpr TypeRef Class(std::string_view name, std::string_view library) {
        return {BinaryType::Class, PrimitiveType::Null, name, library};
    }
    bool operator==(const TypeRef&) const = default;
};

struct Null {
    bool operator==(const Null&) const = default;
};
struct Char {
    char32_t code = 0;
    bool operator==(const Char&) const = default;
};
struct Decimal {
    std::string_view text;  // "-12.5": the format's own text form
    bool operator==(const Decimal&) const = default;
};
struct TimeSpan {
    int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};
struct DateTime {
    uint64_t raw = 0;  // 62 bits of ticks and 2 bits of kind, as stored
    bool operator==(const DateTime&) const = default;
};

struct Object;
struct Array;
using ObjectPtr = Object*;
using ArrayPtr = Array*;

using Value =
    std::variant<Null, bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float,
                 double, Char, Decimal, TimeSpan, DateTime, std::string_view, ObjectPtr, ArrayPtr>;

struct MemberInfo {
    std::string_view name;
    TypeRef type;
};

// What every instance of one class record shares: read-only once an object uses it.
struct ClassLayout {
    std::string_view className;
    std::string_view library;  // empty: the system library
    std::span<const MemberInfo> members;
    bool uniqueNames = true;  // no two members share a name (see Index)

    // The first member called name, or -1; hint is where the caller expects it (its position in
    // the record's own member list), tried first when the names are unique.
    int Index(std::string_view name, size_t hint = 0) const;
    // Sets uniqueNames from the member names.
    void CheckNames();
};

struct Object {
    const ClassLayout* layout = nullptr;
    std::span<Value> values;  // one per layout member, in layout order
    bool valueType = false;   // a struct or enum: written inline where it is a member or array item

    std::string_view ClassName() const { return layout->className; }
    std::string_view Library() const { return layout->library; }
    std::string_view Name(size_t i) const { return layout->members[i].name; }
    const TypeRef& Type(size_t i) const { return layout->members[i].type; }
    const Value* Find(std::string_view name, size_t hint = 0) const;
};

struct Array {
    TypeRef itemType;
    ArrayShape shape = ArrayShape::Single;
    std::span<const int32_t> lengths;      // empty for Single: the item count is the length
    std::span<const int32_t> lowerBounds;  // only for the *Offset shapes
    std::span<Value> items;
};

// The arena of one graph. Blocks grow geometrically; nothing in them has a destructor.
class Graph {
public:
    Graph() = default;
    explicit Graph(size_t firstBlockBytes) : mBlockBytes(firstBlockBytes < 256 ? 256 : firstBlockBytes) {}
    Graph(Graph&& other) noexcept;
    Graph& operator=(Graph&& other) noexcept;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    ~Graph() { Release(); }

    // An instance of layout with every value null; the layout must outlive the graph's use.
    Object* NewObject(const ClassLayout& layout, bool valueType = false);
    // A single-dimension array of count null items.
    Array* NewArray(const TypeRef& itemType, size_t count);
    // A copy of text owned by the graph.
    std::string_view Copy(std::string_view text);
    // n value-initialised T (anything trivially destructible).
    template <class T>
    std::span<T> Make(size_t n) {
        static_assert(std::is_trivially_destructible_v<T>);
        if (n == 0) return {};
        T* p = static_cast<T*>(Allocate(sizeof(T) * n, alignof(T)));
        for (size_t i = 0; i < n; ++i) ::new (static_cast<void*>(p + i)) T();
        return {p, n};
    }
    template <class T>
    T* New() {
        return Make<T>(1).data();
    }

private:
    struct Block {
        Block* next;
    };
    void* Allocate(size_t bytes, size_t align) {
        const uintptr_t p = (reinterpret_cast<uintptr_t>(mNext) + align - 1) & ~(uintptr_t(align) - 1);
        if (p + bytes > reinterpret_cast<uintptr_t>(mEnd)) [[unlikely]]
            return AllocateInNewBlock(bytes, align);
        mNext = reinterpret_cast<std::byte*>(p + bytes);
        return reinterpret_cast<void*>(p);
    }
    void* AllocateInNewBlock(size_t bytes, size_t align);
    void Release();

    Block* mHead = nullptr;
    std::byte* mNext = nullptr;
    std::byte* mEnd = nullptr;
    size_t mBlockBytes = 4096;
};

static_assert(std::is_trivially_destructible_v<Value>);
static_assert(std::is_trivially_destructible_v<Object> && std::is_trivially_destructible_v<Array>);
static_assert(std::is_trivially_destructible_v<ClassLayout>);

// The primitive type a value holds, or Null when it is not a primitive (string, object, array, null).
PrimitiveType PrimitiveOf(const Value& v);
inline bool IsNull(const Value& v) {
    if (auto* o = std::get_if<ObjectPtr>(&v)) return !*o;
    if (auto* a = std::get_if<ArrayPtr>(&v)) return !*a;
    return std::holds_alternative<Null>(v);
}

// A deep comparison of two graphs (object identity is not compared), for tests and tools.
bool DeepEqual(const Value& a, const Value& b);

}  // namespace engine::nrbf
