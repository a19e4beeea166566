#include "gameplay/HeroScript.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/HeroAnimData.h"
#include "gameplay/InGameHudManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/gameplay/GameplayFixture.h"

using dt::HeroScript;
using dt::NpcRole;
using dt::WeaponType;
using gameplaytest::StandInNpc;

namespace {

class HeroScript_ : public gameplaytest::GameplayTest {
protected:
    // The resolution is global, so the small screen lasts for one test and the destructor sets
    // 1920 by 1080, or later tests would measure on 200 by 100.
    HeroScript_() { engine::Screen::SetResolution(200, 100); }
    ~HeroScript_() override { engine::Screen::SetResolution(1920, 1080); }

    // A camera 5 units behind the point (0, 1.6, 0), looking along +z, and the hero rig.
    HeroScript* MakeHero() {
        auto* cam = engine::GameObject::Create("MainCamera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 1.6f, -5});
        cam->AddComponent<engine::Camera>();
        hero = engine::GameObject::Create("Hero")->AddComponent<HeroScript>();
        driver.Step();
        return hero;
    }
    // An NPC standing in the aim with a head collider "Head_J" at the screen centre's height.
    StandInNpc* MakeTarget(float headHeight = 1.6f, float health = 100) {
        StandInNpc* npc = MakeNpc("Enemy", NpcRole::Enemy);
        npc->health = health;
        auto* head = engine::GameObject::Create("Head_J", npc->transform());
        head->transform()->SetLocalPosition({0, headHeight, 0});
        // At the default height the sphere reaches 0.15 in front of the NPC's origin and the body
        // box 0.1, so a level ray at 1.6 enters the head first.
        head->AddComponent<engine::SphereCollider>()->radius = 0.15f;
        auto* body = engine::GameObject::Create("Spine_J", npc->transform());
        body->transform()->SetLocalPosition({0, 1.0f, 0});
        body->AddComponent<engine::BoxCollider>()->size = {0.5f, 1.4f, 0.2f};
        driver.Step();
        return npc;
    }
    HeroScript* hero = nullptr;
};

TEST_F(HeroScript_, AShotAtTheHeadColliderIsAHeadShotAnyOtherColliderABodyShot) {
    HeroScript::HeroAttributes::sPower = 10;
    MM* rules = MakeRules();
    MakeHero();
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Gun, dt::kNoWeaponSubType);
    StandInNpc* head = MakeTarget(1.6f, 1000);
    hero->Shoot();
    EXPECT_EQ(head->gunHits, 1);
    EXPECT_EQ(head->headShots, 1);
    engine::DestroyImmediate(head->gameObject());
    // At 2.5 the head spans 2.35 to 2.65, clear of a ray at 1.6, while the body box spans 0.3 to
    // 1.7.
    StandInNpc* body = MakeTarget(2.5f, 1000);  // the head above the aim: the ray meets the body
    hero->Shoot();
    EXPECT_EQ(body->gunHits, 1);
    EXPECT_EQ(body->headShots, 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::BulletFired), 2);
    EXPECT_EQ(hero->Gun()->BulletUsedCnt(), 2);
    EXPECT_FALSE(rules->GameOver());
}

TEST_F(HeroScript_, WithTheMeleeWeaponTheShotHurtsNobodyAndCountsNoClip) {
    MakeRules();
    MakeHero();
    StandInNpc* npc = MakeTarget();
    // No weapon was chosen before this shot, so the hero still holds the melee weapon it starts
    // with.
    hero->Shoot();
    EXPECT_EQ(npc->gunHits, 0);
    EXPECT_EQ(hero->Gun()->BulletUsedCnt(), 0);
}

