#include "core/SavedData.h"

#include <filesystem>
#include <set>

#include "platform/engine/EnumName.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/PlayerPrefs.h"

namespace dt {
namespace {

using engine::PlayerPrefs;

std::optional<std::string> FilePath(SavedData::LOCAL_DISK_DATA dataId, std::string_view objName) {
    // Checked here as well, so a bad name gives only the facade's own log line.
    if (objName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
    return engine::Files::DataFilePath(SavedData::Name(dataId) + std::string(objName) + ".bin");
}

// Files that are there but did not read, by path: kept aside before they are written again.
std::set<std::string>& UnreadablePaths() {
    static std::set<std::string> paths;
    return paths;
}

constexpr int kMaxKeptAside = 1000;

}  // namespace

std::string SavedData::Name(INT_PREF id) {
    return engine::EnumName(id);
}
std::string SavedData::Name(FLOAT_PREF id) {
    return engine::EnumName(id);
}
std::string SavedData::Name(STR_PREF id) {
    return engine::EnumName(id);
}
std::string SavedData::Name(LOCAL_DISK_DATA id) {
    return engine::EnumName(id);
}

void SavedData::StoreData(INT_PREF prefId, int value_) {
    PlayerPrefs::SetInt(Name(prefId), value_);
    PlayerPrefs::Save();
}
void SavedData::StoreData(FLOAT_PREF prefId, float value_) {
    PlayerPrefs::SetFloat(Name(prefId), value_);
}
void SavedData::StoreData(STR_PREF prefId, std::string_view value_) {
    PlayerPrefs::SetString(Name(prefId), value_);
}
int SavedData::GetData(INT_PREF prefId) {
    return PlayerPrefs::GetInt(Name(prefId));
}
float SavedData::GetData(FLOAT_PREF prefId) {
    return PlayerPrefs::GetFloat(Name(prefId));
}
std::string SavedData::GetData(STR_PREF prefId) {
    return PlayerPrefs::GetString(Name(prefId));
}
int SavedData::GetDataWithDefaultValues(INT_PREF prefId, int defaultValue) {
    return PlayerPrefs::GetInt(Name(prefId), defaultValue);
}
float SavedData::GetDataWithDefaultValues(FLOAT_PREF prefId, float defaultValue) {
    return PlayerPrefs::GetFloat(Name(prefId), defaultValue);
}
std::string SavedData::GetDataWithDefaultValues(STR_PREF prefId, std::string_view defaultValue) {
    return PlayerPrefs::GetString(Name(prefId), defaultValue);
}

bool SavedData::Exists(LOCAL_DISK_DATA dataId, std::string_view objName) {
    std::optional<std::string> path = FilePath(dataId, objName);
    return path && engine::Files::Exists(*path);
}

engine::nrbf::ReadLimits SavedData::FileLimits() {
    engine::nrbf::ReadLimits limits;
    limits.maxDepth = 32;
    limits.maxMembers = 512;
    limits.maxRecords = 1u << 16;
    limits.maxItems = 1u << 18;
    limits.maxStringBytes = kMaxFileBytes;
    return limits;
}

void SavedData::Fail(LOCAL_DISK_DATA dataId, bool named, std::string_view op, std::string_view why) {
    std::string line = "LOCAL_DISK_DATA:" + Name(dataId) + std::string(op) + " Error:" + std::string(why);
    // The named forms (one file per timer) report as ordinary lines: a missing timer file is usual.
    if (named)
        engine::Log::Info(line);
    else
        engine::Log::Error(line);
}

void SavedData::Unreadable(LOCAL_DISK_DATA dataId, std::string_view objName, bool named,
                           std::string_view why) {
    Fail(dataId, named, "read", why);
    if (std::optional<std::string> path = FilePath(dataId, objName); path && engine::Files::Exists(*path))
        UnreadablePaths().insert(*path);
}

void SavedData::Readable(LOCAL_DISK_DATA dataId, std::string_view objName) {
    if (UnreadablePaths().empty()) return;
    if (std::optional<std::string> path = FilePath(dataId, objName)) UnreadablePaths().erase(*path);
}

// Renames a file that did not read to the first free "<file>.unreadable[-n]"; false when it is
// still in the way (the write must not replace it).
bool SavedData::KeepAsideIfUnreadable(LOCAL_DISK_DATA dataId, const std::string& path, bool named,
                                      bool logFailure) {
    namespace fs = std::filesystem;
    auto it = UnreadablePaths().find(path);
    if (it == UnreadablePaths().end()) return true;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        UnreadablePaths().erase(it);
        return true;
    }
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        std::string aside = path + ".unreadable" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (fs::exists(aside, ec)) continue;
        fs::rename(path, aside, ec);
        if (ec) break;
        UnreadablePaths().erase(it);
        const std::string line = "LOCAL_DISK_DATA:" + Name(dataId) + " unreadable file kept as " +
                                 fs::path(aside).filename().string();
        if (named)
            engine::Log::Info(line);
        else
            engine::Log::Warning(line);
        return true;
    }
    if (logFailure)
        Fail(dataId, named, "write",
             "the unreadable " + path + " could not be kept aside" +
                 (ec ? ": " + ec.message() : std::string()));
    return false;
}

bool SavedData::Write(LOCAL_DISK_DATA dataId, std::string_view objName, bool named,
                      const engine::nrbf::WriteResult& encoded, bool logFailure) {
    auto fail = [&](std::string_view why) {
        if (logFailure) Fail(dataId, named, "write", why);
        return false;
    };
    if (!encoded.ok()) return fail(encoded.error);
    std::optional<std::string> path = FilePath(dataId, objName);
    if (!path) return fail("invalid file name");
    // Never over a file that could not be read: it may hold progress a later build can recover.
    if (!KeepAsideIfUnreadable(dataId, *path, named, logFailure)) return false;
    // Temporary file, sync, rename: a kill or a full disk at any moment leaves the previous file.
    bool written = false;
    try {
        written = engine::Files::WriteAllBytes(*path, encoded.bytes);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!written) return fail("could not write " + *path);
    return true;
}

std::optional<std::vector<uint8_t>> SavedData::ReadBytes(LOCAL_DISK_DATA dataId, std::string_view objName,
                                                         bool named) {
    std::optional<std::string> path = FilePath(dataId, objName);
    if (!path) {
        Fail(dataId, named, "read", "invalid file name");
        return std::nullopt;
    }
    if (!engine::Files::Exists(*path)) {
        Fail(dataId, named, "read", "Could not find file " + *path);
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAllBytes(*path, kMaxFileBytes);
    if (!bytes) Unreadable(dataId, objName, named, "could not read " + *path + " (unreadable or too large)");
    return bytes;
}

}  // namespace dt
