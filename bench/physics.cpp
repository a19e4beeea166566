// Physics query cost: 1,000 raycasts against 500 colliders, with and without the colliders moving
// in between (the broad phase is refitted, rebuilt only when it degrades), plus overlap queries
// and one fixed step. BM_Move500ThenRaycast10 is a crowd frame's share: goal 50 us (budget_us).
// BM_SyncCrowdColliders is the component side of a crowd frame: colliders on NPC-like hierarchies
// following their transforms (a fifth walking, a third turning their heads), vehicles with
// trigger boxes, one frame with its fixed step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Ray.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

using namespace engine;
using namespace engine::physics;

namespace {

// A deterministic scatter of boxes, spheres and capsules over a 100 x 100 area, some on layer 11.
std::vector<ColliderId> Populate(PhysicsWorld& world, int count) {
    std::vector<ColliderId> ids;
    for (int i = 0; i < count; ++i) {
        ColliderDesc d;
        float x = std::fmod(static_cast<float>(i) * 37.77f, 100.0f) - 50.0f;
        float z = std::fmod(static_cast<float>(i) * 61.31f, 100.0f) - 50.0f;
        d.pose.position = {x, 0, z};
        switch (i % 3) {
            case 0:
                d.shape = ColliderShape::Box({0, 0.5f, 0}, {1, 1, 1});
                break;
            case 1:
                d.shape = ColliderShape::Sphere({0, 1.7f, 0}, 0.15f);
                break;
            default:
                d.shape = ColliderShape::Capsule({0, 0.9f, 0}, 0.3f, 1.8f);
                break;
        }
        d.layer = i % 2 ? 11 : 0;
        d.isTrigger = i % 50 == 0;
        ids.push_back(world.AddCollider(d));
    }
    return ids;
}

std::vector<Ray> Rays(int count) {
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        float a = static_cast<float>(i) * 0.0061f * 6.2831853f;
        float pitch = -0.02f - 0.01f * static_cast<float>(i % 7);
        rays.emplace_back(glm::vec3(0, 1.6f, 0), glm::vec3(std::cos(a), pitch, std::sin(a)));
    }
    return rays;
}

// Moves every collider by step(i), as a frame's transform sync would.
template <class F>
void MoveAll(PhysicsWorld& world, const std::vector<ColliderId>& ids, F step) {
    for (size_t i = 0; i < ids.size(); ++i) {
        Pose p = world.GetCollider(ids[i])->pose;
        p.position += step(static_cast<float>(i));
        world.SetColliderPose(ids[i], p);
    }
}

