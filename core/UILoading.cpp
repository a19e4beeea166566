/*
 * Picks one of two panels when the screen starts and then writes the load progress into that
 * panel's counter on each update. The choice is kept in mIsInGameLoading, so a later change of the
 * controller's NextSceneState does not switch panels unless StartLoading runs again.
 */
#include "core/UILoading.h"

#include <cmath>

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/Text.h"

namespace dt {

void UILoading::Reflect(engine::TypeBuilder<UILoading>& t) {
    t.Field("_LoadingWithTargetTextObject", &UILoading::_LoadingWithTargetTextObject);
    t.Field("_TargetText", &UILoading::_TargetText);
    t.Field("_LoadingWithTargetCounterText", &UILoading::_LoadingWithTargetCounterText);
    t.Field("_LoadingWithoutTargetTextObject", &UILoading::_LoadingWithoutTargetTextObject);
    t.Field("_LoadingWithoutTargetCounterText", &UILoading::_LoadingWithoutTargetCounterText);
    t.Field("_TipsArray", &UILoading::_TipsArray);
}

void UILoading::Start() {
    AnimatedScreen::Start();
    StartLoading();
}

void UILoading::StartLoading() {
    StateController* controller = StateController::Instance();
    // NextSceneState is compared by address with the one MissionDetail object. Without a
    // controller the result is false and the general panel is shown.
    mIsInGameLoading = controller && controller->NextSceneState == &UIScreenState::MissionDetail;
    if (engine::GameObject* panel = _LoadingWithTargetTextObject.Get()) panel->SetActive(mIsInGameLoading);
    if (engine::GameObject* panel = _LoadingWithoutTargetTextObject.Get())
        panel->SetActive(!mIsInGameLoading);
    if (mIsInGameLoading && !_TipsArray.empty()) {
        // The result indexes the array directly, so the upper bound has to be exclusive: three
        // tips give Range(0, 3) and indices 0 to 2. The empty test above keeps the range from
        // being empty.
        int i = engine::Random::Range(0, static_cast<int>(_TipsArray.size()));
        if (engine::ui::Text* tip = _TargetText.Get()) tip->text = _TipsArray[static_cast<size_t>(i)];
    }
}

std::string UILoading::CounterText(float progress, bool inGame) {
    // With the default rounding mode 0.125 gives 12.5 and reads 12, while 0.375 gives 37.5 and
    // reads 38.
    float scaled = progress * 100.f;
    // A progress that is not a number would make the rounding undefined; it reads as 0.
    long p = std::isfinite(scaled) ? std::lrint(scaled) : 0;  // halves to even
    return inGame ? std::to_string(p) : "LOADING " + std::to_string(p);
}

void UILoading::Update() {
    UIScreen::Update();
    StateController* controller = StateController::Instance();
    float progress = controller ? controller->SceneLoadProgress() : -1.f;
    engine::ui::Text* counter =
        mIsInGameLoading ? _LoadingWithTargetCounterText.Get() : _LoadingWithoutTargetCounterText.Get();
    if (counter) counter->text = CounterText(progress, mIsInGameLoading);
}

}  // namespace dt
