/*
 * Turns entering and leaving a marked animator state into static events shared by all instances,
 * and does the second half of a screen change: leaving an Exit state hands the controller's
 * CachedState to SetState. The general event is raised before the one for the marked type.
 */
#include "core/lumaro/AnimationState.h"

#include "core/lumaro/StateController.h"
#include "platform/engine/Log.h"

namespace dt {
namespace {

void RaiseIfListened(const AnimationState::StateAction& action) {
    if (!action.IsEmpty()) action.Raise();
}

}  // namespace

void AnimationState::OnStateEnter(engine::AnimatorCore&, const engine::AnimatorStateInfo&, int) {
    RaiseIfListened(OnAnimationEnter);
    if (_AnimationStateType == AnimationStateType::Enter)
        RaiseIfListened(OnEnterAnimationStart);
    else
        RaiseIfListened(OnExitAnimationStart);
}

void AnimationState::OnStateExit(engine::AnimatorCore&, const engine::AnimatorStateInfo&, int) {
    RaiseIfListened(OnAnimationExit);
    if (_AnimationStateType == AnimationStateType::Exit) {
        if (StateController* controller = StateController::Instance())
            controller->SetState(controller->CachedState);
        RaiseIfListened(OnExitAnimationEnd);
    } else {
        RaiseIfListened(OnEnterAnimationEnd);
    }
}

// Without the field the type keeps its present value. An unknown value also changes nothing but is
// logged, so a fresh object stays Enter.
void AnimationState::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object() || !fields.contains("_AnimationStateType")) return;
    const auto& v = fields["_AnimationStateType"];
    if (v == "Enter" || v == 0)
        _AnimationStateType = AnimationStateType::Enter;
    else if (v == "Exit" || v == 1)
        _AnimationStateType = AnimationStateType::Exit;
    else
        DT_LOG_ERROR("AnimationState: _AnimationStateType {} is neither Enter nor Exit; Enter is used",
                     v.dump());
}

}  // namespace dt
