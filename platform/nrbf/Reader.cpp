/*
 * Parses a binary record stream into a graph of objects, arrays and strings. Run checks the
 * header, then reads records until the end record; ClassRecord, ArrayRecord and ValueRecord call
 * each other for nested values, and everything with a positive id goes into a table. References
 * are only queued while reading, because their targets may come later; Resolve fills them in
 * afterwards, and CheckGraph then rejects cycles and chains that are too deep. The first failure
 * is kept in mError, and every stage after it is skipped.
 */
#include "platform/nrbf/Reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/nrbf/FlatMap.h"
#include "platform/nrbf/Wire.h"

namespace engine::nrbf {

namespace {

using namespace wire;

// Inclusive upper bound for the low 62 bits of a date-time; Primitive rejects anything larger.
constexpr uint64_t kMaxDateTimeTicks = 3155378975999999999ull;

// The reader's nodes carry the graph check's state; every object and array of a graph the reader
// makes is one of these.
enum class Mark : uint8_t { New, Visiting, Done };
// The height is the number of steps down to the deepest node below this one, and it means
// something only once mark is Done.
struct CheckState {
    Mark mark = Mark::New;
    int height = 0;
};
// Height casts each Object* back to this type without a check, so the parser must create its
// objects as ReadObject, and likewise its arrays as ReadArray.
struct ReadObject : Object {
    CheckState check;
};
struct ReadArray : Array {
    CheckState check;
};

// A class instance or an array (not null).
bool IsNode(const Value& v) {
    if (auto* o = std::get_if<ObjectPtr>(&v)) return *o != nullptr;
    if (auto* a = std::get_if<ArrayPtr>(&v)) return *a != nullptr;
    return false;
}

// The first arena block: what a graph of this input usually needs, within bounds.
size_t FirstBlockBytes(size_t inputBytes) {
    // An input of 100 bytes gives 800, raised to 1024; 10,000 bytes give 80,000; from 131,072
    // bytes on the result stays at 1 MiB.
    return std::clamp<size_t>(inputBytes * 8, 1024, 1u << 20);
}

// Holds the state of a single read. Run moves the graph out at the end, so a parser is good for
// one call.
class Parser {
public:
    // The options and the allow-list are kept by reference and must outlive the parser. When
    // allowedClassesRef is set, it replaces allowedClasses rather than adding to it.
    Parser(std::span<const uint8_t> bytes, const ReadOptions& options)
        : mData(bytes),
          mOptions(options),
          mAllowed(options.allowedClassesRef ? *options.allowedClassesRef : options.allowedClasses),
          mGraph(FirstBlockBytes(bytes.size())) {
        // Null runs let a few bytes stand for a huge number of items, so the total over all arrays
        // is tied to the input size: 1,000 bytes allow at most 17,024 items, or maxItems if that
        // is lower.
        mItemBudget = std::min(options.limits.maxItems, bytes.size() * 16 + 1024);
        // Ids are counters in practice: small ones go in a flat table the input size bounds.
        mDenseLimit = std::min<size_t>(bytes.size() / 4 + 16, 1u << 16);
        // Most objects of a file are referenced once: room for that many references.
        mPending.reserve(std::min<size_t>(bytes.size() / 16 + 8, 4096));
    }

    ReadResult Run();

private:
    // Keeps the first message only, since later failures are usually consequences of it. The
    // message uses the current mPos, so callers that want to point at the start of a record set
    // mPos back first. It returns false so that a caller can fail and return in one statement.
    bool Fail(std::string why) {
        if (mError.empty()) mError = fmt::format("at byte {}: {}", mPos, why);
        return false;
    }
    size_t Left() const { return mData.size() - mPos; }
    ReadResult Failure() const {
        ReadResult r;
        r.error = mError;
        return r;
    }

