#include "platform/engine/io/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/io/DiskWriter.h"
#include "platform/engine/io/Paths.h"

namespace engine {
namespace {

enum Kind { kInt = 0, kFloat = 1, kString = 2 };
// Integers outside 32 bits (written by another build or tool) are kept as they are, never cut.
using Value = std::variant<int, float, std::string, int64_t>;
using Values = std::map<std::string, Value, std::less<>>;
using Clock = std::chrono::steady_clock;

constexpr int kOpenWaitMs = 1000;   // how long the start waits for a busy store
constexpr int kRetryEveryMs = 250;  // later tries, without waiting, while it stays busy

// The store's connection: read by the main thread while loading, written by the writer's commits,
// one at a time under the lock.
struct Connection {
    std::mutex lock;
    sqlite3* db = nullptr;
    std::string path;
    // The last holder closes it (at exit: the store still open).
    ~Connection() {
        if (db) sqlite3_close(db);
    }
};

// What the writer reports to the main thread: the last finished commit and the failures since the
// main thread last looked.
struct Outcome {
    std::mutex lock;
    uint64_t done = 0;   // the last finished commit
    bool lastOk = true;  // whether it landed
    std::vector<std::string> failures;
};

struct Store {
    std::string folder;  // Data folder the store was loaded from; empty when closed.
    std::shared_ptr<Connection> conn = std::make_shared<Connection>();
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    Values values;
    // The file could not be read yet (busy, locked, read-only): what is in memory is only what
    // was set since, so nothing is written until the file has been read.
    bool pending = false;
    Clock::time_point nextTry;
    std::set<std::string, std::less<>> touched;  // set or deleted while pending
    bool clearedAll = false;
    // Saved inside this frame: the values as of the last Save, committed once at the frame's end.
    std::shared_ptr<const Values> staged;
    uint64_t posted = 0;       // commits handed to the writer
    bool failing = false;      // the last finished commit failed (one line per spell of failures)
    bool flushFailed = false;  // a commit failed since the last Flush
};

Store gStore;
bool gHooked = false;

std::mutex gCommitHookLock;
std::function<void()> gCommitHook;

std::string DbPath(const std::string& folder) {
    return folder + "/prefs.sqlite";
}

void CloseDb(Connection& c) {
    if (c.db) sqlite3_close(c.db);
    c.db = nullptr;
}

// Busy, locked, read-only, no access: the file is fine, only not available now.
bool NotNow(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

// Runs sql; on failure the reason goes to why (when given) or to the log.
int Exec(sqlite3* db, const char* sql, std::string* why = nullptr, bool logFailure = true) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string text = fmt::format("{} failed: {}", sql, err ? err : "unknown error");
        if (why)
            *why = std::move(text);
        else if (logFailure)
            DT_LOG_ERROR("PlayerPrefs: {}", text);
    }
    sqlite3_free(err);
    return rc;
}

int OpenDb(Connection& c, int waitMs) {
    int rc = sqlite3_open_v2(c.path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        DT_LOG_ERROR("PlayerPrefs: cannot open {}: {}", c.path, c.db ? sqlite3_errmsg(c.db) : "no memory");
        CloseDb(c);
        return rc;
    }
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, waitMs);
    // WAL with FULL sync: each commit reaches the disk before the writer reports it, one sync per commit.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
                            "NOT NULL, value)"})
        if ((rc = Exec(c.db, sql, nullptr, false)) != SQLITE_OK) {
            // Left open: closing would delete a -wal that must move aside with a damaged store.
            DT_LOG_WARNING("PlayerPrefs: {} failed: {}", sql, sqlite3_errmsg(c.db));
            return rc;
        }
    return SQLITE_OK;
}

