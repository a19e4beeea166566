/*
 * Drives NPC combat states, a waypoint route and a chasing enemy frame by frame, and checks what
 * they leave behind: bullets, health, positions, log lines and mission events. The state tests
 * share one order: make the NPC, add the state and fill in its references, step once, enter the
 * state, then step on. Entry goes straight through SetAIState, or through Play for a state set as
 * the first state. Some animation and trigger callbacks are called by hand, so those checks need
 * no clip or physics contact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "crowd/CoverBoss.h"
#include "crowd/EnemyAI.h"
#include "crowd/Gun.h"
#include "crowd/GunAttack.h"
#include "crowd/Knife.h"
#include "crowd/KnifeAttack.h"
#include "crowd/WayPointsManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::NpcRole;

class GunAttackTest : public CrowdTest {
protected:
    void SetUp() override {
        shooter = MakeNpc("Shooter", NpcRole::Enemy);
        victim = MakeNpc("Victim", NpcRole::Enemy, {0, 0, 3});
        // Written before the first step, and Health() later starts from this same value. It is so
        // large that a hit shows as a drop below 1e6.
        victim->RootObject()->GetComponent<dt::AttributeConfig>()->_Health = 1e6f;
        attack = AddState<dt::GunAttack>(shooter, "GunAttack");
        attack->_Target = victim->RootObject()->transform();
        attack->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
        attack->_Holder.boneType = dt::Bones::BoneType::RHand;
        driver.Step();
    }
    // The gun found is dereferenced at once, so call this only after the attack state was entered
    // and stepped. The search includes inactive children.
    int BulletsInFlight() const {
        int n = 0;
        for (auto& b : shooter->gameObject()->GetComponentInChildren<dt::Gun>(true)->Bullets())
            n += b->IsFired();
        return n;
    }
    CrowdAI* shooter = nullptr;
    CrowdAI* victim = nullptr;
    dt::GunAttack* attack = nullptr;
};

// Three shots, each fired as a shooting animation ends; the next animation starts 2 s later; the
// state completes at the third arrival. The graph's "GunAttack" clip raises the complete event.
TEST_F(GunAttackTest, ThreeShotsTwoSecondsApart) {
    shooter->SetAIState(attack);
    driver.Step();
    EXPECT_EQ(Count(Ev::BulletFired), 1);
    std::vector<float> shots;
    float t = 0;
    bool firedLast = false;
    // A shot is recorded when the number of flying bullets rises from zero, so two shots in the
    // air together would count as one. The frame limit ends the loop if the third arrival never
    // comes.
    for (int i = 0; i < 600 && attack->NumberOfTimes() < 3; ++i) {
        driver.Step();
        t += driver.Delta();
        bool fired = BulletsInFlight() > 0;
        if (fired && !firedLast) shots.push_back(t);
        firedLast = fired;
    }
    driver.Step(200);  // completed: no fourth shot
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(attack->NumberOfTimes(), 3);
    // Still the one event seen right after entry: the notification belongs to entering the state,
    // not to each shot.
    EXPECT_EQ(Count(Ev::BulletFired), 1);
    // Between shots: the 2 s pause after the animation's end, then the next shooting animation.
    for (size_t i = 1; i < shots.size(); ++i) {
        // The upper bound leaves 0.7 s for the animation: after a shot at 3.0 s the next must come
        // between 5.0 s and 5.7 s.
        EXPECT_GE(shots[i] - shots[i - 1], 2.f);
        EXPECT_LE(shots[i] - shots[i - 1], 2.7f);
    }
    EXPECT_LT(victim->Health(), 1e6f);
}

// Shooters that enter together wait a random part of the pause before their first animation, so
// their first shots fall in different frames, each within a pause and an animation of the entry.
TEST_F(GunAttackTest, ShootersEnteringTogetherSpreadTheirFirstShots) {
    std::vector<dt::Gun*> guns;
    std::vector<dt::GunAttack*> attacks;
    for (int i = 0; i < 8; ++i) {
        // Places the shooters 2 units apart, from x = -8 for i = 0 to x = 6 for i = 7, all facing
        // the one victim of SetUp from z = -3.
        CrowdAI* npc = MakeNpc("Shooter" + std::to_string(i), NpcRole::Enemy, {float(i) * 2 - 8, 0, -3});
        auto* a = AddState<dt::GunAttack>(npc, "GunAttack");
        a->_Target = victim->RootObject()->transform();
        a->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
        attacks.push_back(a);
    }
    driver.Step();
    // All eight enter with no step in between, so a spread in their first shots can come only from
    // the state's own wait.
    for (dt::GunAttack* a : attacks) a->CrowdAIInstance()->SetAIState(a);
    driver.Step();
    for (dt::GunAttack* a : attacks)
        guns.push_back(a->CrowdAIInstance()->gameObject()->GetComponentInChildren<dt::Gun>(true));
    std::vector<int> firstShot(guns.size(), -1);
    for (int frame = 0; frame < 400; ++frame) {
        driver.Step();
        for (size_t i = 0; i < guns.size(); ++i) {
            // A shooter's first shot is kept once found. A missing gun leaves -1 in place, which
            // the later ASSERT_GE reports instead of a crash here.
            if (firstShot[i] >= 0 || !guns[i]) continue;
            for (auto& b : guns[i]->Bullets())
                if (b->IsFired()) firstShot[i] = frame;
        }
    }
    const float limit = attacks[0]->delay + 0.8f;
    std::set<int> frames;
    for (int f : firstShot) {
        ASSERT_GE(f, 0);
        // One step ran between the entry and the loop, so loop frame f is step f + 2 of the state:
        // a shot seen at f = 0 is two deltas old.
        EXPECT_LE(float(f + 2) * driver.Delta(), limit);
        frames.insert(f);
    }
    // Eight random waits may coincide in a frame, so five different frames are enough.
    EXPECT_GE(frames.size(), 5u);
}

// Scaled time must stop both the bullet and the arrival count. NumberOfTimes grows when a bullet
// arrives, not when it is fired, so it stays 0 while the bullet hangs in the air and becomes 1
// once time runs again.
TEST_F(GunAttackTest, FrozenAtTimeScaleZero) {
    shooter->SetAIState(attack);
    driver.Step();
    // Called by hand to fire at once; waiting for the clip would also bring in the random wait
    // before the first animation.
    shooter->AnimationStateCompleteEvent();
    driver.SetTimeScale(0);
    driver.Step(200);
    EXPECT_EQ(attack->NumberOfTimes(), 0);
    EXPECT_EQ(BulletsInFlight(), 1);
    driver.SetTimeScale(1);
    driver.StepUntil([&] { return attack->NumberOfTimes() == 1; }, 200);
    EXPECT_EQ(attack->NumberOfTimes(), 1);
}

TEST_F(GunAttackTest, StrayBulletOfAnEarlierEntryIsDropped) {
    dt::State* other = AddState<dt::State>(shooter, "Other");
    shooter->SetAIState(attack);
    driver.Step();
    shooter->AnimationStateCompleteEvent();  // a bullet flies
    shooter->SetAIState(other);
    shooter->SetAIState(attack);  // entered again before it lands
    // Holds whether the old bullet is removed on re-entry or flies to its end. Either way it must
    // neither count for the new entry nor hurt the victim.
    driver.StepUntil([&] { return BulletsInFlight() == 0; }, 200);
    EXPECT_EQ(attack->NumberOfTimes(), 0);
    EXPECT_EQ(victim->Health(), 1e6f);
}

// Two states of the same class differ only in the name of their object, and the knife stabs only
// while the one named "KnifeAttack" is current. The test then checks that the attacker's own
// collider is ignored and that a stab uses up the knife.
TEST_F(CrowdTest, KnifeStabsOnceAndOnlyInKnifeAttack) {
    CrowdAI* attacker = MakeNpc("Attacker", NpcRole::Enemy);
    CrowdAI* victim = MakeNpc("Victim", NpcRole::Normal, {0, 0, 0.5f});
    CrowdAI* second = MakeNpc("Second", NpcRole::Normal, {0, 0, 1});
    auto* wrongName = AddState<dt::KnifeAttack>(attacker, "Stab");
    auto* stab = AddState<dt::KnifeAttack>(attacker, "KnifeAttack");
    for (auto* s : {wrongName, stab}) {
        s->_Target = victim->RootObject()->transform();
        s->_TotalAttacks = -1;
    }
    driver.Step();
    auto* knifeGo = engine::GameObject::Create("Knife", attacker->transform());
    auto* knife = knifeGo->AddComponent<dt::Knife>();
    auto* victimCollider = victim->gameObject()->GetComponentInChildren<engine::Collider>(true);
    auto* ownCollider = attacker->gameObject()->GetComponentInChildren<engine::Collider>(true);
    ASSERT_NE(victimCollider, nullptr);

    attacker->SetAIState(wrongName);
    driver.Step();
    // Calling the trigger callback directly makes the result independent of where the colliders
    // are.
    knife->OnTriggerEnter(victimCollider);
    EXPECT_FALSE(knife->HasStabbed());
    attacker->SetAIState(stab);
    driver.Step();
    EXPECT_EQ(victim->Agent()->speed, 0);  // the victim stops on the first entry
    knife->OnTriggerEnter(ownCollider);
    EXPECT_FALSE(knife->HasStabbed());
    victim->SetHealth(0);  // the knife's stab does 0 damage: kills only what has no health left
    knife->OnTriggerEnter(victimCollider);
    EXPECT_TRUE(knife->HasStabbed());
    EXPECT_TRUE(victim->IsDead());
    // The same state is still current, so it is the earlier stab that keeps the second NPC unhurt.
    knife->OnTriggerEnter(second->gameObject()->GetComponentInChildren<engine::Collider>(true));
    EXPECT_FALSE(second->Injured());
    EXPECT_EQ(Count(Ev::KnifeSpotted), 2);  // once per knife state
}

TEST_F(CrowdTest, ThreeCoverGuardsRingTheBoss) {
    CrowdAI* boss = MakeNpc("Boss", NpcRole::Enemy, {5, 0, 5});
    std::vector<dt::CoverBoss*> guards;
    for (int i = 0; i < 3; ++i) {
        CrowdAI* g = MakeNpc("Guard" + std::to_string(i), NpcRole::Defence, {float(i), 0, 0});
        auto* cover = AddState<dt::CoverBoss>(g, "CoverBoss");
        cover->_Boss = boss->RootObject()->transform();
        // Set before the first step, so that Play sends all three guards into their cover states
        // together and the ring is laid out for three.
        g->RootObject()->GetComponent<dt::AIConfig>()->_FirstState = cover;
        guards.push_back(cover);
    }
    driver.Step();
    Play();
    driver.Step(2);
    glm::vec3 centre = boss->transform()->position();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(guards[size_t(i)]->HasRingPoint()) << i;
        glm::vec3 d = guards[size_t(i)]->Direction() - centre;
        // atan2 returns -180 to 180, so negative angles are turned by a full circle: guard 2
        // stands at 240 degrees, which atan2 gives as -120. The expected spacing is 360 / 3 = 120
        // degrees in the order the guards were made.
        float degrees = std::atan2(d.z, d.x) * 180.f / 3.14159265f;
        if (degrees < 0) degrees += 360;
        EXPECT_NEAR(degrees, 120.f * float(i), 0.01f);
        EXPECT_NEAR(glm::length(d), 1.f, 1e-5f);
    }
    EXPECT_EQ(int(engine::GameObject::Find("CoverPoint") != nullptr), 1);

    // A guard that registers after the ring is laid out gets no point and stands.
    CrowdAI* late = MakeNpc("LateGuard", NpcRole::Defence, {9, 0, 9});
    auto* lateCover = AddState<dt::CoverBoss>(late, "CoverBoss");
    lateCover->_Boss = boss->RootObject()->transform();
    driver.Step();
    // Play has already been raised, so the late guard is put into its state directly.
    late->SetAIState(lateCover);
    driver.Step(2);
    EXPECT_FALSE(lateCover->HasRingPoint());
    EXPECT_EQ(late->transform()->position(), glm::vec3(9, 0, 9));
}

// The step between points is a whole number of degrees, 360 / count. Four points give 90; seven
// give 51, and the angles 0, 51 and so on to 357 make eight points. For 361 the division gives 0,
// a step that would never get round the circle, so the result is empty, as it is for a count of 0.
TEST(CoverBoss, RingPointsOfWholeDegrees) {
    EXPECT_EQ(dt::CoverBoss::GetPosition({0, 0, 0}, 4).size(), 4u);
    EXPECT_EQ(dt::CoverBoss::GetPosition({0, 0, 0}, 7).size(), 8u);  // 51-degree steps
    EXPECT_TRUE(dt::CoverBoss::GetPosition({0, 0, 0}, 0).empty());
    EXPECT_TRUE(dt::CoverBoss::GetPosition({0, 0, 0}, 361).empty());  // logged, no endless ring
}

// With no points there is no index to wrap or draw, so both lookups must return null and log the
// reason.
TEST_F(CrowdTest, EmptyRouteIsLoggedNotACrash) {
    auto* route = engine::GameObject::Create("Route")->AddComponent<dt::WayPointsManager>();
    EXPECT_EQ(route->GetInstance(0), nullptr);
    EXPECT_EQ(route->GetRandomInstance(), nullptr);
    EXPECT_TRUE(logs().ContainsSubstring("the route has no points"));
}

TEST_F(CrowdTest, RouteSkipsAPointOnThePreviousOne) {
    auto* root = engine::GameObject::Create("Route");
    // Kept inactive until all five points and the manager are in place, so that the route is
    // gathered with its points present.
    root->SetActive(false);
    for (glm::vec3 p :
         {glm::vec3(0), glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(2, 0, 0)}) {
        auto* go = engine::GameObject::Create("P", root->transform());
        go->transform()->SetPosition(p);
        go->AddComponent<dt::WayPoint>();
    }
    auto* route = root->AddComponent<dt::WayPointsManager>();
    root->SetActive(true);
    EXPECT_EQ(route->Count(), 4);  // both origin points kept, the repeated (1,0,0) skipped
    // Indices wrap at the count: with 4 points, index 4 is index 0 again.
    EXPECT_EQ(route->GetInstance(4), route->GetInstance(0));
}

// The test makes no player, so three frames must pass without one and leave the enemy in its Chase
// state.
TEST_F(CrowdTest, EnemyAIWaitsForAPlayerBeforeChasing) {
    auto* go = engine::GameObject::Create("Chaser");
    auto* enemy = go->AddComponent<dt::EnemyAI>();
    driver.Step(3);
    EXPECT_EQ(enemy->currentState, dt::EnemyAI::State::Chase);
}

}  // namespace
}  // namespace crowdtest
