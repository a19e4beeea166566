/*
 * Answers the pause message by starting the screen's exit towards the Pause state.
 */
#include "core/UIHUD.h"

#include "core/UIScreenState.h"

namespace dt {

void UIHUD::Reflect(engine::TypeBuilder<UIHUD>& t) {
    t.Message("OnPauseClick", &UIHUD::OnPauseClick);
}

void UIHUD::OnPauseClick() {
    SetExitAnimation(&UIScreenState::Pause);
}

}  // namespace dt
