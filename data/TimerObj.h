// TimerObj: one named countdown that survives restarts. It counts scaled frame time down from its
// length, shows the time still to go as "hh:mm:ss", and writes a SaveLastTime record (the last
// counted second and the seconds still to go) to its own file, named after its object
// ("TimerObj" + id), so the countdown resumes from the clock when it is registered again. States:
// None (made, not running) -> Start -> Stop (reached zero) -> Equip (next frame) -> Equipped (set
// by the upgrade screen). TimerManager makes and registers these objects.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/nrbf/Archive.h"

namespace dt {

// The record of a countdown's file; its names are the file format.
struct SaveLastTime {
    static constexpr std::string_view kClassName = "SaveLastTime";
    int32_t lastTimestampValue = 0;  // time stamp of the last counted second
    int32_t lastTimerValue = 0;      // seconds still to go at that moment
    template <class V>
    static void Describe(V& v) {
        v.Member("lastTimestampValue", &SaveLastTime::lastTimestampValue);
        v.Member("lastTimerValue", &SaveLastTime::lastTimerValue);
    }
    bool operator==(const SaveLastTime&) const = default;
};

class TimerObj : public engine::Component {
    ENGINE_COMPONENT(TimerObj, engine::Component)

    enum class State : int32_t { Start, Stop, None, Equip, Equipped };
    ENGINE_NESTED_ENUM(State, "Start", "Stop", "None", "Equip", "Equipped")

    // 1 when the countdown resumed from its file (remaining = saved remaining + saved stamp - now).
    int getInitTimerState();
    void setTimer(int time);
    void StartTimer(int startTimeStamp);
    int getLastSavedTime();  // the file's lastTimestampValue, -1 without a file
    int getLastTimerValue() const { return mFileRecord.lastTimerValue; }
    int getUpdatedTimer();
    int getDifferenceInTimeStamp() const { return startTimerTimestamp - lastSavedTimeStamp; }
    void timerReached() { currentTimer = "equip"; }
    void itemEquipped() { currentTimer = "equipped"; }
    void saveTimerState();
    void CbOnApplicationPause(bool) {}

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::string timerObjId;
    State timerState = State::None;
    int _Time1 = 0;
    float _tempCounter = 0;
    int _timeCounter = 0;
    int _TimeDecrementCounter = 0;
    int _lastTime = 0;
    int lastSavedTimeStamp = -1;
    int startTimerTimestamp = 0;
    SaveLastTime savedLastTime;
    int dateAsInt = 0;
    std::string currentTimer;

    // Beside the record, the UTC offset its stamp was made in ("<object name>_UtcOffset", a boxed
    // int), so the countdown resumes in real seconds whatever the zone; without it the stamp reads
    // in today's zone.
    static constexpr const char* kUtcOffsetSuffix = "_UtcOffset";

private:
    SaveLastTime mFileRecord;              // as last read from the file
    std::optional<SaveLastTime> mWritten;  // as last written, so an unchanged second is not rewritten
    int32_t mStampOffset = 0;              // the UTC offset when dateAsInt was taken
    std::optional<int32_t> mWrittenOffset;
    // In a spell of failed writes (of the record, of the offset): only its first failure is logged.
    bool mWriteFailing = false;
    bool mOffsetWriteFailing = false;
};

}  // namespace dt
