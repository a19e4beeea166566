/*
 * Gives the button and the back key one way out: raise the event, name MainHome as the state after
 * loading, then start the exit to Loading.
 */
#include "core/UIMissionResult.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"

namespace dt {

void UIMissionResult::Reflect(engine::TypeBuilder<UIMissionResult>& t) {
    t.Message("OnMenuClick", &UIMissionResult::OnMenuClick);
}

void UIMissionResult::OnMenuClick() {
    if (mLeaving) return;  // one exit per screen, however many taps
    mLeaving = true;
    if (!OnLeaveMission.IsEmpty()) OnLeaveMission.Raise();
    if (StateController* controller = StateController::Instance())
        controller->NextSceneState = &UIScreenState::MainHome;
    SetExitAnimation(&UIScreenState::Loading);
}

// Null is returned because OnMenuClick has already started the exit.
const StateInfo* UIMissionResult::BackState() {
    OnMenuClick();
    return nullptr;
}

}  // namespace dt