TEST_F(HeroScript_, TheBulletLimitLosesOnThePressAfterTheLast) {
    MM* rules = MakeRules();
    // A limit of 3 stays below the 7 shots of the clip, so the loss can't be put down to an empty
    // clip.
    rules->_NumberOfBullets = 3;
    MakeHero();
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Gun, dt::kNoWeaponSubType);
    for (int i = 0; i < 3; ++i) hero->Shoot();
    EXPECT_FALSE(rules->GameOver());
    hero->Shoot();
    EXPECT_TRUE(rules->GameOver());
    EXPECT_TRUE(rules->MaxBulletCount());
    EXPECT_EQ(events.back(), Ev::MissionFail);
    EXPECT_EQ(hero->Gun()->BulletUsedCnt(), 3);
    // A further press ends nothing again.
    hero->Shoot();
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::MissionFail), 1);
}

TEST_F(HeroScript_, WithoutALimitEveryShotFires) {
    MM* rules = MakeRules();
    MakeHero();
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Gun, dt::kNoWeaponSubType);
    for (int i = 0; i < 50; ++i) hero->Shoot();
    EXPECT_FALSE(rules->GameOver());
    EXPECT_EQ(hero->Gun()->BulletUsedCnt(), 7);  // the clip stops counting when empty
    dt::InGameHudManager::OnEvent.Raise(dt::InGameHudManager::HudEvent::Reload);
    EXPECT_EQ(hero->Gun()->BulletUsedCnt(), 0);
}

TEST_F(HeroScript_, DrawingAForbiddenGunLosesWithoutAWeaponChange) {
    MM* rules = MakeRules();
    rules->_Gun = false;
    MakeHero();
    std::vector<WeaponType> changes;
    // The address of the local list is the subscriber's key. The handler refers to that list, so
    // it has to be removed before the test ends, or the static event would keep a dangling
    // reference.
    HeroScript::OnWeaponChangeEvent.Add(&changes, [&](WeaponType w) { changes.push_back(w); });
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Gun, dt::kNoWeaponSubType);
    HeroScript::OnWeaponChangeEvent.Remove(&changes);
    EXPECT_TRUE(rules->GameOver());
    EXPECT_EQ(events, std::vector<Ev>{Ev::MissionFail});
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(hero->CurrWeapon()->Type(), WeaponType::Melee);
}

TEST_F(HeroScript_, OneShotThroughSeveralMarksStartsTheKillCamOnlyForTheDecidingHit) {
    MM* rules = MakeRules();
    MakeHero();
    auto* hud = engine::GameObject::Create("Hud")->AddComponent<dt::InGameHudManager>();
    hud->SetPrecisonFlag(true);
    StandInNpc* a = MakeNpc("A", NpcRole::Enemy);
    StandInNpc* b = MakeNpc("B", NpcRole::Enemy, true);
    StandInNpc* c = MakeNpc("C", NpcRole::Enemy, true);
    for (StandInNpc* n : {a, b, c}) {
        // One point of health lets a single shot kill all three, so three kills compete for one
        // kill camera.
        n->health = 1;
        auto* mark = engine::GameObject::Create("Mark")->AddComponent<dt::PrecisionMarkHandler>();
        mark->SetTarget(n->transform(), nullptr);
        hud->PrecisionMarkList().emplace_back(mark);
    }
    hero->cbUmbrellaMenuEventReceiver(WeaponType::Gun, dt::kNoWeaponSubType);
    hero->Shoot();
    EXPECT_TRUE(rules->MissionSuccess());
    EXPECT_TRUE(a->dead && b->dead && c->dead);
    EXPECT_EQ(hero->KillCamStarts(), 1);
    EXPECT_EQ(hero->KillCamTarget(), a->transform());
}

TEST_F(HeroScript_, WeightedChoices) {
    // A fixed seed makes the draws repeatable. Index 2 holds 2 of the 4 parts of the weight, so
    // about 2000 of the 4000 draws should pick it; 0.03 allows 120 either way.
    engine::Random::InitState(7);
    int third = 0;
    for (int i = 0; i < 4000; ++i) third += HeroScript::WeightedRandom({1, 1, 2}) == 2;
    EXPECT_NEAR(third / 4000.0, 0.5, 0.03);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(HeroScript::WeightedRandom({0, 0, 5}), 2);
    EXPECT_EQ(HeroScript::WeightedRandom({}), 0);
    EXPECT_TRUE(logs().ContainsSubstring("WeightedRandom: no weights"));
}

