// JsonMapper: maps JSON texts onto plain records by field name (nlohmann-json underneath).
// A record declares its fields once, for both directions: either the member list that save files
// and the content loader read too (see platform/nrbf/Archive.h)
//     struct AdProvideInfo {
//         std::string adProviderId, flag;
//         template <class V>
//         static void Describe(V& v) {
//             v.Member("adProviderId", &AdProvideInfo::adProviderId);
//             v.Member("flag", &AdProvideInfo::flag);
//         }
//     };
// or, for a record only JSON reads, `void MapJson(engine::JsonFields& f) { f.Field("flag", flag); }`.
// Reading: absent and null fields keep their values; a field of the wrong type is logged and keeps its
// value; arrays (std::vector) and nested records map element by element; enums travel as their
// numbers. Texts are bounded in size and nesting. Nothing throws.
#pragma once

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class JsonFields;

template <class T>
struct IsJsonVector : std::false_type {};
template <class T, class A>
struct IsJsonVector<std::vector<T, A>> : std::true_type {};

template <class R>
class JsonMembers;

template <class T>
concept MapsJson = requires(T& t, JsonFields& f) {
    t.MapJson(f);
};
template <class T>
concept DescribesJson = requires(JsonMembers<T>& v) {
    T::Describe(v);
};
template <class T>
concept JsonRecord = MapsJson<T> || DescribesJson<T>;

class JsonFields {
public:
    JsonFields(nlohmann::json* node, bool reading, std::string path)
        : mNode(node), mReading(reading), mPath(std::move(path)) {}
    bool Reading() const { return mReading; }

    template <class T>
    void Field(std::string_view name, T& value) {
        std::string path = mPath.empty() ? std::string(name) : mPath + "." + std::string(name);
        if (mReading) {
            auto it = mNode->find(name);
            if (it == mNode->end() || it->is_null()) return;
            ReadValue(*it, value, path);
        } else {
            WriteValue((*mNode)[std::string(name)], value);
        }
    }

    // Element and value mapping, also used by JsonMapper for whole texts.
    template <class T>
    static void ReadValue(const nlohmann::json& j, T& out, const std::string& path) {
        if constexpr (std::is_enum_v<T>) {
            int64_t v = 0;
            if (ReadInteger(j, v, INT32_MIN, INT32_MAX, path)) out = static_cast<T>(v);
        } else if constexpr (JsonRecord<T>) {
            if (!j.is_object()) return WrongType(path, "an object", j);
            JsonFields f(const_cast<nlohmann::json*>(&j), true, path);
            MapRecord(f, out);
        } else if constexpr (IsJsonVector<T>::value) {
            if (!j.is_array()) return WrongType(path, "an array", j);
            T items(j.size());
            for (size_t i = 0; i < j.size(); ++i)
                if (!j[i].is_null()) ReadValue(j[i], items[i], path + "[" + std::to_string(i) + "]");
            out = std::move(items);
        } else {
            ReadPrimitive(j, out, path);
        }
    }

    template <class T>
    static void WriteValue(nlohmann::json& j, const T& v) {
        if constexpr (std::is_enum_v<T>) {
            j = static_cast<int64_t>(v);
        } else if constexpr (JsonRecord<T>) {
            j = nlohmann::json::object();
            JsonFields f(&j, false, "");
            MapRecord(f, const_cast<T&>(v));  // writing only reads the fields
        } else if constexpr (IsJsonVector<T>::value) {
            j = nlohmann::json::array();
            for (const auto& e : v) WriteValue(j.emplace_back(), e);
        } else if constexpr (std::is_same_v<T, float>) {
            j = FloatAsDouble(v);
        } else {
            j = v;
        }
    }

private:
    template <class T>
    static void MapRecord(JsonFields& f, T& record);
    static void ReadPrimitive(const nlohmann::json& j, bool& out, const std::string& path);
    static void ReadPrimitive(const nlohmann::json& j, int& out, const std::string& path);
    static void ReadPrimitive(const nlohmann::json& j, int64_t& out, const std::string& path);
    static void ReadPrimitive(const nlohmann::json& j, float& out, const std::string& path);
    static void ReadPrimitive(const nlohmann::json& j, double& out, const std::string& path);
    static void ReadPrimitive(const nlohmann::json& j, std::string& out, const std::string& path);
    static bool ReadInteger(const nlohmann::json& j, int64_t& out, int64_t lo, int64_t hi,
                            const std::string& path);
    // The double whose shortest text equals the float's, so 0.1f is written as 0.1.
    static double FloatAsDouble(float v);
    static void WrongType(const std::string& path, const char* expected, const nlohmann::json& got);

    nlohmann::json* mNode;
    bool mReading;
    std::string mPath;
};

// The JSON visitor of a member list; a List member is the vector it is.
template <class R>
class JsonMembers {
public:
    JsonMembers(JsonFields& fields, R& record) : mFields(fields), mRecord(record) {}
    template <class C, class M>
    void Member(std::string_view name, M C::*member) {
        mFields.Field(name, mRecord.*member);
    }
    template <class C, class T>
    void List(std::string_view name, std::vector<T> C::*member) {
        mFields.Field(name, mRecord.*member);
    }

private:
    JsonFields& mFields;
    R& mRecord;
};

template <class T>
void JsonFields::MapRecord(JsonFields& f, T& record) {
    if constexpr (requires { record.MapJson(f); }) {
        record.MapJson(f);
    } else {
        JsonMembers<T> v(f, record);
        T::Describe(v);
    }
}

class JsonMapper {
public:
    static constexpr size_t kMaxTextBytes = 16u * 1024u * 1024u;
    static constexpr int kMaxDepth = 64;

    // A parsed document, or nothing (and a log line) for text that is not JSON or is too big or deep.
    static std::optional<nlohmann::json> Parse(std::string_view text);

    // A default-constructed record filled from the text's object; nothing when the text is not a
    // JSON object.
    template <JsonRecord T>
    static std::optional<T> FromJson(std::string_view text) {
        T record{};
        if (!FromJsonOverwrite(text, record)) return std::nullopt;
        return record;
    }
    // Fills the fields the text names into an existing record; false when the text is not an object.
    template <JsonRecord T>
    static bool FromJsonOverwrite(std::string_view text, T& record) {
        auto doc = Parse(text);
        if (!doc) return false;
        if (!doc->is_object()) {
            LogNotObject(*doc);
            return false;
        }
        JsonFields::ReadValue(*doc, record, "");
        return true;
    }
    template <JsonRecord T>
    static std::string ToJson(const T& record, bool pretty = false) {
        nlohmann::json j;
        JsonFields::WriteValue(j, record);
        return Dump(j, pretty);
    }

    // Top-level arrays travel wrapped as {"Items":[...]}; an unwrapped or broken text gives no items.
    template <class T>
    static std::vector<T> FromJsonItems(std::string_view text) {
        ItemsOf<T> w;
        FromJsonOverwrite(text, w);
        return std::move(w.Items);
    }
    template <class T>
    static std::string ToJsonItems(const std::vector<T>& items, bool pretty = false) {
        ItemsOf<T> w{items};
        return ToJson(w, pretty);
    }

private:
    template <class T>
    struct ItemsOf {
        std::vector<T> Items;
        void MapJson(JsonFields& f) { f.Field("Items", Items); }
    };
    static void LogNotObject(const nlohmann::json& doc);
    static std::string Dump(const nlohmann::json& j, bool pretty);
};

}  // namespace engine
