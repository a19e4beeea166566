#include "platform/nrbf/Reader.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/nrbf/Wire.h"

namespace engine::nrbf {

namespace {

using namespace wire;

constexpr uint64_t kMaxDateTimeTicks = 3155378975999999999ull;

struct ClassMeta {
    std::string name;
    std::string library;
    std::vector<std::string> names;
    std::vector<TypeRef> types;
};

class Parser {
public:
    Parser(std::span<const uint8_t> bytes, const ReadOptions& options)
        : mData(bytes),
          mOptions(options),
          mAllowed(options.allowedClassesRef ? *options.allowedClassesRef : options.allowedClasses) {
        mItemBudget = std::min(options.limits.maxItems, bytes.size() * 16 + 1024);
        // Ids are counters in practice: small ones go in a flat table the input size bounds.
        mDenseLimit = std::min<size_t>(bytes.size() / 4 + 16, 1u << 16);
    }
    ~Parser() { BreakLinks(); }

    ReadResult Run();

private:
    bool Fail(std::string why) {
        if (mError.empty()) mError = fmt::format("at byte {}: {}", mPos, why);
        return false;
    }
    size_t Left() const { return mData.size() - mPos; }

    bool U8(uint8_t& v) {
        if (Left() < 1) return Fail("unexpected end of data");
        v = mData[mPos++];
        return true;
    }
    bool I32(int32_t& v) {
        if (Left() < 4) return Fail("unexpected end of data");
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t(mData[mPos + i]) << (8 * i);
        mPos += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    template <class T>
    bool Le(T& v) {
        if (Left() < sizeof(T)) return Fail("unexpected end of data");
        std::memcpy(&v, mData.data() + mPos, sizeof(T));
        mPos += sizeof(T);
        return true;
    }
    bool String(std::string& s);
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
    int Height(const void* node, const Value& v, int pathDepth);
    void BreakLinks();

    std::span<const uint8_t> mData;
    const ReadOptions& mOptions;
    const std::set<std::string, std::less<>>& mAllowed;
    size_t mPos = 0;
    std::string mError;
    size_t mItemBudget = 0;
    size_t mItemsUsed = 0;
    // Referenceable records by id: ids below mDenseLimit by index (Null: none), the rest by hash.
    std::vector<Value> mDense;
    size_t mDenseLimit = 0;
    size_t mObjectCount = 0;
    std::unordered_map<int32_t, Value> mObjects;
    std::vector<Value> mUnreferenceable;  // records with negative ids
    std::unordered_map<int32_t, ClassMeta> mMetas;
    std::unordered_map<int32_t, std::string> mLibraries;
    struct Pending {
        Value* slot;
        int32_t id;
        size_t offset;
    };
    std::vector<Pending> mPending;
    enum class Mark : uint8_t { Visiting, Done };
    struct NodeState {
        const void* node = nullptr;
        Mark mark = Mark::Visiting;
        int height = 0;
    };
    // Visited nodes of the graph check: open addressing, one allocation.
    std::vector<NodeState> mNodes;
    size_t mNodeCount = 0;
    NodeState& NodeOf(const void* node, bool& inserted);
};

bool Parser::String(std::string& s) {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t b;
        if (!U8(b)) return false;
        if (i == 4) {
            if (b & 0xF8) return Fail("string length out of range");
            length |= uint32_t(b) << 28;
            break;
        }
        length |= uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (length > Left()) return Fail("string runs past the end of data");
    const auto* p = mData.data() + mPos;
    // Strict UTF-8: the platform never writes anything else.
    for (size_t i = 0; i < length;) {
        uint8_t c = p[i];
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > length) return Fail("string is not valid UTF-8");
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return Fail("string is not valid UTF-8");
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return Fail("string is not valid UTF-8");
        i += n;
    }
    s.assign(reinterpret_cast<const char*>(p), length);
    mPos += length;
    return true;
}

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
        case PrimitiveType::Decimal: {
            std::string text;
            if (!String(text)) return false;
            if (!IsDecimalText(text)) return Fail("malformed decimal");
            out = Decimal{std::move(text)};
            return true;
        }
        default:
            return Fail("invalid primitive type");
    }
}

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
            auto it = mLibraries.find(lib);
            if (it == mLibraries.end()) return Fail("class type names an undefined library");
            t.library = it->second;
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
    std::string name;
    if (!I32(id) || !String(name)) return false;
    if (id <= 0) return Fail("library id must be positive");
    if (mLibraries.size() >= mOptions.limits.maxRecords) return Fail("too many libraries");
    if (!mLibraries.emplace(id, std::move(name)).second) return Fail("library id defined twice");
    return true;
}

