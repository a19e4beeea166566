// Fixture of the crowd tests: the registries, mission rules, NPCs from the "Npc_Crowd" template
// with states added in code, and a recorder of the mission notifications.
#pragma once

#include <string>
#include <vector>

#include "crowd/CrowdAI.h"
#include "crowd/CrowdComponents.h"
#include "data/DataComponents.h"
#include "data/EconomyTypes.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "services/ServicesTypes.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

namespace crowdtest {

class CrowdTest : public dttest::DtTest {
protected:
    using MM = dt::MissionManager;
    using Ev = dt::MissionManager::MissionEvent;

    CrowdTest() {
        dt::RegisterServicesTypes();
        dt::RegisterEconomyTypes();
        dt::RegisterDataComponents();
        dt::RegisterGameplayComponents();
        dt::RegisterCrowdComponents();
        MM::OnMissionEvent.Add(this, [this](Ev e, engine::GameObject*) { events.push_back(e); });
        driver.LoadSceneText(R"({"objects": []})");
        rules = engine::GameObject::Create("Rules")->AddComponent<MM>();
    }
    ~CrowdTest() override { MM::OnMissionEvent.Remove(this); }

    // An NPC of the template; `first` names a state made by `AddState` later (set after).
    dt::CrowdAI* MakeNpc(const std::string& name, dt::NpcRole role, glm::vec3 at = glm::vec3(0)) {
        engine::GameObject* proto = engine::Templates::Get("Npc_Crowd");
        auto* config = proto->GetComponent<dt::AIConfig>();
        config->_Role = role;  // filed by role at the clone's creation
        engine::GameObject* root =
            engine::Instantiate(engine::TemplateRef{"Npc_Crowd"}, at, engine::Quaternion::identity);
        config->_Role = dt::NpcRole::Normal;
        root->name = name;
        return root->GetComponentInChildren<dt::CrowdAI>(true);
    }
    template <class S>
    S* AddState(dt::CrowdAI* npc, const std::string& name) {
        auto* go = engine::GameObject::Create(name, npc->transform()->parent());
        return go->AddComponent<S>();
    }
    void Play() { dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise(); }
    // A navigation floor `scale` x 10 units wide around the origin.
    void MakeFloor(float scale) {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->transform()->SetLocalScale({scale, 1, scale});
        floor->AddComponent<engine::MeshFilter>()->mesh.name = "Plane";
        floor->AddComponent<engine::NavMeshSurface>();
    }
    // `s` becomes the NPC's first state, entered on Play.
    template <class S>
    S* Enter(dt::CrowdAI* npc, S* s) {
        npc->RootObject()->GetComponent<dt::AIConfig>()->_FirstState = s;
        driver.Step();
        Play();
        return s;
    }
    int Count(Ev e) const {
        int n = 0;
        for (Ev x : events) n += x == e;
        return n;
    }

    dttest::Driver driver{world};
    MM* rules = nullptr;
    std::vector<Ev> events;
};

}  // namespace crowdtest
