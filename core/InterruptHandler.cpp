#include "core/InterruptHandler.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "services/CommonAnalyticAdapter.h"

namespace dt {
namespace {

void SendEvent(const char* name) {
    if (CommonAnalyticAdapter* a = CommonAnalyticAdapter::Instance())
        a->LogEventWithParams(name, std::nullopt);
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace

void InterruptHandler::SetIsPaused(bool value) {
    if (value == mIsPaused) return;
    mIsPaused = value;
    // Every real change is announced, even a second one in the same frame (pause and resume
    // between two frames), so listeners never keep a stale paused state.
    if (!OnApplicationPauseEvent.IsEmpty()) OnApplicationPauseEvent.Raise(value);
}

void InterruptHandler::OnApplicationPause(bool pause) {
    engine::Log::Debug(std::string("OnApplicationPause ") + BoolText(pause));
    SetIsPaused(pause);
    if (pause) SendEvent("APP_MINIMIZE");
}

void InterruptHandler::OnApplicationFocus(bool focus) {
    engine::Log::Debug(std::string("OnApplicationFocus ") + BoolText(focus));
    if (focus) SendEvent("APP_MAXIMIZE");
    SetIsPaused(!focus);
}

}  // namespace dt
