/*
 * Exercises countdowns that outlive a run by saving a wall-clock stamp together with the seconds
 * left. Time has two sources here: engine::Clock gives the stamps and the driver's delta gives the
 * frame time, so a test that imitates real play must move both in step. The TimerManager tests
 * register a countdown by its id, step frames and read back its text or state. The rest cover the
 * conversion between dates and stamps, and an older component with a record type of its own.
 */
#include "data/TimerManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "core/SavedData.h"
#include "data/EnergyManager.h"
#include "data/TimeStampConverter.h"
#include "data/Timer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/io/Files.h"
#include "tests/data/DataFixture.h"

using dt::SavedData;
using dt::TimerManager;
using State = dt::TimerObj::State;

namespace {

class TimerManager_ : public datatest::DataTest {
protected:
    // The argument is a JSON fragment that continues a component list, hence its leading comma.
    // One frame runs before a test touches the managers.
    void Start() {
        Launch(R"(, {"type": "EnergyManager"}, {"type": "TimerManager"})");
        driver.Step();
    }
    TimerManager* Timers() { return TimerManager::Instance(); }
    static int Now() { return TimerManager::NowStamp(); }
    // Leaves the record an earlier run would have left, so it must be called before setTimerObj
    // for the same id. The offset is relative to now: -100 with 400 means 400 s were left 100 s
    // ago. The key is the id behind the prefix "TimerObj", as the countdown itself uses.
    static void Saved(const std::string& id, int stampOffset, int remaining) {
        SavedData::StoreData(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, "TimerObj" + id,
                             dt::SaveLastTime{Now() + stampOffset, remaining});
    }
    State StateOf(const std::string& id) { return State(Timers()->getCurrentTimerState(id)); }
};

TEST_F(TimerManager_, ASavedCountdownResumesFromTheClockAndEndsAtOnceWhenOver) {
    Start();
    Saved("0_1_2_3", -100, 400);  // a 600 s countdown saved with 400 s to go, 100 s ago
    Timers()->setTimerObj(0, "0_1_2_3", 600);
    EXPECT_EQ(StateOf("0_1_2_3"), State::Start);
    driver.Step();
    // 400 s left minus 100 s elapsed gives 300 s; the saved value wins over the 600 passed in.
    EXPECT_EQ(Timers()->getPendingTime("0_1_2_3"), "00:05:00");

    Saved("2_1_4_0", -500, 400);  // 500 s later: over
    Timers()->setTimerObj(0, "2_1_4_0", 600);
    // Even a countdown that is already over begins in Start and moves on one step a frame: Stop,
    // then Equip, then the text "equipped".
    EXPECT_EQ(StateOf("2_1_4_0"), State::Start);
    driver.Step();
    EXPECT_EQ(StateOf("2_1_4_0"), State::Stop);
    driver.Step();
    EXPECT_EQ(StateOf("2_1_4_0"), State::Equip);
    EXPECT_EQ(Timers()->getPendingTime("2_1_4_0"), "equip");
    driver.Step();
    EXPECT_EQ(Timers()->getPendingTime("2_1_4_0"), "equipped");
}

TEST_F(TimerManager_, CountdownTextFileNameAndStates) {
    Start();
    EXPECT_EQ(TimerManager::generateIdforTimer(2, 1, 4, 0), "2_1_4_0");
    // 3725 s is 1 * 3600 + 2 * 60 + 5, shown as 01:02:05.
    Timers()->setTimerObj(1, "2_1_4_0", 3725);
    driver.Step();
    EXPECT_EQ(Timers()->getPendingTime("2_1_4_0"), "01:02:05");
    dt::SavedData::Flush();  // a frame's writes reach the disk on the writer thread
    // The file name joins the data name, the "TimerObj" prefix and the id with no separators.
    EXPECT_TRUE(std::filesystem::exists(env.DataDir() + "/LOCAL_TIMESTAMPSTimerObj2_1_4_0.bin"));

    // A countdown of zero seconds still shows 00:00:00 for a frame before it passes to "equip" and
    // "equipped".
    Timers()->setTimerObj(1, "zero", 0);
    driver.Step();
    EXPECT_EQ(Timers()->getPendingTime("zero"), "00:00:00");
    driver.Step();
    EXPECT_EQ(Timers()->getPendingTime("zero"), "equip");
    driver.Step();
    EXPECT_EQ(Timers()->getPendingTime("zero"), "equipped");
    Timers()->setTimerState("zero", int(State::Equipped));
    EXPECT_EQ(StateOf("zero"), State::Equipped);

    logs().Clear();
    // An unknown id gives the caller an empty text and State::None, and leaves a log line.
    EXPECT_EQ(Timers()->getPendingTime("none"), "");
    EXPECT_EQ(StateOf("none"), State::None);
    EXPECT_TRUE(logs().Contains("TimerManager.getPendingTime: no timer none"));
}

// Registering a running countdown again continues from what the clock gives, counting afresh.
TEST_F(TimerManager_, RegisteringALiveCountdownAgainDoesNotCountItsSecondsTwice) {
    Start();
    Timers()->setTimerObj(1, "0_0_0_1", 600);
    // Must match the 250000 microseconds the clock advances per frame. 40 frames make 10 s, and
    // 600 - 10 = 590 s is 00:09:50.
    driver.SetDelta(0.25f);
    for (int i = 0; i < 40; ++i) {  // 10 s of frames with the wall clock moving along
        engine::Clock::Advance(250000);
        driver.Step();
    }
    EXPECT_EQ(Timers()->getPendingTime("0_0_0_1"), "00:09:50");
    // Taking the 10 s off both by the clock and by the frames already counted would show 00:09:40
    // after this.
    Timers()->setTimerObj(1, "0_0_0_1", 600);
    driver.Step();
    EXPECT_EQ(Timers()->getPendingTime("0_0_0_1"), "00:09:50");
}

TEST_F(TimerManager_, TheSpentEnergyFlagRestartsOnlyTheEnergyCountdown) {
    Start();
    // Both countdowns end up at 00:05:00, but for different reasons. The first resumes with 400 -
    // 100 = 300 s. The energy one would resume with 200 - 100 = 100 s, yet the flag makes it start
    // over with its full 300 s.
    dt::EnergyManager::Instance()->decrementedEnergy = true;
    Saved("1_0_2_0", -100, 400);
    Saved("E_TIMER", -100, 200);
    Timers()->setTimerObj(0, "1_0_2_0", 600);
    Timers()->setTimerObj(1, "E_TIMER", 300);
    driver.Step();
    EXPECT_EQ(Timers()->getPendingTime("1_0_2_0"), "00:05:00");
    EXPECT_EQ(Timers()->getPendingTime("E_TIMER"), "00:05:00");
}

TEST_F(TimerManager_, AClockSetBackIsMeasuredAgainstTheHighestLaunchStamp) {
    Start();
    EXPECT_EQ(Timers()->getCheatRefTimestamp(), 0);
    const int highest = SavedData::GetData(SavedData::INT_PREF::PREF_LAUNCH_TIMESTAMP);
    // Advance takes microseconds, and an hour of them exceeds a 32-bit int, hence the LL. The
    // clock is now 3600 s behind the stored stamp; the 600 s added next leave it 3000 s behind.
    engine::Clock::Advance(-3600LL * 1000000);
    EXPECT_EQ(Timers()->getCheatRefTimestamp(), -3600);
    engine::Clock::Advance(600LL * 1000000);
    EXPECT_EQ(Timers()->getCheatRefTimestamp(), -3000);
    // Asking for the difference leaves the stored stamp alone, so later calls measure against the
    // same reference.
    EXPECT_EQ(SavedData::GetData(SavedData::INT_PREF::PREF_LAUNCH_TIMESTAMP), highest);
}

// A countdown saved in one zone and resumed in another goes on in real seconds.
TEST_F(TimerManager_, ACountdownResumedInAnotherZoneKeepsItsRealTime) {
    engine::Clock::SetTimeZone("UTC0");
    Start();
    Timers()->setTimerObj(1, "0_0_1_2", 600);
    driver.SetDelta(0.25f);
    for (int i = 0; i < 400; ++i) {  // 100 s
        engine::Clock::Advance(250000);
        driver.Step();
    }
    ASSERT_EQ(Timers()->getPendingTime("0_0_1_2"), "00:08:20");

    // The countdown has to be gone before the zone and the clock change, or it could save a stamp
    // taken in the new zone.
    engine::DestroyImmediate(Timers()->activeTimers["0_0_1_2"]->gameObject());  // the game ends
    // Stamps follow local time, so this move alone shifts them by -28800 s, which must not count
    // as elapsed time.
    engine::Clock::SetTimeZone("PST8");
    engine::Clock::Advance(50LL * 1000000);
    Start();  // and starts again 50 s later, eight hours west
    Timers()->setTimerObj(0, "0_0_1_2", 600);
    // Read before any frame runs, so it shows the resumed value alone: 500 s left minus 50 s away
    // is 450.
    EXPECT_EQ(Timers()->activeTimers["0_0_1_2"]->_TimeDecrementCounter, 450);
    EXPECT_TRUE(std::filesystem::exists(env.DataDir() + "/LOCAL_TIMESTAMPSTimerObj0_0_1_2_UtcOffset.bin"));
}

// A countdown whose file cannot be written retries every frame and logs once per spell of failures.
TEST_F(TimerManager_, ACountdownWhoseFileCannotBeWrittenLogsOncePerSpell) {
    Start();
    // Fails each write midway, after part of the temporary file is written; the other stages pass.
    auto failing = [](engine::Files::WriteStage s) {
        if (s == engine::Files::WriteStage::TempPartlyWritten) throw std::runtime_error("disk full");
    };
    // Here rfind with position 0 tests for a prefix, and the comparison adds 1 for each matching
    // line.
    auto writeErrors = [&] {
        int n = 0;
        for (const auto& l : logs().Lines())
            n += l.text.rfind("LOCAL_DISK_DATA:LOCAL_TIMESTAMPSwrite Error:", 0) == 0;
        return n;
    };
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Clock::Advance(250000);
            driver.Step();
        }
    };
    driver.SetDelta(0.25f);
    engine::Files::SetWriteHookForTest(failing);
    Timers()->setTimerObj(1, "0_0_0_1", 600);
    run(40);
    dt::SavedData::Flush();  // the writer thread reads the hook: change it only while it is idle
    EXPECT_EQ(writeErrors(), 1);
    engine::Files::SetWriteHookForTest(nullptr);
    // A write that succeeds ends the first spell. Without these frames the later failures would
    // belong to it and the count would stay at 1.
    run(8);
    dt::SavedData::Flush();
    EXPECT_TRUE(std::filesystem::exists(env.DataDir() + "/LOCAL_TIMESTAMPSTimerObj0_0_0_1.bin"));
    engine::Files::SetWriteHookForTest(failing);  // a new spell
    run(40);
    dt::SavedData::Flush();
    engine::Files::SetWriteHookForTest(nullptr);
    EXPECT_EQ(writeErrors(), 2);
}

