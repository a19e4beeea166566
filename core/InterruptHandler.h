// InterruptHandler: the application's pause and focus hub. The platform's pause and focus reports
// (going to the background, coming back) become one static notification, OnApplicationPauseEvent,
// raised whenever the paused state really changes: true when paused, false when resumed. Going to
// the background also sends "APP_MINIMIZE", coming back "APP_MAXIMIZE".
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dt {

class InterruptHandler : public engine::Component {
    ENGINE_COMPONENT(InterruptHandler, engine::Component)

    using OnApplicationPauseDelegate = engine::Event<bool>;  // (bool pause_)
    static inline OnApplicationPauseDelegate OnApplicationPauseEvent;

    // The stored instance, else the first in the loaded scenes (then stored); never creates one.
    static InterruptHandler* Instance();

    bool IsPaused() const { return mIsPaused; }
    // Stores the value; a real change is announced to the listeners at once.
    void SetIsPaused(bool value);

    void OnApplicationPause(bool pause) override;
    void OnApplicationFocus(bool focus) override;

    static inline engine::Ref<InterruptHandler> sInstance;

private:
    bool mIsPaused = false;
};

}  // namespace dt
