// The fixture mission played headless from the Play signal to its result: taps on the nodes'
// arrows, a jump, a throw that opens the last node, the gun drawn and a head shot; and a loss by
// the clock. The first-person view's Shoot and the pick-up of the bottle are done as those
// components do them (the shot through the aimed camera, the throwable record and its Add).
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/BulletTravel.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/Locator.h"
#include "gameplay/ReachableLocation.h"
#include "gameplay/UmbrellaMenu.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/gameplay/GameplayFixture.h"

using dt::HeroAnimData;
using dt::HeroScript;
using dt::ReachableLocation;
using dt::ThrowableType;
using dt::WeaponType;
using gameplaytest::StandInNpc;

namespace {

class MissionFixture : public gameplaytest::GameplayTest {
protected:
    MissionFixture() {
        driver.SetDelta(1.f / 30.f);
        LaunchData();
        EXPECT_TRUE(driver.LoadScene("HeroScene", engine::LoadSceneMode::Additive));
        EXPECT_TRUE(driver.LoadScene("Mission_Fixture", engine::LoadSceneMode::Additive));
        driver.Step();
        hero = HeroScript::Instance();
        rules = MM::Instance();
        legEffects = 0;
        dt::Locator::OnParticleEffectsEvent.Add(this, [this](dt::Location l, engine::GameObject*) {
            if (l == dt::Location::DorvanLeg2 || l == dt::Location::DorvanLeg21) ++legEffects;
        });
    }
    ~MissionFixture() override { dt::Locator::OnParticleEffectsEvent.Remove(this); }

    // The briefing opens, then Play.
    void Play() {
        hero->StartMissionInitialState(int(dt::UiMissionDetailSignals::MissionDetailState::Start));
        driver.Step();
        dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
        hero->StartMissionInitialState(int(dt::UiMissionDetailSignals::MissionDetailState::End));
    }
    ReachableLocation* Node(const char* name) const {
        return driver.Get<ReachableLocation>(std::string("Navigation/") + name);
    }
    // Steps until the hero stands aiming at `node`.
    bool ArriveAt(const char* node, int maxFrames = 900) {
        return driver.StepUntil(
            [&] {
                auto* nav = driver.Get<dt::DirectionalNavigationHandler>("Navigation");
                return HeroAnimData::IsInAimState() && !hero->Anim()->IsInTransition(0) &&
                       nav->CurrPlayerLocation() == Node(node) &&
                       glm::distance(hero->transform()->position(), Node(node)->GetGroundPos()) < 0.06f;
            },
            maxFrames);
    }
    dttest::TapResult TapArrow(const char* node) {
        return driver.TapCollider(std::string("Navigation/") + node + "/Arrow");
    }

