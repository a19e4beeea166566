// InterruptHandler: the application's pause and focus hub. The platform's pause and focus reports
// (going to the background, coming back) become one static notification, OnApplicationPauseEvent,
// raised whenever the paused state really changes: true when paused, false when resumed. Going to
// the background also sends "APP_MINIMIZE", coming back "APP_MAXIMIZE".
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class InterruptHandler : public engine::Component,
                         public engine::SceneSingleton<InterruptHandler, engine::singleton::kFind> {
    ENGINE_COMPONENT(InterruptHandler, engine::Component)

    using OnApplicationPauseDelegate = engine::Event<bool>;  // (bool pause_)
    static inline OnApplicationPauseDelegate OnApplicationPauseEvent;

    bool IsPaused() const { return mIsPaused; }
    // Stores the value; a real change is announced to the listeners at once.
    void SetIsPaused(bool value);

    void OnApplicationPause(bool pause) override;
    void OnApplicationFocus(bool focus) override;

private:
    bool mIsPaused = false;
};

}  // namespace dt
