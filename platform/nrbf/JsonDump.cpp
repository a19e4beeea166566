/*
 * Turns a parsed Value graph into ordered JSON in two walks over the same nodes. Count tallies in
 * mUses how often each class or array is reached; Dump then builds the JSON and uses those tallies
 * to decide which nodes need an id. ToJson runs both on one Dumper, and Count has to finish first,
 * because Dump would otherwise see no node as shared and would recurse without end on a cycle.
 */
#include "platform/nrbf/JsonDump.h"

#include <map>

namespace engine::nrbf {

namespace {

using Json = nlohmann::ordered_json;

// The node's address serves as its identity; null pointers and plain values give nullptr and are
// not counted.
const void* NodeOf(const Value& v) {
    if (auto* o = std::get_if<ObjectPtr>(&v)) return *o;
    if (auto* a = std::get_if<ArrayPtr>(&v)) return *a;
    return nullptr;
}

class Dumper {
public:
    // First pass: how often each class or array is referenced, so only shared ones get an id.
    void Count(const Value& v) {
        // Only the first visit descends, so a shared subtree is tallied once and a cycle ends
        // here.
        const void* p = NodeOf(v);
        if (!p || ++mUses[p] > 1) return;
        if (auto* o = std::get_if<ObjectPtr>(&v)) {
            for (const Value& m : (*o)->values) Count(m);
        } else {
            for (const Value& item : std::get<ArrayPtr>(v)->items) Count(item);
        }
    }

    Json Dump(const Value& v) {
        const void* p = NodeOf(v);
        int id = 0;
        if (p && mUses[p] > 1) {
            // The id is taken before the members are dumped, so a reference back to this node from
            // inside it becomes a $ref. Ids start at 1, which leaves 0 to mean "not shared".
            auto [it, inserted] = mIds.try_emplace(p, int(mIds.size()) + 1);
            if (!inserted) return Json{{"$ref", it->second}};
            id = it->second;
        }
        return std::visit(
            [&](const auto& x) -> Json {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Null>) {
                    return nullptr;
                } else if constexpr (std::is_same_v<T, Char>) {
                    return Json{{"$char", uint32_t(x.code)}};
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    return Json{{"$decimal", std::string(x.text)}};
                } else if constexpr (std::is_same_v<T, TimeSpan>) {
                    return Json{{"$timespan", x.ticks}};
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    // The low 62 bits hold the ticks and the top two bits the kind.
                    return Json{{"$datetime", x.raw & 0x3FFFFFFFFFFFFFFFull}, {"kind", x.raw >> 62}};
                } else if constexpr (std::is_same_v<T, ObjectPtr>) {
                    if (!x) return nullptr;
                    Json j = Json::object();
                    if (id) j["$id"] = id;
                    j["$class"] = x->ClassName();
                    if (!x->Library().empty()) j["$library"] = x->Library();
                    for (size_t i = 0; i < x->values.size(); ++i)
                        j[std::string(x->Name(i))] = Dump(x->values[i]);
                    return j;
                } else if constexpr (std::is_same_v<T, ArrayPtr>) {
                    if (!x) return nullptr;
                    Json items = Json::array();
                    for (const Value& item : x->items) items.push_back(Dump(item));
                    // Only an unshared Single array can be a bare JSON array; others need an
                    // object to carry the id or shape.
                    if (x->shape == ArrayShape::Single && !id) return items;
                    Json j = Json::object();
                    if (id) j["$id"] = id;
                    if (x->shape != ArrayShape::Single) {
                        j["$shape"] = int(x->shape);
                        j["lengths"] = std::vector<int32_t>(x->lengths.begin(), x->lengths.end());
                        if (!x->lowerBounds.empty())
                            j["lowerBounds"] =
                                std::vector<int32_t>(x->lowerBounds.begin(), x->lowerBounds.end());
                    }
                    j["items"] = std::move(items);
                    return j;
                } else if constexpr (std::is_same_v<T, std::string_view>) {
                    return Json(std::string(x));
                } else {
                    return Json(x);
                }
            },
            v);
    }

private:
    std::map<const void*, int> mUses;
    std::map<const void*, int> mIds;
};

}  // namespace

nlohmann::ordered_json JsonDump::ToJson(const Value& root) {
    Dumper d;
    d.Count(root);
    return d.Dump(root);
}

}  // namespace engine::nrbf
