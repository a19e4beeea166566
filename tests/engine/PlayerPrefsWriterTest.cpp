// The preference store inside frames: saves land in memory at once and are committed once per
// frame on the disk writer, in order; a later frame's save waits for the earlier commit; pause,
// quit and Flush wait for the disk; a failed commit is logged once and reported, never damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/World.h"
#include "platform/engine/io/DiskWriter.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

class PlayerPrefsInFrames : public dttest::DtTest {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override {
        World::RemovePhaseHook("test.prefs");
        PlayerPrefs::SetCommitHookForTest(nullptr);
        PlayerPrefs::Close();
    }
    // Runs fn inside one frame, in its update phase.
    void Frame(std::function<void()> fn) {
        World::AddPhaseHook(Phase::PreUpdate, "test.prefs", std::move(fn));
        world.Step(1.f / 35);
        World::RemovePhaseHook("test.prefs");
    }
    std::string DbPath() const { return env.DataDir() + "/prefs.sqlite"; }
    // The integer the file holds for key, read through a connection of its own (any thread).
    std::optional<int64_t> OnDisk(const std::string& key) const {
        std::error_code ec;
        if (!std::filesystem::exists(DbPath(), ec)) return std::nullopt;
        sqlite3* db = nullptr;
        std::optional<int64_t> value;
        if (sqlite3_open_v2(DbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }
    int LinesWith(std::string_view text) {
        int n = 0;
        for (auto& l : logs().Lines()) n += l.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(PlayerPrefsInFrames, AFramesSavesCommitOnceAtItsEndAndReadsSeeEveryWriteAtOnce) {
    std::atomic<int> commits{0};
    PlayerPrefs::SetCommitHookForTest([&] { ++commits; });
    Frame([&] {
        for (int i = 1; i <= 3; ++i) {
            PlayerPrefs::SetInt("coins", i);
            EXPECT_EQ(PlayerPrefs::GetInt("coins"), i) << "a read sees the write at once";
            EXPECT_TRUE(PlayerPrefs::Save());
        }
        PlayerPrefs::SetInt("unsaved", 9);  // after the frame's last save
        EXPECT_EQ(PlayerPrefs::GetInt("unsaved"), 9);
        EXPECT_FALSE(OnDisk("coins")) << "nothing is committed before the end of the frame";
    });
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(commits.load(), 1) << "one commit per frame";
    EXPECT_EQ(OnDisk("coins"), 3);
    EXPECT_FALSE(OnDisk("unsaved")) << "the commit holds the values of the last save";
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

// Commits run in the order of their frames, and a later frame's save returns only once the earlier
// frame's commit is on disk (write-through with a lag of one frame).
TEST_F(PlayerPrefsInFrames, CommitsLandInFrameOrderAndALaterSaveWaitsForTheEarlierOne) {
    std::mutex m;
    std::vector<std::optional<int64_t>> atEachCommit;  // what the file held as each commit began
    PlayerPrefs::SetCommitHookForTest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard lock(m);
        atEachCommit.push_back(OnDisk("k"));
    });
    for (int k = 1; k <= 4; ++k)
        Frame([&] {
            PlayerPrefs::SetInt("k", k);
            EXPECT_TRUE(PlayerPrefs::Save());
            if (k > 1) {
                EXPECT_EQ(OnDisk("k"), k - 1) << "the earlier frame's commit is on disk";
            }
        });
    ASSERT_TRUE(PlayerPrefs::Flush());
    std::lock_guard lock(m);
    EXPECT_EQ(atEachCommit, (std::vector<std::optional<int64_t>>{std::nullopt, 1, 2, 3}));
    EXPECT_EQ(OnDisk("k"), 4);
}

TEST_F(PlayerPrefsInFrames, PauseQuitAndASaveOutsideAFrameWaitForTheDisk) {
    PlayerPrefs::SetCommitHookForTest([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    Frame([&] {
        PlayerPrefs::SetInt("paused", 1);
        PlayerPrefs::Save();
    });
    world.SendApplicationPause(true);
    EXPECT_EQ(OnDisk("paused"), 1);
    EXPECT_FALSE(std::filesystem::exists(DbPath() + "-wal") &&
                 std::filesystem::file_size(DbPath() + "-wal") > 0)
        << "checkpointed: the main file holds it";
    Frame([&] {
        PlayerPrefs::SetInt("quit", 2);
        PlayerPrefs::Save();
    });
    world.SendApplicationQuit();
    EXPECT_EQ(OnDisk("quit"), 2);
    PlayerPrefs::SetInt("outside", 3);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(OnDisk("outside"), 3) << "durable at return";
}

// A failure is known only when the writer reports it: one line per spell, Flush false once, and
// Save false until a commit lands; the file keeps the last commit that landed.
TEST_F(PlayerPrefsInFrames, AFailedCommitIsLoggedOnceAndReportedUntilACommitLands) {
    Frame([&] {
        PlayerPrefs::SetInt("coins", 1);
        PlayerPrefs::Save();
    });
    ASSERT_TRUE(PlayerPrefs::Flush());
    PlayerPrefs::SetCommitHookForTest([] { throw std::runtime_error("disk full"); });
    logs().Clear();
    for (int k = 2; k <= 3; ++k)
        Frame([&] {
            PlayerPrefs::SetInt("coins", k);
            EXPECT_EQ(PlayerPrefs::Save(), k == 2) << "the second frame knows the first one failed";
        });
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_TRUE(PlayerPrefs::Flush()) << "each failure is reported once";
    EXPECT_EQ(LinesWith("PlayerPrefs: not saved: disk full"), 1) << "one line per spell";
    EXPECT_EQ(OnDisk("coins"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3) << "memory keeps the newest value";

    PlayerPrefs::SetCommitHookForTest(nullptr);
    Frame([&] {
        PlayerPrefs::SetInt("coins", 4);
        EXPECT_FALSE(PlayerPrefs::Save()) << "false until a commit lands";
    });
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(OnDisk("coins"), 4);
    Frame([&] { EXPECT_TRUE(PlayerPrefs::Save()); });
    // Outside a frame the failure is known at return.
    PlayerPrefs::SetCommitHookForTest([] { throw std::runtime_error("disk full"); });
    logs().Clear();
    PlayerPrefs::SetInt("coins", 5);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(LinesWith("PlayerPrefs: not saved: disk full"), 1);
}

// Another connection holds the store while a frame's commit runs: the commit is "not now" (logged),
// nothing is moved aside or lost, and the next commit lands.
TEST_F(PlayerPrefsInFrames, AStoreLockedDuringACommitIsNotNowAndTheNextCommitLands) {
    PlayerPrefs::SetInt("consent", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    std::atomic<bool> locked{false}, release{false};
    std::thread holder([&] {
        sqlite3* db = nullptr;
        sqlite3_open(DbPath().c_str(), &db);
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        locked = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    Frame([&] {
        PlayerPrefs::SetInt("coins", 7);
        EXPECT_TRUE(PlayerPrefs::Save());
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500))
        << "the frame does not wait for a busy store";
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_EQ(LinesWith("PlayerPrefs: not saved:"), 1);
    release = true;
    holder.join();
    Frame([&] { EXPECT_FALSE(PlayerPrefs::Save()); });
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_FALSE(std::filesystem::exists(DbPath() + ".damaged"));
    EXPECT_EQ(OnDisk("consent"), 1);
    EXPECT_EQ(OnDisk("coins"), 7);
}

// A child saves in every frame and is killed at random moments: the file always holds one whole
// frame's values, never behind the last frame whose save was acknowledged by a later frame.
TEST_F(PlayerPrefsInFrames, AKillAtAnyMomentLeavesAWholeFrameNotBehindTheAcknowledgedOne) {
    auto* acked = static_cast<std::atomic<int64_t>*>(mmap(
        nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(acked, MAP_FAILED);
    std::mt19937 rng(7);
    int64_t low = -1;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        new (acked) std::atomic<int64_t>(-1);
        PlayerPrefs::Close();  // no open store across the fork
        const int64_t first = low + 1;
        const pid_t pid = fork();
        if (pid == 0) {
            for (int64_t k = first;; ++k) {
                Frame([&] {
                    PlayerPrefs::SetInt("a", int(k));
                    PlayerPrefs::SetInt("b", -int(k));
                    PlayerPrefs::SetString("s", std::to_string(k));
                    PlayerPrefs::Save();  // returns once the frame before is on disk
                });
                acked->store(k - 1);
            }
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 30000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const int64_t ackedK = acked->load();
        if (!PlayerPrefs::HasKey("a")) {
            EXPECT_LT(std::max(ackedK, low), first) << "an acknowledged frame was lost";
            continue;
        }
        const int a = PlayerPrefs::GetInt("a", -1);
        EXPECT_EQ(PlayerPrefs::GetInt("b", 1), -a) << "a torn commit";
        EXPECT_EQ(PlayerPrefs::GetString("s"), std::to_string(a));
        EXPECT_GE(a, std::max(ackedK, low)) << "an acknowledged frame was lost";
        EXPECT_FALSE(std::filesystem::exists(DbPath() + ".damaged"));
        if (HasFailure()) break;
        low = a;
    }
    munmap(acked, sizeof(std::atomic<int64_t>));
}

}  // namespace
