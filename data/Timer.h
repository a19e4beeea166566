// Timer: the older, self-contained countdown component. It shows the time still to go in its own
// text element and keeps its state in a Timer+SaveLastTime record, in a file named after its object
// like TimerObj's: read when it starts (resuming from the clock) and written when it is destroyed
// while still counting. No game code calls it; it runs wherever a scene or template places it.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/nrbf/Archive.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace dt {

class Timer : public engine::Component {
    ENGINE_COMPONENT(Timer, engine::Component)

    enum class State : int32_t { Start, Stop, None, Equipped };
    ENGINE_NESTED_ENUM(State, "Start", "Stop", "None", "Equipped")

    struct SaveLastTime {
        static constexpr std::string_view kClassName = "Timer+SaveLastTime";
        int32_t lastTimestampValue = 0;
        int32_t lastTimerValue = 0;
        template <class V>
        static void Describe(V& v) {
            v.Member("lastTimestampValue", &SaveLastTime::lastTimestampValue);
            v.Member("lastTimerValue", &SaveLastTime::lastTimerValue);
        }
        bool operator==(const SaveLastTime&) const = default;
    };

    static void Reflect(engine::TypeBuilder<Timer>& t);

    void getTimerState();
    void setTimer(int time);
    void StartTimer(int startTimeStamp);
    int getLastSavedTime();
    int getLastTimerValue() const { return mFileRecord.lastTimerValue; }
    int getUpdatedTimer();
    int getDifferenceInTimeStamp() const { return startTimerTimestamp - lastSavedTimeStamp; }
    int getTimerInSeconds() const { return _Time; }
    void timerReached();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    State mCurrentState = State::None;
    int _Time = 0;
    engine::Ref<engine::ui::Image> _Bar;  // not used
    engine::Ref<engine::ui::Text> _Text;
    float _tempCounter = 0;
    int _timeCounter = 0;
    int _TimeDecrementCounter = 0;
    int dateAsInt = 0;
    int _lastTime = 0;
    int startTimerTimestamp = 0;
    SaveLastTime s;
    int lastSavedTimeStamp = -1;

private:
    void SetText(const std::string& text);
    SaveLastTime mFileRecord;
};

}  // namespace dt