TEST_F(HeroScript_, TakeDownsFollowMeleePowerAndGender) {
    MakeRules();
    MakeHero();
    HeroScript::HeroAttributes::sMeleePower = 200;
    // Five equal entries cover levels 0 to 4. The weights {0, 0, 1} force index 2, and moves count
    // from 1, so the NPC gets move 3.
    hero->_MeleeRandomWeightUpgradeList.resize(5, {{0, 0, 1}});
    struct Case {
        float power;
        dt::NpcGender gender;
        bool wins;
    };
    // Equal power wins, 200 against 200, and one point more for the NPC loses. The female fighter
    // gives no win even at power 10.
    for (Case c : {Case{200, dt::NpcGender::Male, true}, Case{201, dt::NpcGender::Male, false},
                   Case{10, dt::NpcGender::Female, false}}) {
        StandInNpc* npc = MakeNpc("Fighter", NpcRole::Enemy);
        npc->meleePower = c.power;
        npc->gender = c.gender;
        HeroScript::sCurrState = dt::HeroAnimData::STATE_AIM_MELEE;
        hero->RegisterHumanForMelee(npc);
        EXPECT_EQ(hero->MeleeResult(), c.wins);
        EXPECT_EQ(npc->meleeMove, 3);  // without a character database the level is 4
        engine::DestroyImmediate(npc->gameObject());
    }
}

TEST_F(HeroScript_, AMissingMeleeWeightLevelIsLoggedAndTakesTheFirstMove) {
    MakeRules();
    MakeHero();
    StandInNpc* npc = MakeNpc("Fighter", NpcRole::Enemy);
    HeroScript::sCurrState = dt::HeroAnimData::STATE_AIM_MELEE;
    // No weights were added here, so level 4 has no entry; the fallback index 0 becomes move 1.
    hero->RegisterHumanForMelee(npc);
    EXPECT_EQ(npc->meleeMove, 1);
    EXPECT_TRUE(logs().ContainsSubstring("HeroScript melee weights by upgrade level: index 4 outside"));
}

TEST_F(HeroScript_, StridesBeforeAJump) {
    // The distance is split into whole strides of about 1.19: 5 / 1.19 is about 4.2, so 4 strides,
    // and 5 / 4 * 1.7647059 gives 2.2058824.
    EXPECT_FLOAT_EQ(HeroScript::AlignedRunSpeed(5.0f), 2.2058824f);
    // Three and a half strides round down to 3; the next line shows that slightly more rounds up
    // to 4.
    EXPECT_FLOAT_EQ(HeroScript::AlignedRunSpeed(3.5f * 1.19f), 3.5f * 1.19f / 3 * 1.7647059f);
    EXPECT_FLOAT_EQ(HeroScript::AlignedRunSpeed(3.5001f * 1.19f), 3.5001f * 1.19f / 4 * 1.7647059f);
    // Under half a stride: one stride, not a division by zero.
    EXPECT_FLOAT_EQ(HeroScript::AlignedRunSpeed(0.5f), 0.5f * 1.7647059f);
}

TEST_F(HeroScript_, TheSpeedRampTakesTenTimesLongerInSlowMotion) {
    auto framesToFullRun = [](float scaledDt) {
        float s = 0;
        int n = 0;
        while (s < 1 && n < 100000) {
            s = HeroScript::RampedSpeed(s, scaledDt);
            ++n;
        }
        return n;
    };
    // At 60 frames a second 1.25 s is about 75 frames; a tenth of the delta needs about 750, or
    // 12.5 s.
    EXPECT_NEAR(framesToFullRun(1 / 60.f) / 60.f, 1.25f, 0.02f);
    EXPECT_NEAR(framesToFullRun(0.1f / 60.f) / 60.f, 12.5f, 0.05f);
}

}  // namespace
