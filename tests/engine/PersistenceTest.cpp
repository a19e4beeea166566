// Preferences and files: durability across a killed process, isolation per data folder, bad input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

// Runs body in a forked child, waits until the child reports it reached its point of no return, then
// kills it with SIGKILL. Returns true when the child got there (and was killed there).
bool RunChildAndKill(const std::function<void(int reportFd)>& body) {
    // The child writes to fds[1] and the parent reads from fds[0]. Each side closes the end it
    // does not use.
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(3);  // reaching here means the body never reported
    }
    ::close(fds[1]);
    char c = 0;
    // Blocks until the child writes its byte or exits. The parent has already closed its own write
    // end, so a child that exits early makes this return 0 instead of hanging.
    ssize_t n = ::read(fds[0], &c, 1);
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Both conditions matter: the byte proves the child reached its point, and the signal proves
    // it did not leave by itself. A child that calls _exit(2) after a failed save sends no byte,
    // so the result is false.
    return n == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Called in the child: tell the parent and wait to be killed.
[[noreturn]] void ReportAndWait(int fd) {
    // The value does not matter, since the parent checks only that one byte arrived.
    char c = 'k';
    (void)!::write(fd, &c, 1);
    // pause returns after a handled signal, so it is called again until SIGKILL ends the process.
    for (;;) ::pause();
}

// PlayerPrefs is reached through static calls, so an open store could carry over from one test to
// the next. Closing it on both sides makes each test open the store in its own data folder.
class PlayerPrefs_ : public dttest::DtTest {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override { PlayerPrefs::Close(); }
};

}  // namespace

TEST_F(PlayerPrefs_, AbsentKeysGiveDefaultsAndReadingCreatesNothing) {
    EXPECT_EQ(PlayerPrefs::GetInt("PREF_ENERGY"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("PREF_ENERGY", 10), 10);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "");
    EXPECT_EQ(PlayerPrefs::GetString("s", "x"), "x");
    EXPECT_FALSE(PlayerPrefs::HasKey("PREF_ENERGY"));
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    // Saving with nothing set succeeds. The key is then looked up again after a reopen, to show
    // that the defaults passed to the reads above were not stored.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("PREF_ENERGY"));
}

TEST_F(PlayerPrefs_, SavedValuesOfEveryTypeReadBackAfterReopen) {
    PlayerPrefs::SetInt("i", -123456);
    PlayerPrefs::SetFloat("f", 0.1f);
    // Holds UTF-8 bytes, both kinds of quote, a semicolon and an SQL comment sign, which would
    // break or change a statement built by pasting the value in.
    PlayerPrefs::SetString("s", "caf\xC3\xA9 \"quoted\" ' ; --");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("i"), -123456);
    // Compared exactly, so the float must come back with the same bits, not just close to 0.1.
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "caf\xC3\xA9 \"quoted\" ' ; --");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_TRUE(std::filesystem::exists(env.DataDir() + "/prefs.sqlite"));
}

TEST_F(PlayerPrefs_, ReadingAsAnotherTypeGivesTheDefaultAndSettingChangesTheType) {
    PlayerPrefs::SetString("k", "12");
    // The text "12" is not parsed as a number: the stored type decides, and a mismatch gives the
    // caller's default.
    EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
    PlayerPrefs::SetInt("k", 12);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 12);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
}

TEST_F(PlayerPrefs_, KeysThatLookLikeSqlAreJustKeys) {
    const std::string key = "x'); DROP TABLE prefs; --";
    PlayerPrefs::SetInt(key, 5);
    PlayerPrefs::SetInt("other", 6);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt(key), 5);
    // A second key that still reads back shows that the table survived the first one.
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 6);
}

TEST_F(PlayerPrefs_, SavedIntSurvivesKillButUnsavedStringDoesNot) {
    PlayerPrefs::SetString("before", "kept");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();  // the child must open its own connection
    // The child saves 4242, then sets 1 and a string without saving, and is killed before any
    // close. The parent opens the store afterwards and must see exactly what the last Save left.
    ASSERT_TRUE(RunChildAndKill([](int fd) {
        PlayerPrefs::SetInt("PREF_COINS", 4242);
        // _exit skips the exit handlers and destructors that the child copied from the parent test
        // process.
        if (!PlayerPrefs::Save()) ::_exit(2);
        PlayerPrefs::SetString("PREF_DAILY_MISSION", "not saved");
        PlayerPrefs::SetInt("PREF_COINS", 1);  // also unsaved
        ReportAndWait(fd);
    }));
    EXPECT_EQ(PlayerPrefs::GetInt("PREF_COINS"), 4242);
    EXPECT_FALSE(PlayerPrefs::HasKey("PREF_DAILY_MISSION"));
    EXPECT_EQ(PlayerPrefs::GetString("before"), "kept");
}

