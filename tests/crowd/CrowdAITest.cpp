/*
 * Checks the NPC controller: which way an NPC falls, how mission events switch its states, what
 * hits do to its health, and how the last death ends the mission. A raised event runs through the
 * handler table of the current state, and a match enters its target state unless the mission is
 * over. A deadly hit on the final NPC decides the mission at once, but the success event waits
 * until the death animation completes or the thrown object arrives.
 */
#include <gtest/gtest.h>

#include "crowd/GunAttack.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::NpcRole;
using dt::State;

// Each death type covers 90 whole degrees centred on an axis, and the rows sit on the borders.
// Type 0 wraps round zero, from 315 to 359 and from 0 to 44; 45 to 134 is type 1, 135 to 224 type
// 2 and 225 to 314 type 3.
TEST(CrowdAI, DeathDirectionTable) {
    struct Case {
        int side, deathType;
    };
    for (Case c : {Case{0, 0},
                   {44, 0},
                   {45, 1},
                   {90, 1},
                   {134, 1},
                   {135, 2},
                   {180, 2},
                   {224, 2},
                   {225, 3},
                   {314, 3},
                   {315, 0},
                   {359, 0}})
        EXPECT_EQ(CrowdAI::DeathTypeForSide(c.side), c.deathType) << "side " << c.side;
}

// Neither object is moved, so the side comes from the two facings alone: the victim's yaw relative
// to the attacker's.
TEST_F(CrowdTest, DeathSideFromTheAttackersFacing) {
    auto* attacker = engine::GameObject::Create("Attacker")->transform();
    auto* victim = engine::GameObject::Create("Victim")->transform();
    victim->SetEulerAngles({0, 180, 0});  // face to face
    EXPECT_EQ(CrowdAI::DeathTypeForSide(CrowdAI::SideOf(attacker, victim)), 2);
    victim->SetEulerAngles({0, 0, 0});  // from behind, facing away
    EXPECT_EQ(CrowdAI::DeathTypeForSide(CrowdAI::SideOf(attacker, victim)), 0);
    victim->SetEulerAngles({0, 90, 0});
    // Fixes the sign of the angle: a victim turned by +90 gives 90, not 270, so types 1 and 3
    // cannot be swapped unnoticed.
    EXPECT_EQ(CrowdAI::SideOf(attacker, victim), 90);
}

// The handler cascade: every matching handler switches in order; an empty target changes nothing.
TEST_F(CrowdTest, HandlerCascadeTable) {
    struct Case {
        const char* what;
        std::vector<std::pair<Ev, int>> table;  // event -> index into states (-1: none)
        Ev raised;
        int endsIn;  // -1: the first state
        bool dead = false, over = false;
    };
    // In "later wins" the NPC enters A and then B within one event and ends in B. In "later empty"
    // the second match has no target, so the NPC stays in A.
    const std::vector<Case> cases = {
        {"no match", {{Ev::GunSpotted, 0}}, Ev::KnifeSpotted, -1},
        {"one match", {{Ev::GunSpotted, 0}}, Ev::GunSpotted, 0},
        {"later wins", {{Ev::GunSpotted, 0}, {Ev::GunSpotted, 1}}, Ev::GunSpotted, 1},
        {"later empty", {{Ev::GunSpotted, 0}, {Ev::GunSpotted, -1}}, Ev::GunSpotted, 0},
        {"other events skipped", {{Ev::BulletFired, 1}, {Ev::GunSpotted, 0}}, Ev::GunSpotted, 0},
        {"empty table", {}, Ev::GunSpotted, -1},
        {"mission over", {{Ev::GunSpotted, 0}}, Ev::GunSpotted, -1, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        CrowdAI* npc = MakeNpc("Npc" + std::to_string(n++), NpcRole::Helper);
        State* first = AddState<State>(npc, "First");
        std::vector<State*> targets = {AddState<State>(npc, "A"), AddState<State>(npc, "B")};
        for (auto [e, i] : c.table) first->handler.push_back({e, i < 0 ? nullptr : targets[size_t(i)]});
        npc->RootObject()->GetComponent<dt::AIConfig>()->_FirstState = first;
        driver.Step();
        // Must come before SetGameOver, because SetAIState switches nothing once the mission is
        // over and the "mission over" row would not start in its first state.
        npc->SetAIState(first);
        rules->SetGameOver(c.over);
        // NPCs of earlier rows still exist and may react as well, but their results were checked
        // in their own turn.
        MM::OnMissionEvent.Raise(c.raised, nullptr);
        State* expected = c.endsIn < 0 ? first : targets[size_t(c.endsIn)];
        EXPECT_EQ(npc->CurrentAIState(), expected) << c.what;
        EXPECT_TRUE(expected->gameObject()->activeSelf()) << c.what;
        // Without this reset, the next row could not enter its first state.
        rules->SetGameOver(false);
    }
}

TEST_F(CrowdTest, StatesStartHiddenAndPlayEntersTheFirst) {
    CrowdAI* npc = MakeNpc("Walker", NpcRole::Normal);
    driver.Step();
    State* idle = npc->FirstState();
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->gameObject()->activeSelf());
    Play();
    EXPECT_EQ(npc->CurrentAIState(), idle);
    EXPECT_TRUE(idle->gameObject()->activeSelf());
}

