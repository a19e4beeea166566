/*
 * Drives particle systems and trails as components on game objects, stepping a World by hand and
 * checking play state, point counts and whether the owning object survives. The particle tests
 * build a system through MakeSystem, advance it with Run, and watch the result through Ref
 * handles, which turn false once their object is destroyed. The trail tests use no fixture: they
 * set up a TestEnv and then a World of their own, and read positionCount after moving the object
 * and stepping.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/fx/TrailRenderer.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

class ParticleSystem_ : public dttest::DtTest {
protected:
    // A one-second burst system that does not loop, created inactive so its fields are set first.
    ParticleSystem* MakeSystem(fx::StopAction action, bool playOnAwake = true) {
        GameObject* go = GameObject::Create("Burst");
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->loop = false;
        ps->duration = 1.0f;
        ps->startLifetime = 0.5f;
        ps->stopAction = action;
        ps->playOnAwake = playOnAwake;
        // With playOnAwake set, the system is already playing when this call returns; the first
        // test checks that before any step.
        go->SetActive(true);
        return ps;
    }
    // Adds up 0.05 in floating point, so the step count can be one off at the end. The lengths
    // passed in keep clear of the moments they test.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) world.Step(0.05f);
    }
};

TEST_F(ParticleSystem_, StopActionIsAppliedToTheObject) {
    Ref<GameObject> destroyed = MakeSystem(fx::StopAction::Destroy)->gameObject();
    Ref<GameObject> disabled = MakeSystem(fx::StopAction::Disable)->gameObject();
    Ref<ParticleSystem> kept = MakeSystem(fx::StopAction::None);
    EXPECT_TRUE(kept->isPlaying());
    // Emission ends at 1.0 s and the last particles may live until 1.5 s, so at 1.2 s no stop
    // action may have run yet.
    Run(1.2f);
    ASSERT_TRUE(destroyed);  // the last particles still live
    EXPECT_TRUE(disabled->activeSelf());
    // About 1.7 s in total, past the 1.5 s at which the last particle can still be alive.
    Run(0.5f);
    EXPECT_FALSE(destroyed);
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->activeSelf());
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_TRUE(kept->gameObject()->activeSelf());
}

TEST_F(ParticleSystem_, StopDestroysOnceTheLastParticleDiesAndPlayReachesChildren) {
    ParticleSystem* root = MakeSystem(fx::StopAction::Destroy, false);
    GameObject* child = GameObject::Create("Sparks", root->transform());
    child->SetActive(false);
    // Without playOnAwake the child can be playing below only because the root's Play reached it.
    child->AddComponent<ParticleSystem>()->playOnAwake = false;
    child->SetActive(true);
    Ref<GameObject> go = root->gameObject();
    root->Play();
    EXPECT_TRUE(child->GetComponent<ParticleSystem>()->isPlaying());
    Run(0.3f);
    root->Stop(true, fx::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(root->isPlaying());
    EXPECT_FALSE(child->GetComponent<ParticleSystem>()->isPlaying());
    // The stop action needs a world step to take the object away, so the handle is read after one.
    world.Step(0.05f);
    EXPECT_FALSE(go);
}

TEST_F(ParticleSystem_, DeactivationStopsWithoutTheStopAction) {
    ParticleSystem* ps = MakeSystem(fx::StopAction::Destroy);
    Ref<GameObject> go = ps->gameObject();
    Run(0.2f);
    go->SetActive(false);
    // Far longer than the system's whole 1.5 s life, so a stop action that was merely delayed
    // would show up here.
    Run(2.0f);
    ASSERT_TRUE(go);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(TrailRendererComponent, FollowsItsObjectWhileEnabledAndClears) {
    dttest::TestEnv env;
    World world;
    GameObject* go = GameObject::Create("Knife");
    auto* trail = go->AddComponent<TrailRenderer>();
    // Longer than the whole test, so no point ages out and the counts depend on movement alone.
    trail->time = 10.0f;
    for (int i = 0; i < 5; ++i) {
        go->transform()->SetPosition({float(i), 0, 0});
        world.Step(0.1f);
    }
    EXPECT_EQ(trail->positionCount(), 5);
    trail->SetEnabled(false);
    go->transform()->SetPosition({9, 0, 0});
    world.Step(0.1f);
    EXPECT_EQ(trail->positionCount(), 5);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(TrailRendererComponent, StartsFollowingWhenItsObjectOrItIsTurnedOn) {
    dttest::TestEnv env;
    World world;
    GameObject* holder = GameObject::Create("Gun");
    holder->SetActive(false);
    // This trail is enabled but sits under an inactive parent, while the next one is disabled on
    // an active object; both must stay empty.
    GameObject* go = GameObject::Create("Bullet", holder->transform());
    auto* inactive = go->AddComponent<TrailRenderer>();
    auto* off = GameObject::Create("Spark")->AddComponent<TrailRenderer>();
    off->SetEnabled(false);
    for (auto* t : {inactive, off}) t->time = 10.0f;
    auto move = [&](float x) {
        go->transform()->SetPosition({x, 0, 0});
        off->transform()->SetPosition({x, 0, 0});
        world.Step(0.1f);
    };
    move(1);
    EXPECT_EQ(inactive->positionCount(), 0);
    EXPECT_EQ(off->positionCount(), 0);
    holder->SetActive(true);
    off->SetEnabled(true);
    move(2);
    move(3);
    // The points at 2 and 3. The move to 1, made while off, must not be added later.
    EXPECT_EQ(inactive->positionCount(), 2);
    EXPECT_EQ(off->positionCount(), 2);
    // Destroyed while following: the others go on.
    DestroyImmediate(off->gameObject());
    go->transform()->SetPosition({4, 0, 0});
    world.Step(0.1f);
    EXPECT_EQ(inactive->positionCount(), 3);
}

}  // namespace
