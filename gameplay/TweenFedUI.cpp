/*
 * Blends a group's alpha by a curve value, skipping the write while no group was found in Awake.
 */
#include "gameplay/TweenFedUI.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace dt {

void TweenFedUI::Reflect(engine::TypeBuilder<TweenFedUI>& t) {
    t.Field("_From", &TweenFedUI::_From);
    t.Field("_To", &TweenFedUI::_To);
    t.Field("_AnimationData", &TweenFedUI::_AnimationData);
}

void TweenFedUI::Awake() {
    mCanvasGroup = gameObject()->GetComponent<engine::ui::CanvasGroup>();
}

void TweenFedUI::WriteStartValue() {
    if (auto* g = mCanvasGroup.Get()) g->SetAlpha(_From);
}

void TweenFedUI::WriteValue(float t) {
    // From 0.2 to 1, a curve value of 0.5 gives alpha 0.6; a curve above 1 goes past `_To`.
    if (auto* g = mCanvasGroup.Get()) g->SetAlpha(_From + (_To - _From) * _AnimationData.Evaluate(t));
}

float TweenFedUI::LoopRestartTime() const {
    return engine::Time::smoothDeltaTime;
}

}  // namespace dt
