// One World frame of a mission scene with 150 NPCs from the "Npc_Crowd" template on a baked floor,
// in mixed states: idle, walking, shooting at each other, drawing guns and guarding two bosses.
// The busy frame adds what a city mission places besides: dressed crowds with reserved looks,
// vehicles on their lanes and pigeon flocks; its frame time is the game logic of one frame
// (components, routines, animators, physics and navigation; nothing is drawn).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/SoundComponents.h"
#include "crowd/CostumeConfig.h"
#include "crowd/CoverBoss.h"
#include "crowd/CrowdAI.h"
#include "crowd/CrowdComponents.h"
#include "crowd/CrowdManager.h"
#include "crowd/GunAttack.h"
#include "crowd/PullOutGun.h"
#include "data/DataComponents.h"
#include "data/EconomyTypes.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/HeroScript.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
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

// The 150 NPCs in mixed states; with `busy`, a third of them women and a few described looks.
void MakeMissionCrowd(bool busy) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetLocalScale({6, 1, 6});
    floor->AddComponent<MeshFilter>()->mesh.name = "Plane";
    floor->AddComponent<NavMeshSurface>();
    GameObject::Create("Rules")->AddComponent<dt::MissionManager>();
    if (busy) {
        GameObject::Create("CrowdManager")->AddComponent<dt::CrowdManager>();
        // The mission's hero is there for the NPCs to find (asleep: its own frame is not measured
        // here); without one every NPC searches the whole scene for it now and then.
        GameObject* hero = GameObject::Create("Hero");
        hero->SetActive(false);
        hero->AddComponent<dt::HeroScript>();
    }
    auto* costume = Templates::Get("Npc_Crowd")->GetComponent<dt::CostumeConfig>();

    std::vector<dt::CrowdAI*> npcs;
    for (int i = 0; i < 150; ++i) {
        if (busy) {
            costume->_Gender = i % 3 == 2 ? dt::NpcGender::Female : dt::NpcGender::Male;
            costume->_TorsoColor = i == 0 ? engine::Color{0.8f, 0.1f, 0.1f, 1} : engine::Color::clear();
            costume->_Hairstyle._Type =
                i == 1 ? dt::Crowd::HairstyleType::Cap1 : dt::Crowd::HairstyleType::Any;
        }
        npcs.push_back(MakeNpc(i, i < 2 ? dt::NpcRole::Enemy : dt::NpcRole::Helper));
    }
    costume->_Gender = dt::NpcGender::Male;
    costume->_TorsoColor = engine::Color::clear();
    costume->_Hairstyle._Type = dt::Crowd::HairstyleType::Any;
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
}

void RegisterAll() {
    dt::RegisterServicesTypes();
    dt::RegisterEconomyTypes();
    dt::RegisterDataComponents();
    dt::RegisterGameplayComponents();
    dt::RegisterCrowdComponents();
    dt::RegisterSoundComponents();
}

void BM_WorldFrame150Npcs(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    RegisterAll();
    MakeMissionCrowd(false);
    world.Step(1.0f / 30.0f);
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 30.0f);
    for (auto _ : state) world.Step(1.0f / 30.0f);
}
BENCHMARK(BM_WorldFrame150Npcs)->Unit(benchmark::kMicrosecond);

// The busiest city frame: the dressed crowd, eight vehicle lanes and four pigeon flocks, measured
// after Play while the vehicles drive and the pigeons fly.
void BM_BusyMissionFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    RegisterAll();
    Random::InitState(42);
    Instantiate(TemplateRef{"SoundManager"});
    MakeMissionCrowd(true);
    const char* lanes[] = {"Vehicle_Taxi", "Vehicle_Car", "Vehicle_AutoRickshaw", "Vehicle_Bus"};
    for (int i = 0; i < 8; ++i)
        Instantiate(TemplateRef{lanes[i % 4]}, {float(i) * 8.f - 30.f, 0, -20.f}, Quaternion::identity);
    for (int i = 0; i < 4; ++i)
        Instantiate(TemplateRef{i % 2 ? "Pigeon_FlockShy" : "Pigeon_Flock"},
                    {float(i) * 10.f - 15.f, 0, 18.f}, Quaternion::identity);
    world.Step(1.0f / 30.0f);
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 30.0f);
    for (auto _ : state) world.Step(1.0f / 30.0f);
    state.counters["npcs"] = 150;
    state.counters["vehicles"] = 8;
    state.counters["pigeons"] = 22;
}
BENCHMARK(BM_BusyMissionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
