// AnimationState: marks a state of a screen's own animator as that screen's enter or exit
// animation. Entering and leaving a marked state raise global notifications that every enabled
// screen hears (UIScreen subscribes in its enable hook). Leaving an exit animation makes the
// state controller enter the state the screen cached (StateController::CachedState).
//
// In an animator graph:  "behaviours": [{"type": "AnimationState",
//                                       "fields": {"_AnimationStateType": "Exit"}}]
// (_AnimationStateType: "Enter" or "Exit", or 0 / 1).
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace dt {

class AnimationState : public engine::StateMachineBehaviour {
public:
    enum class AnimationStateType { Enter = 0, Exit = 1 };
    using StateAction = engine::Event<>;

    AnimationStateType _AnimationStateType = AnimationStateType::Enter;

    // Raised only when their list is not empty.
    static inline StateAction OnAnimationEnter;       // any marked state entered
    static inline StateAction OnAnimationExit;        // any marked state left
    static inline StateAction OnEnterAnimationStart;  // an Enter state entered
    static inline StateAction OnEnterAnimationEnd;    // an Enter state left
    static inline StateAction OnExitAnimationStart;   // an Exit state entered
    static inline StateAction OnExitAnimationEnd;     // an Exit state left, after the cached state was set

    void OnStateEnter(engine::AnimatorCore& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateExit(engine::AnimatorCore& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
    void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace dt