bool Parser::Register(int32_t id, const Value& v) {
    if (id <= 0) {
        // Not referenceable, but references inside it wait to be resolved: keep it alive.
        mUnreferenceable.push_back(v);
        return true;
    }
    if (mObjectCount >= mOptions.limits.maxRecords) return Fail("too many records");
    if (size_t(id) < mDenseLimit) {
        if (mDense.size() <= size_t(id)) mDense.resize(std::max(size_t(id) + 1, mDense.size() * 2));
        if (!IsNull(mDense[size_t(id)])) return Fail(fmt::format("object id {} defined twice", id));
        mDense[size_t(id)] = v;
    } else if (!mObjects.emplace(id, v).second) {
        return Fail(fmt::format("object id {} defined twice", id));
    }
    ++mObjectCount;
    return true;
}

const Value* Parser::Find(int32_t id) const {
    if (id > 0 && size_t(id) < mDenseLimit) {
        if (size_t(id) >= mDense.size() || IsNull(mDense[size_t(id)])) return nullptr;
        return &mDense[size_t(id)];
    }
    auto it = mObjects.find(id);
    return it == mObjects.end() ? nullptr : &it->second;
}

template <class F>
void Parser::ForEachObject(F&& f) {
    for (Value& v : mDense) {
        if (!IsNull(v)) f(v);
    }
    for (auto& [id, v] : mObjects) f(v);
}

bool Parser::ClassRecord(uint8_t code, int depth, Value& out) {
    if (depth > mOptions.limits.maxDepth) return Fail("nested too deep");
    int32_t id;
    if (!I32(id)) return false;
    const ClassMeta* meta = nullptr;
    if (code == kClassWithId) {
        int32_t metaId;
        if (!I32(metaId)) return false;
        auto it = mMetas.find(metaId);
        if (it == mMetas.end()) return Fail("class refers to undefined metadata");
        meta = &it->second;
    } else if (code == kClassWithMembers || code == kSystemClassWithMembers) {
        return Fail("class records without member types are not supported");
    } else {
        ClassMeta m;
        int32_t count;
        if (!String(m.name) || !I32(count)) return false;
        if (count < 0 || size_t(count) > mOptions.limits.maxMembers || size_t(count) > Left())
            return Fail("member count out of range");
        m.names.resize(size_t(count));
        m.types.resize(size_t(count));
        for (auto& n : m.names) {
            if (!String(n)) return false;
        }
        std::vector<uint8_t> kinds(static_cast<size_t>(count));
        for (auto& k : kinds) {
            if (!U8(k)) return false;
            if (k > 7) return Fail("invalid binary type");
        }
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (!TypeInfo(static_cast<BinaryType>(kinds[i]), m.types[i])) return false;
            if (m.types[i].kind == BinaryType::Primitive && (m.types[i].primitive == PrimitiveType::Null ||
                                                             m.types[i].primitive == PrimitiveType::String))
                return Fail("invalid primitive member type");
        }
        if (code == kClassWithMembersAndTypes) {
            int32_t lib;
            if (!I32(lib)) return false;
            auto it = mLibraries.find(lib);
            if (it == mLibraries.end()) return Fail("class names an undefined library");
            // A class that names the system library is a system class, however it was recorded.
            if (!IsSystemLibrary(it->second)) m.library = it->second;
        }
        if (mMetas.size() >= mOptions.limits.maxRecords) return Fail("too many classes");
        auto [it, inserted] = mMetas.insert_or_assign(id, std::move(m));
        (void)inserted;
        meta = &it->second;
    }
    if (!mOptions.allowAnyClass && !mAllowed.contains(meta->name))
        return Fail(fmt::format("class {} is not allowed here", meta->name));

    auto obj = std::make_shared<Object>();
    obj->className = meta->name;
    obj->library = meta->library;
    obj->valueType = id < 0;
    obj->members.resize(meta->names.size());
    for (size_t i = 0; i < meta->names.size(); ++i) {
        obj->members[i].name = meta->names[i];
        obj->members[i].type = meta->types[i];
    }
    out = obj;
    if (!Register(id, out)) return false;
    for (Member& m : obj->members) {
        if (m.type.kind == BinaryType::Primitive) {
            if (!Primitive(m.type.primitive, m.value)) return false;
        } else if (!ValueRecord(m.value, depth + 1, nullptr)) {
            return false;
        }
    }
    return true;
}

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
        if (size_t(nulls) > arr.items.size() - i) return Fail("null run past the end of the array");
        i += size_t(nulls);
    }
    return true;
}

