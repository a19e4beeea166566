#include "data/EnergyManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/SavedData.h"
#include "data/TimerManager.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "tests/data/DataFixture.h"

using dt::EnergyManager;
using dt::SavedData;
using dt::TimerManager;
using Pref = SavedData::INT_PREF;

namespace {

class EnergyManager_ : public datatest::DataTest {
protected:
    void Start() {
        Launch(R"(, {"type": "EnergyManager", "maxEnergy": 10, "energyIncrementTimeInterval": 300,
                    "noOfEnergyDivision": 10}, {"type": "TimerManager"})");
        driver.Step();
    }
    EnergyManager* Energy() { return EnergyManager::Instance(); }
    static int Now() { return TimerManager::NowStamp(); }
    static void Stored(int energy, int stamp) {  // as an older build stored them: no zone
        SavedData::StoreData(Pref::PREF_ENERGY, energy);
        SavedData::StoreData(Pref::PREF_ENERGY_TIMESTAMP, stamp);
    }
};

TEST_F(EnergyManager_, OfflineRefillCountsWholeIntervalsSinceTheStoredChange) {
    struct Case {
        const char* what;
        std::optional<int> energy;  // stored with a stamp this many seconds from now
        int stampOffset;
        int expected;
    } cases[] = {
        {"fresh install", std::nullopt, 0, 10},
        {"4 stored 1,000 s ago", 4, -1000, 7},
        {"8 stored 10 hours ago", 8, -36000, 10},
        {"0 stored 299 s ago", 0, -299, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PlayerPrefs::DeleteAll();
        if (c.energy) Stored(*c.energy, Now() + c.stampOffset);
        Start();
        EXPECT_EQ(Energy()->CurrentEnergy(), c.expected);
        Energy()->CbOnApplicationPause(false);  // every resume recomputes from the stored pair
        EXPECT_EQ(Energy()->CurrentEnergy(), c.expected);
        if (!c.energy) {
            EXPECT_FALSE(engine::PlayerPrefs::HasKey("PREF_ENERGY"));
        }
    }
}

TEST_F(EnergyManager_, AClockSetBackTwoHoursLowersTheMeterAndDelaysTheFirstStep) {
    const int now = Now();
    SavedData::StoreData(Pref::PREF_LAUNCH_TIMESTAMP, now + 7200);
    Stored(6, now + 3600);
    Start();
    EXPECT_EQ(Energy()->CurrentEnergy(), -6);  // kept: the meter may go below 0 here
    EXPECT_TRUE(logs().Contains("7200 ***TIME CHEAT*** "));
    EXPECT_EQ(SavedData::GetData(Pref::PREF_LAUNCH_TIMESTAMP), now + 7200);  // never lowered

    Energy()->startEnergyTimer();
    EXPECT_TRUE(logs().Contains(std::to_string(now + 7200) + " ***TIME CHEAT*** "));
    engine::Time::maximumDeltaTime = 100.f;
    driver.SetDelta(50.f);
    driver.Step(149);  // 7,450 s
    EXPECT_EQ(Energy()->CurrentEnergy(), -6);
    driver.Step(3);  // past 7,500 s: one step
    EXPECT_EQ(Energy()->CurrentEnergy(), -5);
}

// A stamp a little ahead of now, with no set-back behind the launch stamp, used to fill the meter
// once the refill clock had run.
TEST_F(EnergyManager_, ASmallClockSetBackDoesNotFillTheMeter) {
    const int now = Now();
    SavedData::StoreData(Pref::PREF_LAUNCH_TIMESTAMP, now - 50);
    Stored(5, now + 100);
    Start();
    Energy()->startEnergyTimer();
    Energy()->CbOnApplicationPause(false);
    EXPECT_EQ(Energy()->CurrentEnergy(), 5);
}

TEST_F(EnergyManager_, BoughtEnergyStoresItsStampSoTheNextResumeDoesNotCreditTheIntervalAgain) {
    Stored(4, Now() - 1000);
    Start();
    ASSERT_EQ(Energy()->CurrentEnergy(), 7);
    Energy()->setEnergyVal(1);
    EXPECT_EQ(Energy()->CurrentEnergy(), 8);
    Energy()->CbOnApplicationPause(false);
    EXPECT_EQ(Energy()->CurrentEnergy(), 8);
    EXPECT_EQ(SavedData::GetData(Pref::PREF_ENERGY_TIMESTAMP), Now());

    Stored(9, Now());
    Energy()->CbOnApplicationPause(false);
    Energy()->incrementEnenrgyAtReward(3);
    EXPECT_EQ(Energy()->CurrentEnergy(), 12);  // kept: rewards may pass the maximum
    Stored(9, Now());
    Energy()->CbOnApplicationPause(false);
    Energy()->setEnergyVal(3);
    EXPECT_EQ(Energy()->CurrentEnergy(), 10);
}

TEST_F(EnergyManager_, SpendingTheLastPointStartsTheRefillCountdownAfresh) {
    // An older countdown file with 100 s left must not be resumed.
    SavedData::StoreData(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, "TimerObjE_TIMER",
                         dt::SaveLastTime{Now() - 10, 110});
    Stored(2, Now());
    Start();
    Energy()->startEnergyTimer();
    Energy()->decrementEnenrgy(2);
    EXPECT_EQ(Energy()->CurrentEnergy(), 0);
    EXPECT_TRUE(Energy()->decrementedEnergy);
    driver.Step(2);
    TimerManager* timers = TimerManager::Instance();
    ASSERT_TRUE(timers->activeTimers.count("E_TIMER"));
    EXPECT_FALSE(Energy()->decrementedEnergy);
    driver.Step();
    EXPECT_EQ(timers->getPendingTime("E_TIMER"), "00:05:00");
    EXPECT_EQ(timers->getCurrentTimerState("E_TIMER"), int(dt::TimerObj::State::Start));
}

// The same save read under another zone is the same moment: no set-back, no refill, no penalty.
TEST_F(EnergyManager_, MovingTheSameSaveToAnotherZoneLeavesTheMeterAsItWas) {
    for (const char* zone : {"PST8", "IST-5:30"}) {
        SCOPED_TRACE(zone);
        engine::PlayerPrefs::DeleteAll();
        engine::Clock::SetTimeZone("UTC0");
        Start();
        Energy()->decrementEnenrgy(6);
        ASSERT_EQ(Energy()->CurrentEnergy(), 4);

        engine::Clock::SetTimeZone(zone);
        logs().Clear();
        Start();  // a restart in the new zone, at the same moment
        EXPECT_EQ(Energy()->CurrentEnergy(), 4);
        for (const auto& line : logs().Lines()) EXPECT_EQ(line.text.find("TIME CHEAT"), std::string::npos);
        engine::Clock::Advance(1000LL * 1000000);
        Energy()->CbOnApplicationPause(false);
        EXPECT_EQ(Energy()->CurrentEnergy(), 7) << "three whole intervals, as in one zone";
    }
}

// The local clock repeats an hour when daylight saving ends; real time goes on.
TEST_F(EnergyManager_, ADaylightSavingFallBackIsNoClockSetBack) {
    engine::Clock::SetTimeZone("PST8PDT,M3.2.0,M11.1.0");
    engine::Clock::SetFixed(1730623800LL * 1000000);  // 2024-11-03 08:50 UTC, 01:50 PDT
    Start();
    Energy()->decrementEnenrgy(6);
    engine::Clock::Advance(1200LL * 1000000);  // 01:10 PST
    Energy()->CbOnApplicationPause(false);
    EXPECT_EQ(Energy()->CurrentEnergy(), 8);
    Energy()->startEnergyTimer();
    EXPECT_EQ(Energy()->diff, 0);
}

// A stamp stored before offsets were kept reads in today's zone, as it always did.
TEST_F(EnergyManager_, AStampWithoutItsZoneReadsInTodays) {
    engine::Clock::SetTimeZone("PST8");
    Stored(4, Now() - 1000);
    Start();
    EXPECT_EQ(Energy()->CurrentEnergy(), 7);
    Energy()->decrementEnenrgy(1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PREF_ENERGY_TIMESTAMP_UtcOffset", 1), -8 * 3600);
}

}  // namespace