    [[gnu::cold, gnu::noinline]] void Truncated() { Fail("unexpected end of data"); }
    bool U8(uint8_t& v) {
        if (mPos >= mData.size()) [[unlikely]] {
            Truncated();
            return false;
        }
        v = mData[mPos++];
        return true;
    }
    bool I32(int32_t& v) { return Le(v); }
    template <class T>
    bool Le(T& v) {  // the platforms we build for are little-endian, as the format is
        // The size is checked before anything is read, so a failed read leaves both mPos and v as
        // they were. The copy goes through memcpy because values in the stream have no alignment.
        if (Left() < sizeof(T)) [[unlikely]] {
            Truncated();
            return false;
        }
        std::memcpy(&v, mData.data() + mPos, sizeof(T));
        mPos += sizeof(T);
        return true;
    }
    bool String(std::string_view& s);
    bool Utf8Char(char32_t& c);
    bool Primitive(PrimitiveType p, Value& out);
    bool TypeInfo(BinaryType kind, TypeRef& t);
    bool Library();
    bool Register(int32_t id, const Value& v);
    const Value* Find(int32_t id) const;
    template <class F>
    void ForEachObject(F&& f);
    bool ClassRecord(uint8_t code, int depth, Value& out);
    bool ArrayRecord(uint8_t code, int depth, Value& out);
    // One value record of a member or array item; nullRun (array items only) receives the count
    // of a null run record.
    bool ValueRecord(Value& slot, int depth, int64_t* nullRun);
    bool Items(Array& arr, int depth);
    bool Resolve();
    bool CheckGraph();
    int Height(const Value& v, int pathDepth);

    std::span<const uint8_t> mData;
    const ReadOptions& mOptions;
    const std::set<std::string, std::less<>>& mAllowed;
    size_t mPos = 0;
    std::string mError;
    Graph mGraph;
    // Both counts cover all arrays of the read together, and mItemsUsed stays at or below
    // mItemBudget.
    size_t mItemBudget = 0;
    size_t mItemsUsed = 0;
    // Referenceable records by id: ids below mDenseLimit by index (Null: none), the rest by hash.
    std::vector<Value> mDense;
    size_t mDenseLimit = 0;
    size_t mObjectCount = 0;
    detail::FlatMap<int32_t, Value> mObjects;
    detail::FlatMap<int32_t, const ClassLayout*> mMetas;  // by the id of the record that defined them
    detail::FlatMap<int32_t, std::string_view> mLibraries;
    // A slot waiting for its target. The pointer leads into the values of an object or the items
    // of an array, so those spans must not move before Resolve; offset is the start of the
    // reference record, for the error message.
    struct Pending {
        Value* slot;
        int32_t id;
        size_t offset;
    };
    std::vector<Pending> mPending;
};

// Reads a length prefix of seven bits per byte, lowest bits first, where a set top bit means
// another byte follows. The bytes AC 02 give 0x2C + (2 << 7) = 300. The text after it is checked
// as UTF-8 before s is set.
bool Parser::String(std::string_view& s) {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t b;
        if (!U8(b)) return false;
        // The fifth byte can add only three bits, 28 to 30, so the length stays below 2^31 and the
        // prefix cannot go on any further.
        if (i == 4) {
            if (b & 0xF8) return Fail("string length out of range");
            length |= uint32_t(b) << 28;
            break;
        }
        length |= uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
    }
    // This has to come before the scan below, which indexes p up to length without looking at the
    // end of the input again.
    if (length > Left()) return Fail("string runs past the end of data");
    const auto* p = mData.data() + mPos;
    // Strict UTF-8: the platform never writes anything else.
    for (size_t i = 0; i < length;) {
        uint64_t eight;
        // One byte with its top bit set sends the whole group to the slower path, which handles
        // one character and then tries eight bytes again.
        if (i + 8 <= length && (std::memcpy(&eight, p + i, 8), (eight & 0x8080808080808080ull) == 0)) {
            i += 8;  // eight ASCII bytes
            continue;
        }
        uint8_t c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > length) return Fail("string is not valid UTF-8");
        // The mask drops the length bits of the lead byte. For C3 A9, n is 2, C3 & 0x1F is 3, and
        // (3 << 6) | 0x29 gives 0xE9.
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return Fail("string is not valid UTF-8");
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects values written with more bytes than they need (C0 80 decodes to 0, below the
        // two-byte minimum 0x80), values past the Unicode range, and surrogates.
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return Fail("string is not valid UTF-8");
        i += n;
    }
    const std::string_view text(reinterpret_cast<const char*>(p), length);
    // With borrowInput the view points straight into the input, so the caller's bytes must outlive
    // every string of the graph.
    s = mOptions.borrowInput ? text : mGraph.Copy(text);
    mPos += length;
    return true;
}

// A char has no length prefix, so its first byte decides how many more to read. Each of those goes
// through U8, which reports an input that ends in the middle; the checks are otherwise those of
// String.
bool Parser::Utf8Char(char32_t& c) {
    uint8_t b;
    if (!U8(b)) return false;
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0) return Fail("invalid char");
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if (!U8(b)) return false;
        if ((b & 0xC0) != 0x80) return Fail("invalid char");
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Fail("invalid char");
    c = cp;
    return true;
}

