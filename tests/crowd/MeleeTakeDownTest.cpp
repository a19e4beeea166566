// The hero's melee take-down of an NPC: the tap on the melee icon, the hero's set-up, the end of
// the take-down animation.
#include <gtest/gtest.h>

#include "core/SavedData.h"
#include "crowd/Arrow.h"
#include "crowd/CostumeConfig.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::HeroScript;
using dt::NpcRole;

class MeleeTakeDown : public CrowdTest {
protected:
    MeleeTakeDown() {
        MM::OnGameOverEvent.Add(this, [this] { ++gameOvers; });
    }
    ~MeleeTakeDown() override {
        MM::OnGameOverEvent.Remove(this);
        HeroScript::sCurrState = 0;
    }
    // The hero with the melee weapon, standing ready; `npc` in its first state.
    void Make(dt::NpcGender gender, float meleePower, bool disableOnDeath, bool last) {
        hero = engine::GameObject::Create("Hero")->AddComponent<HeroScript>();
        hero->transform()->SetPosition({0, 0, -0.5f});
        hero->_MeleeRandomWeightUpgradeList.resize(5, {{0, 0, 1}});  // always the third move
        npc = MakeNpc("Fighter", NpcRole::Enemy, start);
        engine::GameObject* root = npc->RootObject();
        root->GetComponent<dt::CostumeConfig>()->_Gender = gender;
        root->GetComponent<dt::AttributeConfig>()->_MeleePower = meleePower;
        root->GetComponent<dt::AIConfig>()->_DisableOnMeleeDeath = disableOnDeath;
        if (!last) MakeNpc("Boss", NpcRole::Enemy, {5, 0, 5});  // keeps the mission open
        driver.Step();
        Play();
        driver.Step();
        HeroScript::sCurrState = dt::HeroAnimData::STATE_AIM_MELEE;
        bashed = dt::SavedData::GetData(dt::SavedData::INT_PREF::PREF_GUYS_BASHED);
    }
    void Tap() { npc->gameObject()->GetComponentInChildren<dt::Arrow>(true)->OnMouseUpAsButton(); }

    glm::vec3 start{1, 0, 1};
    HeroScript* hero = nullptr;
    CrowdAI* npc = nullptr;
    int gameOvers = 0;
    int bashed = 0;
};

TEST_F(MeleeTakeDown, WonOrLost) {
    using G = dt::NpcGender;
    struct Case {
        const char* what;
        G gender;
        float npcPower;
        bool disableOnDeath;
        bool wins;
    };
    for (Case c :
         {Case{"weaker male", G::Male, 30, false, true}, Case{"hidden at death", G::Cop, 10, true, true},
          Case{"stronger male", G::Male, 31, false, false}, Case{"female", G::Female, 0, false, false}}) {
        SCOPED_TRACE(c.what);
        driver.LoadSceneText(R"({"objects": []})");
        rules = engine::GameObject::Create("Rules")->AddComponent<MM>();
        events.clear();
        gameOvers = 0;
        Make(c.gender, c.npcPower, c.disableOnDeath, false);
        dt::State* state = npc->CurrentAIState();
        ASSERT_NE(state, nullptr);

        Tap();
        EXPECT_EQ(npc->IsDead(), c.wins);  // a won take-down kills at once
        EXPECT_FALSE(state->gameObject()->activeSelf());
        EXPECT_FALSE(npc->Agent()->enabled());
        EXPECT_FALSE(npc->IsMeleeIconShown());
        engine::Animator* anim = npc->CrowdAnimator();
        EXPECT_EQ(anim->GetInteger("RandomNumber"), 3);
        EXPECT_EQ(anim->GetBool("MeleeResultFlag"), c.wins);

        hero->MeleeAnimationOver();
        EXPECT_EQ(npc->transform()->position(), start);  // back where the take-down found it
        int nowBashed = dt::SavedData::GetData(dt::SavedData::INT_PREF::PREF_GUYS_BASHED);
        if (c.wins) {
            EXPECT_EQ(Count(Ev::SomeoneGotKilled), 1);
            EXPECT_EQ(nowBashed, bashed + 1);
            EXPECT_EQ(npc->RootObject()->activeSelf(), !c.disableOnDeath);
            EXPECT_FALSE(rules->GameOver());
        } else {
            EXPECT_TRUE(state->gameObject()->activeSelf());  // resumed
            EXPECT_TRUE(npc->Agent()->enabled());
            EXPECT_EQ(Count(Ev::MeleeFailed), 1);
            EXPECT_EQ(gameOvers, 1);
            EXPECT_EQ(Count(Ev::MissionFail), 1);
            EXPECT_EQ(nowBashed, bashed);
        }
        EXPECT_EQ(Count(Ev::MissionSuccess), 0);
    }
}

// The final enemy's take-down ends the mission when the take-down is over, once.
TEST_F(MeleeTakeDown, OfTheFinalEnemyEndsTheMission) {
    Make(dt::NpcGender::Male, 10, false, true);
    Tap();
    EXPECT_TRUE(npc->IsDead());
    hero->MeleeAnimationOver();
    EXPECT_TRUE(npc->IsFinal());
    EXPECT_EQ(Count(Ev::MissionSuccess), 1);
    npc->DeathAnimationCompleteEvent();
    EXPECT_EQ(Count(Ev::MissionSuccess), 1);
}

TEST_F(MeleeTakeDown, NoTakeDownWhileThePauseMenuIsUp) {
    Make(dt::NpcGender::Male, 10, false, false);
    dt::InGameHudManager::OnGamePause.Raise(true);
    Tap();
    EXPECT_FALSE(npc->IsDead());
    EXPECT_EQ(hero->CurrHumanSelectedForAttack(), nullptr);
    dt::InGameHudManager::OnGamePause.Raise(false);
    Tap();
    EXPECT_TRUE(npc->IsDead());
}

// The melee icon shows while the hero stands within its range, as the NPC is moved in and out
// (its position is measured again only after a move) and as the hero moves.
TEST_F(MeleeTakeDown, TheIconFollowsTheRangeOfTheHero) {
    MakeFloor(2);  // an agent off the mesh would hold its object where it stood
    Make(dt::NpcGender::Male, 10, false, false);
    driver.Step();
    EXPECT_FALSE(npc->IsMeleeIconShown());
    npc->RootObject()->transform()->SetPosition({0, 0, 0});  // 0.5 from the hero
    driver.Step();
    EXPECT_TRUE(npc->IsMeleeIconShown());
    driver.Step(3);
    EXPECT_TRUE(npc->IsMeleeIconShown());
    hero->transform()->SetPosition({0, 0, -2});
    driver.Step();
    EXPECT_FALSE(npc->IsMeleeIconShown());
    npc->RootObject()->transform()->SetPosition({0, 0, -1.5f});
    driver.Step();
    EXPECT_TRUE(npc->IsMeleeIconShown());
}

}  // namespace
}  // namespace crowdtest