void BM_Raycast1000Against500(benchmark::State& state) {
    PhysicsWorld world;
    Populate(world, 500);
    std::vector<Ray> rays = Rays(1000);
    for (auto _ : state) {
        int hits = 0;
        for (const Ray& r : rays) {
            physics::RaycastHit hit;
            hits += world.Raycast(r, hit, 1000.0f) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycast1000Against500)->Unit(benchmark::kMicrosecond);

void BM_MoveAllThenRaycast1000(benchmark::State& state) {
    PhysicsWorld world;
    std::vector<ColliderId> ids = Populate(world, 500);
    std::vector<Ray> rays = Rays(1000);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        MoveAll(world, ids, [t](float i) { return glm::vec3(0.01f * std::sin(t + i), 0, 0); });
        int hits = 0;
        for (const Ray& r : rays) hits += world.Raycast(r, 1000.0f, 1 << 11) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_MoveAllThenRaycast1000)->Unit(benchmark::kMicrosecond);

// Every collider walks a little each frame (a crowd), then ten rays: the tree is refitted, and
// rebuilt whenever the walk has spread it too far.
void BM_Move500ThenRaycast10(benchmark::State& state) {
    PhysicsWorld world;
    std::vector<ColliderId> ids = Populate(world, 500);
    std::vector<Ray> rays = Rays(10);
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 35;
        MoveAll(world, ids, [t](float i) {
            const float a = i * 0.7f + t * 0.1f;
            return glm::vec3(std::cos(a), 0, std::sin(a)) * 0.04f;
        });
        int hits = 0;
        for (const Ray& r : rays) hits += world.Raycast(r, 1000.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["budget_us"] = 50;
}
BENCHMARK(BM_Move500ThenRaycast10)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere1000(benchmark::State& state) {
    PhysicsWorld world;
    Populate(world, 500);
    for (auto _ : state) {
        size_t found = 0;
        for (int i = 0; i < 1000; ++i) {
            float x = std::fmod(static_cast<float>(i) * 13.1f, 100.0f) - 50.0f;
            found += world.OverlapSphere({x, 0.5f, -x}, 2.0f).size();
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_OverlapSphere1000)->Unit(benchmark::kMicrosecond);

void BM_SimulateWith300KinematicBodies(benchmark::State& state) {
    PhysicsWorld world;
    std::vector<ColliderId> ids = Populate(world, 500);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 300; ++i) {
        BodyDesc b;
        b.isKinematic = true;
        b.position = world.GetCollider(ids[i])->pose.position;
        bodies.push_back(world.AddBody(b));
        world.AttachCollider(ids[i], bodies.back());
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        for (size_t i = 0; i < bodies.size(); ++i) {
            glm::vec3 p = world.GetBody(bodies[i])->position;
            world.MovePosition(bodies[i], p + glm::vec3(0.02f * std::cos(t + static_cast<float>(i)), 0, 0));
        }
        world.Simulate(0.02f);
    }
}
BENCHMARK(BM_SimulateWith300KinematicBodies)->Unit(benchmark::kMicrosecond);

// 300 NPCs as the crowd template builds them (root, controller, body, model with a capsule, three
// bones down to a head sphere), 16 kinematic vehicles with a trigger box in front, each frame a
// fifth of the NPCs walking, a third turning their heads, the vehicles driving on; then a World
// frame of 1/35 s (a fixed step with its sync and the frame's sync).
void BM_SyncCrowdColliders(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    World world;
    RegisterPhysicsComponents();
    std::vector<Transform*> walkers, heads;
    for (int i = 0; i < 300; ++i) {
        GameObject* root = GameObject::Create("Npc" + std::to_string(i));
        root->transform()->SetPosition({float(i % 15) * 3.f - 21.f, 0, float(i / 15) * 3.f - 14.f});
        Transform* t = GameObject::Create("Controller", root->transform())->transform();
        t = GameObject::Create("Body", t)->transform();
        GameObject* model = GameObject::Create("Model", t);
        auto* capsule = model->AddComponent<CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->radius = 0.25f;
        capsule->height = 1.8f;
        t = model->transform();
        for (const char* bone : {"Hips", "Spine", "Head"}) {
            t = GameObject::Create(bone, t)->transform();
            t->SetLocalPosition({0, 0.5f, 0});
        }
        GameObject* head = GameObject::Create("Head_J", t);
        head->transform()->SetLocalPosition({0, 0.15f, 0});
        head->AddComponent<SphereCollider>()->radius = 0.15f;
        if (i % 5 == 1) walkers.push_back(root->transform());
        if (i % 3 == 0) heads.push_back(t);
    }
    std::vector<Transform*> vehicles;
    for (int i = 0; i < 16; ++i) {
        GameObject* v = GameObject::Create("Vehicle" + std::to_string(i));
        v->transform()->SetPosition({float(i % 8) * 8.f - 30.f, 0, -20.f - float(i / 8) * 4.f});
        auto* rb = v->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* box = v->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->center = {0, 1, 3.6f};
        box->size = {1.8f, 2, 3};
        vehicles.push_back(v->transform());
    }
    world.Step(1.f / 35);
    float t = 0;
    for (auto _ : state) {
        t += 1.f / 35;
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float a = float(i) * 0.7f + t * 0.3f;
            walkers[i]->SetPosition(walkers[i]->position() + glm::vec3(std::cos(a), 0, std::sin(a)) * 0.03f);
            walkers[i]->SetRotation(Quaternion::Euler(0, glm::degrees(a), 0));
        }
        for (size_t i = 0; i < heads.size(); ++i)
            heads[i]->SetLocalRotation(Quaternion::Euler(0, 20.f * std::sin(t + float(i)), 0));
        for (Transform* v : vehicles) {
            glm::vec3 p = v->position() + glm::vec3(0, 0, 0.1f);
            if (p.z > 40) p.z -= 60;
            v->SetPosition(p);
        }
        world.Step(1.f / 35);
    }
}
BENCHMARK(BM_SyncCrowdColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