// Reads the bare value of a type already known, with no record code in front. Type codes without a
// case, Null and String among them, fail in the default branch. The output is assigned only after
// a successful read.
bool Parser::Primitive(PrimitiveType p, Value& out) {
    switch (p) {
        case PrimitiveType::Boolean: {
            uint8_t b;
            if (!U8(b)) return false;
            out = b != 0;
            return true;
        }
        case PrimitiveType::Byte: {
            uint8_t b;
            if (!U8(b)) return false;
            out = b;
            return true;
        }
// The declared type of v selects the alternative that Value will hold, so the bytes FE FF read as
// Int16 become an int16_t of -2 and not a wider integer.
#define DT_NRBF_LE(Enum, Type)    \
    case PrimitiveType::Enum: {   \
        Type v;                   \
        if (!Le(v)) return false; \
        out = v;                  \
        return true;              \
    }
            DT_NRBF_LE(SByte, int8_t)
            DT_NRBF_LE(Int16, int16_t)
            DT_NRBF_LE(UInt16, uint16_t)
            DT_NRBF_LE(Int32, int32_t)
            DT_NRBF_LE(UInt32, uint32_t)
            DT_NRBF_LE(Int64, int64_t)
            DT_NRBF_LE(UInt64, uint64_t)
            DT_NRBF_LE(Single, float)
            DT_NRBF_LE(Double, double)
#undef DT_NRBF_LE
        case PrimitiveType::TimeSpan: {
            int64_t v;
            if (!Le(v)) return false;
            out = TimeSpan{v};
            return true;
        }
        case PrimitiveType::DateTime: {
            uint64_t v;
            if (!Le(v)) return false;
            // Two limits apply: the top two bits may be 0 to 2 but not 3, and the remaining 62
            // bits may not exceed the tick maximum.
            if ((v >> 62) == 3 || (v & 0x3FFFFFFFFFFFFFFFull) > kMaxDateTimeTicks)
                return Fail("date-time out of range");
            out = DateTime{v};
            return true;
        }
        case PrimitiveType::Char: {
            char32_t c;
            if (!Utf8Char(c)) return false;
            out = Char{c};
            return true;
        }
        // A decimal is stored as length-prefixed text and stays text, so its lifetime follows the
        // same borrowInput rule as other strings.
        case PrimitiveType::Decimal: {
            std::string_view text;
            if (!String(text)) return false;
            if (!IsDecimalText(text)) return Fail("malformed decimal");
            out = Decimal{text};
            return true;
        }
        default:
            return Fail("invalid primitive type");
    }
}

