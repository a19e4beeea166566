// SceneTransitionState: the UIState of the loading state. After making the loading screen it has the
// state controller build the group load of NextSceneState's group (StartNextSceneLoad).
//
// In the controller's graph: {"type": "SceneTransitionState", "fields": {"_Screen": "UILoading"}}
#pragma once

#include "core/lumaro/UIState.h"

namespace dt {

class SceneTransitionState : public UIState {
public:
    void OnStateEnter(engine::AnimatorCore& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
};

}  // namespace dt
