// The whole game in a child process, killed (SIGKILL) at random moments while it saves: in the
// middle of a save-file write, of a preference-store commit, of a frame whose countdown writes its
// file, or anywhere from the start on. After each kill the save file, the countdown's files and the
// preferences must read back as one whole earlier or later state (never torn, never behind what a
// returned save promised), and the next start (the next child) must reach the main home screen with
// every value as the files hold it. Seeded; DT_KILL_ROUNDS (default 300, 120 under the sanitizers)
// and DT_KILL_SEED change the run, e.g. a soak of DT_KILL_ROUNDS=5000.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "core/SavedData.h"
#include "data/CurrencyManager.h"
#include "data/SaveDBManager.h"
#include "data/SaveDataInfo.h"
#include "data/TimerManager.h"
#include "data/TimerObj.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/TestEnv.h"

namespace {

using Disk = dt::SavedData::LOCAL_DISK_DATA;
using Pref = dt::SavedData::INT_PREF;

// What the child is doing, for the parent to aim its kill.
enum Phase : int { Starting, SaveFile, PrefsCommit, Frame, Idle };
constexpr const char* kPhaseNames[] = {"start", "save file", "preference commit", "countdown frame", "idle"};

// State k of the economy: coins kCoins + k and diamonds kDiamonds + 2k in one save-file write; the
// preferences "kill.a" = k, "kill.b" = -k, "kill.s" = "k" and PREF_GUYS_BASHED = k in one commit.
constexpr int kCoins = 1000;
constexpr int kDiamonds = 500;
constexpr const char* kTimerId = "KILLTEST";
constexpr int kTimerLength = 1000000;
constexpr float kLoopTimeScale = 30.f;  // half a game second a frame: the countdown writes every other frame

// Shared with the child: written by it, read by the parent after the kill.
struct Shared {
    std::atomic<int> phase{Starting};
    std::atomic<int> ready{0};
    std::atomic<int64_t> attempted{-1};  // the k being or last written
    std::atomic<int64_t> savedK{-1};     // the save file holds k (the write returned)
    std::atomic<int64_t> prefsK{-1};     // the store holds k (the commit returned)
    std::atomic<int> timerLeft{-1};      // the countdown's file holds this (its frame returned)
    std::atomic<int64_t> timerEnd{0};    // its stamp + time left, the same in every record
    char error[1024] = {};
};

// What the files held after the last kill, which the next start must show.
struct Expect {
    int64_t nextK = 0;
    std::optional<int64_t> saveK, prefsK;
    bool consent = false;
    bool finalCheck = false;  // the last start: check and end, no saves
};

int Fail(Shared& sh, const std::string& why) {
    std::snprintf(sh.error, sizeof sh.error, "%s", why.c_str());
    return 3;
}

std::optional<int64_t> SaveK(const dt::SaveDataInfo& s) {
    const int64_t k = int64_t(s.inGameCurrency) - kCoins;
    if (k < 0 || int64_t(s.premiumCurrency) - kDiamonds != 2 * k) return std::nullopt;
    return k;
}

// One start of the game in the child: checked against the files, then saving until killed.
int ChildRun(Shared& sh, const Expect& ex) {
    dttest::GameRun game;
    if (!game.Launch()) return Fail(sh, "the StartUp scene did not load");
    if (!game.ToMainHome()) return Fail(sh, "the main home screen was not reached");
    if (ex.consent && game.ConsentAsked()) return Fail(sh, "the saved consent was asked again");
    auto* coins = dt::CurrencyManager::Instance();
    auto* save = dt::SaveDBManager::Instance();
    auto* timers = dt::TimerManager::Instance();
    if (!coins || !save || !timers) return Fail(sh, "the data managers are missing");
    if (ex.saveK && (coins->CurrentIngameCurrency() != kCoins + *ex.saveK ||
                     coins->PremiumCurrency() != kDiamonds + 2 * *ex.saveK))
        return Fail(sh, "the start shows " + std::to_string(coins->CurrentIngameCurrency()) + " coins, " +
                            std::to_string(coins->PremiumCurrency()) + " diamonds; the file holds state " +
                            std::to_string(*ex.saveK));
    if (ex.prefsK && engine::PlayerPrefs::GetInt("kill.a", -1) != *ex.prefsK)
        return Fail(sh, "the start shows preference state " +
                            std::to_string(engine::PlayerPrefs::GetInt("kill.a", -1)) + ", the store holds " +
                            std::to_string(*ex.prefsK));
    if (ex.finalCheck) return 0;

    timers->setTimerObj(1, kTimerId, kTimerLength);
    sh.ready = 1;
    game.driver().SetTimeScale(kLoopTimeScale);
    for (int64_t k = ex.nextK;; ++k) {
        sh.attempted = k;
        sh.phase = SaveFile;
        {
            dt::SaveDBManager::WriteGroup one(*save);
            coins->incrementInGameCurrency(kCoins + int(k) - coins->CurrentIngameCurrency());
            coins->incrementPremiumCurrency(kDiamonds + 2 * int(k) - coins->PremiumCurrency());
        }
        sh.savedK = k;
        sh.phase = PrefsCommit;
        engine::PlayerPrefs::SetInt("kill.a", int(k));
        engine::PlayerPrefs::SetInt("kill.b", -int(k));
        engine::PlayerPrefs::SetString("kill.s", std::to_string(k));
        dt::SavedData::StoreData(Pref::PREF_GUYS_BASHED, int(k));  // commits the whole store
        sh.prefsK = k;
        sh.phase = Frame;
        game.driver().Step();
        // A frame's writes land on the writer thread; the countdown's second counts once flushed.
        dt::SavedData::Flush();
        auto it = timers->activeTimers.find(kTimerId);
        dt::TimerObj* timer = it == timers->activeTimers.end() ? nullptr : it->second.Get();
        if (!timer) return Fail(sh, "the countdown is gone");
        if (timer->timerState == dt::TimerObj::State::Start) {
            sh.timerEnd =
                int64_t(timer->savedLastTime.lastTimestampValue) + timer->savedLastTime.lastTimerValue;
            sh.timerLeft = timer->savedLastTime.lastTimerValue;
        }
        sh.phase = Idle;
    }
}

// A start under the sanitizers takes ten times as long: fewer rounds there by default.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultRounds = 120;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kDefaultRounds = 120;
#else
constexpr int kDefaultRounds = 300;
#endif
#else
constexpr int kDefaultRounds = 300;
#endif

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

class KillDuringSaves : public ::testing::Test {
protected:
    void SetUp() override {
        void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mem, MAP_FAILED);
        sh = new (mem) Shared;
    }
    void TearDown() override {
        if (sh) munmap(sh, sizeof(Shared));
    }

