/*
 * Keeps countdown objects by id and judges the clock against the highest launch stamp. setTimerObj
 * is the entry point: it finds or makes the object, lets it resume from its file and registers it,
 * after which the state and pending-time calls look it up through Find and use its fields
 * directly. The objects count by themselves; nothing here ticks them. Launch stamps go through
 * StoreStamp and ReadStamp, which pair each with its UTC offset.
 */
#include "data/TimerManager.h"

#include <fmt/format.h>

#include "core/SavedData.h"
#include "data/CharUpgradeManager.h"
#include "data/EnergyManager.h"
#include "data/TimeStampConverter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/io/PlayerPrefs.h"

namespace dt {

void TimerManager::Reflect(engine::TypeBuilder<TimerManager>& t) {
    t.Field("timerPreFab", &TimerManager::timerPreFab);
}

void TimerManager::Awake() {
    ClaimInstance();
}

void TimerManager::OnDestroy() {
    ReleaseInstance();
}

TimerObj* TimerManager::MakeTimerObject() {
    if (!timerPreFab.empty()) {
        if (engine::GameObject* go = engine::Instantiate(timerPreFab)) {
            if (auto* t = go->GetComponent<TimerObj>()) return t;
            engine::Log::Error("TimerManager: timerPreFab " + timerPreFab.name + " has no TimerObj");
            engine::Destroy(go);
        }
    }
    return engine::GameObject::Create("TimerObj")->AddComponent<TimerObj>();
}

void TimerManager::setTimerObj(int startTimerFlag, const std::string& id, int time) {
    TimerObj* timer = nullptr;
    auto it = activeTimers.find(id);
    if (it != activeTimers.end()) {
        timer = it->second.Get();
        if (!timer) activeTimers.erase(it);  // made in a scene that has gone
    }
    if (!timer) timer = MakeTimerObject();
    timer->_Time1 = time;
    // Name and id come before getInitTimerState, which finds the saved file by the object's name
    // and compares the id with the energy timer's.
    timer->gameObject()->name = "TimerObj" + id;
    timer->timerObjId = id;
    int a = timer->getInitTimerState();
    if (id == "E_TIMER") {
        EnergyManager* e = EnergyManager::Instance();
        // getInitTimerState has already returned 0 here without resetting the counter, so a live
        // timer with 40 seconds counted would show a new 300-second refill as 260.
        if (e && e->decrementedEnergy) {
            timer->_tempCounter = 0;
            a = 0;
        }
    }
    // An expired record also yields 1, so Start replaces the Stop set while resuming; with _Time1
    // at 0 the next Update shows zero and stops it.
    timer->timerState = a == 1 ? TimerObj::State::Start : TimerObj::State::None;
    // emplace leaves an existing entry alone, which is why a dead reference is erased above first.
    activeTimers.emplace(id, timer);
    if (startTimerFlag == 1) timer->StartTimer(time);
}

// Null stands for an id never registered as well as for one whose object is gone.
TimerObj* TimerManager::Find(const std::string& id, const char* op) const {
    auto it = activeTimers.find(id);
    TimerObj* t = it == activeTimers.end() ? nullptr : it->second.Get();
    if (!t) DT_LOG_ERROR("TimerManager.{}: no timer {}", op, id);
    return t;
}

std::string TimerManager::getPendingTime(const std::string& objId) const {
    TimerObj* t = Find(objId, "getPendingTime");
    return t ? t->currentTimer : std::string();
}

int TimerManager::getCurrentTimerState(const std::string& objId) const {
    TimerObj* t = Find(objId, "getCurrentTimerState");
    return int(t ? t->timerState : TimerObj::State::None);
}

void TimerManager::setTimerState(const std::string& objId, int state) {
    if (state < 0 || state > int(TimerObj::State::Equipped)) {
        DT_LOG_ERROR("TimerManager.setTimerState: no state {}", state);
        return;
    }
    if (TimerObj* t = Find(objId, "setTimerState")) t->timerState = TimerObj::State(state);
}

int TimerManager::getInitialTimerValue(const std::string& id) const {
    CharUpgradeManager* upgrades = CharUpgradeManager::Instance();
    if (!upgrades) {
        engine::Log::Error("TimerManager.getInitialTimerValue: no upgrade manager");
        return 0;
    }
    return upgrades->getUpgradeArrivalTimerValue(id);
}

std::string TimerManager::generateIdforTimer(int Role, int chartype, int upgrade, int upgradeLevel) {
    return fmt::format("{}_{}_{}_{}", Role, chartype, upgrade, upgradeLevel);
}

int TimerManager::NowStamp() {
    return TimeStampConverter::ToInt(getCurrentDateTime());
}

int TimerManager::getCurrentTimestamp() {
    currTimeStamp = NowStamp();
    return currTimeStamp;
}

engine::DateTime TimerManager::getCurrentDateTime() {
    return engine::DateTime::Now();
}

std::string TimerManager::UtcOffsetKey(SavedData::INT_PREF key) {
    return SavedData::Name(key) + "_UtcOffset";
}

void TimerManager::StoreStamp(SavedData::INT_PREF key, int stamp) {
    engine::PlayerPrefs::SetInt(UtcOffsetKey(key), TimeStampConverter::UtcOffsetNow());
    SavedData::StoreData(key, stamp);  // flushes both
}

int TimerManager::ReadStamp(SavedData::INT_PREF key) {
    const std::string offsetKey = UtcOffsetKey(key);
    std::optional<int32_t> offset;
    // HasKey tells a missing offset from a stored 0, which is UTC itself.
    if (engine::PlayerPrefs::HasKey(offsetKey)) offset = engine::PlayerPrefs::GetInt(offsetKey);
    return TimeStampConverter::Rebase(SavedData::GetData(key), offset);
}

void TimerManager::saveLaunchTimeStamp() {
    lastLaunchTimestamp = ReadStamp(SavedData::INT_PREF::PREF_LAUNCH_TIMESTAMP);
    launchTimestamp = getCurrentTimestamp();
    // A clock that was set back does not lower the stored stamp, so the gap is still found at
    // later launches.
    if (lastLaunchTimestamp < launchTimestamp)
        StoreStamp(SavedData::INT_PREF::PREF_LAUNCH_TIMESTAMP, launchTimestamp);
}

int TimerManager::getCheatRefTimestamp() {
    saveLaunchTimeStamp();
    // With 5000 stored, a clock at 4400 gives -600 and one at 5600 gives 0.
    return std::min(0, launchTimestamp - lastLaunchTimestamp);
}

}  // namespace dt
