// ScreenFixture: a World with the screen framework, the template screens and the game's framework
// hooks installed, the fixture scenes, templates and the controller's animator graph of
// tests/core/fixtures, and the "StartUp" scene loaded (the persistent state controller with its
// animator and event system).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "core/lumaro/UIScreen.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

namespace dttest {

// A screen for tests: the state-name convention (or the type-name one with _TypeNames), a back state
// by name, and a count of each base callback it heard.
class TestScreen : public dt::UIScreen {
    ENGINE_COMPONENT(TestScreen, dt::UIScreen)
    static void Reflect(engine::TypeBuilder<TestScreen>& t);

    std::string _Back;
    bool _TypeNames = false;
    int enterEnded = 0, exitStarted = 0;

    void Leave();
    void Start() override;
    void SetEnterAnimation() override;
    void SetExitAnimation(const dt::StateInfo* state_) override;
    const dt::StateInfo* BackState() override;
    void VorcbOnEnterAnimationEnded() override;
    void VorcbOnExitAnimationStarted() override;
};

class ScreenFixture : public DtTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps until the condition holds (at most maxFrames); true when it did.
    template <class Pred>
    bool StepUntil(Pred pred, int maxFrames = 600) {
        return driver->StepUntil(pred, maxFrames);
    }
    // From launch: StartUp loaded, then SetState(MainHome) and frames until its screen is shown
    // and interactable.
    void EnterMainHome();
    // The root names of every loaded scene's objects, scene by scene ("Scene:Root").
    std::vector<std::string> LoadedScenes() const;
    bool IsLoaded(const std::string& scene) const;
    dt::UIScreen* CurrentScreen() const;
    bool CurrentScreenReady() const;  // the current state's screen is past its enter and takes input
    void PressBack();                 // the back key down for one frame, then up

    dt::StateController* controller = nullptr;
    std::unique_ptr<Driver> driver;
};

}  // namespace dttest
