#include "core/lumaro/UIState.h"

#include "core/lumaro/StateController.h"
#include "core/lumaro/UIScreen.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"

namespace dt {

void UIState::OnStateEnter(engine::AnimatorCore&, const engine::AnimatorStateInfo&, int) {
    if (_Screen.empty()) return;
    engine::GameObject* copy = engine::Instantiate(engine::TemplateRef{_Screen});
    if (!copy) return;  // the template store logged why
    // Re-entering the same state enters the new copy before the old one's exit runs.
    mOutgoingRoot = mScreenRoot;
    mScreenRoot = copy;
    mScreenObj = copy->GetComponent<UIScreen>();
    if (!mScreenObj) DT_LOG_ERROR("UIState: screen template '{}' has no UIScreen on its root", _Screen);
    if (StateController* controller = StateController::Instance())
        controller->ScreenEntered(mScreenObj.Get());
    if (!OnStateChanged.IsEmpty()) OnStateChanged.Raise();
}

void UIState::OnStateExit(engine::AnimatorCore&, const engine::AnimatorStateInfo&, int) {
    if (_Screen.empty()) return;
    // A copy that went away with an unloaded scene reads null here and is left alone.
    if (mOutgoingRoot) {
        engine::Destroy(mOutgoingRoot.Get());
        mOutgoingRoot = nullptr;
        return;
    }
    if (engine::GameObject* copy = mScreenRoot.Get()) engine::Destroy(copy);
    mScreenRoot = nullptr;
    mScreenObj = nullptr;
}

UIScreen* UIState::ScreenObj() const {
    return mScreenObj.Get();
}

void UIState::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object() || !fields.contains("_Screen")) return;
    const auto& v = fields["_Screen"];
    if (v.is_string())
        _Screen = v.get<std::string>();
    else if (!v.is_null())
        DT_LOG_ERROR("UIState: _Screen {} is not a template name; no screen is made", v.dump());
}

}  // namespace dt
