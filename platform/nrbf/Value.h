// Value: the dynamic object model of an MS-NRBF object graph. The Writer writes it, the Reader
// produces it, and the record mapping layer (Archive.h) turns game records into it and back.
// Class instances and arrays are shared (a graph may reference one object twice); primitives and
// strings are plain values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// The remoting type of a class member or of an array's items.
struct TypeRef {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive, PrimitiveArray
    std::string className;                          // SystemClass, Class
    std::string library;                            // Class

    static TypeRef Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static TypeRef String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static TypeRef AnyObject() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static TypeRef PrimitiveArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
    static TypeRef StringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
    static TypeRef ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}; }
    static TypeRef SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
    }
    static TypeRef Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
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
    std::string text;  // "-12.5": the format's own text form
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
using ObjectPtr = std::shared_ptr<Object>;
using ArrayPtr = std::shared_ptr<Array>;

using Value =
    std::variant<Null, bool, uint8_t, int8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float,
                 double, Char, Decimal, TimeSpan, DateTime, std::string, ObjectPtr, ArrayPtr>;

struct Member {
    std::string name;
    TypeRef type;
    Value value;
};

struct Object {
    std::string className;
    std::string library;     // empty: the system library
    bool valueType = false;  // a struct or enum: written inline where it is a member or array item
    std::vector<Member> members;

    const Member* Find(std::string_view name) const;
};

struct Array {
    TypeRef itemType;
    ArrayShape shape = ArrayShape::Single;
    std::vector<int32_t> lengths;      // empty for Single: the item count is the length
    std::vector<int32_t> lowerBounds;  // only for the *Offset shapes
    std::vector<Value> items;
};

// The primitive type a value holds, or Null when it is not a primitive (string, object, array, null).
PrimitiveType PrimitiveOf(const Value& v);
bool IsNull(const Value& v);

// A deep comparison of two graphs (object identity is not compared), for tests and tools.
bool DeepEqual(const Value& a, const Value& b);

}  // namespace engine::nrbf
