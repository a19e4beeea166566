// One World frame of a mission scene with 150 NPCs from the "Npc_Crowd" template on a baked floor,
// in mixed states: idle, walking, shooting at each other, drawing guns and guarding two bosses.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "crowd/CoverBoss.h"
#include "crowd/CrowdAI.h"
#include "crowd/CrowdComponents.h"
#include "crowd/GunAttack.h"
#include "crowd/PullOutGun.h"
#include "data/DataComponents.h"
#include "data/EconomyTypes.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "services/ServicesTypes.h"

using namespace engine;

namespace {

dt::CrowdAI* MakeNpc(int i, dt::NpcRole role) {
    auto* config = Templates::Get("Npc_Crowd")->GetComponent<dt::AIConfig>();
    config->_Role = role;
    glm::vec3 at(float(i % 15) * 3.f - 21.f, 0, float(i / 15) * 3.f - 14.f);
    GameObject* root = Instantiate(TemplateRef{"Npc_Crowd"}, at, Quaternion::identity);
    config->_Role = dt::NpcRole::Normal;
    root->name = "Npc" + std::to_string(i);
    return root->GetComponentInChildren<dt::CrowdAI>(true);
}

template <class S>
S* AddState(dt::CrowdAI* npc, const char* name) {
    return GameObject::Create(name, npc->transform()->parent())->AddComponent<S>();
}

void BM_WorldFrame150Npcs(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    dt::RegisterServicesTypes();
    dt::RegisterEconomyTypes();
    dt::RegisterDataComponents();
    dt::RegisterGameplayComponents();
    dt::RegisterCrowdComponents();
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetLocalScale({6, 1, 6});
    floor->AddComponent<MeshFilter>()->mesh.name = "Plane";
    floor->AddComponent<NavMeshSurface>();
    GameObject::Create("Rules")->AddComponent<dt::MissionManager>();

    std::vector<dt::CrowdAI*> npcs;
    for (int i = 0; i < 150; ++i)
        npcs.push_back(MakeNpc(i, i < 2 ? dt::NpcRole::Enemy : dt::NpcRole::Helper));
    for (int i = 2; i < 150; ++i) {
        dt::CrowdAI* npc = npcs[size_t(i)];
        auto* config = npc->RootObject()->GetComponent<dt::AIConfig>();
        switch (i % 5) {
            case 0:  // idle (the template's first state)
                break;
            case 1: {
                auto* walk = AddState<dt::Movement>(npc, "Walk");
                config->_FirstState = walk;
                break;
            }
            case 2: {
                auto* shoot = AddState<dt::GunAttack>(npc, "GunAttack");
                shoot->_Target = npcs[size_t(i - 1)]->RootObject()->transform();
                shoot->_TotalShoots = -1;
                shoot->_Holder._Go = TemplateRef{"NpcProp_Gun"};
                config->_FirstState = shoot;
                break;
            }
            case 3: {
                auto* draw = AddState<dt::PullOutGun>(npc, "PullOutGun");
                draw->_Target = npcs[0]->RootObject()->transform();
                draw->_Time = -1;
                draw->_Holder._Go = TemplateRef{"NpcProp_Gun"};
                config->_FirstState = draw;
                break;
            }
            case 4: {
                auto* cover = AddState<dt::CoverBoss>(npc, "CoverBoss");
                cover->_Boss = npcs[size_t(i % 2)]->RootObject()->transform();
                config->_FirstState = cover;
                break;
            }
        }
    }
    world.Step(1.0f / 30.0f);
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 30.0f);
    for (auto _ : state) world.Step(1.0f / 30.0f);
}
BENCHMARK(BM_WorldFrame150Npcs)->Unit(benchmark::kMicrosecond);

}  // namespace
