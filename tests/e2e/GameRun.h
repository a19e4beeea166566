// GameRun: the whole game started headless in this process, as the app starts it (SetUpGame, the
// "StartUp" scene of content/), over the data folder of the current TestEnv. Launch() is one start of
// the app; ToMainHome() plays the start as a player would (accepts the consent panel, waits out the
// start video) until the main home screen takes input. Quit() ends the run as the process would.
// It installs the platform stand-ins and the SDK key settings a real run has, for its lifetime.
//   dttest::GameRun game;
//   game.Launch();
//   ASSERT_TRUE(game.ToMainHome());
//   game.driver().Tap("UIMainMenu(Clone)/Settings");
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/World.h"
#include "tests/support/Driver.h"

namespace dt {
struct StateInfo;
}

namespace dttest {

class GameRun {
public:
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // A start of the app: a new World, the game set up, the "StartUp" scene loaded.
    bool Launch();
    // The process ends: the world goes, the preference store closes with unsaved values dropped.
    void Quit();
    // Frames until the main home screen is shown and takes input: the consent panel is accepted
    // by a tap, the start video's time is let pass. False after maxFrames.
    bool ToMainHome(int maxFrames = 3000);
    // The consent panel was shown during the last ToMainHome().
    bool ConsentAsked() const { return mConsentAsked; }

    bool ScreenReady(const std::string& screen) const;
    const dt::StateInfo* State() const;
    void PressBack();

    Driver& driver() { return *mDriver; }
    engine::World& world() { return *mWorld; }

    // Resident memory of this process in bytes (/proc/self/statm).
    static size_t ResidentBytes();

private:
    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<Driver> mDriver;
    bool mConsentAsked = false;
};

}  // namespace dttest
