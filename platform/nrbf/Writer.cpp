/*
 * Turns a value graph into a record stream, working through a queue instead of recursing along
 * references. Run numbers the root, queues it and keeps taking entries until the queue is empty;
 * writing an object or array emits references for the classes and arrays it holds and queues those
 * met for the first time. Strings, boxed primitives and most structs are written in place. Ids
 * come from one counter, so the order of lookups decides the bytes and must not be rearranged. The
 * first failure is kept in mError, ends the loop and discards the bytes written so far.
 */
#include "platform/nrbf/Writer.h"

#include <fmt/format.h>

#include <limits>

#include "platform/nrbf/FlatMap.h"
#include "platform/nrbf/Wire.h"

namespace engine::nrbf {

namespace {

using namespace wire;

// Counts only structs written inside one another, since queued objects start again at depth 0. It
// bounds the recursion between WriteObject and WriteReferenceable: 64 nested structs pass, the
// 65th fails.
constexpr int kMaxInlineDepth = 64;

// Holds the state of a single write. Nothing here is reset, so each graph needs a fresh instance
// and one call to Run.
class Emitter {
public:
    WriteResult Run(const Value& root);

private:
    // What a later ClassWithId record needs: the id of the object that carried the full class
    // record (negative if that was an inline struct) and the layout to compare with. The layout is
    // borrowed from the graph.
    struct Meta {
        int32_t id;
        const ClassLayout* layout;  // the members the class record gave
    };

    // Keeps the first message, so a later failure cannot hide the cause. It returns false so that
    // callers can fail and return in one statement.
    bool Fail(std::string message) {
        if (mError.empty()) mError = std::move(message);
        return false;
    }
    // Stops one short of the int32 maximum, so the increment cannot overflow and a negated value
    // still fits.
    bool NextCounter(int32_t& value) {
        if (mCounter == std::numeric_limits<int32_t>::max()) return Fail("too many objects");
        value = mCounter++;
        return true;
    }
    // Reference identity as the platform's id generator sees it: one counter value per lookup,
    // except a lookup of the very object looked up last.
    bool IdOfPointer(const void* p, int32_t& id, bool& isNew);
    bool IdOfString(std::string_view s, int32_t& id, bool& isNew);
    bool LibraryId(std::string_view library, int32_t& id);
    std::string_view LibraryOf(const Value& v, const TypeRef& declared) const;

    void FlushNulls();
    bool WriteObject(const Object& obj, int32_t id, int depth);
    bool WriteArray(const Array& arr, int32_t id, int depth);
    bool WriteTypeInfo(const TypeRef& t);
    bool WriteReferenceable(const Value& v, bool declaredObject, int depth);
    bool WriteItem(const TypeRef& itemType, const Value& v, int depth);

