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
// A move is refused (logged, nothing loads) when a scene of the target group cannot load: a build
// scene missing from the content, a bundle that is not loaded, or an empty group. A refused move
// after the current screen's exit animation enters the current state again, so its screen comes
// back and takes input; a refused move out of "Loading" goes back to the state before it. A state
// entered without a screen (no UIState, or one with no template) turns the event system back on.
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

    // Called by UIState when it made the screen of the state being entered.
    void ScreenEntered(UIScreen* screen_);

    // For tests and tools: the loads in flight.
    bool HasSingleLoad() const { return bool(mSingleLoadProc); }
    bool HasGroupLoad() const { return bool(mMultiLoadProc); }

private:
    void SetStateInternal(const StateInfo* state_);
    engine::Animator* StateAnimator();
    // Empty when every scene of the group can load now; else why not.
    static std::string WhyNotLoadable(const StateInfo& state_, bool wholeGroup_);
    // After a refused move: the current screen takes input again.
    void KeepCurrentScreen();
    // A refused or failed move through "Loading": back to the state before it.
    void LeaveLoading();
    // Once the animator is in the current state: input on when no screen was made for it.
    void CheckScreenlessState();

    const StateInfo* mCurrentState = nullptr;
    const StateInfo* mPreviousState = nullptr;
    const StateInfo* mSceneState = nullptr;
    engine::Ref<engine::Animator> mAnimator;
    std::shared_ptr<GroupLoadProcess> mMultiLoadProc;
    std::shared_ptr<SceneLoadProcess> mSingleLoadProc;
    engine::Ref<engine::Scene> mLoaderScene;
    bool mSceneCleaned = false;
    bool mAwaitingScreen = false;  // the current state was entered and no screen was made yet
};

}  // namespace dt