// Two enemies in a started mission: killing both wins it, so the second to die is the final one.
class WinningShot : public CrowdTest {
protected:
    void SetUp() override {
        first = MakeNpc("Enemy1", NpcRole::Enemy);
        last = MakeNpc("Enemy2", NpcRole::Enemy, {2, 0, 0});
        driver.Step();
        Play();
        driver.Step();
    }
    CrowdAI* first = nullptr;
    CrowdAI* last = nullptr;
};

// The animator's speed shows the phases of a winning shot: 0 from the hit until the bullet
// arrives, 0.5 on arrival, and 1 again from an event inside the death clip. An ordinary kill
// leaves the speed at 1.
TEST_F(WinningShot, FreezesUntilTheBulletThenEndsAtTheFinalDeath) {
    first->ReceivedGunFier(true, false, 1000, nullptr);
    EXPECT_EQ(first->CrowdAnimator()->speed, 1);  // not the winning shot: dies at once
    last->ReceivedGunFier(true, true, 1000, nullptr);
    EXPECT_TRUE(rules->MissionSuccess());
    EXPECT_TRUE(last->IsFinal());
    EXPECT_EQ(last->CrowdAnimator()->speed, 0);
    driver.Step(30);
    EXPECT_EQ(last->CrowdAnimator()->speed, 0);
    // The rules already report success at the hit; the event is what the final death holds back.
    EXPECT_EQ(Count(Ev::MissionSuccess), 0);
    first->DeathAnimationCompleteEvent();  // not final: ends nothing
    EXPECT_EQ(Count(Ev::MissionSuccess), 0);

    last->BulletReached();
    EXPECT_EQ(last->CrowdAnimator()->speed, 0.5f);
    // The death clip raises its in-between event (speed back to 1) and then its complete event.
    ASSERT_TRUE(driver.StepUntil([&] { return Count(Ev::MissionSuccess) > 0; }, 200));
    EXPECT_EQ(last->CrowdAnimator()->speed, 1);
    EXPECT_GE(Count(Ev::SomeoneGotKilled), 1);
    EXPECT_EQ(Count(Ev::MissionSuccess), 1);
}

// Two completion events and a direct MissionOver call all try to end the mission, and only the
// first may raise an event.
TEST_F(WinningShot, MissionOverOnce) {
    first->ReceivedGunFier(true, false, 1000, nullptr);
    last->ReceivedGunFier(true, false, 1000, nullptr);
    last->DeathAnimationCompleteEvent();
    last->DeathAnimationCompleteEvent();
    rules->MissionOver();
    EXPECT_EQ(Count(Ev::MissionSuccess), 1);
    EXPECT_EQ(Count(Ev::MissionFail), 0);
}

