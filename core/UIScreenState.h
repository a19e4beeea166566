// UIScreenState: the game's table of scene groups and screen states. Each state's name is its field
// name; it names the state (and trigger) of the state controller's animator. The in-game group is
// empty until the chapter data fills it before each mission.
#pragma once

#include <string_view>
#include <vector>

#include "core/lumaro/SceneInfo.h"
#include "core/lumaro/StateInfo.h"

namespace dt {

struct UIScreenState {
    // Scene groups, in declaration order.
    static SceneInfo SceneStartUp;         // "StartUp"
    static SceneInfo SceneLoading;         // "Loading"
    static SceneInfo SceneMainMenu;        // "Menu"
    static SceneInfo SceneInGame;          // environment, "HeroScene", mission (filled per mission)
    static SceneInfo SceneTargetPractice;  // "TargetPractice_Env", "HeroScene", "TargetMission"

    // Screen states, in declaration order.
    static const StateInfo SplashScreen;
    static const StateInfo Loading;
    static const StateInfo MainHome;
    static const StateInfo SecondHome;
    static const StateInfo MissionSelection;
    static const StateInfo RoleScreen;
    static const StateInfo CareerSelection;
    static const StateInfo Upgrade;
    static const StateInfo Deals;
    static const StateInfo Settings;
    static const StateInfo Credits;
    static const StateInfo Option;
    static const StateInfo Achivement;
    static const StateInfo MissionDetail;
    static const StateInfo HUD;
    static const StateInfo Pause;
    static const StateInfo MissionWin;
    static const StateInfo MissionLose;
    static const StateInfo TargetPractice;

    // Every state in declaration order, and a state by name (null when none has it).
    static const std::vector<const StateInfo*>& All();
    static const StateInfo* Find(std::string_view stateName_);
};

}  // namespace dt