class TimeStampConverter_ : public dttest::DtTest {};

TEST_F(TimeStampConverter_, AStoredStampMovesIntoTodaysZoneByTheOffsetItWasStoredWith) {
    const int32_t own = dt::TimeStampConverter::UtcOffsetNow();
    // In POSIX zone strings a minus sign means east of Greenwich, so this is UTC+5:30, or 5.5 *
    // 3600 = 19800 s.
    engine::Clock::SetTimeZone("IST-5:30");
    EXPECT_EQ(dt::TimeStampConverter::UtcOffsetNow(), 19800);
    const int stamp = TimerManager::NowStamp();
    // The expected value is the stamp plus today's offset minus the stored one: for -28800 that is
    // 19800 + 28800 = 48600. The stamps 0 and -1 are markers and are never shifted.
    struct Case {
        int stamp;
        std::optional<int32_t> offset;
        int expected;
    } cases[] = {
        {stamp, std::nullopt, stamp},  // stored without an offset: today's
        {stamp, 19800, stamp},
        {stamp, 0, stamp + 19800},
        {stamp, -28800, stamp + 48600},
        {0, 0, 0},    // nothing stored
        {-1, 0, -1},  // the largest date
    };
    for (const Case& c : cases)
        EXPECT_EQ(dt::TimeStampConverter::Rebase(c.stamp, c.offset), c.expected) << c.stamp;
    engine::Clock::Reset();
    // The time is pinned again before the offset is read, because in a zone with daylight saving
    // the offset depends on the date.
    engine::Clock::SetFixed(dttest::TestEnv::kDefaultNowUnixMicros);
    EXPECT_EQ(dt::TimeStampConverter::UtcOffsetNow(), own) << "Reset gives the process its own zone";
}

