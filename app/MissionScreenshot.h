// MissionScreenshot: a developer aid for screenshot runs of the fixture mission, off unless the
// setting "dev.screenshot_mission" names a mode. Each mode presses PLAY on the main menu, then:
//   "hud"      at the first node, taps the next node's arrow: the HUD at the gap, with the
//              bottle's pick icon;
//   "scope"    at the first node, draws the gun and zooms the scope as the HUD's gun button and
//              slider would, and turns the rig onto the boss's head as the player's drag would;
//   "killcam"  as "scope", then fires the HUD's shoot button until the deciding shot's bullet has
//              come 70% of its way, and holds the world still there (the run keeps drawing that frame).
// The run's frame count picks the moment of the picture; README.md lists the recipes.
#pragma once

#include <string>

namespace dt::dev {

class MissionScreenshot {
public:
    static constexpr const char* kSetting = "dev.screenshot_mission";

    explicit MissionScreenshot(std::string mode) : mMode(std::move(mode)) {}
    // After each frame. True while the world is to stay as it is (no further steps).
    bool AfterFrame();
    bool Frozen() const { return mFrozen; }

private:
    enum class Step { Menu, AtFirstNode, DrawGun, Scoped, Shooting, Done };
    std::string mMode;
    Step mStep = Step::Menu;
    int mWait = 0;
    bool mFrozen = false;
};

}  // namespace dt::dev