int ReadAll(sqlite3* db, Values& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        DT_LOG_WARNING("PlayerPrefs: cannot read: {}", sqlite3_errmsg(db));
        return rc;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_int(st, 1)) {
            case kInt: {
                int64_t v = sqlite3_column_int64(st, 2);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    out[key] = static_cast<int>(v);
                else
                    out[key] = v;
                break;
            }
            case kFloat:
                out[key] = static_cast<float>(sqlite3_column_double(st, 2));
                break;
            case kString: {
                const unsigned char* t = sqlite3_column_text(st, 2);
                out[key] = t ? std::string(reinterpret_cast<const char*>(t),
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
        DT_LOG_WARNING("PlayerPrefs: cannot read: {}", sqlite3_errmsg(db));
        out.clear();
        return rc;
    }
    return SQLITE_OK;
}

bool HasWal(const std::string& path) {
    std::error_code ec;
    return std::filesystem::file_size(path + "-wal", ec) > 0 && !ec;
}

// Moves a damaged store aside with its -wal and -shm, so they stay together for inspection.
void MoveAside(const std::string& path) {
    std::error_code ec;
    std::filesystem::rename(path, path + ".damaged", ec);
    for (const char* side : {"-wal", "-shm"})
        if (std::filesystem::exists(path + side, ec))
            std::filesystem::rename(path + side, path + ".damaged" + side, ec);
    DT_LOG_ERROR("PlayerPrefs: {} is unreadable; moved aside, starting with empty preferences", path);
}

// One try to read the store of gStore.folder. True when it was read (or is new); false when it
// is not available now. A damaged store is moved aside and counts as read (empty). A store that
// is not there yet is made by the first commit, on the writer.
bool TryLoad(int waitMs) {
    Connection& c = *gStore.conn;
    std::lock_guard lock(c.lock);
    c.path = DbPath(gStore.folder);
    const std::string& path = c.path;
    std::error_code ec;
    const bool hadWal = HasWal(path);
    if (!c.db && !hadWal && !std::filesystem::exists(path, ec) && !ec) return true;
    Values disk;
    int rc = c.db ? SQLITE_OK : OpenDb(c, waitMs);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(c.db, waitMs);
        rc = ReadAll(c.db, disk);
        sqlite3_busy_timeout(c.db, kOpenWaitMs);
    }
    if (rc != SQLITE_OK) {
        if (NotNow(rc)) {
            CloseDb(c);
            return false;
        }
        MoveAside(path);
        CloseDb(c);
        if (OpenDb(c, kOpenWaitMs) != SQLITE_OK) CloseDb(c);
        return true;
    }
    if (disk.empty() && hadWal)
        DT_LOG_WARNING("PlayerPrefs: {} opened empty although it had a write-ahead log", path);
    // What was set or deleted meanwhile wins over the file.
    if (!gStore.clearedAll)
        for (auto& [k, v] : disk)
            if (!gStore.touched.count(k)) gStore.values.emplace(k, std::move(v));
    return true;
}

void TryPending(int waitMs) {
    if (!TryLoad(waitMs)) {
        gStore.nextTry = Clock::now() + std::chrono::milliseconds(kRetryEveryMs);
        return;
    }
    if (gStore.pending) DT_LOG_INFO("PlayerPrefs: {} is available again", DbPath(gStore.folder));
    gStore.pending = false;
    gStore.touched.clear();
    gStore.clearedAll = false;
}

// Moves the log into the main file, so the main file alone holds every saved value.
void Checkpoint(sqlite3* db) {
    if (!db) return;
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK && !NotNow(rc))
        DT_LOG_WARNING("PlayerPrefs: checkpoint failed: {}", sqlite3_errmsg(db));
}

struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

