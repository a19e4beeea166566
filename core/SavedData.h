// SavedData: the game's single persistence facade. Small values live in the engine's preference
// store, keyed by the member names of INT_PREF, FLOAT_PREF and STR_PREF; whole records live in
// MS-NRBF save files in the persistent data folder, one per LOCAL_DISK_DATA member
// ("<member>[<objName>].bin"). Integer writes save the whole store (PlayerPrefs::Save: inside a
// frame committed at its end, like the files); float and string writes do not. File operations never raise: a
// failed read gives nothing, a failed write false, each with one log line "LOCAL_DISK_DATA:<member>read
// Error:<why>" (or "write Error:").
//
// Save files are records of later layers, declared for nrbf::Archive:
//   SavedData::StoreData(SavedData::LOCAL_DISK_DATA::LOCAL_SAVEDB, saveDataInfo);
//   std::optional<SaveDataInfo> s =
//   SavedData::GetData<SaveDataInfo>(SavedData::LOCAL_DISK_DATA::LOCAL_SAVEDB);
// A read accepts only the classes the expected type can contain and bounded sizes. The root may be
// a record, an array, a nrbf::List or Dictionary, or an int32_t (written as a boxed System.Int32).
// Writes go through the engine's atomic whole-file write, so a failure leaves the previous file.
// Inside a frame a write is encoded at once and staged: the changes of one file in a frame go to
// disk once, at the end of the frame, on one writer thread in the order the files were first
// changed; reads see staged bytes. The first write of a later frame waits for every earlier
// frame's writes, so a change is on disk before the next change is acknowledged. StoreData returns
// false at once for an encode or name failure; a disk failure is logged when the writer reports it,
// makes the next Flush() return false, and every StoreData of that file return false until a later
// write of it is on disk (the new change is still staged). Outside a frame
// (start-up code, tools, tests) a write is whole on disk, or has failed, at return. Pending writes
// are flushed on application pause and quit.
// A file that exists but cannot be read is never overwritten: before the first write after such a
// read it is renamed aside ("<file>.unreadable", then "-2", "-3"...) with one log line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EnumName.h"
#include "platform/nrbf/Archive.h"

namespace dt {

class SavedData {
public:
    // The keys and file stems, each named as written (engine::EnumName).
    ENGINE_NESTED_ENUM_CLASS(INT_PREF, int32_t, PREF_ENERGY_TIMESTAMP, PREF_ENERGY, PREF_FIRSTTIME_USER,
                             PREF_DAILYBONUS_DAY, PREF_BONUSPOWER_GIFT, PREF_ISMUSIC, PREF_ISAUDIO,
                             PREF_POWER_PRECISION, PREF_POWER_SLOWTIME, PREF_POWER_RELOAD, PREF_POWER_TARGET,
                             PREF_USED_COINS, PREF_USED_DIAMONDS, PREF_USED_PRECISION, PREF_USED_SLOWTIME,
                             PREF_USED_RELOAD, PREF_USED_TARGET, PREF_HEADSHOT_COP, PREF_HEADSHOT_ROUGUE,
                             PREF_HEADSHOT_AGENT, PREF_GUYS_BASHED, PREF_KILLED_HOSTAGES, PREF_SAVED_HOSTAGES,
                             PREF_KILLEDBY_COP, PREF_KILLEDBY_ROUGUE, PREF_KILLEDBY_AGENT,
                             PREF_KILLED_ENEMYTOTAL, PREF_LOGGED_IN, PREF_NORMAL_SUCCESS, PREF_BOSS_SUCCESS,
                             PREF_THROW_OBJECT, PREF_NOTIFY_USER, PREF_DAILY_USER, PREF_BIRTHDAY,
                             PREF_MISSIONWIN_COUNT, PREF_DAILY_CONSECUTIVE, PREF_LAUNCH_TIMESTAMP,
                             PREF_LAUNCH_DATE, PREF_GOOGLE_PLAYSERVICES_LOGIN_CANCEL, PREF_FIRST_CHAR_PROMO,
                             PREF_SECOND_CHAR_PROMO, PREF_WINCOUNT_DAIMONDBONUS, PREF_LANG_ID)
    ENGINE_NESTED_ENUM_CLASS(FLOAT_PREF, int32_t)  // no key is defined
    ENGINE_NESTED_ENUM_CLASS(STR_PREF, int32_t, PREF_DAILY_MISSION, PREF_ISRATE, PREF_CURRENT_ADNETWORK)
    ENGINE_NESTED_ENUM_CLASS(LOCAL_DISK_DATA, int32_t, LOCAL_TIMESTAMPS, LOCAL_SAVEDB,
                             LOCAL_UNIQUE_QUESTION_LIST, LOCAL_NOTIFICATION_LIST,
                             LOCAL_LEADERBOARD_MINIGAME_SCORE)

