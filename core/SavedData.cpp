#include "core/SavedData.h"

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

bool SavedData::Write(LOCAL_DISK_DATA dataId, std::string_view objName, bool named,
                      const engine::nrbf::WriteResult& encoded) {
    if (!encoded.ok()) {
        Fail(dataId, named, "write", encoded.error);
        return false;
    }
    std::optional<std::string> path = FilePath(dataId, objName);
    if (!path) {
        Fail(dataId, named, "write", "invalid file name");
        return false;
    }
    // Temporary file, sync, rename: a kill or a full disk at any moment leaves the previous file.
    bool written = false;
    try {
        written = engine::Files::WriteAllBytes(*path, encoded.bytes);
    } catch (const std::exception& e) {
        Fail(dataId, named, "write", e.what());
        return false;
    }
    if (!written) {
        Fail(dataId, named, "write", "could not write " + *path);
        return false;
    }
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
    if (!bytes) Fail(dataId, named, "read", "could not read " + *path + " (unreadable or too large)");
    return bytes;
}

}  // namespace dt
