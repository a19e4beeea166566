// TimerManager: the registry of named countdowns that go on while the game is closed (an upgrade's
// delivery, the energy refill countdown "E_TIMER"), and the game's clock: the current local date,
// its 32-bit time stamp, and the highest launch stamp ever seen, so that a clock set back by the
// player is detected (getCheatRefTimestamp). Stored stamps are local time; each keeps the UTC offset it
// was made in beside it, and reads in today's zone. Each countdown is a TimerObj on its own object in the
// active scene; a destroyed one is made again, and resumed from its file, on its next registration.
#pragma once

#include <map>
#include <string>

#include "core/SavedData.h"
#include "data/TimerObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/io/DateTime.h"

namespace dt {

class TimerManager : public engine::Component,
                     public engine::SceneSingleton<TimerManager, engine::singleton::kLatestLive> {
    ENGINE_COMPONENT(TimerManager, engine::Component)

    static void Reflect(engine::TypeBuilder<TimerManager>& t);

    // Creates or resumes countdown `id` of `time` seconds; with startTimerFlag 1 it also starts now.
    void setTimerObj(int startTimerFlag, const std::string& id, int time);
    // Unregistered ids are logged and read as "" / None; setting them does nothing.
    std::string getPendingTime(const std::string& objId) const;
    int getCurrentTimerState(const std::string& objId) const;
    void setTimerState(const std::string& objId, int state);
    // The delivery time of the upgrade level that the id names (CharUpgradeManager's arrivalTime);
    // 0 (logged) without an upgrade manager.
    int getInitialTimerValue(const std::string& id) const;
    static std::string generateIdforTimer(int Role, int chartype, int upgrade, int upgradeLevel);
    void removeTimerObj(int) {}

    int getCurrentTimestamp();
    static engine::DateTime getCurrentDateTime();
    void saveLaunchTimeStamp();
    bool isTimeCheated(int launchTimestamp_) const { return launchTimestamp_ - lastLaunchTimestamp < 0; }
    int getTimeCheatDiff(int launchTimestamp_) const { return launchTimestamp_ - lastLaunchTimestamp; }
    // 0 normally; minus the seconds by which the clock stands behind the highest launch stamp.
    int getCheatRefTimestamp();

    // The current time stamp without touching the manager (for code that runs without one).
    static int NowStamp();
    // A stamp preference (energy, launch) with the UTC offset of the moment beside it, under
    // "<key>_UtcOffset"; read back in today's zone, so a zone change or a daylight-saving fall-back
    // is no clock set-back. A stamp stored without an offset reads with today's.
    static void StoreStamp(SavedData::INT_PREF key, int stamp);
    static int ReadStamp(SavedData::INT_PREF key);
    static std::string UtcOffsetKey(SavedData::INT_PREF key);

    void Awake() override;
    void OnDestroy() override;

    std::map<std::string, engine::Ref<TimerObj>> activeTimers;
    engine::TemplateRef timerPreFab;  // optional; a plain object is made without one
    int currTimeStamp = 0;
    int launchTimestamp = 0;
    int lastLaunchTimestamp = 0;

private:
    TimerObj* Find(const std::string& id, const char* op) const;
    TimerObj* MakeTimerObject();
};

}  // namespace dt
