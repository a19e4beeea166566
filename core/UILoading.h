// UILoading: the screen of the "Loading" state. It shows the progress of the group load that the
// state controller runs: on the mission panel (with a random tip) when a mission is being loaded
// (NextSceneState is MissionDetail), "LOADING <percent>" on the other panel for every other load.
// The percentage is StateController::SceneLoadProgress() × 100, rounded, read every frame.
#pragma once

#include <string>
#include <vector>

#include "core/lumaro/AnimatedScreen.h"
#include "platform/engine/Ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}

namespace dt {

class UILoading : public AnimatedScreen {
    ENGINE_COMPONENT(UILoading, AnimatedScreen)
    static void Reflect(engine::TypeBuilder<UILoading>& t);

    engine::Ref<engine::GameObject> _LoadingWithTargetTextObject;
    engine::Ref<engine::ui::Text> _TargetText;
    engine::Ref<engine::ui::Text> _LoadingWithTargetCounterText;
    engine::Ref<engine::GameObject> _LoadingWithoutTargetTextObject;
    engine::Ref<engine::ui::Text> _LoadingWithoutTargetCounterText;
    std::vector<std::string> _TipsArray;

    UILoading() : AnimatedScreen(AnimatorLookup::OwnObject) {}

    void Start() override;
    void Update() override;

    void StartLoading();
    // The screen goes when the load ends, not by an exit of its own.
    void SetExitAnimation(const StateInfo*) override {}

    bool IsInGameLoading() const { return mIsInGameLoading; }
    // The counter text for a progress (0..1, or -1 without a load) on either panel.
    static std::string CounterText(float progress, bool inGame);

private:
    bool mIsInGameLoading = false;
};

}  // namespace dt
