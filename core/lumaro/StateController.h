// StateController: the single persistent screen-state controller. It owns the current screen state,
// loads scene groups and enters states by firing the state's trigger on its own animator (an
// Animator on the same object), whose UIState behaviours make and destroy the screens.
//
// SetState(state) of the current group fires the trigger at once; of another group it loads the
// group's first scene alone (a single load) and fires the trigger when that load is done. Through
// the loading screen: a screen sets NextSceneState and leaves for "Loading", whose
// SceneTransitionState calls StartNextSceneLoad(); the frame step then starts the additive group
// load with activation held, allows activation once every scene is read, unloads the loading scene
// and enters NextSceneState, each phase in a frame of its own.
//
// The controller's animator graph: one state per screen state, named like it and reached from any
// state by the trigger of the same name (duration 0), each with a UIState naming its screen
// template; "Loading" carries a SceneTransitionState. Run it on unscaled time (updateMode
// "UnscaledTime") so states change while the game is frozen.
#pragma once

#include <memory>
#include <string>

#include "core/lumaro/UIScreen.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/ui/EventSystem.h"

namespace engine {
class Animator;
class Scene;
}  // namespace engine

namespace dt {

class GroupLoadProcess;
class SceneLoadProcess;
class StateInfo;

class StateController : public engine::Component,
                        public engine::SceneSingleton<StateController, engine::singleton::kFirstKept> {
    ENGINE_COMPONENT(StateController, engine::Component)

    void SetState(const StateInfo* state_);
    // SetState(CachedState).
    void SetCachedState();
    // Builds the additive load of NextSceneState's group, activation held; nothing without one.
    void StartNextSceneLoad();

    const StateInfo* CurrentState() const { return mCurrentState; }
    const StateInfo* PreviousState() const { return mPreviousState; }
    // The running group load's progress (0..1; a fully read, held scene counts as 1), -1 without one.
    float SceneLoadProgress() const;

    // Set by a screen's SetExitAnimation; entered when that exit animation ends. Never cleared.
    const StateInfo* CachedState = nullptr;
    // Set by a screen that leaves for another group through "Loading"; cleared when entered.
    const StateInfo* NextSceneState = nullptr;
    engine::Ref<UIScreen> CurrentUIScreenRef;
    engine::Ref<engine::ui::EventSystem> CurrentEventSystem;

    StateController();
    ~StateController() override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // For tests and tools: the loads in flight.
    bool HasSingleLoad() const { return bool(mSingleLoadProc); }
    bool HasGroupLoad() const { return bool(mMultiLoadProc); }

private:
    void SetStateInternal(const StateInfo* state_);
    engine::Animator* StateAnimator();

    const StateInfo* mCurrentState = nullptr;
    const StateInfo* mPreviousState = nullptr;
    const StateInfo* mSceneState = nullptr;
    engine::Ref<engine::Animator> mAnimator;
    std::shared_ptr<GroupLoadProcess> mMultiLoadProc;
    std::shared_ptr<SceneLoadProcess> mSingleLoadProc;
    engine::Ref<engine::Scene> mLoaderScene;
    bool mSceneCleaned = false;
};

}  // namespace dt