// The template NPC starts with 100 health: 40 leaves 60 and injures, and the next 60 leaves
// exactly 0, which already counts as dead.
TEST_F(CrowdTest, HitsBelowTheHealthInjure) {
    CrowdAI* npc = MakeNpc("Bystander", NpcRole::Normal);
    driver.Step();
    npc->ReceivedGunFier(false, false, 40, nullptr);
    EXPECT_TRUE(npc->Injured());
    EXPECT_FALSE(npc->IsDead());
    npc->ReceivedGunFier(false, false, 60, nullptr);  // exactly 0
    EXPECT_TRUE(npc->IsDead());
    EXPECT_TRUE(rules->GameOver());  // a required bystander died
}

TEST_F(CrowdTest, KnifedNpcStopsWhereItFalls) {
    CrowdAI* npc = MakeNpc("Runner", NpcRole::Enemy);
    driver.Step();
    npc->ReceivedKnifeAttack(false, 1000);
    EXPECT_TRUE(npc->IsDead());
    EXPECT_EQ(npc->Agent()->speed, 0);
    EXPECT_TRUE(npc->Agent()->isStopped);
    EXPECT_EQ(npc->CrowdAnimator()->GetInteger("DeathType"), 0);
}

TEST_F(CrowdTest, FinalThrowWithoutDeathClipStillEndsTheMission) {
    for (dt::ThrowableType type :
         {dt::ThrowableType::Suitcase, dt::ThrowableType::Mobile, dt::ThrowableType::None}) {
        // The recorder outlives the scene, so its events are cleared by hand. The rules pointer
        // belongs to the old scene, so it is dropped before the load and made anew after it.
        events.clear();
        rules = nullptr;
        driver.LoadSceneText(R"({"objects": []})");
        rules = engine::GameObject::Create("Rules")->AddComponent<MM>();
        CrowdAI* npc = MakeNpc("Target", NpcRole::Enemy);
        driver.Step();
        // A throw counts only while the hero aims. The state is static, so it is put back to 0 at
        // the end of the test; otherwise it would leak into later tests.
        dt::HeroScript::sCurrState = dt::HeroAnimData::STATE_AIM_PISTOL;
        npc->ReceivedThrowableAttack(false, type, 0, nullptr);
        ASSERT_TRUE(npc->IsDead());
        EXPECT_TRUE(npc->IsFinal());
        EXPECT_EQ(Count(Ev::MissionSuccess), 0);
        // The arrival ends the mission in place of the missing clip event, and a second arrival
        // must not end it again.
        npc->ThrowableReached();
        EXPECT_EQ(Count(Ev::MissionSuccess), 1) << int(type);
        npc->ThrowableReached();
        EXPECT_EQ(Count(Ev::MissionSuccess), 1);
    }
    dt::HeroScript::sCurrState = 0;
}

TEST_F(CrowdTest, ThrowsIgnoredWhileTheHeroIsNotAiming) {
    CrowdAI* npc = MakeNpc("Target", NpcRole::Normal);
    driver.Step();
    // Set explicitly because the value is static and does not start afresh with each test.
    dt::HeroScript::sCurrState = 0;
    npc->ReceivedThrowableAttack(false, dt::ThrowableType::Banana, 0, nullptr);
    EXPECT_FALSE(npc->IsDead());
}

TEST_F(CrowdTest, NothingSwitchesAfterTheMissionIsOver) {
    CrowdAI* npc = MakeNpc("Late", NpcRole::Normal);
    State* other = AddState<State>(npc, "Other");
    driver.Step();
    Play();
    // Set after Play, since the first state could not be entered once the mission is over.
    rules->SetGameOver(true);
    npc->SetAIState(other);
    EXPECT_EQ(npc->CurrentAIState(), npc->FirstState());
}

}  // namespace
}  // namespace crowdtest
