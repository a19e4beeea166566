// Settings: deployment values (service addresses, keys, identifiers, switches) read from
// settings files, never built into the code. Later files override earlier ones.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    static constexpr size_t kMaxFileBytes = 1u << 20;

    // Loads a flat JSON object of string, number or bool values. Missing file: false, logged at
    // debug level; malformed file, or anything but a regular file (a FIFO, a device, a folder; opened
    // without blocking): false, logged as an error, nothing changed. Non-finite numbers are refused.
    static bool LoadFile(const std::string& path);
    static void Set(std::string_view key, std::string value);
    static bool Has(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    // A value that is not a number of the kind gives the fallback, logged when the key exists.
    static int GetInt(std::string_view key, int fallback = 0);
    // Non-finite values ("inf", "nan") give the fallback with a log line.
    static double GetDouble(std::string_view key, double fallback = 0);
    // As above, and a value outside [min, max] is refused with a log line: the fallback.
    static int GetInt(std::string_view key, int fallback, int min, int max);
    static double GetDouble(std::string_view key, double fallback, double min, double max);
    static bool GetBool(std::string_view key, bool fallback = false);
    static void Clear();
};

}  // namespace engine