    HeroScript* hero = nullptr;
    MM* rules = nullptr;
    int legEffects = 0;
};

TEST_F(MissionFixture, AJumpAThrowAndAHeadShotWinTheMission) {
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(rules, nullptr);
    ASSERT_EQ(rules->enemyCrowd.size(), 1u);  // the guard is optional
    Play();
    // The entry from the sky lands on the start node, then the hero stands aiming there.
    ASSERT_TRUE(ArriveAt("Start"));
    EXPECT_EQ(legEffects, 2);
    driver.Step();
    EXPECT_TRUE(Node("Gap")->ArrowShown());
    EXPECT_FALSE(Node("Roof")->gameObject()->activeSelf());

    // The gap is crossed by the jump: run-up, anticipation, landing on the far floor, last stretch.
    ASSERT_EQ(TapArrow("Gap"), dttest::TapResult::Tapped);
    bool jumped = driver.StepUntil([] { return HeroAnimData::IsInMicroMovementState(); }, 600);
    ASSERT_TRUE(jumped);
    ASSERT_TRUE(ArriveAt("Gap"));
    auto* nav = driver.Get<dt::DirectionalNavigationHandler>("Navigation");
    EXPECT_EQ(nav->PrePlayerLocation(), Node("Gap"));
    EXPECT_GT(hero->transform()->position().z, 7.9f);

    // Crouch and stand up through the HUD's button.
    dt::InGameHudManager::OnEvent.Raise(dt::InGameHudManager::HudEvent::CrouchToggle);
    ASSERT_TRUE(driver.StepUntil([] { return HeroAnimData::IsInCrouchState(); }, 60));
    dt::InGameHudManager::OnEvent.Raise(dt::InGameHudManager::HudEvent::CrouchToggle);
    ASSERT_TRUE(driver.StepUntil([] { return HeroAnimData::IsInAimState(); }, 60));

    // The roof's arrow waits for the guard's death.
    driver.Step(3);
    EXPECT_FALSE(Node("Roof")->ArrowShown());
    TapArrow("Roof");  // a hidden arrow ignores the tap
    EXPECT_TRUE(Node("Roof")->gameObject()->activeSelf());
    EXPECT_EQ(driver.Get<dt::DirectionalNavigationHandler>("Navigation")->CurrPlayerLocation(), Node("Gap"));

    // The bottle is picked up and thrown at the guard, who accepted the hit.
    engine::GameObject* bottle = driver.Find("Props/Bottle");
    auto& dict = hero->ThrowableWeaponDict();
    dict[ThrowableType::Bottle] = std::make_unique<HeroScript::WeaponThrowable>(ThrowableType::Bottle);
    dict[ThrowableType::Bottle]->Add(bottle);
    dt::UmbrellaMenu::OnUmbrellaButtonClickedEvent.Raise(WeaponType::Throwable, int(ThrowableType::Bottle));
    ASSERT_TRUE(
        driver.StepUntil([] { return HeroScript::sCurrState == HeroAnimData::STATE_AIM_THROWABLE; }, 60));
    auto* guard = driver.Get<StandInNpc>("Guard");
    guard->Die(true, false, WeaponType::Throwable);
    hero->RegisterHumanForThrowableAttack(guard);
    ASSERT_TRUE(driver.StepUntil([] { return HeroAnimData::IsInThrowState(); }, 30));
    ASSERT_TRUE(driver.StepUntil([] { return HeroScript::sCurrState == HeroAnimData::STATE_AIM_MELEE; }, 90));
    EXPECT_EQ(hero->CurrWeapon()->Type(), WeaponType::Melee);
    EXPECT_EQ(dict[ThrowableType::Bottle]->Cnt(), 0);
    EXPECT_FALSE(rules->GameOver());

    driver.Step();
    EXPECT_TRUE(Node("Roof")->ArrowShown());
    ASSERT_EQ(TapArrow("Roof"), dttest::TapResult::Tapped);
    ASSERT_TRUE(ArriveAt("Roof"));

    // The gun is drawn, the hero raises it into first person and shoots the boss in the head.
    dt::UmbrellaMenu::OnUmbrellaButtonClickedEvent.Raise(WeaponType::Gun, dt::kNoWeaponSubType);
    ASSERT_TRUE(driver.StepUntil([&] { return hero->IsInFirstPersionView(); }, 90));
    engine::GameObject* rig = driver.Find("CameraRig");
    rig->transform()->SetPosition(hero->transform()->position() + glm::vec3(0, 1.6f, 0));
    ASSERT_TRUE(driver.AimCamera("CameraRig", driver.Find("Boss/Head_J")->transform()->position()));
    auto* boss = driver.Get<StandInNpc>("Boss");
    for (int shot = 0; shot < 5 && !boss->dead; ++shot) {
        hero->Shoot();
        driver.Step();
    }
    ASSERT_TRUE(boss->dead);
    EXPECT_GE(boss->headShots, 1);
    EXPECT_TRUE(rules->MissionSuccess());
    EXPECT_FALSE(nav->gameObject()->activeSelf());  // no arrows after the deciding shot
    dt::InGameHudManager::OnEvent.Raise(dt::InGameHudManager::HudEvent::Reload);
    EXPECT_EQ(hero->Gun()->BulletUsedCnt(), 0);

    // The result follows the kill-cam bullet's arrival and the boss's death animation.
    auto* bullet = engine::FindObjectOfType<dt::BulletTravel>(true);
    ASSERT_NE(bullet, nullptr);
    ASSERT_TRUE(driver.StepUntil([&] { return bullet->IsFlying(); }, 60));
    EXPECT_TRUE(boss->awaitingBullet);
    ASSERT_TRUE(driver.StepUntil([&] { return !bullet->IsFlying(); }, 150));
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::MissionSuccess), 0)
        << "no result before the kill-cam";
    ASSERT_TRUE(driver.StepUntil([&] { return !events.empty() && events.back() == Ev::MissionSuccess; }, 60));
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::MissionSuccess), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::MissionFail), 0);
    EXPECT_EQ(rules->NumberOfHeadShots(), 1);
    EXPECT_EQ(rules->NumberOfEnemiesKilled(), 1);
    EXPECT_FALSE(logs().ContainsSubstring("has no receiver"));

    // The celebration after the win.
    hero->GoToCelebrationMode();
    ASSERT_TRUE(driver.StepUntil([] { return HeroAnimData::IsInWaitForUserReaction(); }, 90));
    hero->GoToCelebrationFinalMode();
    EXPECT_TRUE(driver.StepUntil(
        [] { return HeroScript::sCurrState == HeroAnimData::STATE_CELEBRATION_STEP03; }, 30));
}

