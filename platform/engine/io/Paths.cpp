/*
 * Keeps two process-wide folder strings, each given its default by the first getter call that
 * finds it empty, so a non-empty path set earlier wins.
 */
#include "platform/engine/io/Paths.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine/Log.h"

namespace engine {
namespace {

std::string gContent;
std::string gData;

std::string DefaultDataDir() {
    // A variable set to empty counts as unset; HOME=/home/u alone gives
    // /home/u/.local/share/dorvan.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dorvan";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/dorvan";
    return "dorvan-data";
}

}  // namespace

const std::string& Paths::ContentDir() {
    if (gContent.empty()) {
#ifdef DT_SOURCE_DIR
        gContent = std::string(DT_SOURCE_DIR) + "/content";
#else
        gContent = "content";
#endif
    }
    return gContent;
}

void Paths::SetContentDir(std::string dir) {
    gContent = std::move(dir);
}

const std::string& Paths::PersistentDataDir() {
    // Goes through the setter so the default folder is created too.
    if (gData.empty()) SetPersistentDataDir(DefaultDataDir());
    return gData;
}

void Paths::SetPersistentDataDir(std::string dir) {
    gData = std::move(dir);
    std::error_code ec;
    // With ec nothing is thrown for a failed creation; gData keeps the path anyway.
    std::filesystem::create_directories(gData, ec);
    if (ec) DT_LOG_ERROR("Paths: cannot create data folder {}: {}", gData, ec.message());
}

}  // namespace engine
