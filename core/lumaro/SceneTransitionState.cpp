/*
 * Enters the loading state: the base class makes the loading screen first, then the controller
 * prepares the group load.
 */
#include "core/lumaro/SceneTransitionState.h"

#include "core/lumaro/StateController.h"

namespace dt {

void SceneTransitionState::OnStateEnter(engine::AnimatorCore& animator,
                                        const engine::AnimatorStateInfo& stateInfo, int layerIndex) {
    UIState::OnStateEnter(animator, stateInfo, layerIndex);
    // Only builds the load, or backs out if the group cannot load; the controller's Update starts
    // it later.
    if (StateController* controller = StateController::Instance()) controller->StartNextSceneLoad();
}

}  // namespace dt
