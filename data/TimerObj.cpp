#include "data/TimerObj.h"

#include "core/InterruptHandler.h"
#include "core/SavedData.h"
#include "data/EnergyManager.h"
#include "data/TimeStampConverter.h"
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
    using Disk = SavedData::LOCAL_DISK_DATA;
    std::optional<SaveLastTime> r =
        SavedData::GetData<SaveLastTime>(Disk::LOCAL_TIMESTAMPS, gameObject()->name);
    if (!r) {
        mFileRecord = {};
        return -1;
    }
    mFileRecord = *r;
    const std::string offsetName = gameObject()->name + kUtcOffsetSuffix;
    std::optional<int32_t> offset;
    if (SavedData::Exists(Disk::LOCAL_TIMESTAMPS, offsetName))
        offset = SavedData::GetData<int32_t>(Disk::LOCAL_TIMESTAMPS, offsetName);
    return TimeStampConverter::Rebase(r->lastTimestampValue, offset);
}

int TimerObj::getInitTimerState() {
    const int now = TimerManager::NowStamp();
    dateAsInt = now;
    mStampOffset = TimeStampConverter::UtcOffsetNow();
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
    mStampOffset = TimeStampConverter::UtcOffsetNow();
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
    // A write that keeps failing is retried every frame but logged once, at the start of the spell.
    auto store = [](const std::string& name, const auto& o, bool& failing) {
        using Disk = SavedData::LOCAL_DISK_DATA;
        const bool ok = failing ? SavedData::StoreDataSilently(Disk::LOCAL_TIMESTAMPS, name, o)
                                : SavedData::StoreData(Disk::LOCAL_TIMESTAMPS, name, o);
        failing = !ok;
        return ok;
    };
    if (!store(gameObject()->name, savedLastTime, mWriteFailing)) return;
    mWritten = savedLastTime;
    // The zone of dateAsInt, from which the record's stamp counts on, even if the zone changed since.
    if (mWrittenOffset != mStampOffset &&
        store(gameObject()->name + kUtcOffsetSuffix, mStampOffset, mOffsetWriteFailing))
        mWrittenOffset = mStampOffset;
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
