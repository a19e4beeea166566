/*
 * Holds the parts of the archive that don't depend on a record's type: error keeping, the
 * per-graph table of shared nodes, class layouts, and the class names and sizes written for lists
 * and dictionaries. The templates in the header call these while they turn fields into graph
 * nodes, which Writer then encodes. Layouts hold views of names and members rather than copies, so
 * most of the care here goes into keeping that storage alive and unmoved.
 */
#include "platform/nrbf/Archive.h"

#include <limits>

#include "platform/nrbf/Wire.h"

namespace engine::nrbf {

void Archive::Fail(std::string why) {
    // The first error wins: callers further out often fail again with a vaguer message, which must
    // not hide the cause.
    if (mCtx->error.empty()) mCtx->error = std::move(why);
}

// Runs make only on the first request for a kind and name; later requests in the same context get
// the same node, so the graph refers to one object. The name is kept as a view and must outlive
// the context.
Value Archive::GetShared(bool emptyArray, std::string_view name, Value (*make)(Archive&)) {
    for (const Shared& s : mCtx->shared) {
        if (s.emptyArray == emptyArray && s.name == name) return s.value;
    }
    Value v = make(*this);
    mCtx->shared.push_back({emptyArray, name, v});
    return v;
}

Value Archive::MakeObject(std::string_view className, std::string_view library, bool valueType,
                          std::span<const Gathered> members) {
    Graph& g = graph();
    std::span<MemberInfo> infos = g.Make<MemberInfo>(members.size());
    // Member names are copied because the gathered strings die with the caller's vector; className
    // and library stay views, so they need longer-lived storage.
    for (size_t i = 0; i < members.size(); ++i) infos[i] = {g.Copy(members[i].name), members[i].type};
    ClassLayout* layout = g.New<ClassLayout>();
    layout->className = className;
    layout->library = library;
    layout->members = infos;
    layout->CheckNames();
    Object* obj = g.NewObject(*layout, valueType);
    for (size_t i = 0; i < members.size(); ++i) obj->values[i] = members[i].value;
    return obj;
}

WriteResult Archive::SaveBoxedInt32(int32_t value) {
    static const detail::StaticLayout layout("System.Int32", {},
                                             {{"m_value", TypeRef::Of(PrimitiveType::Int32)}});
    Graph graph(256);
    Object* obj = graph.NewObject(layout.layout(), true);
    obj->values[0] = value;
    return Writer::Write(obj);
}

std::string Archive::LoadBoxedInt32(std::span<const uint8_t> bytes, int32_t& out) {
    static const std::set<std::string, std::less<>> allowed = {"System.Int32"};
    ReadOptions options;
    options.allowedClassesRef = &allowed;
    options.borrowInput = true;
    ReadResult r = Reader::Read(bytes, options);
    if (!r.ok()) return r.error;
    auto* o = std::get_if<ObjectPtr>(&r.root);
    // A root that is no object, a null object or a missing member all end as a null pointer,
    // giving one error below and leaving out untouched.
    const Value* m = o && *o ? (*o)->Find("m_value") : nullptr;
    const int32_t* v = m ? std::get_if<int32_t>(m) : nullptr;
    if (!v) return "the root is not a boxed 32-bit integer";
    out = *v;
    return {};
}

namespace detail {

StaticLayout::StaticLayout(std::vector<Archive::Gathered> members, std::string_view className,
                           std::string_view library) {
    // Reserving matters: mMembers views these strings, and a reallocation would move short ones
    // and leave the views dangling.
    mNames.reserve(members.size());
    for (Archive::Gathered& m : members) mNames.push_back(std::move(m.name));
    mMembers.reserve(members.size());
    for (size_t i = 0; i < members.size(); ++i) mMembers.push_back({mNames[i], members[i].type});
    mLayout = {className, library, mMembers, true};
    mLayout.CheckNames();
}

StaticLayout::StaticLayout(std::string_view className, std::string_view library,
                           std::initializer_list<MemberInfo> members)
    : mMembers(members) {
    mLayout = {className, library, mMembers, true};
    mLayout.CheckNames();
}

std::string AssemblyQualified(std::string_view fullName, std::string_view library) {
    std::string s(fullName);
    s += ", ";
    s += wire::IsSystemLibrary(library) ? kSystemLibrary : library;
    return s;
}

// Doubles from 4 until the items fit: 5 items give 8, and 0 gives 0, which selects the shared
// empty array.
int32_t ListCapacity(size_t count) {
    if (count == 0) return 0;
    size_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return static_cast<int32_t>(std::min<size_t>(capacity, std::numeric_limits<int32_t>::max()));
}

namespace {

constexpr int32_t kPrimes[] = {
    3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(int64_t n) {
    if ((n & 1) == 0) return n == 2;
    for (int64_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) return false;
    }
    return true;
}

// The platform's hash table sizes: the first listed prime at least min, else the next prime p
// with (p - 1) not a multiple of 101.
int64_t GetPrime(int64_t min) {
    for (int32_t p : kPrimes) {
        if (p >= min) return p;
    }
    // Past the table, only odd candidates are tried; min | 1 makes an even start odd.
    for (int64_t i = min | 1; i < std::numeric_limits<int32_t>::max(); i += 2) {
        if (IsPrime(i) && (i - 1) % 101 != 0) return i;
    }
    return min;
}

}  // namespace

// Replays growth by single adds: 3 entries keep size 3, a fourth asks for at least 6 and gets 7,
// an eighth asks for 14 and gets 17.
int32_t DictionaryHashSize(size_t count) {
    if (count == 0) return 0;
    int64_t size = 3;  // first add
    while (size < int64_t(count)) size = GetPrime(2 * size);
    return static_cast<int32_t>(size);
}

std::string ComparerClass(int keyKind, std::string_view keyAqn) {
    const char* generic = keyKind == 0   ? "System.Collections.Generic.GenericEqualityComparer`1"
                          : keyKind == 1 ? "System.Collections.Generic.EnumEqualityComparer`1"
                                         : "System.Collections.Generic.ObjectEqualityComparer`1";
    // The outer brackets enclose the type argument list, the inner ones a single
    // assembly-qualified name, which itself contains commas.
    return std::string(generic) + "[[" + std::string(keyAqn) + "]]";
}

}  // namespace detail

}  // namespace engine::nrbf
