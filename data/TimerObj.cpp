#include "data/TimerObj.h"

#include "core/InterruptHandler.h"
#include "core/SavedData.h"
#include "data/EnergyManager.h"
#include "data/TimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/io/NumberFormat.h"

namespace dt {
namespace {

constexpr const char* kEnergyTimer = "E_TIMER";

bool EnergySpentOut() {
    EnergyManager* e = EnergyManager::Instance();
    return e && e->decrementedEnergy;
}

}  // namespace

void TimerObj::OnEnable() {
    InterruptHandler::OnApplicationPauseEvent.Add(this, [this](bool p) { CbOnApplicationPause(p); });
}

void TimerObj::OnDisable() {
    InterruptHandler::OnApplicationPauseEvent.Remove(this);
}

int TimerObj::getLastSavedTime() {
    std::optional<SaveLastTime> r =
        SavedData::GetData<SaveLastTime>(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, gameObject()->name);
    if (!r) {
        mFileRecord = {};
        return -1;
    }
    mFileRecord = *r;
    return r->lastTimestampValue;
}

int TimerObj::getInitTimerState() {
    const int now = TimerManager::NowStamp();
    dateAsInt = now;
    lastSavedTimeStamp = getLastSavedTime();
    engine::Log::Info("  lastSavedTimeStamp  " + std::to_string(lastSavedTimeStamp));
    // Only the refill countdown starts afresh after the last energy point was spent.
    if (lastSavedTimeStamp <= 0 || (timerObjId == kEnergyTimer && EnergySpentOut())) return 0;
    // The remaining time counts from now, not from an earlier registration of this object.
    startTimerTimestamp = now;
    setTimer(getUpdatedTimer());
    return 1;
}

void TimerObj::setTimer(int time) {
    _Time1 = time;
    _TimeDecrementCounter = time;
    startTimerTimestamp = TimerManager::NowStamp();
    dateAsInt = startTimerTimestamp;
    timerState = State::Start;
    savedLastTime = SaveLastTime{};
    lastSavedTimeStamp = getLastSavedTime();
    if (lastSavedTimeStamp > 0) _Time1 = _TimeDecrementCounter = getUpdatedTimer();
    // An ended countdown shows zero for its last frame rather than a negative time.
    if (_Time1 < 0) _Time1 = _TimeDecrementCounter = 0;
    // The remaining time already holds every second counted so far: counting restarts from it, so
    // registering a live countdown again does not subtract its counted seconds a second time.
    _tempCounter = 0;
    _timeCounter = 0;
}

void TimerObj::StartTimer(int startTimeStamp) {
    timerState = State::Start;
    startTimerTimestamp = startTimeStamp;
}

int TimerObj::getUpdatedTimer() {
    const int remaining = getLastTimerValue() + lastSavedTimeStamp - startTimerTimestamp;
    if (remaining <= 0) {
        timerState = State::Stop;
        currentTimer = "equip";
    }
    return remaining;
}

void TimerObj::saveTimerState() {
    if (savedLastTime.lastTimerValue < 0) savedLastTime.lastTimerValue = 0;
    if (savedLastTime.lastTimestampValue < 0) savedLastTime.lastTimestampValue = 0;
    if (timerState != State::Start) return;
    // The record changes once a second; an unchanged one is not written again. A failed write is
    // retried on the next frame.
    if (mWritten && *mWritten == savedLastTime) return;
    if (SavedData::StoreData(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, gameObject()->name, savedLastTime))
        mWritten = savedLastTime;
}

void TimerObj::Update() {
    switch (timerState) {
        case State::Start: {
            _tempCounter += engine::Time::deltaTime;
            _timeCounter = int(_tempCounter);
            _TimeDecrementCounter = _Time1 - _timeCounter;
            const int r = _TimeDecrementCounter;
            currentTimer = engine::NumberFormat::Composite("{0:00}:{1:00}:{2:00}",
                                                           {r / 3600, r % 3600 / 60, r % 3600 % 60});
            _lastTime = savedLastTime.lastTimestampValue = dateAsInt + _timeCounter;
            savedLastTime.lastTimerValue = r;
            if (_timeCounter >= _Time1) {
                _lastTime = 0;
                timerState = State::Stop;
            }
            break;
        }
        case State::Stop:
            timerState = State::Equip;
            currentTimer = "equip";
            break;
        case State::Equip:
            currentTimer = "equipped";
            if (timerObjId == kEnergyTimer) {
                EnergyManager* e = EnergyManager::Instance();
                if (e && e->getCurrentEnergy() <= 0) e->restartEnergyOnTimerReached();
            }
            break;
        case State::None:
        case State::Equipped:
            break;
    }
    saveTimerState();
}

}  // namespace dt
