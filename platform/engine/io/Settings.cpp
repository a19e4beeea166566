#include "platform/engine/io/Settings.h"

#include <charconv>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"

namespace engine {
namespace {

std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}

}  // namespace

bool Settings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DT_LOG_DEBUG("Settings: no file {}", path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        DT_LOG_ERROR("Settings: {} is not a JSON object, ignored", path);
        return false;
    }
    for (auto& [k, v] : j.items()) {
        if (v.is_string())
            Values()[k] = v.get<std::string>();
        else if (v.is_boolean())
            Values()[k] = v.get<bool>() ? "true" : "false";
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
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    int v = 0;
    auto& s = it->second;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    try {
        return std::stod(it->second);
    } catch (...) {
        return fallback;
    }
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    return it->second == "true" || it->second == "1";
}

void Settings::Clear() {
    Values().clear();
}

}  // namespace engine
