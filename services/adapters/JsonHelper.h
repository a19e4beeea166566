// JsonHelper: the array form of the built-in tables ({"Items": [...]}) and three text scanners
// that cut one object's text out of a larger JSON text by its field name. The scanners count
// braces (also inside quoted texts) and give nothing for a missing name or an unclosed object.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/io/JsonMapper.h"

namespace dt {

struct JsonHelper {
    template <class T>
    static std::vector<T> FromJson(std::string_view json) {
        return engine::JsonMapper::FromJsonItems<T>(json);
    }
    template <class T>
    static std::string ToJson(const std::vector<T>& array) {
        return engine::JsonMapper::ToJsonItems(array);
    }

    // The object that follows `"handle" :` as "{...}".
    static std::optional<std::string> GetJsonObject(std::string_view jsonString, std::string_view handle);
    // The same for every place the handle names an object.
    static std::optional<std::vector<std::string>> GetJsonObjects(std::string_view jsonString,
                                                                  std::string_view handle);
    // Each object of the array that follows `"handle" :`.
    static std::optional<std::vector<std::string>> GetJsonObjectArray(std::string_view jsonString,
                                                                      std::string_view handle);
};

}  // namespace dt
