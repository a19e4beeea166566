// ThrowObject and ThrowCoconut: the NPC's throws, run through the "ThrowObject" and "ThrowCoconut"
// clips of the NPC graph (release at the in-between event, the end at the complete event).
#include <gtest/gtest.h>

#include "crowd/ThrowObject.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/fx/TrailRenderer.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::NpcRole;
using dt::State;

class ThrowStates : public CrowdTest {
protected:
    ~ThrowStates() override { dt::HeroScript::sCurrState = 0; }
    void Aim(bool aiming) { dt::HeroScript::sCurrState = aiming ? dt::HeroAnimData::STATE_AIM_PISTOL : 0; }
    template <class S>
    S* AddThrow(CrowdAI* npc, const char* prop) {
        auto* s = AddState<S>(npc, "Throw");
        s->_Holder._Go = engine::TemplateRef{prop};
        s->_Holder.boneType = dt::Bones::BoneType::RHand;
        s->_NextState = AddState<State>(npc, "After");
        return s;
    }
    engine::GameObject* HandProp(CrowdAI* npc) const {
        auto* prop = npc->gameObject()->GetComponentInChildren<dt::HolderInstance>(true);
        return prop ? prop->gameObject() : nullptr;
    }
};

class ThrowObject : public ThrowStates {
protected:
    void SetUp() override {
        thrower = MakeNpc("Thrower", NpcRole::Enemy);
        victim = MakeNpc("Victim", NpcRole::Enemy, {0, 0, 2});
        MakeNpc("Boss", NpcRole::Enemy, {5, 0, 5});  // keeps the mission open
        throwState = AddThrow<dt::ThrowObject>(thrower, "NpcProp_Bottle");
        throwState->_Target = victim->RootObject()->transform();
        driver.Step();
        thrower->SetAIState(throwState);
        driver.Step();
        prop = HandProp(thrower);
    }
    glm::vec3 AimPoint() const { return victim->transform()->position() + glm::vec3(0, 0.5f, 0); }
    bool Completed() const { return thrower->CurrentAIState() == throwState->_NextState.Get(); }
    CrowdAI* thrower = nullptr;
    CrowdAI* victim = nullptr;
    dt::ThrowObject* throwState = nullptr;
    engine::GameObject* prop = nullptr;
};

// The prop flies to exactly 0.5 above the target's origin, hits it with a Banana (which kills only
// while the hero stands aiming, whoever throws) and stays where it landed.
TEST_F(ThrowObject, HitsTheTargetAtTheAimPoint) {
    for (bool aiming : {true, false}) {
        SCOPED_TRACE(aiming ? "hero aiming" : "hero not aiming");
        if (!aiming) {
            driver.LoadSceneText(R"({"objects": []})");
            rules = engine::GameObject::Create("Rules")->AddComponent<MM>();
            SetUp();
        }
        Aim(aiming);
        ASSERT_NE(prop, nullptr);
        victim->CrowdAnimator()->speed = 0.5f;
        ASSERT_TRUE(driver.StepUntil([&] { return Completed(); }, 600));
        EXPECT_EQ(prop->transform()->position(), AimPoint());
        EXPECT_EQ(prop->transform()->parent(), nullptr);
        EXPECT_EQ(victim->IsDead(), aiming);
        EXPECT_EQ(victim->CrowdAnimator()->speed, 1);
        driver.Step(60);
        EXPECT_EQ(prop->transform()->position(), AimPoint());  // kept where it landed
    }
}

TEST_F(ThrowObject, LooksStraightAtTheTargetAndDimsTheTrailAtTheRelease) {
    glm::vec3 to = glm::normalize(victim->transform()->position() - thrower->transform()->position());
    EXPECT_NEAR(glm::dot(thrower->transform()->forward(), to), 1, 1e-5f);
    auto* trail = prop->GetComponentInChildren<engine::TrailRenderer>(true);
    ASSERT_NE(trail, nullptr);
    ASSERT_TRUE(driver.StepUntil([&] { return prop->transform()->parent() == nullptr; }, 120));
    EXPECT_EQ(trail->sortingOrder, 10);
    EXPECT_EQ(trail->startWidth, 0.01f);
    EXPECT_EQ(trail->endWidth, 0);
    EXPECT_FALSE(trail->enabled());
    EXPECT_FALSE(Completed());
}

// Released, the prop flies on and hits after the thrower's death; not yet released, it stays in
// the dead thrower's hand.
TEST_F(ThrowObject, TheThrowersDeath) {
    Aim(true);
    ASSERT_TRUE(driver.StepUntil([&] { return prop->transform()->parent() == nullptr; }, 120));
    thrower->ReceivedGunFier(true, false, 1000, nullptr);
    ASSERT_TRUE(driver.StepUntil([&] { return victim->IsDead(); }, 600));
    EXPECT_EQ(prop->transform()->position(), AimPoint());

    driver.LoadSceneText(R"({"objects": []})");
    rules = engine::GameObject::Create("Rules")->AddComponent<MM>();
    SetUp();
    Aim(true);
    engine::Transform* hand = prop->transform()->parent();
    ASSERT_NE(hand, nullptr);
    thrower->ReceivedGunFier(true, false, 1000, nullptr);
    driver.Step(600);
    EXPECT_EQ(prop->transform()->parent(), hand);
    EXPECT_FALSE(victim->IsDead());
}

class ThrowCoconut : public ThrowStates {};

// Let go at the release, the coconut falls under physics alone and comes to rest on the ground;
// the state ends with its clip whatever the coconut does.
TEST_F(ThrowCoconut, FallsToTheGroundAndTheStateEndsWithItsClip) {
    auto* ground = engine::GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
    CrowdAI* npc = MakeNpc("Thrower", NpcRole::Enemy);
    auto* throwState = AddThrow<dt::ThrowCoconut>(npc, "NpcProp_Coconut");
    driver.Step();
    npc->SetAIState(throwState);
    driver.Step();
    engine::GameObject* coconut = HandProp(npc);
    ASSERT_NE(coconut, nullptr);
    auto* body = coconut->GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(body->isKinematic);
    float seconds = 0;
    while (npc->CurrentAIState() == throwState && seconds < 5) {
        driver.Step();
        seconds += driver.Delta();
    }
    EXPECT_GT(seconds, 0.8f);
    EXPECT_LT(seconds, 1.2f);
    EXPECT_EQ(coconut->transform()->parent(), nullptr);
    EXPECT_FALSE(body->isKinematic);
    driver.Step(240);
    float radius = 0.5f * 0.12f;  // the unit sphere collider at the prop's scale
    EXPECT_NEAR(coconut->transform()->position().y, radius, 0.01f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
}

}  // namespace
}  // namespace crowdtest
