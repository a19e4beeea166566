#include "platform/engine/io/PlayerPrefs.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <variant>

#include "platform/engine/Log.h"
#include "platform/engine/io/Paths.h"

namespace engine {
namespace {

enum Kind { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int, float, std::string>;

struct Store {
    std::string folder;  // Data folder the store was loaded from; empty when closed.
    sqlite3* db = nullptr;
    std::map<std::string, Value, std::less<>> values;
};

Store gStore;

std::string DbPath(const std::string& folder) {
    return folder + "/prefs.sqlite";
}

void CloseDb() {
    if (gStore.db) sqlite3_close(gStore.db);
    gStore.db = nullptr;
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        DT_LOG_ERROR("PlayerPrefs: {} failed: {}", sql, err ? err : "unknown error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool OpenDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &gStore.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        DT_LOG_ERROR("PlayerPrefs: cannot open {}: {}", path,
                     gStore.db ? sqlite3_errmsg(gStore.db) : "no memory");
        CloseDb();
        return false;
    }
    sqlite3_busy_timeout(gStore.db, 2000);
    // WAL with FULL sync: each commit reaches the disk before Save returns, with one sync per commit.
    if (!Exec(gStore.db, "PRAGMA journal_mode=WAL") || !Exec(gStore.db, "PRAGMA synchronous=FULL") ||
        !Exec(gStore.db,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
              "value)")) {
        CloseDb();
        return false;
    }
    return true;
}

bool ReadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(gStore.db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        DT_LOG_ERROR("PlayerPrefs: cannot read: {}", sqlite3_errmsg(gStore.db));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_int(st, 1)) {
            case kInt:
                gStore.values[key] = static_cast<int>(sqlite3_column_int64(st, 2));
                break;
            case kFloat:
                gStore.values[key] = static_cast<float>(sqlite3_column_double(st, 2));
                break;
            case kString: {
                const unsigned char* t = sqlite3_column_text(st, 2);
                gStore.values[key] = t ? std::string(reinterpret_cast<const char*>(t),
                                                     static_cast<size_t>(sqlite3_column_bytes(st, 2)))
                                       : std::string();
                break;
            }
            default:
                DT_LOG_WARNING("PlayerPrefs: skipped key \"{}\" of unknown kind", key);
                break;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        DT_LOG_ERROR("PlayerPrefs: cannot read: {}", sqlite3_errmsg(gStore.db));
        gStore.values.clear();
        return false;
    }
    return true;
}

// Loads the store of the current data folder, replacing one loaded from another folder.
void Ensure() {
    const std::string& folder = Paths::PersistentDataDir();
    if (gStore.folder == folder) return;
    CloseDb();
    gStore.values.clear();
    gStore.folder = folder;
    const std::string path = DbPath(folder);
    if (OpenDb(path) && ReadAll()) return;
    // A damaged store must not stop the game: keep it aside for inspection and start empty.
    CloseDb();
    gStore.values.clear();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::filesystem::rename(path, path + ".damaged", ec);
        for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(path + side, ec);
        DT_LOG_ERROR("PlayerPrefs: {} is unreadable; moved aside, starting with empty preferences", path);
        OpenDb(path);
    }
}

template <class T>
const T* Find(std::string_view key) {
    Ensure();
    auto it = gStore.values.find(key);
    if (it == gStore.values.end()) return nullptr;
    return std::get_if<T>(&it->second);
}

void Put(std::string_view key, Value v) {
    Ensure();
    auto it = gStore.values.find(key);
    if (it == gStore.values.end())
        gStore.values.emplace(std::string(key), std::move(v));
    else
        it->second = std::move(v);
}

struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Ensure();
    return gStore.values.find(key) != gStore.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Ensure();
    auto it = gStore.values.find(key);
    if (it != gStore.values.end()) gStore.values.erase(it);
}

void PlayerPrefs::DeleteAll() {
    Ensure();
    gStore.values.clear();
}

bool PlayerPrefs::Save() {
    Ensure();
    if (!gStore.db && !OpenDb(DbPath(gStore.folder))) return false;
    sqlite3* db = gStore.db;
    if (!Exec(db, "BEGIN IMMEDIATE")) return false;
    bool ok = Exec(db, "DELETE FROM prefs");
    Statement ins;
    if (ok && sqlite3_prepare_v2(db, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &ins.st,
                                 nullptr) != SQLITE_OK) {
        DT_LOG_ERROR("PlayerPrefs: cannot prepare the save: {}", sqlite3_errmsg(db));
        ok = false;
    }
    for (auto it = gStore.values.begin(); ok && it != gStore.values.end(); ++it) {
        sqlite3_reset(ins.st);
        sqlite3_bind_text(ins.st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        const Value& v = it->second;
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(ins.st, 2, kInt);
            sqlite3_bind_int64(ins.st, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_int(ins.st, 2, kFloat);
            sqlite3_bind_double(ins.st, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_int(ins.st, 2, kString);
            sqlite3_bind_text(ins.st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(ins.st) != SQLITE_DONE) {
            DT_LOG_ERROR("PlayerPrefs: cannot save key \"{}\": {}", it->first, sqlite3_errmsg(db));
            ok = false;
        }
    }
    if (ok) ok = Exec(db, "COMMIT");
    if (!ok) Exec(db, "ROLLBACK");
    return ok;
}

void PlayerPrefs::Close() {
    CloseDb();
    gStore.values.clear();
    gStore.folder.clear();
}

}  // namespace engine