// Reads whatever the given kind needs after it: one type byte, a class name, a class name with a
// library id, or nothing. The kind is taken by value because ClassRecord passes the kind stored in
// the same t that is reset here.
bool Parser::TypeInfo(BinaryType kind, TypeRef& t) {
    t = {};
    t.kind = kind;
    switch (kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: {
            uint8_t code;
            if (!U8(code)) return false;
            if (!IsValidPrimitive(code)) return Fail("invalid primitive type");
            t.primitive = static_cast<PrimitiveType>(code);
            return true;
        }
        case BinaryType::SystemClass:
            return String(t.className);
        case BinaryType::Class: {
            int32_t lib;
            if (!String(t.className) || !I32(lib)) return false;
            // The library record has to come earlier in the stream; unlike object references,
            // library ids are not resolved later.
            const std::string_view* library = mLibraries.Find(lib);
            if (!library) return Fail("class type names an undefined library");
            t.library = *library;
            return true;
        }
        case BinaryType::String:
        case BinaryType::Object:
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
            return true;
    }
    return Fail("invalid binary type");
}

bool Parser::Library() {
    int32_t id;
    std::string_view name;
    if (!I32(id) || !String(name)) return false;
    if (id <= 0) return Fail("library id must be positive");
    if (mLibraries.size() >= mOptions.limits.maxRecords) return Fail("too many libraries");
    // Insert leaves an existing entry alone and reports it, so a repeated id is an error and not a
    // silent replacement.
    if (!mLibraries.Insert(id, name).second) return Fail("library id defined twice");
    return true;
}

// Makes a value findable by id. The value must not be Null, because a Null entry in the dense
// table means the id is free.
bool Parser::Register(int32_t id, const Value& v) {
    if (id <= 0) return true;  // not referenceable; the graph keeps it for the references inside it
    if (mObjectCount >= mOptions.limits.maxRecords) return Fail("too many records");
    // Small ids index the table directly and large or sparse ones go to the hash map, so one huge
    // id cannot force a huge table.
    if (size_t(id) < mDenseLimit) {
        if (mDense.size() <= size_t(id))
            mDense.resize(std::max({size_t(id) + 1, mDense.size() * 2, std::min<size_t>(mDenseLimit, 128)}));
        if (!IsNull(mDense[size_t(id)])) return Fail(fmt::format("object id {} defined twice", id));
        mDense[size_t(id)] = v;
    } else if (!mObjects.Insert(id, v).second) {
        return Fail(fmt::format("object id {} defined twice", id));
    }
    ++mObjectCount;
    return true;
}

// Returns nullptr for an unknown id. Zero and negative ids end up in the hash map lookup and find
// nothing there, since Register does not store them.
const Value* Parser::Find(int32_t id) const {
    if (id > 0 && size_t(id) < mDenseLimit) {
        if (size_t(id) >= mDense.size() || IsNull(mDense[size_t(id)])) return nullptr;
        return &mDense[size_t(id)];
    }
    return mObjects.Find(id);
}

// Visits the small ids in ascending order, then the others in hash order. Strings are included, so
// callers that want nodes must filter.
template <class F>
void Parser::ForEachObject(F&& f) {
    for (Value& v : mDense) {
        if (!IsNull(v)) f(v);
    }
    mObjects.ForEach([&](int32_t, Value& v) { f(v); });
}

