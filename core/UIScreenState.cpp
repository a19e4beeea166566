/*
 * Defines the shared scene groups and the states that refer to them, and offers a list and a name
 * lookup over the states. Initialization runs from top to bottom: groups, their contents, then
 * states. Code elsewhere identifies a state by the address of its object here, so a copy would not
 * compare equal.
 */
#include "core/UIScreenState.h"

namespace dt {

// One translation unit defines groups before states, so the states' group pointers are set up in
// order. The group contents are filled here too, before any state is used.
SceneInfo UIScreenState::SceneStartUp;
SceneInfo UIScreenState::SceneLoading;
SceneInfo UIScreenState::SceneMainMenu;
SceneInfo UIScreenState::SceneInGame;
SceneInfo UIScreenState::SceneTargetPractice;

namespace {
// The constant exists only for its initializer, which runs the lambda during static
// initialization, after the groups above are constructed. Moving it above them would add scenes to
// objects that do not exist yet. SceneInGame is left out because its scenes depend on the mission.
const bool kGroupsFilled = [] {
    UIScreenState::SceneStartUp.AddBuildScene("StartUp");
    UIScreenState::SceneLoading.AddBuildScene("Loading");
    UIScreenState::SceneMainMenu.AddBuildScene("Menu");
    UIScreenState::SceneTargetPractice.AddBuildScene("TargetPractice_Env")
        .AddBuildScene("HeroScene")
        .AddBuildScene("TargetMission");
    return true;
}();
}  // namespace

const StateInfo UIScreenState::SplashScreen{"SplashScreen", SceneStartUp};
const StateInfo UIScreenState::Loading{"Loading", SceneLoading};
// The menu states from here to Achivement share one group, so they differ in name but not in
// scenes.
const StateInfo UIScreenState::MainHome{"MainHome", SceneMainMenu};
const StateInfo UIScreenState::SecondHome{"SecondHome", SceneMainMenu};
const StateInfo UIScreenState::MissionSelection{"MissionSelection", SceneMainMenu};
const StateInfo UIScreenState::RoleScreen{"RoleScreen", SceneMainMenu};
const StateInfo UIScreenState::CareerSelection{"CareerSelection", SceneMainMenu};
const StateInfo UIScreenState::Upgrade{"Upgrade", SceneMainMenu};
const StateInfo UIScreenState::Deals{"Deals", SceneMainMenu};
const StateInfo UIScreenState::Settings{"Settings", SceneMainMenu};
const StateInfo UIScreenState::Credits{"Credits", SceneMainMenu};
const StateInfo UIScreenState::Option{"Option", SceneMainMenu};
const StateInfo UIScreenState::Achivement{"Achivement", SceneMainMenu};
const StateInfo UIScreenState::MissionDetail{"MissionDetail", SceneInGame};
const StateInfo UIScreenState::HUD{"HUD", SceneInGame};
const StateInfo UIScreenState::Pause{"Pause", SceneInGame};
const StateInfo UIScreenState::MissionWin{"MissionWin", SceneInGame};
const StateInfo UIScreenState::MissionLose{"MissionLose", SceneInGame};
const StateInfo UIScreenState::TargetPractice{"TargetPractice", SceneTargetPractice};

// The list is built on the first call and holds addresses only. It is kept by hand: a state added
// above but not here would be unknown to Find.
const std::vector<const StateInfo*>& UIScreenState::All() {
    static const std::vector<const StateInfo*> all{
        &SplashScreen, &Loading, &MainHome,   &SecondHome,  &MissionSelection, &RoleScreen, &CareerSelection,
        &Upgrade,      &Deals,   &Settings,   &Credits,     &Option,           &Achivement, &MissionDetail,
        &HUD,          &Pause,   &MissionWin, &MissionLose, &TargetPractice};
    return all;
}

// Scans the list for an exact, case-sensitive match: "HUD" finds the state, "hud" gives null.
const StateInfo* UIScreenState::Find(std::string_view stateName_) {
    for (const StateInfo* s : All())
        if (s->StateName() == stateName_) return s;
    return nullptr;
}

}  // namespace dt
