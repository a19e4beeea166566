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
#include <set>

#include "platform/engine/Log.h"

namespace engine {
namespace {

std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}

// A refused value is said once, not on every read.
std::set<std::string, std::less<>>& Said() {
    static std::set<std::string, std::less<>> s;
    return s;
}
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
        if (n <= 0 || text.size() + size_t(n) > kMaxFileBytes) break;
        text.append(buf, size_t(n));
    }
    ::close(fd);
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        DT_LOG_ERROR("Settings: {} is not a JSON object, ignored", path);
        return false;
    }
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

int Settings::GetInt(std::string_view key, int fallback, int min, int max) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    const std::string& s = it->second;
    int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        // A whole number written as 512.0 counts; 1e300 is out of range below, not cut.
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        if (end != s.c_str() && *end == '\0' && std::isfinite(d) && d == std::floor(d)) {
            if (d < double(min) || d > double(max)) {
                if (FirstTime(key, s))
                    DT_LOG_ERROR("Settings: {} = {} is outside {}..{}; {} is used", key, s.substr(0, 64), min,
                                 max, fallback);
                return fallback;
            }
            return int(d);
        }
        if (FirstTime(key, s))
            DT_LOG_WARNING("Settings: {} = '{}' is not a whole number; {} is used", key, s.substr(0, 64),
                           fallback);
        return fallback;
    }
    if (v < min || v > max) {
        if (FirstTime(key, s))
            DT_LOG_ERROR("Settings: {} = {} is outside {}..{}; {} is used", key, v, min, max, fallback);
        return fallback;
    }
    return int(v);
}

double Settings::GetDouble(std::string_view key, double fallback) {
    return GetDouble(key, fallback, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

double Settings::GetDouble(std::string_view key, double fallback, double min, double max) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    const std::string& s = it->second;
    // strtod takes "inf" and "nan" and overflows to inf: checked before the value is used.
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0') {
        if (FirstTime(key, s))
            DT_LOG_WARNING("Settings: {} = '{}' is not a number; {} is used", key, s.substr(0, 64), fallback);
        return fallback;
    }
    if (!std::isfinite(v)) {
        if (FirstTime(key, s))
            DT_LOG_ERROR("Settings: {} = '{}' is not a finite number; {} is used", key, s.substr(0, 64),
                         fallback);
        return fallback;
    }
    if (v < min || v > max) {
        if (FirstTime(key, s))
            DT_LOG_ERROR("Settings: {} = {} is outside {}..{}; {} is used", key, v, min, max, fallback);
        return fallback;
    }
    return v;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    return it->second == "true" || it->second == "1";
}

void Settings::Clear() {
    Values().clear();
    Said().clear();
}

}  // namespace engine
