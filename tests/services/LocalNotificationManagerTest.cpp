/*
 * Checks which phone notifications are scheduled when the game is paused and cancelled when it
 * resumes or starts anew. Pausing turns energy, running upgrade timers and fixed reminders into
 * plugin sends and stores their ids on disk; resume and start read those ids back to cancel them.
 * The fixture supplies the energy and timer managers and raises the pause event by hand, so no
 * test waits for a real delay.
 */
#include "services/adapters/LocalNotificationManager.h"

#include <gtest/gtest.h>

#include <set>

#include "core/InterruptHandler.h"
#include "core/SavedData.h"
#include "data/EnergyManager.h"
#include "data/TimerManager.h"
#include "data/TimerObj.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/StandIns.h"
#include "tests/support/TestEnv.h"

using dt::LocalNotificationManager;
using engine::sdk::LocalNotifications;
using Data = LocalNotificationManager::NotificationData;

namespace {

TEST(LocalNotificationManager, EnergyDelays) {
    struct Case {
        int energy;
        int64_t delay;
    } cases[] = {{4, 1796}, {9, 291}, {0, 3000}, {-3, 3000}};
    // The cases fit 300 s for each point missing from 10, less one second per point held: energy 4
    // gives 6 * 300 - 4 = 1796, and 9 gives 300 - 9 = 291. Negative energy counts as 0, hence 3000
    // for -3.
    for (const Case& c : cases)
        EXPECT_EQ(LocalNotificationManager::EnergyDelaySeconds(c.energy), c.delay) << c.energy;
}

TEST(LocalNotificationManager, UpgradeIdsAreUniqueAndApartFromTheFixedIds) {
    // Each part takes two decimal digits above a base of 500000000, so 0_1_2_3 becomes 00 01 02
    // 03, that is 10203 over the base.
    EXPECT_EQ(LocalNotificationManager::UpgradeNotificationId("0_1_2_3"), 500010203);
    // Joined without padding, both ids would read 01210 and one upgrade would replace the other's
    // notification; padded they end in 00010210 and 00120100.
    EXPECT_NE(LocalNotificationManager::UpgradeNotificationId("0_1_2_10"),
              LocalNotificationManager::UpgradeNotificationId("0_12_1_0"));
    // No id results from a wrong number of parts, an empty part, a negative part or one above 99,
    // which would spill into its neighbour's digits.
    for (const char* bad : {"E_TIMER", "0_1_2", "0_1_2_3_4", "0_100_2_3", "0_-1_2_3", "", "0__2_3"})
        EXPECT_FALSE(LocalNotificationManager::UpgradeNotificationId(bad)) << bad;
    // The set drops duplicates, so a size equal to the number of combinations, 3240, proves that
    // no two upgrades share an id.
    std::set<int32_t> ids;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 12; ++c)
            for (int u = 0; u < 6; ++u)
                for (int l = 0; l < 15; ++l) {
                    auto id = LocalNotificationManager::UpgradeNotificationId(
                        dt::TimerManager::generateIdforTimer(r, c, u, l));
                    ASSERT_TRUE(id);
                    EXPECT_GT(*id, 4);
                    ids.insert(*id);
                }
    EXPECT_EQ(ids.size(), 3u * 12 * 6 * 15);
    // The largest id still fits in int32_t.
    EXPECT_EQ(LocalNotificationManager::UpgradeNotificationId("99_99_99_99"), 599999999);
}

class LocalNotificationManager_ : public dttest::DtTest {
protected:
    LocalNotificationManager_() {
        engine::sdk::StandIns::ResetAll();
        auto* managers = engine::GameObject::Create("Managers");
        energy = managers->AddComponent<dt::EnergyManager>();
        timers = managers->AddComponent<dt::TimerManager>();
    }
    ~LocalNotificationManager_() override { engine::sdk::StandIns::ResetAll(); }
    // A test that needs other energy must change mEnergy before this call.
    LocalNotificationManager* Manager() {
        auto* m = engine::GameObject::Create("Notifications")->AddComponent<LocalNotificationManager>();
        world.Step(1.f / 30.f);
        energy->SetCurrentEnergy(mEnergy);  // after the manager's own start
        return m;
    }
    // Puts the timer straight into the active map under its own id, so a test can pick any state
    // and time left without starting a real timer.
    dt::TimerObj* Timer(const std::string& id, dt::TimerObj::State state, int seconds) {
        auto* t = engine::GameObject::Create("TimerObj" + id)->AddComponent<dt::TimerObj>();
        t->timerObjId = id;
        t->timerState = state;
        t->_Time1 = seconds;
        timers->activeTimers[id] = t;
        return t;
    }
    static void Pause(bool paused) { dt::InterruptHandler::OnApplicationPauseEvent.Raise(paused); }
    LocalNotifications& plugin = LocalNotifications::Instance();
    dt::EnergyManager* energy = nullptr;
    dt::TimerManager* timers = nullptr;
    int mEnergy = 4;
};

