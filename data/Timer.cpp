/*
 * Runs a countdown on frame time and carries it from one object's life to the next through a saved
 * pair of stamp and seconds left. Start looks for a record under the object's name and, if it has
 * not run past its end, hands the remainder to setTimer; Update then counts down, rewrites the
 * text and refreshes the record in memory. OnDestroy puts that record on disk, so nothing is saved
 * while the object lives.
 */
#include "data/Timer.h"

#include "core/SavedData.h"
#include "data/TimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/io/NumberFormat.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace dt {

void Timer::Reflect(engine::TypeBuilder<Timer>& t) {
    t.Field("_Time", &Timer::_Time).Field("_Bar", &Timer::_Bar).Field("_Text", &Timer::_Text);
}

void Timer::SetText(const std::string& text) {
    if (engine::ui::Text* t = _Text.Get()) t->text = text;
}

int Timer::getLastSavedTime() {
    auto r =
        SavedData::GetData<SaveLastTime>(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, gameObject()->name);
    // Kept because getLastTimerValue reads it: getUpdatedTimer depends on this method having run
    // first.
    mFileRecord = r ? *r : SaveLastTime{};
    return r ? r->lastTimestampValue : -1;
}

void Timer::getTimerState() {
    lastSavedTimeStamp = getLastSavedTime();
    if (lastSavedTimeStamp <= 0) return;
    startTimerTimestamp = TimerManager::NowStamp();
    const int t = getUpdatedTimer();
    if (t >= 0) setTimer(t);
}

void Timer::setTimer(int time) {
    _Time = time;
    _TimeDecrementCounter = time;
    startTimerTimestamp = dateAsInt = TimerManager::NowStamp();
    mCurrentState = State::Start;
    s = SaveLastTime{};
    lastSavedTimeStamp = getLastSavedTime();
    // A saved record overrides the time passed in; the start stamp must already be set, since
    // getUpdatedTimer subtracts it.
    if (lastSavedTimeStamp > 0) _Time = _TimeDecrementCounter = getUpdatedTimer();
    if (_Time < 0) _Time = _TimeDecrementCounter = 0;
    _tempCounter = 0;  // the remaining time already holds the seconds counted so far
    _timeCounter = 0;
}

void Timer::StartTimer(int startTimeStamp) {
    mCurrentState = State::Start;
    startTimerTimestamp = startTimeStamp;
}

int Timer::getUpdatedTimer() {
    // A record of 100 seconds left at stamp 1000, read at 1030, gives 70.
    const int remaining = getLastTimerValue() + lastSavedTimeStamp - startTimerTimestamp;
    if (remaining <= 0) {
        SetText("equip");
        mCurrentState = State::Stop;
    }
    return remaining;
}

void Timer::timerReached() {
    SetText("equip");
}

void Timer::Start() {
    getTimerState();
}

void Timer::Update() {
    switch (mCurrentState) {
        case State::Stop:
            SetText("equip");
            mCurrentState = State::None;
            break;
        case State::Start: {
            _tempCounter += engine::Time::deltaTime;
            _timeCounter = int(_tempCounter);
            _TimeDecrementCounter = _Time - _timeCounter;
            const int r = _TimeDecrementCounter;
            SetText(engine::NumberFormat::Composite("{0:00}:{1:00}:{2:00}",
                                                    {r / 3600, r % 3600 / 60, r % 3600 % 60}));
            // Stamp and seconds left move in opposite directions, so their sum stays at the end
            // stamp, dateAsInt + _Time, from which getUpdatedTimer subtracts the clock.
            _lastTime = s.lastTimestampValue = dateAsInt + _timeCounter;
            s.lastTimerValue = r;
            if (_timeCounter >= _Time) {
                _lastTime = 0;
                mCurrentState = State::Stop;
            }
            break;
        }
        case State::None:
        case State::Equipped:
            break;
    }
}

void Timer::OnDestroy() {
    if (s.lastTimerValue < 0) s.lastTimerValue = 0;
    if (s.lastTimestampValue < 0) s.lastTimestampValue = 0;
    // A countdown that has ended leaves its file as it was.
    if (mCurrentState == State::Start)
        SavedData::StoreData(SavedData::LOCAL_DISK_DATA::LOCAL_TIMESTAMPS, gameObject()->name, s);
}

}  // namespace dt
