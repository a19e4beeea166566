// Settings: deployment values (service addresses, keys, identifiers, switches) read from
// settings files, never built into the code. Later files override earlier ones.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // Loads a flat JSON object of string, number or bool values. Missing file: false, logged at
    // debug level; malformed file: false, logged as an error, nothing changed.
    static bool LoadFile(const std::string& path);
    static void Set(std::string_view key, std::string value);
    static bool Has(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static int GetInt(std::string_view key, int fallback = 0);
    static double GetDouble(std::string_view key, double fallback = 0);
    static bool GetBool(std::string_view key, bool fallback = false);
    static void Clear();
};

}  // namespace engine