TEST(TimeStampConverter, LargestDateIsMinusOneAndZeroIsTheEpoch) {
    EXPECT_EQ(dt::TimeStampConverter::ToInt(engine::DateTime::MaxValue()), -1);
    EXPECT_EQ(dt::TimeStampConverter::ToDateTime(-1), engine::DateTime::MaxValue());
    EXPECT_EQ(dt::TimeStampConverter::ToDateTime(0), engine::DateTime(1970, 1, 1));
    // Plain seconds since 1970 with no zone shift: midnight is 1704067200, and one second is
    // added.
    EXPECT_EQ(dt::TimeStampConverter::ToInt(engine::DateTime(2024, 1, 1, 0, 0, 1)), 1704067201);
}

}  // namespace

namespace {

class Timer_ : public datatest::DataTest {};

// The older component keeps its own nested record and writes it only when destroyed mid-count.
TEST_F(Timer_, ResumesFromItsFileAndSavesWhenDestroyedWhileCounting) {
    const int now = TimerManager::NowStamp();
    // The record is stored under the object's name, which is how the component finds it.
    SavedData::StoreData(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, "Crate",
                         dt::Timer::SaveLastTime{now - 100, 400});
    engine::GameObject* go = engine::GameObject::Create("Crate");
    auto* timer = go->AddComponent<dt::Timer>();
    driver.Step();
    EXPECT_EQ(timer->mCurrentState, dt::Timer::State::Start);
    EXPECT_EQ(timer->_TimeDecrementCounter, 300);
    // Destroys at once, without waiting for the end of a frame, so the record is already saved
    // when it is read below.
    engine::DestroyImmediate(go);
    auto back =
        SavedData::GetData<dt::Timer::SaveLastTime>(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, "Crate");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lastTimerValue, 300);
    // The stamp is renewed along with the remaining time; keeping now - 100 beside 300 would take
    // the same 100 s off again on the next resume.
    EXPECT_EQ(back->lastTimestampValue, now);
    // The newer countdown's record is another class: it does not read this file.
    EXPECT_FALSE(SavedData::GetData<dt::SaveLastTime>(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, "Crate"));
}

}  // namespace