// Reads a class instance in three steps: find or build its layout, create and register the object,
// then read one value per member in layout order. A record with code kClassWithId reuses the
// layout of an earlier record; the others that are supported define a new one under their own id.
bool Parser::ClassRecord(uint8_t code, int depth, Value& out) {
    if (depth > mOptions.limits.maxDepth) return Fail("nested too deep");
    int32_t id;
    if (!I32(id)) return false;
    const ClassLayout* layout = nullptr;
    if (code == kClassWithId) {
        int32_t metaId;
        if (!I32(metaId)) return false;
        const ClassLayout* const* meta = mMetas.Find(metaId);
        if (!meta) return Fail("class refers to undefined metadata");
        layout = *meta;  // its class passed the allow-list when the layout was read
    } else if (code == kClassWithMembers || code == kSystemClassWithMembers) {
        return Fail("class records without member types are not supported");
    } else {
        std::string_view name;
        int32_t count;
        if (!String(name) || !I32(count)) return false;
        // Each member takes at least one byte for its name, so a count above the bytes left cannot
        // be real. Checking this first keeps a false count from causing a large allocation.
        if (count < 0 || size_t(count) > mOptions.limits.maxMembers || size_t(count) > Left())
            return Fail("member count out of range");
        std::span<MemberInfo> members = mGraph.Make<MemberInfo>(size_t(count));
        // The stream stores the members by column: all names, then all kinds, then the extra type
        // data of those that need it. That is why there are three loops, and they cannot be
        // merged.
        for (MemberInfo& m : members) {
            if (!String(m.name)) return false;
        }
        for (MemberInfo& m : members) {
            uint8_t kind;
            if (!U8(kind)) return false;
            if (kind > 7) return Fail("invalid binary type");
            m.type.kind = static_cast<BinaryType>(kind);
        }
        for (MemberInfo& m : members) {
            if (!TypeInfo(m.type.kind, m.type)) return false;
            // Primitive cannot read a value of these two types, so the layout is refused here,
            // before any instance uses it.
            if (m.type.kind == BinaryType::Primitive &&
                (m.type.primitive == PrimitiveType::Null || m.type.primitive == PrimitiveType::String))
                return Fail("invalid primitive member type");
        }
        std::string_view library;
        // Only this record code carries a library id. For the system form the library stays empty,
        // which is how the rest of the code tells a system class.
        if (code == kClassWithMembersAndTypes) {
            int32_t lib;
            if (!I32(lib)) return false;
            const std::string_view* found = mLibraries.Find(lib);
            if (!found) return Fail("class names an undefined library");
            // A class that names the system library is a system class, however it was recorded.
            if (!IsSystemLibrary(*found)) library = *found;
        }
        if (mMetas.size() >= mOptions.limits.maxRecords) return Fail("too many classes");
        ClassLayout* made = mGraph.New<ClassLayout>();
        made->className = name;
        made->library = library;
        made->members = members;
        made->CheckNames();
        // Zero and negative ids may repeat, because Register does not track them, so a later
        // definition replaces the earlier one. Objects already read keep their own layout pointer.
        mMetas.Assign(id, made);
        layout = made;
        // The check runs once per layout and before any member value is read. A refusal ends the
        // whole read.
        if (!mOptions.allowAnyClass && !mAllowed.contains(name))
            return Fail(fmt::format("class {} is not allowed here", name));
    }

    auto* obj = mGraph.New<ReadObject>();
    obj->layout = layout;
    obj->values = mGraph.Make<Value>(layout->members.size());
    // A negative id marks an instance stored by value. It is not registered, so no reference can
    // lead to it.
    obj->valueType = id < 0;
    out = static_cast<Object*>(obj);
    if (!Register(id, out)) return false;
    for (size_t i = 0; i < layout->members.size(); ++i) {
        const TypeRef& type = layout->members[i].type;
        // Primitive members are bare values, while all others start with a record code. Passing
        // nullptr makes ValueRecord refuse null runs, which could otherwise cover more than this
        // one member.
        if (type.kind == BinaryType::Primitive) {
            if (!Primitive(type.primitive, obj->values[i])) return false;
        } else if (!ValueRecord(obj->values[i], depth + 1, nullptr)) {
            return false;
        }
    }
    return true;
}

// Fills the items in order; one null run record can cover several. With five items and a run of 3
// at index 1, i goes from 1 to 4, and one more record is needed. ValueRecord writes Null to the
// first slot of the run only; the rest keep the value they were created with.
bool Parser::Items(Array& arr, int depth) {
    size_t i = 0;
    while (i < arr.items.size()) {
        if (arr.itemType.kind == BinaryType::Primitive) {
            if (!Primitive(arr.itemType.primitive, arr.items[i])) return false;
            ++i;
            continue;
        }
        int64_t nulls = -1;  // stays -1 unless the record was a null run
        if (!ValueRecord(arr.items[i], depth + 1, &nulls)) return false;
        if (nulls < 0) {
            ++i;
            continue;
        }
        // Written as a subtraction because i stays below the item count, so it cannot wrap. A run
        // of 0 passes and leaves i in place, and the next record then fills the same slot.
        if (size_t(nulls) > arr.items.size() - i) return Fail("null run past the end of the array");
        i += size_t(nulls);
    }
    return true;
}