    // Forks a child running one start; returns its id.
    pid_t Start(const Expect& ex) {
        engine::PlayerPrefs::Close();  // no open store across the fork
        std::fflush(nullptr);
        sh->~Shared();
        new (sh) Shared;
        pid_t pid = fork();
        if (pid == 0) _exit(ChildRun(*sh, ex));
        return pid;
    }

    dttest::TestEnv env;
    Shared* sh = nullptr;
};

TEST_F(KillDuringSaves, EveryKillLeavesWholeFilesAndTheNextStartReachesTheMenusWithNothingLost) {
    const int rounds = EnvInt("DT_KILL_ROUNDS", kDefaultRounds);
    std::mt19937 rng(uint32_t(EnvInt("DT_KILL_SEED", 1)));
    Expect ex;
    int64_t saveLow = -1, prefsLow = -1;  // the least the files may hold (states returned as saved)
    int64_t timerEnd = 0;
    int killsIn[5] = {};

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = Start(ex);
        ASSERT_GT(pid, 0);
        // A quarter of the kills land anywhere from the start on, the rest in a chosen kind of write.
        const int aim = int(rng() % 4);
        const int skip = int(rng() % 4);
        const auto delay = std::chrono::microseconds(aim == 0 ? rng() % 60000 : rng() % 400);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool ended = false;
        int status = 0;
        if (aim != 0) {
            const Phase target = aim == 1 ? SaveFile : aim == 2 ? PrefsCommit : Frame;
            while (!(sh->ready && sh->phase == target && sh->attempted >= ex.nextK + skip)) {
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    ended = true;
                    break;
                }
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the child never reached a save";
                sched_yield();  // a loaded machine runs the child meanwhile
            }
        }
        const auto at = std::chrono::steady_clock::now() + delay;
        while (!ended && std::chrono::steady_clock::now() < at) {
            if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
            sched_yield();
        }
        if (!ended) {
            kill(pid, SIGKILL);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << sh->error;
        ++killsIn[sh->phase.load()];

        // The save file: one whole state between the last returned write and the one begun.
        const int64_t attempted = sh->attempted;
        saveLow = std::max(saveLow, sh->savedK.load());
        std::optional<dt::SaveDataInfo> file = dt::SavedData::GetData<dt::SaveDataInfo>(Disk::LOCAL_SAVEDB);
        std::optional<int64_t> saveK = file ? SaveK(*file) : std::nullopt;
        if (saveLow >= 0) {
            ASSERT_TRUE(file) << "the save file is gone or unreadable";
            ASSERT_TRUE(saveK) << "a torn save: " << file->inGameCurrency << " coins, "
                               << file->premiumCurrency << " diamonds";
            EXPECT_GE(*saveK, saveLow) << "a returned save was lost";
            EXPECT_LE(*saveK, std::max(attempted, saveLow));
            saveLow = *saveK;
        }
        // The preferences: one whole commit.
        std::optional<int64_t> prefsK;
        prefsLow = std::max(prefsLow, sh->prefsK.load());
        if (engine::PlayerPrefs::HasKey("kill.a")) {
            const int a = engine::PlayerPrefs::GetInt("kill.a", -1);
            EXPECT_EQ(engine::PlayerPrefs::GetInt("kill.b", 1), -a);
            EXPECT_EQ(engine::PlayerPrefs::GetString("kill.s"), std::to_string(a));
            EXPECT_EQ(dt::SavedData::GetData(Pref::PREF_GUYS_BASHED), a);
            prefsK = a;
        }
        if (prefsLow >= 0) {
            ASSERT_TRUE(prefsK) << "the saved preferences are gone";
            EXPECT_GE(*prefsK, prefsLow) << "a returned commit was lost";
            EXPECT_LE(*prefsK, std::max(attempted, prefsLow));
            prefsLow = *prefsK;
        }
        if (ex.consent) {
            EXPECT_EQ(engine::PlayerPrefs::GetInt("consent", 0), 1) << "the consent was lost";
        }
        ex.consent = engine::PlayerPrefs::GetInt("consent", 0) == 1;
        // The countdown: a whole record, and not behind the last frame that returned.
        if (sh->timerEnd) {
            if (!timerEnd) timerEnd = sh->timerEnd;
            EXPECT_EQ(sh->timerEnd, timerEnd);
        }
        if (timerEnd) {
            auto timer = dt::SavedData::GetData<dt::SaveLastTime>(Disk::LOCAL_TIMESTAMPS,
                                                                  std::string("TimerObj") + kTimerId);
            ASSERT_TRUE(timer) << "the countdown's file is gone or unreadable";
            EXPECT_EQ(int64_t(timer->lastTimestampValue) + timer->lastTimerValue, timerEnd)
                << "a torn countdown";
            if (sh->timerLeft >= 0) {
                EXPECT_LE(timer->lastTimerValue, sh->timerLeft) << "a written second was lost";
                EXPECT_GE(timer->lastTimerValue, sh->timerLeft - 2);
            }
            EXPECT_TRUE(dt::SavedData::Exists(
                Disk::LOCAL_TIMESTAMPS, std::string("TimerObj") + kTimerId + dt::TimerObj::kUtcOffsetSuffix));
        }
        if (HasFailure()) return;
        ex.saveK = saveK;
        ex.prefsK = prefsK;
        ex.nextK = std::max({attempted, saveLow, prefsLow}) + 1;
    }

    // A last start, not killed: the menus with everything the files hold.
    ex.finalCheck = true;
    const pid_t pid = Start(ex);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sh->error;
    // Nothing was ever found unreadable or damaged and moved aside.
    for (const auto& f : std::filesystem::directory_iterator(env.DataDir())) {
        const std::string name = f.path().filename().string();
        EXPECT_EQ(name.find(".unreadable"), std::string::npos) << name;
        EXPECT_EQ(name.find(".damaged"), std::string::npos) << name;
    }
    std::string where;
    for (int p = 0; p < 5; ++p)
        where += std::string(kPhaseNames[p]) + ": " + std::to_string(killsIn[p]) + "  ";
    RecordProperty("kills", where);
    std::printf("kills by phase: %s\n", where.c_str());
    EXPECT_GT(killsIn[PrefsCommit], rounds / 10);
    EXPECT_GT(killsIn[SaveFile], rounds / 10);
}

}  // namespace
