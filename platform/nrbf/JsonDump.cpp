#include "platform/nrbf/JsonDump.h"

#include <map>

namespace engine::nrbf {

namespace {

using Json = nlohmann::ordered_json;

class Dumper {
public:
    Json Dump(const Value& v) {
        return std::visit(
            [&](const auto& x) -> Json {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Null>) {
                    return nullptr;
                } else if constexpr (std::is_same_v<T, Char>) {
                    return Json{{"$char", uint32_t(x.code)}};
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    return Json{{"$decimal", x.text}};
                } else if constexpr (std::is_same_v<T, TimeSpan>) {
                    return Json{{"$timespan", x.ticks}};
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    return Json{{"$datetime", x.raw & 0x3FFFFFFFFFFFFFFFull}, {"kind", x.raw >> 62}};
                } else if constexpr (std::is_same_v<T, ObjectPtr>) {
                    return x ? Node(x.get(), [&](Json& j) {
                        j["$class"] = x->className;
                        if (!x->library.empty()) j["$library"] = x->library;
                        for (const Member& m : x->members) j[m.name] = Dump(m.value);
                    })
                             : Json(nullptr);
                } else if constexpr (std::is_same_v<T, ArrayPtr>) {
                    return x ? Node(x.get(), [&](Json& j) {
                        Json items = Json::array();
                        for (const Value& item : x->items) items.push_back(Dump(item));
                        if (x->shape == ArrayShape::Single) {
                            j = std::move(items);
                        } else {
                            j["$shape"] = int(x->shape);
                            j["lengths"] = x->lengths;
                            if (!x->lowerBounds.empty()) j["lowerBounds"] = x->lowerBounds;
                            j["items"] = std::move(items);
                        }
                    })
                             : Json(nullptr);
                } else {
                    return Json(x);
                }
            },
            v);
    }

private:
    template <class Fill>
    Json Node(const void* p, Fill fill) {
        auto [it, inserted] = mIds.try_emplace(p, int(mIds.size()) + 1);
        if (!inserted) return Json{{"$ref", it->second}};
        Json j = Json::object();
        fill(j);
        // Only objects that are shared need an id, but a reader cannot tell in advance; keep the
        // output small by tagging class objects only.
        if (j.is_object() && j.contains("$class")) {
            Json tagged = Json{{"$id", it->second}};
            for (auto& [k, val] : j.items()) tagged[k] = std::move(val);
            return tagged;
        }
        return j;
    }

    std::map<const void*, int> mIds;
};

}  // namespace

nlohmann::ordered_json JsonDump::ToJson(const Value& root) {
    Dumper d;
    return d.Dump(root);
}

}  // namespace engine::nrbf