bool Parser::ArrayRecord(uint8_t code, int depth, Value& out) {
    if (depth > mOptions.limits.maxDepth) return Fail("nested too deep");
    auto arr = std::make_shared<Array>();
    int32_t id;
    if (!I32(id)) return false;
    if (id <= 0) return Fail("array id must be positive");
    int64_t count = 0;
    if (code == kBinaryArray) {
        uint8_t shape;
        int32_t rank;
        if (!U8(shape) || !I32(rank)) return false;
        if (shape > 5) return Fail("invalid array shape");
        arr->shape = static_cast<ArrayShape>(shape);
        if (rank < 1 || rank > 32 || (rank != 1 && (shape == 0 || shape == 1 || shape == 3 || shape == 4)))
            return Fail("array rank out of range");
        count = 1;
        std::vector<int32_t> lengths(static_cast<size_t>(rank));
        for (auto& n : lengths) {
            if (!I32(n)) return false;
            if (n < 0) return Fail("negative array length");
            count *= n;
            if (count > std::numeric_limits<int32_t>::max()) return Fail("array too large");
        }
        if (shape >= 3) {
            arr->lowerBounds.resize(size_t(rank));
            for (auto& b : arr->lowerBounds) {
                if (!I32(b)) return false;
            }
        }
        if (arr->shape != ArrayShape::Single) arr->lengths = std::move(lengths);
        uint8_t kind;
        if (!U8(kind)) return false;
        if (kind > 7) return Fail("invalid binary type");
        if (!TypeInfo(static_cast<BinaryType>(kind), arr->itemType)) return false;
    } else {
        int32_t length;
        if (!I32(length)) return false;
        if (length < 0) return Fail("negative array length");
        count = length;
        if (code == kArraySinglePrimitive) {
            uint8_t p;
            if (!U8(p)) return false;
            if (!IsValidPrimitive(p)) return Fail("invalid primitive type");
            arr->itemType = TypeRef::Of(static_cast<PrimitiveType>(p));
        } else {
            arr->itemType = code == kArraySingleString ? TypeRef::String() : TypeRef::AnyObject();
        }
    }
    // Bound the allocation by what the remaining input can hold.
    if (arr->itemType.kind == BinaryType::Primitive) {
        int size = FixedSize(arr->itemType.primitive);
        if (uint64_t(count) * uint64_t(size > 0 ? size : 1) > Left())
            return Fail("array runs past the end of data");
    }
    if (size_t(count) > mItemBudget - mItemsUsed) return Fail("too many array items");
    mItemsUsed += size_t(count);
    arr->items.resize(size_t(count));
    out = arr;
    if (!Register(id, out)) return false;
    return Items(*arr, depth);
}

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
                return Primitive(static_cast<PrimitiveType>(p), slot);
            }
            case kMemberReference: {
                int32_t id;
                if (!I32(id)) return false;
                if (id <= 0) return Fail("reference id must be positive");
                mPending.push_back({&slot, id, start});
                return true;
            }
            case kBinaryObjectString: {
                int32_t id;
                std::string s;
                if (!I32(id) || !String(s)) return false;
                if (id <= 0) return Fail("string id must be positive");
                slot = std::move(s);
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
                mPos = start;
                return Fail(fmt::format("unexpected record type {}", code));
        }
    }
}

bool Parser::Resolve() {
    size_t stringBytes = 0;
    for (const Pending& p : mPending) {
        const Value* target = Find(p.id);
        if (!target) {
            mPos = p.offset;
            return Fail(fmt::format("reference to undefined object {}", p.id));
        }
        if (auto* s = std::get_if<std::string>(target)) {
            stringBytes += s->size();
            if (stringBytes > mOptions.limits.maxStringBytes) return Fail("too much string data");
        }
        *p.slot = *target;
    }
    return true;
}

