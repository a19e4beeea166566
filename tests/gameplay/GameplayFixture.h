// Fixture of the gameplay tests: the registries, the game's start-up data objects on demand (the
// "GameDataManagers" and "GameHeroManager" templates), mission rules and stand-in NPCs made in
// code, a recorder of achievement reports and of the mission notifications.
#pragma once

#include <string>
#include <vector>

#include "core/SavedData.h"
#include "data/DataComponents.h"
#include "data/EconomyTypes.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/net/AssetBundle.h"
#include "services/ServicesTypes.h"
#include "tests/gameplay/StandIns.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

namespace gameplaytest {

// Holds what a gameplay test records and tears it down in a fixed order. Static mission events and
// the achievement hook outlive a single test, so the constructor connects this object to them and
// the destructor must disconnect it.
class GameplayTest : public dttest::DtTest {
protected:
    using MM = dt::MissionManager;
    using Ev = dt::MissionManager::MissionEvent;

    GameplayTest() {
        // The registrations come before a scene is loaded, since LaunchData's scene text names its
        // components by type.
        dt::RegisterServicesTypes();
        dt::RegisterEconomyTypes();
        dt::RegisterDataComponents();
        dt::RegisterGameplayComponents();
        dt::InstallAchievementReports(&achievements);
        // The handlers are keyed by this, which lets the destructor remove exactly these. One left
        // behind would write into a destroyed fixture when a later test raises the event.
        MM::OnMissionEvent.Add(this, [this](Ev e, engine::GameObject*) { events.push_back(e); });
        MM::OnGameOverEvent.Add(this, [this] { ++gameOvers; });
        MM::OnMissionManagerTimerEvent.Add(this, [this](const std::string& s) { timerTexts.push_back(s); });
    }
    ~GameplayTest() override {
        MM::OnMissionEvent.Remove(this);
        MM::OnGameOverEvent.Remove(this);
        MM::OnMissionManagerTimerEvent.Remove(this);
        // The recorder is a member and dies right after this body, so the global pointer to it is
        // cleared first.
        dt::InstallAchievementReports(nullptr);
        // The objects go after the handlers are removed, so events raised during their destruction
        // are not recorded. The bundles are unloaded last, when these objects no longer use them.
        for (auto* r : world.PersistentScene()->GetRootGameObjects()) engine::DestroyImmediate(r);
        engine::AssetBundle::UnloadAllAssetBundles();
    }

    // The start-up data managers (chapter, character and upgrade databases, save, hero model).
    void LaunchData() {
        driver.LoadSceneText(R"({"objects": [
            {"id": 1, "name": "Services", "components": [{"type": "CommonAnalyticAdapter"}]},
            {"id": 2, "template": "GameDataManagers"},
            {"id": 3, "template": "GameHeroManager"}]})");
        // A frame is run so that the loaded managers have started before a test reads them.
        driver.Step();
    }

    // Rules on "Rules" under "Mission" (the kill-kind events carry "Mission").
    MM* MakeRules() {
        auto* root = engine::GameObject::Create("Mission");
        auto* go = engine::GameObject::Create("Rules", root->transform());
        return go->AddComponent<MM>();
    }
    StandInNpc* MakeNpc(const std::string& name, dt::NpcRole role, bool optional = false) {
        auto* go = engine::GameObject::Create(name);
        // The role and the optional flags are set while the object is inactive, so the NPC already
        // has them when it starts.
        go->SetActive(false);
        auto* npc = go->AddComponent<StandInNpc>();
        npc->role = role;
        // The optional argument goes to the flag that matches the role; for a role other than
        // Enemy or Normal it has no effect.
        npc->enemyOptional = role == dt::NpcRole::Enemy && optional;
        npc->normalOptional = role == dt::NpcRole::Normal && optional;
        go->SetActive(true);
        return npc;
    }
    void Kill(StandInNpc* npc, bool headShot = false, MM::HolderType prop = MM::HolderType::None,
              dt::WeaponType weapon = dt::WeaponType::Gun) {
        // The held prop is set before Die, so whatever listens to the death sees the right one.
        npc->held = prop;
        npc->Die(true, headShot, weapon);
    }
    static int Pref(dt::SavedData::INT_PREF key) { return dt::SavedData::GetData(key); }

    RecordingAchievements achievements;
    std::vector<Ev> events;
    std::vector<std::string> timerTexts;
    int gameOvers = 0;
    // The driver is a member built over the base class's world, so it is ready before the
    // constructor body runs.
    dttest::Driver driver{world};
};

}  // namespace gameplaytest
