// A city mission's crowd for the benchmarks, built in code: NPCs of the "Npc_Crowd" template on a
// baked floor in mixed states (idle, walking, shooting at each other, drawing guns, guarding the
// two bosses), and with `busy` the rest a city street places: dressed looks (a third women, two
// described NPCs), vehicle lanes and pigeon flocks. Everything stands around `origin`; rows of
// 15 NPCs 3 m apart, so the floor grows with the count.
//   bench::MakeMissionCrowd({.npcs = 300, .busy = true, .origin = {0, 0, 60}});
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "crowd/CostumeConfig.h"
#include "crowd/CoverBoss.h"
#include "crowd/CrowdAI.h"
#include "crowd/CrowdManager.h"
#include "crowd/GunAttack.h"
#include "crowd/PigeonAI.h"
#include "crowd/PullOutGun.h"
#include "gameplay/HeroScript.h"
#include "gameplay/MissionManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/nav/NavMeshSurface.h"

namespace bench {

struct CrowdOptions {
    int npcs = 150;
    bool busy = false;
    glm::vec3 origin{0, 0, 0};
    // A scene of its own needs the rules and (busy) a sleeping hero; a mission brings its own.
    bool withMissionObjects = true;
    // Above 0, every NPC's health: shot NPCs then last a long run instead of dying (a death of a
    // helper decides the mission).
    float health = 0;
};

struct CrowdCounts {
    int npcs = 0, vehicles = 0, pigeons = 0;
};

inline dt::CrowdAI* MakeNpc(int i, dt::NpcRole role, const glm::vec3& origin) {
    auto* config = engine::Templates::Get("Npc_Crowd")->GetComponent<dt::AIConfig>();
    config->_Role = role;
    glm::vec3 at = origin + glm::vec3(float(i % 15) * 3.f - 21.f, 0, float(i / 15) * 3.f - 14.f);
    engine::GameObject* root =
        engine::Instantiate(engine::TemplateRef{"Npc_Crowd"}, at, engine::Quaternion::identity);
    config->_Role = dt::NpcRole::Normal;
    root->name = "Npc" + std::to_string(i);
    return root->GetComponentInChildren<dt::CrowdAI>(true);
}

template <class S>
S* AddState(dt::CrowdAI* npc, const char* name) {
    return engine::GameObject::Create(name, npc->transform()->parent())->AddComponent<S>();
}

inline CrowdCounts MakeMissionCrowd(const CrowdOptions& o) {
    // 60 m square for ten rows; each further row adds 3 m behind.
    const int rows = (o.npcs + 14) / 15;
    const float extra = float(std::max(0, rows - 10)) * 3.f;
    engine::GameObject* floor = engine::GameObject::Create("BenchFloor");
    floor->transform()->SetLocalPosition(o.origin + glm::vec3(0, 0, extra / 2));
    floor->transform()->SetLocalScale({6, 1, 6 + extra / 10});
    floor->AddComponent<engine::MeshFilter>()->mesh.name = "Plane";
    floor->AddComponent<engine::NavMeshSurface>();
    if (o.withMissionObjects) engine::GameObject::Create("Rules")->AddComponent<dt::MissionManager>();
    // Configured looks need one crowd manager in the scene.
    if (o.busy && !engine::FindObjectOfType<dt::CrowdManager>())
        engine::GameObject::Create("CrowdManager")->AddComponent<dt::CrowdManager>();
    if (o.busy && o.withMissionObjects) {
        // The mission's hero is there for the NPCs to find (asleep: its own frame is not measured
        // here); without one every NPC searches the whole scene for it now and then.
        engine::GameObject* hero = engine::GameObject::Create("Hero");
        hero->SetActive(false);
        hero->AddComponent<dt::HeroScript>();
    }
    auto* costume = engine::Templates::Get("Npc_Crowd")->GetComponent<dt::CostumeConfig>();

    std::vector<dt::CrowdAI*> npcs;
    for (int i = 0; i < o.npcs; ++i) {
        if (o.busy) {
            costume->_Gender = i % 3 == 2 ? dt::NpcGender::Female : dt::NpcGender::Male;
            costume->_TorsoColor = i == 0 ? engine::Color{0.8f, 0.1f, 0.1f, 1} : engine::Color::clear();
            costume->_Hairstyle._Type =
                i == 1 ? dt::Crowd::HairstyleType::Cap1 : dt::Crowd::HairstyleType::Any;
        }
        npcs.push_back(MakeNpc(i, i < 2 ? dt::NpcRole::Enemy : dt::NpcRole::Helper, o.origin));
        if (o.health > 0) npcs.back()->RootObject()->GetComponent<dt::AttributeConfig>()->SetHealth(o.health);
    }
    costume->_Gender = dt::NpcGender::Male;
    costume->_TorsoColor = engine::Color::clear();
    costume->_Hairstyle._Type = dt::Crowd::HairstyleType::Any;
    for (int i = 2; i < o.npcs; ++i) {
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
                shoot->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
                config->_FirstState = shoot;
                break;
            }
            case 3: {
                auto* draw = AddState<dt::PullOutGun>(npc, "PullOutGun");
                draw->_Target = npcs[0]->RootObject()->transform();
                draw->_Time = -1;
                draw->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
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
    CrowdCounts counts{o.npcs, 0, 0};
    if (!o.busy) return counts;
    // Per 150 NPCs: eight vehicle lanes before the rows and four pigeon flocks behind them.
    const char* lanes[] = {"Vehicle_Taxi", "Vehicle_Car", "Vehicle_AutoRickshaw", "Vehicle_Bus"};
    const int groups = (o.npcs + 149) / 150;
    for (int g = 0; g < groups; ++g) {
        for (int i = 0; i < 8; ++i) {
            engine::Instantiate(engine::TemplateRef{lanes[i % 4]},
                                o.origin + glm::vec3(float(i) * 8.f - 30.f, 0, -20.f - float(g) * 4.f),
                                engine::Quaternion::identity);
            ++counts.vehicles;
        }
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* flock = engine::Instantiate(
                engine::TemplateRef{i % 2 ? "Pigeon_FlockShy" : "Pigeon_Flock"},
                o.origin + glm::vec3(float(i) * 10.f - 15.f, 0, float(rows) * 3.f - 12.f + float(g) * 4.f),
                engine::Quaternion::identity);
            counts.pigeons += int(flock->GetComponentsInChildren<dt::PigeonAI>(true).size());
        }
    }
    return counts;
}

}  // namespace bench