int Parser::Height(const void* node, const Value& v, int pathDepth) {
    if (pathDepth > mOptions.limits.maxDepth) return Fail("nested too deep"), -1;
    bool inserted = false;
    NodeState& state = NodeOf(node, inserted);
    if (!inserted) {
        if (state.mark == Mark::Visiting) return Fail("the object graph has a cycle"), -1;
        if (pathDepth + state.height > mOptions.limits.maxDepth) return Fail("nested too deep"), -1;
        return state.height;
    }
    int height = 0;
    auto child = [&](const Value& c) {
        const void* p = nullptr;
        if (auto* o = std::get_if<ObjectPtr>(&c)) p = o->get();
        if (auto* a = std::get_if<ArrayPtr>(&c)) p = a->get();
        if (!p) return true;
        int h = Height(p, c, pathDepth + 1);
        if (h < 0) return false;
        height = std::max(height, h + 1);
        return true;
    };
    if (auto* o = std::get_if<ObjectPtr>(&v)) {
        for (const Member& m : (*o)->members) {
            if (!child(m.value)) return -1;
        }
    } else if (auto* a = std::get_if<ArrayPtr>(&v)) {
        for (const Value& item : (*a)->items) {
            if (!child(item)) return -1;
        }
    }
    bool again = false;
    NodeState& done = NodeOf(node, again);  // the table may have grown meanwhile
    done.mark = Mark::Done;
    done.height = height;
    return height;
}

Parser::NodeState& Parser::NodeOf(const void* node, bool& inserted) {
    if ((mNodeCount + 1) * 2 > mNodes.size()) {
        std::vector<NodeState> old = std::move(mNodes);
        mNodes.assign(std::max<size_t>(std::bit_ceil(mObjectCount * 4 + 64), old.size() * 2), NodeState{});
        mNodeCount = 0;
        for (const NodeState& s : old) {
            if (!s.node) continue;
            bool ignored;
            NodeOf(s.node, ignored) = s;
        }
    }
    const size_t mask = mNodes.size() - 1;
    const int bits = std::countr_zero(mNodes.size());
    size_t i = size_t(uint64_t(reinterpret_cast<uintptr_t>(node)) * 0x9E3779B97F4A7C15ull >> (64 - bits));
    while (mNodes[i].node && mNodes[i].node != node) i = (i + 1) & mask;
    inserted = !mNodes[i].node;
    if (inserted) {
        mNodes[i].node = node;
        ++mNodeCount;
    }
    return mNodes[i];
}

bool Parser::CheckGraph() {
    // Nodes: every registered class and array and the structs inside them.
    bool ok = true;
    ForEachObject([&](const Value& v) {
        if (!ok) return;
        const void* p = nullptr;
        if (auto* o = std::get_if<ObjectPtr>(&v)) p = o->get();
        if (auto* a = std::get_if<ArrayPtr>(&v)) p = a->get();
        if (p && Height(p, v, 0) < 0) ok = false;
    });
    return ok;
}

void Parser::BreakLinks() {
    // Only references to registered records can close a cycle; clearing those frees everything.
    ForEachObject([](Value& v) {
        if (auto* o = std::get_if<ObjectPtr>(&v)) (*o)->members.clear();
        if (auto* a = std::get_if<ArrayPtr>(&v)) (*a)->items.clear();
    });
    mUnreferenceable.clear();
}

ReadResult Parser::Run() {
    uint8_t code;
    int32_t rootId, headerId, major, minor;
    if (!U8(code)) return {{}, mError};
    if (code != kHeader) {
        mPos = 0;
        Fail("not an MS-NRBF stream");
        return {{}, mError};
    }
    if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return {{}, mError};
    if (major != 1 || minor != 0) {
        Fail("unsupported format version");
        return {{}, mError};
    }
    bool ended = false;
    while (!ended && mError.empty()) {
        size_t start = mPos;
        if (!U8(code)) break;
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
                std::string s;
                if (I32(id) && String(s)) {
                    if (id <= 0) {
                        Fail("string id must be positive");
                    } else {
                        Register(id, Value(std::move(s)));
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
    const size_t ignored = mError.empty() ? Left() : 0;  // what follows the end record is not read
    if (mError.empty()) Resolve();
    if (mError.empty()) CheckGraph();
    if (!mError.empty()) return {{}, mError};
    const Value* root = Find(rootId);
    if (!root) {
        Fail("the root object is missing");
        return {{}, mError};
    }
    ReadResult result{*root, {}, ignored};
    mDense.clear();  // success: nothing left to break
    mObjects.clear();
    mUnreferenceable.clear();
    return result;
}

}  // namespace

ReadResult Reader::Read(std::span<const uint8_t> bytes, const ReadOptions& options) {
    Parser parser(bytes, options);
    return parser.Run();
}

}  // namespace engine::nrbf
