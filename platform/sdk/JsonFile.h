// JsonFile: small checked reads and atomic writes of the stand-ins' local JSON files in the
// persistent data folder. A missing file reads as empty; a corrupt or oversized one is logged and
// moved aside so nothing is silently overwritten.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine::sdk {

class JsonFile {
public:
    // The parsed object, or nullopt (missing: quietly; unreadable/oversized/not an object: logged,
    // and the file is renamed to <path>.corrupt).
    static std::optional<nlohmann::json> ReadObject(const std::string& path, const char* who);
    // Writes through a temporary file and a rename; false (logged) on failure.
    static bool WriteAtomic(const std::string& path, const nlohmann::json& value, const char* who);

    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;
};

}  // namespace engine::sdk