TEST_F(LocalNotificationManager_, PauseSchedulesEnergyUpgradesAndRemindersAndStoresTheIds) {
    Manager();
    Timer("0_1_2_3", dt::TimerObj::State::Start, 600);
    Timer("0_1_2_4", dt::TimerObj::State::Stop, 600);   // not running
    Timer("0_1_2_5", dt::TimerObj::State::Start, 0);    // no time left
    Timer("E_TIMER", dt::TimerObj::State::Start, 300);  // not an upgrade
    Pause(true);
    // Keyed by id, so the comparison ignores the order of sending. The four reminders lie 1, 3, 7
    // and 30 days ahead, and of the four timers only the running upgrade with time left adds an
    // entry.
    std::map<int, int64_t> delays;
    for (const auto& n : plugin.Scheduled()) delays[n.id] = n.delaySeconds;
    EXPECT_EQ(delays, (std::map<int, int64_t>{
                          {0, 1796}, {1, 86400}, {2, 259200}, {3, 604800}, {4, 2592000}, {500010203, 600}}));
    auto n0 = plugin.Scheduled().front();
    EXPECT_EQ(n0.title, "Orvanta: Energy Filled!");
    EXPECT_EQ(n0.backgroundColor, (engine::sdk::Rgba8{255, 68, 68, 255}));
    // The ids must reach the disk during the pause, as the process may be ended in the background
    // and the next run has only this list to cancel from.
    auto stored = dt::SavedData::GetData<Data>(dt::SavedData::LOCAL_DISK_DATA::LOCAL_NOTIFICATION_LIST);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mDictonaryOfNotifications.entries.size(), 6u);
    EXPECT_EQ(stored->mDictonaryOfNotifications.entries.front(),
              (std::pair<int32_t, Data::NotificationType>{0, Data::NotificationType::ENERGY_REFILLED}));

    // Clearing the record limits the counts below to the resume, which cancels six, and the second
    // pause, which sends six.
    plugin.Calls().Clear();
    Pause(false);
    energy->SetCurrentEnergy(4);  // the energy manager refills on its own resume
    Pause(true);                  // a new stay: everything again, after the resume cancelled it all
    EXPECT_EQ(plugin.Calls().Count("Cancel"), 6);
    EXPECT_EQ(plugin.Calls().Count("Send"), 6);
}

TEST_F(LocalNotificationManager_, FullEnergyAndASecondPauseScheduleNothingNew) {
    // At 10 the energy is full and there is nothing to announce, so just the four reminders
    // remain.
    mEnergy = 10;
    Manager();
    Pause(true);
    EXPECT_FALSE(plugin.IsScheduled(0));
    EXPECT_EQ(plugin.Scheduled().size(), 4u);
    plugin.Calls().Clear();
    // A pause with no resume in between must not send the same set twice.
    dt::InterruptHandler::OnApplicationPauseEvent.Raise(true);
    EXPECT_EQ(plugin.Calls().Count("Send"), 0);
}

TEST_F(LocalNotificationManager_, ResumeCancelsTheStoredIds) {
    Manager();
    Pause(true);
    Pause(false);
    EXPECT_TRUE(plugin.Scheduled().empty());
    EXPECT_TRUE(plugin.Calls().Has("Cancel", {"0"}));
    EXPECT_TRUE(plugin.Calls().Has("Cancel", {"4"}));
}

TEST_F(LocalNotificationManager_, AColdStartCancelsWhatTheLastRunLeft) {
    // Plays the earlier run: the stored list names ids 0 and 2, and the two sends below put
    // matching entries into the plugin. Without them an empty schedule would prove nothing.
    Data left;
    left.mDictonaryOfNotifications.entries = {{0, Data::NotificationType::ENERGY_REFILLED},
                                              {2, Data::NotificationType::INACTIVE_3_DAY}};
    ASSERT_TRUE(dt::SavedData::StoreData(dt::SavedData::LOCAL_DISK_DATA::LOCAL_NOTIFICATION_LIST, left));
    plugin.Send(0, 100, "a", "b", {}, true, false, true, "", engine::sdk::NotificationExecuteMode::Inexact);
    plugin.Send(2, 100, "a", "b", {}, true, false, true, "", engine::sdk::NotificationExecuteMode::Inexact);
    LocalNotificationManager* m = Manager();
    EXPECT_TRUE(plugin.Scheduled().empty());
    ASSERT_TRUE(m->Data());
    // The stored ids are dropped once cancelled, so the list holds just what is still pending.
    EXPECT_TRUE(m->Data()->mDictonaryOfNotifications.entries.empty());
}

TEST_F(LocalNotificationManager_, AFreshInstallStartsEmptyWithoutAnErrorLine) {
    // With no stored list yet, the start must treat the missing data as normal: no disk error in
    // the log and nothing to cancel.
    Manager();
    EXPECT_FALSE(logs().ContainsPrefix("LOCAL_DISK_DATA:"));
    EXPECT_EQ(plugin.Calls().Count("Cancel"), 0);
}

}  // namespace