// The bottle is picked by its icon and thrown by the guard's icon: the guard dies at the tap and
// falls over when the bottle reaches him, not before.
TEST_F(MissionFixture, AGuardHitByTheThrownBottleFallsWhenItArrives) {
    Play();
    ASSERT_TRUE(ArriveAt("Start"));
    ASSERT_EQ(TapArrow("Gap"), dttest::TapResult::Tapped);
    ASSERT_TRUE(ArriveAt("Gap"));
    auto* guard = driver.Get<StandInNpc>("Guard");
    engine::GameObject* icon = driver.Find("Guard/ThrowIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->activeSelf()) << "no throw icon for the melee weapon";
    EXPECT_NE(driver.TapCollider("Guard/ThrowIcon"), dttest::TapResult::Tapped);
    ASSERT_EQ(driver.TapCollider("Props/PickIcon(Clone)"), dttest::TapResult::Tapped);
    ASSERT_EQ(hero->ThrowableWeaponDict().count(ThrowableType::Bottle), 1u);
    EXPECT_EQ(hero->ThrowableWeaponDict()[ThrowableType::Bottle]->Cnt(), 1);
    // The wheel (not in this scene) selects a new kind.
    dt::UmbrellaMenu::OnUmbrellaButtonClickedEvent.Raise(WeaponType::Throwable, int(ThrowableType::Bottle));
    EXPECT_EQ(hero->CurrWeapon()->Type(), WeaponType::Throwable);
    EXPECT_TRUE(icon->activeSelf());
    ASSERT_TRUE(
        driver.StepUntil([] { return HeroScript::sCurrState == HeroAnimData::STATE_AIM_THROWABLE; }, 90));
    const glm::vec3 up = guard->transform()->up();
    ASSERT_EQ(driver.TapCollider("Guard/ThrowIcon"), dttest::TapResult::Tapped);
    EXPECT_TRUE(guard->dead);
    EXPECT_FALSE(icon->activeSelf());
    ASSERT_TRUE(driver.StepUntil([&] { return guard->throwablesReached > 0; }, 300));
    EXPECT_GT(glm::dot(guard->transform()->up(), up), 0.99f) << "upright until the bottle arrives";
    driver.Step(30);
    EXPECT_LT(std::abs(glm::dot(guard->transform()->up(), up)), 0.05f) << "lying after the hit";
    EXPECT_EQ(guard->throwablesReached, 1);
    EXPECT_FALSE(rules->GameOver());
}

// A node's arrow is drawn the size of its tap area (a world-space picture without a size was 100
// units wide and covered the view with green).
TEST_F(MissionFixture, EachArrowIsDrawnTheSizeOfItsTapArea) {
    engine::ui::Canvas::ForceUpdateCanvases();
    int arrows = 0;
    for (const char* node : {"Start", "Gap", "Roof"}) {
        engine::GameObject* arrow = driver.Find(std::string("Navigation/") + node + "/Arrow");
        ASSERT_NE(arrow, nullptr) << node;
        auto* rt = dynamic_cast<engine::ui::RectTransform*>(arrow->transform());
        auto* box = arrow->GetComponent<engine::BoxCollider>();
        ASSERT_NE(rt, nullptr) << node;
        ASSERT_NE(box, nullptr) << node;
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        glm::vec2 drawn(glm::distance(c[0], c[3]), glm::distance(c[0], c[1]));
        glm::vec3 tap = box->size * arrow->transform()->lossyScale();
        EXPECT_NEAR(drawn.x, tap.x, 0.25f * tap.x) << node;
        EXPECT_NEAR(drawn.y, tap.y, 0.25f * tap.y) << node;
        EXPECT_NEAR(glm::distance((c[0] + c[2]) * 0.5f, arrow->transform()->TransformPoint(box->center)), 0.f,
                    0.05f)
            << node;
        ++arrows;
    }
    EXPECT_EQ(arrows, 3);
}

// What the player sees of an NPC takes the shot: a ray from a node's eye height to any point of
// an NPC's visible parts hits that NPC's colliders (the body's top and the head were once drawn
// where no collider was, and the head collider where nothing was drawn).
TEST_F(MissionFixture, EveryVisiblePartOfAnNpcTakesAShot) {
    engine::Physics::SyncTransforms();
    struct Case {
        const char* npc;
        glm::vec3 eye;
    };
    const Case cases[] = {{"Guard", {0, 1.62f, 8}},
                          {"Guard", {0, 1.62f, -8}},
                          {"Boss", {0, 1.62f, -8}},
                          {"Boss", {6, 1.62f, 12}}};
    for (const Case& c : cases) {
        auto* npc = driver.Get<StandInNpc>(c.npc);
        ASSERT_NE(npc, nullptr);
        int parts = 0;
        for (auto* filter : npc->gameObject()->GetComponentsInChildren<engine::MeshFilter>()) {
            ++parts;
            for (float x : {-0.4f, 0.f, 0.4f})
                for (float y : {-0.4f, 0.f, 0.4f})
                    for (float z : {-0.4f, 0.f, 0.4f}) {
                        glm::vec3 local(x, y, z);
                        if (filter->mesh.name == "Sphere" && glm::length(local) > 0.45f)
                            local *= 0.45f / glm::length(local);
                        glm::vec3 at = filter->transform()->TransformPoint(local);
                        engine::RaycastHit hit;
                        bool got = engine::Physics::Raycast(engine::Ray(c.eye, glm::normalize(at - c.eye)),
                                                            hit, glm::distance(c.eye, at) + 1);
                        auto* owner = got ? hit.collider->gameObject()->GetComponentInParent<StandInNpc>(true)
                                          : nullptr;
                        EXPECT_EQ(owner, npc) << c.npc << "/" << filter->gameObject()->name << " at (" << x
                                              << ", " << y << ", " << z << ") from z " << c.eye.z;
                    }
        }
        EXPECT_GE(parts, 2) << c.npc << ": a body and a head";
    }
}

TEST_F(MissionFixture, TheClockLosesTheMissionWhileTheHeroIsOnTheWay) {
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->_Time, 60);
    Play();
    ASSERT_TRUE(ArriveAt("Start"));
    ASSERT_FALSE(timerTexts.empty());
    EXPECT_EQ(timerTexts.front(), "00:59");
    ASSERT_EQ(TapArrow("Gap"), dttest::TapResult::Tapped);
    ASSERT_TRUE(ArriveAt("Gap"));
    EXPECT_FALSE(rules->GameOver());
    ASSERT_TRUE(driver.StepUntil([&] { return rules->GameOver(); }, 60 * 30));
    EXPECT_GE(rules->durationOfMissionPlay, 59.f);
    EXPECT_FALSE(rules->MissionSuccess());
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::MissionFail), 1);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(timerTexts.back(), "00:00");
    EXPECT_EQ(rules->_Time, -1);
    driver.Step(30);
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::MissionFail), 1);
}

}  // namespace
