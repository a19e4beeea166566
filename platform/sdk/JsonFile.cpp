/*
 * Checks a file's size before parsing it and lets failures come back as an empty optional or
 * false, never as a JSON exception. The who argument only labels the log lines.
 */
#include "platform/sdk/JsonFile.h"

#include "platform/engine/io/Files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"

namespace engine::sdk {

namespace fs = std::filesystem;

namespace {

// A failed rename is only logged, so the caller still starts empty and the bad file stays in
// place.
void MoveAside(const std::string& path, const char* who) {
    std::error_code ec;
    fs::rename(path, path + ".corrupt", ec);
    if (ec) DT_LOG_ERROR("{}: cannot move {} aside: {}", who, path, ec.message());
}

}  // namespace

std::optional<nlohmann::json> JsonFile::ReadObject(const std::string& path, const char* who) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    auto size = fs::file_size(path, ec);
    // The size is tested before reading, so an oversized file is never loaded into memory.
    if (ec || size > kMaxBytes) {
        DT_LOG_ERROR("{}: {} is unreadable or larger than {} bytes, starting empty", who, path, kMaxBytes);
        MoveAside(path, who);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, bad or empty text gives a discarded value instead of throwing.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        DT_LOG_ERROR("{}: {} is not a JSON object, starting empty", who, path);
        MoveAside(path, who);
        return std::nullopt;
    }
    return j;
}

bool JsonFile::WriteAtomic(const std::string& path, const nlohmann::json& value, const char* who) {
    // The replace handler substitutes invalid UTF-8, where the default would throw.
    std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!Files::WriteAllText(path, text)) {
        DT_LOG_ERROR("{}: cannot write {}", who, path);
        return false;
    }
    return true;
}

}  // namespace engine::sdk