// Reads the id, shape and item type, checks the item count against two limits, and only then
// allocates and reads the items. The general form spells out shape, rank and type; the three short
// forms hold a single length and imply the rest.
bool Parser::ArrayRecord(uint8_t code, int depth, Value& out) {
    if (depth > mOptions.limits.maxDepth) return Fail("nested too deep");
    int32_t id;
    if (!I32(id)) return false;
    if (id <= 0) return Fail("array id must be positive");
    int64_t count = 0;
    TypeRef itemType;
    ArrayShape shape = ArrayShape::Single;
    std::span<int32_t> lengths, lowerBounds;
    if (code == kBinaryArray) {
        uint8_t shapeCode;
        int32_t rank;
        if (!U8(shapeCode) || !I32(rank)) return false;
        if (shapeCode > 5) return Fail("invalid array shape");
        shape = static_cast<ArrayShape>(shapeCode);
        // Shape codes 0, 1, 3 and 4 allow one dimension only; codes 2 and 5 accept 1 to 32.
        if (rank < 1 || rank > 32 ||
            (rank != 1 && (shapeCode == 0 || shapeCode == 1 || shapeCode == 3 || shapeCode == 4)))
            return Fail("array rank out of range");
        count = 1;
        lengths = mGraph.Make<int32_t>(size_t(rank));
        for (auto& n : lengths) {
            if (!I32(n)) return false;
            if (n < 0) return Fail("negative array length");
            // Items of all dimensions lie in one flat span, so lengths 3 and 4 give 12. Both
            // factors are at most 2^31 - 1 here, so the product fits in 64 bits and can be checked
            // after the multiplication.
            count *= n;
            if (count > std::numeric_limits<int32_t>::max()) return Fail("array too large");
        }
        // From shape code 3 on, one lower bound per dimension follows the lengths.
        if (shapeCode >= 3) {
            lowerBounds = mGraph.Make<int32_t>(size_t(rank));
            for (auto& b : lowerBounds) {
                if (!I32(b)) return false;
            }
        }
        // For a Single array the item count already says it all, so no lengths are kept.
        if (shape == ArrayShape::Single) lengths = {};
        uint8_t kind;
        if (!U8(kind)) return false;
        if (kind > 7) return Fail("invalid binary type");
        if (!TypeInfo(static_cast<BinaryType>(kind), itemType)) return false;
    } else {
        int32_t length;
        if (!I32(length)) return false;
        if (length < 0) return Fail("negative array length");
        count = length;
        if (code == kArraySinglePrimitive) {
            uint8_t p;
            if (!U8(p)) return false;
            if (!IsValidPrimitive(p)) return Fail("invalid primitive type");
            itemType = TypeRef::Of(static_cast<PrimitiveType>(p));
        } else {
            itemType = code == kArraySingleString ? TypeRef::String() : TypeRef::AnyObject();
        }
    }
    // Bound the allocation by what the remaining input can hold.
    if (itemType.kind == BinaryType::Primitive) {
        // Types without a fixed size count as one byte, the least an item can take. With a size of
        // 4, 1,000 items need 4,000 bytes still to come.
        int size = FixedSize(itemType.primitive);
        if (uint64_t(count) * uint64_t(size > 0 ? size : 1) > Left())
            return Fail("array runs past the end of data");
    }
    // This is the only limit on arrays of other types, whose items may be covered by null runs.
    // Comparing with the difference avoids an overflow in the sum.
    if (size_t(count) > mItemBudget - mItemsUsed) return Fail("too many array items");
    mItemsUsed += size_t(count);
    auto* arr = mGraph.New<ReadArray>();
    arr->itemType = itemType;
    arr->shape = shape;
    arr->lengths = lengths;
    arr->lowerBounds = lowerBounds;
    arr->items = mGraph.Make<Value>(size_t(count));
    out = static_cast<Array*>(arr);
    if (!Register(id, out)) return false;
    return Items(*arr, depth);
}