TEST_F(PlayerPrefs_, DeleteKeyAndDeleteAllEmptyTheStoreOnSave) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetString("c", "3");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("a");
    // A deletion shows at once, before any save; the check after the reopen shows that it also
    // reached the file.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    // Removes both the remaining saved keys. As with a single key, the effect is checked before
    // the save and again from the reopened file.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("b", -1), -1);
}

TEST_F(PlayerPrefs_, EachDataFolderHasItsOwnStore) {
    PlayerPrefs::SetInt("x", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string other = env.DataDir() + "/other";
    // The folder is changed without a Close, so the next access has to notice the new path and
    // leave the first store behind. The test does not create the new folder itself.
    Paths::SetPersistentDataDir(other);
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    PlayerPrefs::SetInt("x", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    Paths::SetPersistentDataDir(env.DataDir());
    // Reads 1 and not 2, so the value set under the other folder did not leak into this store.
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
}

TEST_F(PlayerPrefs_, DamagedStoreIsMovedAsideAndPreferencesStartEmpty) {
    const std::string path = env.DataDir() + "/prefs.sqlite";
    // 4096 bytes of 'g' lack the header that every SQLite database file starts with, so the file
    // cannot be opened as one.
    ASSERT_TRUE(Files::WriteAllText(path, std::string(4096, 'g')));
    // This first read is what opens the store: it finds the damage, moves the file aside and still
    // answers with the default.
    EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
    EXPECT_TRUE(logs().ContainsSubstring("unreadable"));
    PlayerPrefs::SetInt("a", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
}

TEST_F(PlayerPrefs_, ADamagedStoreMovesAsideWithItsLogFiles) {
    const std::string path = env.DataDir() + "/prefs.sqlite";
    ASSERT_TRUE(Files::WriteAllText(path, std::string(4096, 'g')));
    // SQLite names a database's write-ahead log after the main file with "-wal" added. A log left
    // behind under the old name would sit next to the new store.
    ASSERT_TRUE(Files::WriteAllText(path + "-wal", std::string(100, 'w')));
    EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-wal"));
    // The new store may have a log of its own, so a file of this name is allowed. A size of
    // exactly 100 bytes would mean it is the planted one.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal") && std::filesystem::file_size(path + "-wal") == 100u)
        << "the old log must not be replayed into the new store";
}

// Another connection holds the store exclusively for two seconds while the game starts: the game
// runs on, nothing is moved aside or written over, and every preference is there once it is free.
TEST_F(PlayerPrefs_, AStoreLockedForTwoSecondsAtStartKeepsEveryPreference) {
    const std::string path = env.DataDir() + "/prefs.sqlite";
    PlayerPrefs::SetInt("consent", 1);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "dorvan");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();

    // Set by the holder thread once it has run its locking statements, so that the main thread
    // does not open the store too early.
    std::atomic<bool> locked{false};
    std::thread holder([&] {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // In write-ahead-log mode BEGIN EXCLUSIVE alone still lets others read, so the locking
        // mode is set as well. The UPDATE writes without changing any value.
        sqlite3_exec(db,
                     "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                     "UPDATE prefs SET value = value WHERE key = 'consent';",
                     nullptr, nullptr, nullptr);
        locked = true;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // In exclusive locking mode the file lock outlasts the COMMIT; closing the connection is
        // what frees it.
        sqlite3_close(db);
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto start = std::chrono::steady_clock::now();
    PlayerPrefs::HasKey("consent");  // the start asks; the store is busy
    // The lock is held for 2 s, so returning in under 1.9 s shows that the call did not wait it
    // out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900)) << "runs on";
    EXPECT_TRUE(logs().ContainsSubstring("is busy or locked; running on"));
    PlayerPrefs::SetInt("later", 7);
    PlayerPrefs::SetInt("consent", 2);
    PlayerPrefs::Save();  // while busy: not now; never an empty store over the file
    holder.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The file says 1 and this run set 2 while it was locked. Once the file can be read its
    // contents are merged under the values set meanwhile: volume and name come from the file,
    // consent and later from this run.
    EXPECT_EQ(PlayerPrefs::GetInt("consent"), 2) << "set this run: wins over the file";
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "dorvan");
    EXPECT_EQ(PlayerPrefs::GetInt("later"), 7);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    // A busy store must not be taken for a damaged one.
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    EXPECT_FALSE(logs().ContainsSubstring("unreadable"));
    // Read again after save and reopen, so the merged set is now in the file and not just in
    // memory.
    EXPECT_EQ(PlayerPrefs::GetInt("consent"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "dorvan");
    EXPECT_EQ(PlayerPrefs::GetInt("later"), 7);
}

// The process dies after a save (no close); a backup that keeps only the main file loses nothing.
TEST_F(PlayerPrefs_, RemovingTheLogAfterAQuitLosesNothing) {
    const std::string path = env.DataDir() + "/prefs.sqlite";
    PlayerPrefs::Close();
    // Two saves are made, the second into a store that already exists, and the child is killed
    // with its connection still open.
    ASSERT_TRUE(RunChildAndKill([](int fd) {
        PlayerPrefs::SetInt("consent", 1);
        PlayerPrefs::SetString("PREF_DAILY_MISSION", "m3");
        if (!PlayerPrefs::Save()) ::_exit(2);
        PlayerPrefs::SetInt("coins", 40);
        if (!PlayerPrefs::Save()) ::_exit(2);
        ReportAndWait(fd);
    }));
    std::error_code ec;
    // Removed before the parent first opens the store, so anything that a save had left only in
    // the log would be lost here. The error_code overload keeps a missing file from throwing.
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    EXPECT_EQ(PlayerPrefs::GetInt("consent"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("PREF_DAILY_MISSION"), "m3");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 40);
}

TEST_F(PlayerPrefs_, AStoreThatHadALogAndOpensEmptyIsLogged) {
    const std::string path = env.DataDir() + "/prefs.sqlite";
    // Plants a log with no main file beside it, so the store that opens has no preferences
    // although a log was there.
    ASSERT_TRUE(Files::WriteAllText(path + "-wal", std::string(64, 'w')));
    EXPECT_FALSE(PlayerPrefs::HasKey("consent"));
    EXPECT_TRUE(logs().ContainsSubstring("opened empty although it had a write-ahead log"));
}

// A value outside 32 bits (another build, a tool) is neither cut nor lost by a save.
TEST_F(PlayerPrefs_, WideIntegersAreKeptNotTruncated) {
    const std::string path = env.DataDir() + "/prefs.sqlite";
    PlayerPrefs::SetInt("small", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Closed before the test opens its own connection to the same file, so that the two do not
    // compete for it.
    PlayerPrefs::Close();
    // 2^40 + 5 has 5 in its low 32 bits, so a truncating read would return 5 and not the default
    // of -1 expected below.
    const int64_t wide = (int64_t(1) << 40) + 5;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "INSERT INTO prefs (key, kind, value) VALUES ('wide', 0, " + std::to_string(wide) + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    EXPECT_EQ(PlayerPrefs::GetInt("wide", -1), -1);
    EXPECT_TRUE(logs().ContainsSubstring("outside the integer range"));
    // The value cannot be given as an int, but the key still counts as present.
    EXPECT_TRUE(PlayerPrefs::HasKey("wide"));
    // Changing another key forces a real save, which must leave the wide row as it was.
    PlayerPrefs::SetInt("small", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();

    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'wide'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Read directly through SQLite, because GetInt can only answer with its default for this
    // value.
    EXPECT_EQ(sqlite3_column_int64(st, 0), wide);
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(PlayerPrefs::GetInt("small"), 4);
}

class Files_ : public dttest::DtTest {
protected:
    // The write hook is set through a static call, so it is cleared here to keep it out of the
    // next test.
    void TearDown() override { Files::SetWriteHookForTest(nullptr); }
};

TEST_F(Files_, WholeFileWriteReplacesAndLeavesNoTemporaryFile) {
    auto path = Files::DataFilePath("LOCAL_SAVEDB.bin");
    ASSERT_TRUE(path);
    EXPECT_FALSE(Files::Exists(*path));
    EXPECT_FALSE(Files::ReadAllBytes(*path));
    ASSERT_TRUE(Files::WriteAllText(*path, "first, longer contents"));
    // Shorter than the first text, so leftovers of the old contents would show if the file were
    // overwritten in place without being cut.
    ASSERT_TRUE(Files::WriteAllText(*path, "second"));
    EXPECT_EQ(Files::ReadAllText(*path), "second");
    EXPECT_FALSE(std::filesystem::exists(*path + ".tmp"));
    // Zero bytes at both ends and in no way text: the contents must not be cut at a zero.
    std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
    ASSERT_TRUE(Files::WriteAllBytes(*path, bytes));
    EXPECT_EQ(Files::ReadAllBytes(*path), bytes);
    EXPECT_TRUE(Files::Delete(*path));
    EXPECT_FALSE(Files::Exists(*path));
    EXPECT_TRUE(Files::Delete(*path));  // already gone is fine
}

TEST_F(Files_, NamesThatLeaveTheDataFolderAreRefused) {
    // Refuses empty and dot names, absolute paths and anything with a slash or backslash, even
    // "a/b", which would stay inside the folder.
    for (const char* bad : {"", ".", "..", "../escape", "a/b", "/etc/passwd", "a\\b"}) {
        EXPECT_FALSE(Files::DataFilePath(bad)) << bad;
    }
    EXPECT_EQ(Files::DataFilePath("TimerObj0_1_2_3.bin"), env.DataDir() + "/TimerObj0_1_2_3.bin");
}

TEST_F(Files_, ReadRefusesFilesOverTheBoundAndFolders) {
    auto path = *Files::DataFilePath("big");
    ASSERT_TRUE(Files::WriteAllText(path, std::string(1000, 'x')));
    // The limit is inclusive: 1000 bytes are refused at 999 and read at 1000.
    EXPECT_FALSE(Files::ReadAllBytes(path, 999));
    EXPECT_TRUE(logs().ContainsSubstring("more than the limit"));
    EXPECT_TRUE(Files::ReadAllBytes(path, 1000));
    EXPECT_FALSE(Files::ReadAllBytes(env.DataDir()));
    // Exists answers for files alone, so a folder that is there still gives false.
    EXPECT_FALSE(Files::Exists(env.DataDir()));
}

TEST_F(Files_, WriteKilledAtAnyStageLeavesTheOldFileWhole) {
    const std::string path = *Files::DataFilePath("LOCAL_SAVEDB.bin");
    const std::string old = "old contents";
    ASSERT_TRUE(Files::WriteAllText(path, old));
    const std::string big(3 * 1024 * 1024, 'n');  // several chunks, so the first stage is mid-file
    for (auto stage : {Files::WriteStage::TempPartlyWritten, Files::WriteStage::TempSynced}) {
        SCOPED_TRACE(static_cast<int>(stage));
        ASSERT_TRUE(RunChildAndKill([&](int fd) {
            // The hook is set in the child's copy of the process, so the parent's later writes run
            // without it.
            Files::SetWriteHookForTest([&](Files::WriteStage s) {
                // Waiting inside the hook holds WriteAllText at this stage, so the kill lands in
                // the middle of the write.
                if (s == stage) ReportAndWait(fd);
            });
            Files::WriteAllText(path, big);
        }));
        // Until the rename the new contents are in the temporary file alone, so the target must
        // still hold the old text in full.
        EXPECT_EQ(Files::ReadAllText(path), old);
    }
    // A later write recovers from the stale temporary file.
    ASSERT_TRUE(Files::WriteAllText(path, "new"));
    EXPECT_EQ(Files::ReadAllText(path), "new");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(Files_, WriteKilledAfterRenameHasTheNewFile) {
    const std::string path = *Files::DataFilePath("f.bin");
    ASSERT_TRUE(Files::WriteAllText(path, "old"));
    ASSERT_TRUE(RunChildAndKill([&](int fd) {
        Files::SetWriteHookForTest([&](Files::WriteStage s) {
            // From the rename on, the target name refers to the new file, so a kill at this stage
            // must show the new text.
            if (s == Files::WriteStage::Renamed) ReportAndWait(fd);
        });
        Files::WriteAllText(path, "new");
    }));
    EXPECT_EQ(Files::ReadAllText(path), "new");
}

TEST_F(Files_, WriteIntoMissingFolderFailsWithALogLine) {
    // The write does not create missing parent folders: it returns false and logs the reason.
    EXPECT_FALSE(Files::WriteAllText(env.DataDir() + "/missing/f.bin", "x"));
    EXPECT_TRUE(logs().ContainsPrefix("Files: cannot create"));
}
