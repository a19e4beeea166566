/*
 * Implements the arena behind an object graph, along with member lookup, the mapping from a held
 * value to its primitive type, and deep comparison. Graph carves memory out of its newest block
 * and keeps all blocks in a linked list, so objects, arrays and copied text are released together.
 * An Object keeps values by position while the names sit in its shared ClassLayout, so a lookup
 * turns a name into a layout index and then reads that slot.
 */
#include "platform/nrbf/Value.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace engine::nrbf {

// The hint is trusted only when names are unique, because it could otherwise land on a later
// duplicate. With members a, b, a and hint 2, looking up "a" must give 0, so the scan decides. A
// wrong or out-of-range hint merely costs the scan.
int ClassLayout::Index(std::string_view name, size_t hint) const {
    if (uniqueNames && hint < members.size() && members[hint].name == name) return int(hint);
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].name == name) return int(i);
    }
    return -1;
}

void ClassLayout::CheckNames() {
    uniqueNames = true;
    const size_t n = members.size();
    // Small classes are compared pairwise, at most 120 comparisons for 16 members, which avoids a
    // heap allocation.
    if (n <= 16) {
        for (size_t i = 1; i < n && uniqueNames; ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (members[i].name == members[j].name) {
                    uniqueNames = false;
                    break;
                }
            }
        }
        return;
    }
    // Sorting brings duplicates side by side. It works on a separate list because the order of
    // members must keep matching the order of each object's values.
    std::vector<std::string_view> names;
    names.reserve(n);
    for (const MemberInfo& m : members) names.push_back(m.name);
    std::sort(names.begin(), names.end());
    uniqueNames = std::adjacent_find(names.begin(), names.end()) == names.end();
}

const Value* Object::Find(std::string_view name, size_t hint) const {
    const int i = layout ? layout->Index(name, hint) : -1;
    // The second bound covers an object that holds fewer values than its layout has members.
    return i < 0 || size_t(i) >= values.size() ? nullptr : &values[size_t(i)];
}

// Blocks stay where they are, so pointers and views into the graph survive the move. The source is
// left with null pointers: its destructor frees nothing, and a later allocation from it opens a
// new block.
Graph::Graph(Graph&& other) noexcept
    : mHead(std::exchange(other.mHead, nullptr)),
      mNext(std::exchange(other.mNext, nullptr)),
      mEnd(std::exchange(other.mEnd, nullptr)),
      mBlockBytes(other.mBlockBytes) {}

Graph& Graph::operator=(Graph&& other) noexcept {
    // Without this test, self-assignment would release the very blocks it is meant to keep.
    if (this != &other) {
        Release();
        mHead = std::exchange(other.mHead, nullptr);
        mNext = std::exchange(other.mNext, nullptr);
        mEnd = std::exchange(other.mEnd, nullptr);
        mBlockBytes = other.mBlockBytes;
    }
    return *this;
}

void Graph::Release() {
    while (mHead) {
        // The link lives inside the block, so it has to be read before the block is freed.
        Block* next = mHead->next;
        ::operator delete(static_cast<void*>(mHead));
        mHead = next;
    }
    mNext = mEnd = nullptr;
}

void* Graph::AllocateInNewBlock(size_t bytes, size_t align) {
    // The next size up, or a block of its own for a large request.
    constexpr size_t kHeader = alignof(std::max_align_t);
    static_assert(sizeof(Block) <= kHeader);
    // Adding align leaves room for rounding up the start address, so the Allocate call at the end
    // fits and cannot come back here. With a 16-byte header and 4096-byte blocks, 5000 bytes
    // aligned to 8 get a block of 5024.
    const size_t size = std::max(mBlockBytes, bytes + align + kHeader);
    auto* block = static_cast<Block*>(::operator new(size));
    block->next = mHead;
    mHead = block;
    mNext = reinterpret_cast<std::byte*>(block) + kHeader;
    mEnd = reinterpret_cast<std::byte*>(block) + size;
    // Only regular blocks advance the growth, 4096 to 8192 and so on up to 1 MiB; an oversized
    // request leaves the next size as it was.
    if (size == mBlockBytes) mBlockBytes = std::min<size_t>(mBlockBytes * 2, 1u << 20);
    return Allocate(bytes, align);
}

Object* Graph::NewObject(const ClassLayout& layout, bool valueType) {
    Object* o = New<Object>();
    o->layout = &layout;
    // The value count is taken from the layout now, so its members must be in place before this
    // call.
    o->values = Make<Value>(layout.members.size());
    o->valueType = valueType;
    return o;
}

Array* Graph::NewArray(const TypeRef& itemType, size_t count) {
    Array* a = New<Array>();
    a->itemType = itemType;
    a->items = Make<Value>(count);
    return a;
}

std::string_view Graph::Copy(std::string_view text) {
    if (text.empty()) return {};
    auto* p = static_cast<char*>(Allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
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
    // This checks the number of entries only. Reordering the variant's alternatives still
    // compiles, so the table must be reordered with them.
    static_assert(std::size(kByIndex) == std::variant_size_v<Value>);
    return kByIndex[v.index()];
}

namespace {

bool DeepEqualAt(const Value& a, const Value& b, int depth) {
    // Bounds the recursion, so a cyclic graph ends as unequal instead of exhausting the stack.
    // Equal graphs nested deeper than this also compare unequal.
    if (depth > 256) return false;
    // Types must match exactly: an int32_t 5 differs from an int64_t 5. It also guarantees that
    // the std::get calls on b below cannot throw.
    if (a.index() != b.index()) return false;
    if (auto* oa = std::get_if<ObjectPtr>(&a)) {
        const ObjectPtr ob = std::get<ObjectPtr>(b);
        if (!*oa || !ob) return *oa == ob;
        const ClassLayout& la = *(*oa)->layout;
        const ClassLayout& lb = *ob->layout;
        // Layouts are compared by content, since graphs built separately have separate layout
        // objects. The size checks keep the indexed loops below in range.
        if (la.className != lb.className || la.library != lb.library ||
            la.members.size() != lb.members.size() || (*oa)->values.size() != ob->values.size())
            return false;
        for (size_t i = 0; i < lb.members.size(); ++i) {
            if (la.members[i].name != lb.members[i].name || !(la.members[i].type == lb.members[i].type))
                return false;
        }
        for (size_t i = 0; i < ob->values.size(); ++i) {
            if (!DeepEqualAt((*oa)->values[i], ob->values[i], depth + 1)) return false;
        }
        return true;
    }
    if (auto* aa = std::get_if<ArrayPtr>(&a)) {
        const ArrayPtr ab = std::get<ArrayPtr>(b);
        if (!*aa || !ab) return *aa == ab;
        if (!((*aa)->itemType == ab->itemType) || (*aa)->shape != ab->shape ||
            !std::ranges::equal((*aa)->lengths, ab->lengths) ||
            !std::ranges::equal((*aa)->lowerBounds, ab->lowerBounds) ||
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
    // Comparing bits also tells 0.0 from -0.0, which == would call equal.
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