// Reads one value into slot. It loops because library records may stand in front of the value they
// belong to; those are stored and skipped. The slot must stay at its address until Resolve, since
// a reference saves a pointer to it.
bool Parser::ValueRecord(Value& slot, int depth, int64_t* nullRun) {
    for (;;) {
        size_t start = mPos;
        uint8_t code;
        if (!U8(code)) return false;
        switch (code) {
            case kBinaryLibrary:
                if (!Library()) return false;
                continue;
            case kObjectNull:
                slot = Null{};
                return true;
            case kObjectNullMultiple256:
            case kObjectNullMultiple: {
                if (!nullRun) return Fail("null run outside an array");
                int32_t n = 0;
                if (code == kObjectNullMultiple256) {
                    uint8_t b;
                    if (!U8(b)) return false;
                    n = b;
                } else if (!I32(n)) {
                    return false;
                }
                if (n < 0) return Fail("negative null count");
                *nullRun = n;
                slot = Null{};
                return true;
            }
            case kMemberPrimitiveTyped: {
                uint8_t p;
                if (!U8(p)) return false;
                if (!IsValidPrimitive(p)) return Fail("invalid primitive type");
                // The type code comes with the value here, which lets a slot of no fixed type hold
                // a primitive.
                return Primitive(static_cast<PrimitiveType>(p), slot);
            }
            case kMemberReference: {
                int32_t id;
                if (!I32(id)) return false;
                if (id <= 0) return Fail("reference id must be positive");
                // The target may not have been read yet, so the slot is left for Resolve to fill.
                mPending.push_back({&slot, id, start});
                return true;
            }
            case kBinaryObjectString: {
                int32_t id;
                std::string_view s;
                if (!I32(id) || !String(s)) return false;
                if (id <= 0) return Fail("string id must be positive");
                slot = s;
                return Register(id, slot);
            }
            case kClassWithId:
            case kClassWithMembers:
            case kSystemClassWithMembers:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
                return ClassRecord(code, depth, slot);
            case kBinaryArray:
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString:
                return ArrayRecord(code, depth, slot);
            default:
                // Stepping back makes the error name the byte of the record code and not the one
                // after it.
                mPos = start;
                return Fail(fmt::format("unexpected record type {}", code));
        }
    }
}

// Copies each target into the slots that refer to it; for objects and arrays this copies the
// pointer, so the node is shared. Registered values are objects, arrays or strings and not
// references themselves, so one pass in any order is enough.
bool Parser::Resolve() {
    size_t stringBytes = 0;
    for (const Pending& p : mPending) {
        const Value* target = Find(p.id);
        if (!target) {
            mPos = p.offset;
            return Fail(fmt::format("reference to undefined object {}", p.id));
        }
        if (auto* s = std::get_if<std::string_view>(target)) {
            // Counted per reference and not per string: 1,000 references to one string of 1,000
            // bytes add 1,000,000, the amount a consumer that expands each of them would meet.
            stringBytes += s->size();
            if (stringBytes > mOptions.limits.maxStringBytes) return Fail("too much string data");
        }
        *p.slot = *target;
    }
    return true;
}

// Returns the longest chain of nodes below v, or -1 after a failure. A node without child nodes
// has height 0, and an array holding it has 1. The value must be a node that is not null;
// pathDepth is the number of steps from where the walk began.
int Parser::Height(const Value& v, int pathDepth) {
    // The comma drops the false from Fail and returns -1. This limit also bounds the recursion,
    // and so the stack.
    if (pathDepth > mOptions.limits.maxDepth) return Fail("nested too deep"), -1;
    CheckState* state = nullptr;
    std::span<const Value> children;
    if (auto* o = std::get_if<ObjectPtr>(&v)) {
        state = &static_cast<ReadObject*>(*o)->check;
        children = (*o)->values;
    } else {
        Array* a = std::get<ArrayPtr>(v);
        state = &static_cast<ReadArray*>(a)->check;
        children = a->items;
    }
    // A node still marked Visiting is on the current path, so meeting it again closes a loop.
    if (state->mark == Mark::Visiting) return Fail("the object graph has a cycle"), -1;
    if (state->mark == Mark::Done) {
        // A finished node may be met again on a longer path, so its stored height is added instead
        // of walking it twice. With a limit of 64, a node of height 3 met at depth 62 gives 65 and
        // fails.
        if (pathDepth + state->height > mOptions.limits.maxDepth) return Fail("nested too deep"), -1;
        return state->height;
    }
    state->mark = Mark::Visiting;
    int height = 0;
    for (const Value& c : children) {
        if (!IsNode(c)) continue;
        int h = Height(c, pathDepth + 1);
        if (h < 0) return -1;
        height = std::max(height, h + 1);
    }
    state->mark = Mark::Done;
    state->height = height;
    return height;
}

