/*
 * Keeps settings as text in one process-wide map and converts them on each read. LoadFile and Set
 * write to the map, later writes replacing earlier ones. The getters look a key up, parse its text
 * where a number or bool is wanted, and return the caller's fallback when the key is missing or a
 * number is refused. A second shared set remembers which refusals were logged, and Clear empties
 * both.
 */
#include "platform/engine/io/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// Created on first use, so it is ready even for a caller running during static initialisation. The
// transparent comparator lets find take a string_view without building a string. There is no lock,
// so writes must not overlap access from other threads.
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}

// A refused value is said once, not on every read.
std::set<std::string, std::less<>>& Said() {
    static std::set<std::string, std::less<>> s;
    return s;
}
// Key and value together are remembered: port=abc is logged once, but a later port=xyz is a new
// entry and is logged again.
bool FirstTime(std::string_view key, const std::string& value) {
    return Said().insert(std::string(key) + "=" + value).second;
}

}  // namespace

bool Settings::LoadFile(const std::string& path) {
    // Non-blocking open and a regular-file check: a FIFO or device must not hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        DT_LOG_DEBUG("Settings: no file {}", path);
        return false;
    }
    // The check runs on the open descriptor, not on the path, so the file examined is the one read
    // below.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        DT_LOG_ERROR("Settings: {} is not a regular file, ignored", path);
        return false;
    }
    if (st.st_size < 0 || size_t(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        DT_LOG_ERROR("Settings: {} is larger than {} bytes, ignored", path, kMaxFileBytes);
        return false;
    }
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // The file may grow after fstat, so the cap is checked again before each chunk is kept.
        if (n <= 0 || text.size() + size_t(n) > kMaxFileBytes) break;
        text.append(buf, size_t(n));
    }
    ::close(fd);
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        DT_LOG_ERROR("Settings: {} is not a JSON object, ignored", path);
        return false;
    }
    // Entries are merged one by one: keys absent from this file keep their values, and a refused
    // entry neither stops the rest nor changes the result from true.
    for (auto& [k, v] : j.items()) {
        if (v.is_string())
            Values()[k] = v.get<std::string>();
        else if (v.is_boolean())
            Values()[k] = v.get<bool>() ? "true" : "false";
        else if (v.is_number_float() && !std::isfinite(v.get<double>()))
            DT_LOG_ERROR("Settings: {} in {} is not a finite number, ignored", k, path);
        else if (v.is_number())
            Values()[k] = v.dump();
        else
            DT_LOG_WARNING("Settings: {} in {} is not a plain value, ignored", k, path);
    }
    return true;
}

void Settings::Set(std::string_view key, std::string value) {
    Values()[std::string(key)] = std::move(value);
}

bool Settings::Has(std::string_view key) {
    return Values().find(key) != Values().end();
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    auto it = Values().find(key);
    return it == Values().end() ? std::string(fallback) : it->second;
}

int Settings::GetInt(std::string_view key, int fallback) {
    return GetInt(key, fallback, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

namespace {

// The text as a finite number; nothing (logged once) when it is not a number or not finite.
// strtod takes "inf" and "nan" and overflows to inf: checked before the value is used.
std::optional<double> ReadNumber(std::string_view key, const std::string& s, double fallback) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole text must be consumed: 12abc stops at the a and is refused, and so is empty text,
    // where end stays at the start.
    if (end == s.c_str() || *end != '\0') {
        if (FirstTime(key, s))
            DT_LOG_WARNING("Settings: {} = '{}' is not a number; {} is used", key, s.substr(0, 64), fallback);
        return std::nullopt;
    }
    if (!std::isfinite(v)) {
        if (FirstTime(key, s))
            DT_LOG_ERROR("Settings: {} = '{}' is not a finite number; {} is used", key, s.substr(0, 64),
                         fallback);
        return std::nullopt;
    }
    return v;
}

bool InRange(std::string_view key, const std::string& s, double v, double min, double max, double fallback) {
    if (v >= min && v <= max) return true;
    if (FirstTime(key, s))
        DT_LOG_ERROR("Settings: {} = {} is outside {}..{}; {} is used", key, v, min, max, fallback);
    return false;
}

}  // namespace

// 512.0 equals its floor and gives 512, while 2.5 gives the fallback. 1e300 also passes the
// whole-number test, so the range check has to come before the cast, which is undefined for a
// double that int cannot hold. The fallback is returned as given, even when it lies outside
// min..max.
int Settings::GetInt(std::string_view key, int fallback, int min, int max) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    const std::string& s = it->second;
    // A whole number also when written as 512.0; 1e300 is out of range, never cut.
    std::optional<double> v = ReadNumber(key, s, fallback);
    if (!v) return fallback;
    if (*v != std::floor(*v)) {
        if (FirstTime(key, s))
            DT_LOG_WARNING("Settings: {} = '{}' is not a whole number; {} is used", key, s.substr(0, 64),
                           fallback);
        return fallback;
    }
    return InRange(key, s, *v, min, max, fallback) ? int(*v) : fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) {
    return GetDouble(key, fallback, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

double Settings::GetDouble(std::string_view key, double fallback, double min, double max) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    std::optional<double> v = ReadNumber(key, it->second, fallback);
    return v && InRange(key, it->second, *v, min, max, fallback) ? *v : fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    // The fallback serves a missing key alone; text other than these two reads as false. A JSON 1
    // is stored as "1" and gives true.
    return it->second == "true" || it->second == "1";
}

void Settings::Clear() {
    Values().clear();
    Said().clear();
}

}  // namespace engine