    // The stored key or file stem: the member's name; a value outside the enum reads as its number.
    static std::string Name(INT_PREF id);
    static std::string Name(FLOAT_PREF id);
    static std::string Name(STR_PREF id);
    static std::string Name(LOCAL_DISK_DATA id);

    static void StoreData(INT_PREF prefId, int value_);  // flushes the whole store
    static void StoreData(FLOAT_PREF prefId, float value_);
    static void StoreData(STR_PREF prefId, std::string_view value_);
    static int GetData(INT_PREF prefId);
    static float GetData(FLOAT_PREF prefId);
    static std::string GetData(STR_PREF prefId);
    static int GetDataWithDefaultValues(INT_PREF prefId, int defaultValue);
    static float GetDataWithDefaultValues(FLOAT_PREF prefId, float defaultValue);
    static std::string GetDataWithDefaultValues(STR_PREF prefId, std::string_view defaultValue);

    template <class T>
    static bool StoreData(LOCAL_DISK_DATA dataId, const T& o) {
        return Write(dataId, {}, false, Encode(o));
    }
    template <class T>
    static bool StoreData(LOCAL_DISK_DATA dataId, std::string_view objName, const T& o) {
        return Write(dataId, objName, true, Encode(o));
    }
    // The named write without its failure line, for a caller that retries every frame and has
    // logged the first failure of the spell already.
    template <class T>
    static bool StoreDataSilently(LOCAL_DISK_DATA dataId, std::string_view objName, const T& o) {
        return Write(dataId, objName, true, Encode(o), false);
    }
    template <class T>
    static std::optional<T> GetData(LOCAL_DISK_DATA dataId) {
        return Read<T>(dataId, {}, false);
    }
    template <class T>
    static std::optional<T> GetData(LOCAL_DISK_DATA dataId, std::string_view objName) {
        return Read<T>(dataId, objName, true);
    }

    // Hands every staged write (save files and the preference store's commit) to the writer and
    // waits until each is on disk or failed; false when a write failed since the last Flush (each
    // failure logged once).
    static bool Flush();
    // Logs the disk failures the writer reported since the last call (the end-of-frame hook calls it).
    static void ReportWriterFailures();

    // Whether the file (the named form with objName) is there or staged; no log line.
    static bool Exists(LOCAL_DISK_DATA dataId, std::string_view objName = {});

    // Bounds of a save-file read: save records are small, so anything larger is foreign.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static engine::nrbf::ReadLimits FileLimits();

private:
    template <class T>
    static engine::nrbf::WriteResult Encode(const T& o) {
        try {
            if constexpr (std::is_same_v<T, int32_t>)
                return engine::nrbf::Archive::SaveBoxedInt32(o);
            else
                return engine::nrbf::Archive::Save(o);
        } catch (const std::exception& e) {
            return {{}, e.what()};
        }
    }
    template <class T>
    static std::optional<T> Read(LOCAL_DISK_DATA dataId, std::string_view objName, bool named) {
        std::optional<std::vector<uint8_t>> bytes = ReadBytes(dataId, objName, named);
        if (!bytes) return std::nullopt;
        T value{};
        std::string error;
        try {
            if constexpr (std::is_same_v<T, int32_t>)
                error = engine::nrbf::Archive::LoadBoxedInt32(*bytes, value);
            else
                error = engine::nrbf::Archive::Load(*bytes, value, FileLimits());
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) {
            Unreadable(dataId, objName, named, error);
            return std::nullopt;
        }
        Readable(dataId, objName);
        return value;
    }
    static bool Write(LOCAL_DISK_DATA dataId, std::string_view objName, bool named,
                      engine::nrbf::WriteResult encoded, bool logFailure = true);
    static void Drain();
    static std::optional<std::vector<uint8_t>> ReadBytes(LOCAL_DISK_DATA dataId, std::string_view objName,
                                                         bool named);
    static void Fail(LOCAL_DISK_DATA dataId, bool named, std::string_view op, std::string_view why);
    // A file that is there and does not read: logged, and kept aside before the next write.
    static void Unreadable(LOCAL_DISK_DATA dataId, std::string_view objName, bool named,
                           std::string_view why);
    static void Readable(LOCAL_DISK_DATA dataId, std::string_view objName);
    static bool KeepAsideIfUnreadable(LOCAL_DISK_DATA dataId, const std::string& path, bool named,
                                      bool logFailure);
};

}  // namespace dt