bool Parser::CheckGraph() {
    // Nodes: every registered class and array and the structs inside them.
    bool ok = true;
    // Every registered node is a starting point, so parts the root does not reach are checked too.
    // Done marks carry over between starts, which keeps a node's children from being walked again.
    // After a failure the remaining visits do nothing.
    ForEachObject([&](const Value& v) {
        if (ok && IsNode(v) && Height(v, 0) < 0) ok = false;
    });
    return ok;
}

// Runs the stages in order and turns any failure into a result that has only its error set. The
// record readers' return values are ignored in the loop, because mError tells the same.
ReadResult Parser::Run() {
    uint8_t code;
    int32_t rootId, headerId, major, minor;
    if (!U8(code)) return Failure();
    if (code != kHeader) {
        mPos = 0;
        Fail("not an MS-NRBF stream");
        return Failure();
    }
    if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return Failure();
    if (major != 1 || minor != 0) {
        Fail("unsupported format version");
        return Failure();
    }
    bool ended = false;
    while (!ended && mError.empty()) {
        size_t start = mPos;
        // Input that stops before the end record fails here, so a cut-off stream is not taken for
        // a complete one.
        if (!U8(code)) break;
        // Only a place for the readers to write to. A top-level value lives on through its entry
        // in the id table.
        Value v;
        switch (code) {
            case kBinaryLibrary:
                Library();
                break;
            case kMessageEnd:
                ended = true;
                break;
            case kClassWithId:
            case kClassWithMembers:
            case kSystemClassWithMembers:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
                ClassRecord(code, 0, v);
                break;
            case kBinaryArray:
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString:
                ArrayRecord(code, 0, v);
                break;
            case kBinaryObjectString: {
                int32_t id;
                std::string_view s;
                if (I32(id) && String(s)) {
                    if (id <= 0) {
                        Fail("string id must be positive");
                    } else {
                        Register(id, Value(s));
                    }
                }
                break;
            }
            case kMethodCall:
            case kMethodReturn:
                mPos = start;
                Fail("remote method calls are not object graphs");
                break;
            default:
                mPos = start;
                Fail(fmt::format("unexpected record type {}", code));
                break;
        }
    }
    // Taken while mPos still stands right behind the end record, and counted as information for
    // the caller, not as an error.
    const size_t ignored = mError.empty() ? Left() : 0;  // what follows the end record is not read
    if (mError.empty()) Resolve();
    if (mError.empty()) CheckGraph();
    if (!mError.empty()) return Failure();
    // The header names the root before anything is read, so it can be looked up only now. It may
    // be a string as well as an object or array.
    const Value* root = Find(rootId);
    if (!root) {
        Fail("the root object is missing");
        return Failure();
    }
    ReadResult result;
    result.root = *root;
    result.ignoredBytes = ignored;
    // The root points into this graph, so it is valid only as long as the graph lives. This relies
    // on a move leaving the nodes at their addresses.
    result.graph = std::move(mGraph);
    return result;
}

}  // namespace

// Each call gets its own parser, so nothing carries over between reads, and options need only last
// until the call returns. Malformed input is reported through the error of the result.
ReadResult Reader::Read(std::span<const uint8_t> bytes, const ReadOptions& options) {
    Parser parser(bytes, options);
    return parser.Run();
}

}  // namespace engine::nrbf