    std::vector<uint8_t> mOut;
    std::string mError;
    int32_t mCounter = 1;
    // The most recent lookup, shared by pointers and strings: a string looked up between two
    // lookups of one object makes the second use up a counter value again.
    enum class Last { None, Pointer, String } mLast = Last::None;
    const void* mLastPointer = nullptr;
    std::string_view mLastString;
    int32_t mLastId = 0;
    // Keys are views into the graph, which outlives the write.
    detail::FlatMap<const void*, int32_t> mPointerIds;
    detail::FlatMap<std::string_view, int32_t> mStringIds;
    detail::FlatMap<std::string_view, int32_t> mLibraryIds;
    std::string_view mLastLibrary{"", 0};  // a library looked up before, and its id
    int32_t mLastLibraryId = 0;
    // Keyed by class name and holding the layout written last under that name.
    detail::FlatMap<std::string_view, Meta> mMetas;
    std::vector<Value> mQueue;  // referenced objects still to write, from mQueueHead on
    size_t mQueueHead = 0;
    // Null array items seen but not yet written. They must go out before the next record, or they
    // would land behind it and shift the items.
    int64_t mPendingNulls = 0;
};

// For lookups A, A, B, A on a fresh counter, the first A gets 1, the second returns 1 from the
// shortcut, B gets 2, and the last A uses up 3 but still returns 1.
bool Emitter::IdOfPointer(const void* p, int32_t& id, bool& isNew) {
    if (mLast == Last::Pointer && mLastPointer == p) {
        isNew = false;
        id = mLastId;
        return true;
    }
    int32_t candidate;
    if (!NextCounter(candidate)) return false;
    // For a pointer already known, Insert leaves the stored id in place and the candidate is lost,
    // which leaves the gap in the numbering.
    auto [known, inserted] = mPointerIds.Insert(p, candidate);
    isNew = inserted;
    id = *known;
    mLast = Last::Pointer;
    mLastPointer = p;
    mLastId = id;
    return true;
}

// Works as IdOfPointer does but compares text, so equal strings in different buffers share one id.
bool Emitter::IdOfString(std::string_view s, int32_t& id, bool& isNew) {
    if (mLast == Last::String && mLastString == s) {
        isNew = false;
        id = mLastId;
        return true;
    }
    int32_t candidate;
    if (!NextCounter(candidate)) return false;
    auto [known, inserted] = mStringIds.Insert(s, candidate);
    isNew = inserted;
    id = *known;
    mLast = Last::String;
    mLastString = s;
    mLastId = id;
    return true;
}

// Returns 0 for a system library, which gets no record; callers read 0 as "no library id to
// write". A library met for the first time is written at once, so look it up before starting the
// record that names it.
bool Emitter::LibraryId(std::string_view library, int32_t& id) {
    // Most objects name the very text the previous one did.
    if (library.data() == mLastLibrary.data() && library.size() == mLastLibrary.size()) {
        id = mLastLibraryId;
        return true;
    }
    id = 0;
    // For a system library the pointer refers to id itself, zeroed just above, so this branch
    // yields 0 without touching the map.
    if (const int32_t* known = IsSystemLibrary(library) ? &id : mLibraryIds.Find(library)) {
        id = *known;
        mLastLibrary = library;
        mLastLibraryId = id;
        return true;
    }
    if (!NextCounter(id)) return false;
    // After this reset, even a repeat of the last object or string uses up a counter value.
    mLast = Last::None;  // the platform looks up a fresh key object here
    mLibraryIds.Insert(library, id);
    mLastLibrary = library;
    mLastLibraryId = id;
    FlushNulls();
    PutU8(mOut, kBinaryLibrary);
    PutI32(mOut, id);
    PutString(mOut, library);
    return true;
}

// Goes by what the value really is: an object's own layout or an array's item class. The declared
// type counts only when the value is null; strings and boxed primitives give an empty view.
std::string_view Emitter::LibraryOf(const Value& v, const TypeRef& declared) const {
    if (auto* o = std::get_if<ObjectPtr>(&v); o && *o) return (*o)->layout ? (*o)->Library() : "";
    if (auto* a = std::get_if<ArrayPtr>(&v); a && *a) {
        return (*a)->itemType.kind == BinaryType::Class ? (*a)->itemType.library : "";
    }
    if (IsNull(v) && declared.kind == BinaryType::Class) return declared.library;
    return {};
}

// One null takes a single byte, 2 to 255 take a one-byte count, and 256 or more a four-byte count:
// 255 nulls make two bytes, 256 make five.
void Emitter::FlushNulls() {
    if (mPendingNulls == 0) return;
    if (mPendingNulls == 1) {
        PutU8(mOut, kObjectNull);
    } else if (mPendingNulls < 256) {
        PutU8(mOut, kObjectNullMultiple256);
        PutU8(mOut, static_cast<uint8_t>(mPendingNulls));
    } else {
        PutU8(mOut, kObjectNullMultiple);
        // The count fits because WriteArray refuses more than the int32 maximum of items and
        // flushes before it returns.
        PutI32(mOut, static_cast<int32_t>(mPendingNulls));
    }
    mPendingNulls = 0;
}

// Writes what must follow a type's kind byte: a code for primitives and primitive arrays, a name
// for system classes, a name and library id for classes. Other kinds need nothing more.
bool Emitter::WriteTypeInfo(const TypeRef& t) {
    switch (t.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            if (!IsValidPrimitive(static_cast<uint8_t>(t.primitive)))
                return Fail("primitive type code is not a primitive");
            PutU8(mOut, static_cast<uint8_t>(t.primitive));
            return true;
        case BinaryType::SystemClass:
            if (t.className.empty()) return Fail("system class type without a name");
            PutString(mOut, t.className);
            return true;
        case BinaryType::Class: {
            if (t.className.empty()) return Fail("class type without a name");
            int32_t lib;
            if (!LibraryId(t.library, lib)) return false;
            if (lib == 0) return Fail(fmt::format("class type {} needs a library", t.className));
            PutString(mOut, t.className);
            PutI32(mOut, lib);
            return true;
        }
        default:
            return true;
    }
}

// The caller has already chosen the id: positive for a queued object, negative for an inline
// struct. Libraries go first, then the class record in full or by reference, then the values in
// member order.
bool Emitter::WriteObject(const Object& obj, int32_t id, int depth) {
    if (depth > kMaxInlineDepth) return Fail("structs nested too deep");
    if (!obj.layout || obj.layout->className.empty()) return Fail("class without a name");
    const ClassLayout& layout = *obj.layout;
    const std::span<const MemberInfo> members = layout.members;
    // Values are matched to members by index below, so the counts must agree before anything is
    // written.
    if (obj.values.size() != members.size())
        return Fail(fmt::format("class {} has another number of values than members", layout.className));
    // The class's own library, then those of its member types, go out before the class record,
    // as the platform does.
    int32_t lib;
    if (!LibraryId(layout.library, lib)) return false;
    for (size_t i = 0; i < members.size(); ++i) {
        const TypeRef& type = members[i].type;
        if (type.kind == BinaryType::Primitive || type.kind == BinaryType::String) continue;
        // Only the side effect matters here: a library not seen before gets its record now.
        int32_t ignored;
        if (!LibraryId(LibraryOf(obj.values[i], type), ignored)) return false;
    }

    const Meta* meta = mMetas.Find(layout.className);
    // The same layout pointer settles it quickly; otherwise names and types must match in order. A
    // class of the same name with other members gets a full record again.
    bool reuse = meta && (meta->layout == &layout ||
                          std::ranges::equal(meta->layout->members, members,
                                             [](const MemberInfo& a, const MemberInfo& b) {
                                                 return a.name == b.name && a.type == b.type;
                                             }));
    FlushNulls();
    if (reuse) {
        PutU8(mOut, kClassWithId);
        PutI32(mOut, id);
        PutI32(mOut, meta->id);
    } else {
        PutU8(mOut, lib == 0 ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
        PutI32(mOut, id);
        PutString(mOut, layout.className);
        PutI32(mOut, static_cast<int32_t>(members.size()));
        // The members are written in columns, not one by one: all names, then all kind bytes, then
        // the extra type details in the same order.
        for (const MemberInfo& m : members) PutString(mOut, m.name);
        for (const MemberInfo& m : members) PutU8(mOut, static_cast<uint8_t>(m.type.kind));
        for (const MemberInfo& m : members) {
            if (!WriteTypeInfo(m.type)) return false;
        }
        if (lib != 0) PutI32(mOut, lib);
        // Registered before the values are written, so a struct of this class among them can
        // already refer to it. It replaces an older layout of the same name, and later instances
        // are compared with this one.
        mMetas.Assign(layout.className, Meta{id, &layout});
    }
    for (size_t i = 0; i < members.size(); ++i) {
        const MemberInfo& m = members[i];
        const Value& value = obj.values[i];
        if (m.type.kind == BinaryType::Primitive) {
            // Written raw, with neither record code nor type, because the class record already
            // states the type.
            if (!PutPrimitive(mOut, m.type.primitive, value))
                return Fail(
                    fmt::format("member {}.{} does not hold its primitive type", layout.className, m.name));
            continue;
        }
        if (m.type.kind == BinaryType::String && !IsNull(value) &&
            !std::holds_alternative<std::string_view>(value))
            return Fail(fmt::format("member {}.{} is declared a string", layout.className, m.name));
        if (!WriteReferenceable(value, m.type.kind == BinaryType::Object, depth)) return false;
    }
    return true;
}

// Emits one value as a record of its own. Depth grows only when a struct is written inline.
bool Emitter::WriteReferenceable(const Value& v, bool declaredObject, int depth) {
    FlushNulls();
    if (IsNull(v)) {
        PutU8(mOut, kObjectNull);
        return true;
    }
    // A primitive in a slot not declared primitive carries its own type code, as the reader could
    // not tell it otherwise.
    if (PrimitiveOf(v) != PrimitiveType::Null) {
        PutU8(mOut, kMemberPrimitiveTyped);
        PutU8(mOut, static_cast<uint8_t>(PrimitiveOf(v)));
        if (!PutPrimitive(mOut, PrimitiveOf(v), v)) return Fail("invalid primitive value");
        return true;
    }
    int32_t id;
    bool isNew;
    if (auto* s = std::get_if<std::string_view>(&v)) {
        if (!IdOfString(*s, id, isNew)) return false;
        // The text goes out where it is first met, so strings never pass through the queue.
        if (isNew) {
            PutU8(mOut, kBinaryObjectString);
            PutI32(mOut, id);
            PutString(mOut, *s);
        } else {
            PutU8(mOut, kMemberReference);
            PutI32(mOut, id);
        }
        return true;
    }
    if (auto* o = std::get_if<ObjectPtr>(&v)) {
        // A struct goes inline unless its slot is declared Object, where it is referenced like a
        // class instance. With the counter at 7 the inline id is -7. It is not entered in
        // mPointerIds, so a struct held in two such slots is written twice.
        if ((*o)->valueType && !declaredObject) {
            int32_t counter;
            if (!NextCounter(counter)) return false;
            return WriteObject(**o, -counter, depth + 1);
        }
        if (!IdOfPointer(*o, id, isNew)) return false;
    } else {
        if (!IdOfPointer(std::get<ArrayPtr>(v), id, isNew)) return false;
    }
    // Queued only at the first meeting, which is also what ends cycles. The reference below may
    // therefore point to an object that comes later in the stream.
    if (isNew) mQueue.push_back(v);
    PutU8(mOut, kMemberReference);
    PutI32(mOut, id);
    return true;
}

bool Emitter::WriteItem(const TypeRef& itemType, const Value& v, int depth) {
    if (itemType.kind == BinaryType::Primitive) {
        if (!PutPrimitive(mOut, itemType.primitive, v)) return Fail("array item does not hold the item type");
        return true;
    }
    if (IsNull(v)) {
        // Only counted, so that neighbours merge: the items a, null, null, null, b give a, one
        // record for three nulls, then b. Null members of a class are written singly instead.
        ++mPendingNulls;
        return true;
    }
    if (itemType.kind == BinaryType::String && !std::holds_alternative<std::string_view>(v))
        return Fail("string array holds a non-string");
    return WriteReferenceable(v, itemType.kind == BinaryType::Object, depth);
}

// Checks the shape against the items before writing. One-dimensional arrays of primitives, strings
// or Object get their compact records; the rest use the general BinaryArray form.
bool Emitter::WriteArray(const Array& arr, int32_t id, int depth) {
    const bool single = arr.shape == ArrayShape::Single;
    if (single) {
        // A single array may leave its lengths empty; if given, there must be exactly one, equal
        // to the item count.
        if (!arr.lengths.empty() && (arr.lengths.size() != 1 || size_t(arr.lengths[0]) != arr.items.size()))
            return Fail("single array length does not match its items");
    } else {
        int64_t product = 1;
        for (int32_t n : arr.lengths) {
            if (n < 0) return Fail("negative array length");
            product *= n;
            // Checked after each factor, so the 64-bit product cannot overflow: 65536 by 65536
            // gives 4294967296 and is refused here.
            if (product > std::numeric_limits<int32_t>::max()) return Fail("array too large");
        }
        // Offset shapes need one lower bound per dimension and the others must have none, since
        // the bounds are written below without a count of their own.
        bool offset = arr.shape == ArrayShape::SingleOffset || arr.shape == ArrayShape::JaggedOffset ||
                      arr.shape == ArrayShape::RectangularOffset;
        if (arr.lengths.empty() || size_t(product) != arr.items.size() ||
            (offset ? arr.lowerBounds.size() != arr.lengths.size() : !arr.lowerBounds.empty()))
            return Fail("array lengths do not match its items");
    }
    if (arr.items.size() > size_t(std::numeric_limits<int32_t>::max())) return Fail("array too large");
    if (arr.itemType.kind != BinaryType::Primitive) {
        int32_t ignored;
        // Passing a null makes LibraryOf fall back on the declared item type, so the item class's
        // library precedes the array record.
        if (!LibraryId(LibraryOf(Null{}, arr.itemType), ignored)) return false;
    }
    const auto length = static_cast<int32_t>(arr.items.size());
    FlushNulls();
    if (single && arr.itemType.kind == BinaryType::Primitive) {
        if (!IsValidPrimitive(static_cast<uint8_t>(arr.itemType.primitive)))
            return Fail("primitive array of a non-primitive type");
        PutU8(mOut, kArraySinglePrimitive);
        PutI32(mOut, id);
        PutI32(mOut, length);
        PutU8(mOut, static_cast<uint8_t>(arr.itemType.primitive));
    } else if (single && arr.itemType.kind == BinaryType::String) {
        PutU8(mOut, kArraySingleString);
        PutI32(mOut, id);
        PutI32(mOut, length);
    } else if (single && arr.itemType.kind == BinaryType::Object) {
        PutU8(mOut, kArraySingleObject);
        PutI32(mOut, id);
        PutI32(mOut, length);
    } else {
        PutU8(mOut, kBinaryArray);
        PutI32(mOut, id);
        PutU8(mOut, static_cast<uint8_t>(arr.shape));
        if (single) {
            // Rank 1 and the item count are written directly because lengths may be empty for this
            // shape.
            PutI32(mOut, 1);
            PutI32(mOut, length);
        } else {
            PutI32(mOut, static_cast<int32_t>(arr.lengths.size()));
            for (int32_t n : arr.lengths) PutI32(mOut, n);
            for (int32_t b : arr.lowerBounds) PutI32(mOut, b);
        }
        PutU8(mOut, static_cast<uint8_t>(arr.itemType.kind));
        if (!WriteTypeInfo(arr.itemType)) return false;
    }
    for (const Value& item : arr.items) {
        if (!WriteItem(arr.itemType, item, depth)) return false;
    }
    // Nulls at the end of the array have no later item to push them out.
    FlushNulls();
    return true;
}

WriteResult Emitter::Run(const Value& root) {
    const bool isString = std::holds_alternative<std::string_view>(root);
    const auto* obj = std::get_if<ObjectPtr>(&root);
    const auto* arr = std::get_if<ArrayPtr>(&root);
    // Null pointers are refused too, so the root can be dereferenced below.
    if (!isString && !(obj && *obj) && !(arr && *arr))
        return {{}, "the root must be a class, an array or a string"};

    mOut.reserve(4096);
    mPointerIds.Reserve(128);
    int32_t topId;
    bool isNew;
    if (isString) {
        IdOfString(std::get<std::string_view>(root), topId, isNew);
    } else {
        // The first lookup on a fresh counter gives the root id 1. It also registers the root, so
        // a reference back to it does not queue it a second time.
        IdOfPointer(obj ? static_cast<const void*>(*obj) : *arr, topId, isNew);
    }
    PutU8(mOut, kHeader);
    PutI32(mOut, topId);
    PutI32(mOut, -1);
    PutI32(mOut, 1);
    PutI32(mOut, 0);
    mQueue.push_back(root);
    while (mQueueHead < mQueue.size() && mError.empty()) {
        // Copied on purpose: writing this entry may push to mQueue and reallocate it, which would
        // leave a reference dangling.
        const Value next = mQueue[mQueueHead++];
        if (auto* s = std::get_if<std::string_view>(&next)) {
            PutU8(mOut, kBinaryObjectString);
            // Only the root can be a string here, so topId is the right id.
            PutI32(mOut, topId);
            PutString(mOut, *s);
        } else if (auto* o = std::get_if<ObjectPtr>(&next)) {
            // Find has an entry for each queued pointer, as all of them went through IdOfPointer
            // first. The result is ignored because the loop condition checks mError.
            WriteObject(**o, *mPointerIds.Find(*o), 0);
        } else {
            Array* a = std::get<ArrayPtr>(next);
            int32_t ignored;
            if (LibraryId(LibraryOf(next, TypeRef{}), ignored)) WriteArray(*a, *mPointerIds.Find(a), 0);
        }
    }
    if (!mError.empty()) return {{}, mError};
    PutU8(mOut, kMessageEnd);
    return {std::move(mOut), {}};
}

}  // namespace

WriteResult Writer::Write(const Value& root) {
    Emitter emitter;
    return emitter.Run(root);
}

}  // namespace engine::nrbf
