// JsonDump: an object graph as JSON, for people who must look inside a save file. A class is an
// object whose "$class" (and "$library" unless it is a system class) come before its members in
// file order; an array is a JSON array. A class or array referenced more than once carries "$id"
// where it first appears ({"$id": n, "items": [...]} for an array) and is {"$ref": n} after.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/nrbf/Value.h"

namespace engine::nrbf {

class JsonDump {
public:
    static nlohmann::ordered_json ToJson(const Value& root);
};

}  // namespace engine::nrbf
