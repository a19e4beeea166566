/*
 * Describes the device to the game: mostly from settings with fixed defaults, with memory size and
 * processor count able to come from the real machine. The device identifier is instead kept in a
 * file in the persistent data directory, made on first need and cached in memory.
 */
#include "platform/engine/app/SystemInfo.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/Settings.h"

namespace engine {

namespace {
// Lower case hex only, the form the generator below writes.
bool IsDeviceId(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}
}  // namespace

int SystemInfo::systemMemorySize() {
    if (Settings::Has("device.memory_mb")) return Settings::GetInt("device.memory_mb");
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying: 2097152 pages of 4096 bytes make 8589934592 bytes, giving 8192.
    return int(int64_t(pages) * size / (1024 * 1024));
}

int SystemInfo::graphicsMemorySize() {
    return Settings::GetInt("device.graphics_memory_mb", 512);
}

std::string SystemInfo::deviceModel() {
    return Settings::GetString("device.model", "Generic Android Device");
}

std::string SystemInfo::operatingSystem() {
    return Settings::GetString("device.os", "Android OS 10 / API-29");
}

int SystemInfo::processorCount() {
    // hardware_concurrency may return 0 when the count is unknown.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

std::string SystemInfo::deviceUniqueIdentifier() {
    static std::string cachedDir, cachedId;
    const std::string& dir = Paths::PersistentDataDir();
    // The cache holds for one directory; if the data directory changes, the identifier is read or
    // made again there.
    if (dir == cachedDir && !cachedId.empty()) return cachedId;
    const std::string path = dir + "/device_id";
    std::string id;
    if (auto text = Files::ReadAllText(path, 256)) {
        id = *text;
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
        if (!IsDeviceId(id)) {
            DT_LOG_WARNING("SystemInfo: {} is damaged; a new device identifier is made", path);
            id.clear();
        }
    }
    if (id.empty()) {
        // Not the engine's seeded stream: every device must get its own identifier.
        std::random_device rd;
        // Zero padding keeps each 32-bit value at 8 digits (0x1f becomes 0000001f), so the total
        // is the 32 that IsDeviceId demands at the next read.
        id = fmt::format("{:08x}{:08x}{:08x}{:08x}", rd(), rd(), rd(), rd());
        if (!Files::WriteAllText(path, id))
            DT_LOG_WARNING("SystemInfo: could not store the device identifier in {}", path);
    }
    // Cached even when the write failed, so the identifier holds steady for this run.
    cachedDir = dir;
    cachedId = id;
    return id;
}

}  // namespace engine