// On the writer: the whole table replaced by values in one transaction, then checkpointed into
// the main file. Empty when it landed, else why not.
std::string Commit(Connection& c, const Values& values) {
    std::function<void()> hook;
    {
        std::lock_guard hookLock(gCommitHookLock);
        hook = gCommitHook;
    }
    if (hook) try {
            hook();
        } catch (const std::exception& e) {
            return e.what();
        }
    std::lock_guard lock(c.lock);
    if (!c.db && OpenDb(c, kOpenWaitMs) != SQLITE_OK) {
        CloseDb(c);
        return "cannot open " + c.path;
    }
    sqlite3* db = c.db;
    std::string why;
    if (Exec(db, "BEGIN IMMEDIATE", &why) != SQLITE_OK) return why;
    bool ok = Exec(db, "DELETE FROM prefs", &why) == SQLITE_OK;
    Statement ins;
    if (ok && sqlite3_prepare_v2(db, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &ins.st,
                                 nullptr) != SQLITE_OK) {
        why = fmt::format("cannot prepare the save: {}", sqlite3_errmsg(db));
        ok = false;
    }
    for (auto it = values.begin(); ok && it != values.end(); ++it) {
        sqlite3_reset(ins.st);
        sqlite3_bind_text(ins.st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
        const Value& v = it->second;
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(ins.st, 2, kInt);
            sqlite3_bind_int64(ins.st, 3, *i);
        } else if (const int64_t* w = std::get_if<int64_t>(&v)) {
            sqlite3_bind_int(ins.st, 2, kInt);
            sqlite3_bind_int64(ins.st, 3, *w);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_int(ins.st, 2, kFloat);
            sqlite3_bind_double(ins.st, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_int(ins.st, 2, kString);
            sqlite3_bind_text(ins.st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(ins.st) != SQLITE_DONE) {
            why = fmt::format("cannot save key \"{}\": {}", it->first, sqlite3_errmsg(db));
            ok = false;
        }
    }
    if (ok) ok = Exec(db, "COMMIT", &why) == SQLITE_OK;
    if (!ok) Exec(db, "ROLLBACK", nullptr, false);
    if (ok) Checkpoint(db);
    return ok ? std::string() : why;
}

// Takes the writer's reports: logs the first failure of a spell, notes a landed commit. True when
// the last finished commit landed.
bool ReportCommits() {
    Outcome& o = *gStore.outcome;
    std::vector<std::string> failures;
    bool lastOk;
    {
        std::lock_guard lock(o.lock);
        failures.swap(o.failures);
        lastOk = o.lastOk;
    }
    if (!failures.empty()) {
        if (!gStore.failing) DT_LOG_ERROR("PlayerPrefs: not saved: {}", failures.front());
        gStore.failing = true;
        gStore.flushFailed = true;
    }
    if (lastOk) gStore.failing = false;
    return lastOk;
}

// Hands values to the writer as the next commit.
void Post(std::shared_ptr<const Values> values) {
    const uint64_t n = ++gStore.posted;
    DiskWriter::Post([conn = gStore.conn, outcome = gStore.outcome, values = std::move(values), n] {
        std::string why = Commit(*conn, *values);
        std::lock_guard lock(outcome->lock);
        outcome->done = n;
        outcome->lastOk = why.empty();
        if (!why.empty()) outcome->failures.push_back(std::move(why));
    });
}

void HandOff() {
    if (gStore.staged) Post(std::move(gStore.staged));
    gStore.staged.reset();
}

// Everything saved so far is on disk (or failed) at return.
void Drain() {
    HandOff();
    if (gStore.posted) DiskWriter::WaitIdle();
    ReportCommits();
}

// At exit, a commit saved in a frame that never ended goes to the writer, which runs it before it
// stops (made after the writer, so it goes first).
struct HandOffAtExit {
    ~HandOffAtExit() { HandOff(); }
};

void HookFrameAndApplication() {
    if (gHooked) return;
    gHooked = true;
    DiskWriter::Start();
    static HandOffAtExit handOffAtExit;
    World::AddPhaseHook(
        Phase::EndOfFrame, "PlayerPrefs.HandOff",
        [] {
            HandOff();
            ReportCommits();
        },
        1 << 20);
    World::AddApplicationHook("PlayerPrefs.Flush", [](World::AppEvent) { PlayerPrefs::Flush(); });
}

// Loads the store of the current data folder, replacing one loaded from another folder.
void Ensure() {
    const std::string& folder = Paths::PersistentDataDir();
    if (gStore.folder != folder) {
        if (!gStore.folder.empty()) {
            Drain();  // what the old folder's store saved lands there
            std::lock_guard lock(gStore.conn->lock);
            CloseDb(*gStore.conn);
        }
        gStore = Store();
        gStore.folder = folder;
        // Before any save: a pause or quit that comes first still finds the flush.
        HookFrameAndApplication();
        if (!TryLoad(kOpenWaitMs)) {
            gStore.pending = true;
            gStore.nextTry = Clock::now() + std::chrono::milliseconds(kRetryEveryMs);
            DT_LOG_WARNING("PlayerPrefs: {} is busy or locked; running on, it is read again later and kept",
                           DbPath(folder));
        }
        return;
    }
    if (gStore.pending && Clock::now() >= gStore.nextTry) TryPending(0);
}

void Touch(std::string_view key) {
    if (gStore.pending) gStore.touched.emplace(key);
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
    Touch(key);
    auto it = gStore.values.find(key);
    if (it == gStore.values.end())
        gStore.values.emplace(std::string(key), std::move(v));
    else
        it->second = std::move(v);
}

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
    if (!v)
        if (const int64_t* wide = Find<int64_t>(key)) {
            DT_LOG_WARNING("PlayerPrefs: \"{}\" holds {}, outside the integer range; the default is used",
                           key, *wide);
            return defaultValue;
        }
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
    Touch(key);
    auto it = gStore.values.find(key);
    if (it != gStore.values.end()) gStore.values.erase(it);
}

void PlayerPrefs::DeleteAll() {
    Ensure();
    if (gStore.pending) gStore.clearedAll = true;
    gStore.values.clear();
}

bool PlayerPrefs::Save() {
    Ensure();
    const bool inFrame = World::InFrame();
    // Never write over a store that was not read: it holds values this run has not seen. Inside a
    // frame only the periodic retry runs (Ensure), so a busy store never holds the frame up.
    if (gStore.pending && !inFrame) TryPending(kOpenWaitMs / 4);
    if (gStore.pending) {
        DT_LOG_WARNING("PlayerPrefs: {} is still busy; not saved now, the file is kept",
                       DbPath(gStore.folder));
        return false;
    }
    if (inFrame) {
        // Write-through: the first save of a frame waits until earlier frames' commits are on disk.
        DiskWriter::AwaitEarlierFrames();
        // False while the last finished commit failed: what is on disk is older.
        const bool landed = ReportCommits();
        gStore.staged = std::make_shared<const Values>(gStore.values);
        return landed;
    }
    // Outside a frame: after everything staged, durable at return.
    gStore.staged = std::make_shared<const Values>(gStore.values);
    HandOff();
    DiskWriter::WaitIdle();
    return ReportCommits();
}

bool PlayerPrefs::Flush() {
    if (gStore.folder.empty()) return true;
    Drain();
    return !std::exchange(gStore.flushFailed, false);
}

void PlayerPrefs::SetCommitHookForTest(std::function<void()> hook) {
    std::lock_guard lock(gCommitHookLock);
    gCommitHook = std::move(hook);
}

void PlayerPrefs::Close() {
    if (!gStore.folder.empty()) {
        Drain();
        std::lock_guard lock(gStore.conn->lock);
        Checkpoint(gStore.conn->db);
        CloseDb(*gStore.conn);
    }
    gStore = Store();
}

}  // namespace engine
