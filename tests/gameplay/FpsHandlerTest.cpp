/*
 * Checks the scope's field of view and the flight of the kill-cam bullet. A flight is set up by
 * SetTargetPoint, waits on game time, then follows its speed curve until the NPC is told of the
 * hit; the bullet camera is switched on from the start. The tests read the NPC's hit counter to
 * prove that the hit arrives once. Without a kill-cam bullet the shot has to reach the NPC
 * directly.
 */
#include "gameplay/FpsHandler.h"

#include <gtest/gtest.h>

#include "gameplay/BulletTravel.h"
#include "gameplay/WinCamHandler.h"
#include "platform/engine/anim/AnimationCurve.h"
#include "tests/gameplay/ViewFixture.h"

using dt::FpsHandler;
using gameplaytest::ViewNpc;

namespace {

class FpsHandler_ : public gameplaytest::ViewTest {};

TEST_F(FpsHandler_, TargetFieldOfViewFollowsTheSliderAndTheZoomAttribute) {
    // The attribute is set before the rig is built, so the rig starts with it. The expected values
    // fit 40 - 30 * slider * zoom: slider 1 gives 40 - 24 = 16, and 0.5 gives 40 - 12 = 28.
    dt::HeroScript::HeroAttributes::sZoom = 0.8f;
    MakeRig();
    MakeFirstPersonRig();
    driver.Step();
    struct Case {
        float slider, fov;
    };
    for (Case c : {Case{1, 16}, Case{0.5f, 28}, Case{0, 40}}) {
        fps->cbScopeValueChangeReceiver(c.slider);
        EXPECT_NEAR(cam->TargetFOV(), c.fov, 1e-4f) << "slider " << c.slider;
    }
}

class BulletTravel_ : public gameplaytest::ViewTest {
protected:
    // The bullet node with its visible bullet, and the bullet camera with its child camera.
    dt::BulletTravel* MakeBullet(engine::AnimationCurve curve) {
        auto* node = engine::GameObject::Create("KillCamBullet");
        bullet = node->AddComponent<dt::BulletTravel>();
        bullet->mBulletGO = engine::GameObject::Create("Bullet", node->transform());
        bullet->_BulletTravelSpeedCurve = std::move(curve);
        auto* camGo = engine::GameObject::Create("BulletCamera");
        engine::GameObject::Create("Camera", camGo->transform())->AddComponent<engine::Camera>();
        camGo->AddComponent<dt::WinCamHandler>();
        // One frame lets the new components start before a test fires the bullet.
        driver.Step();
        return bullet;
    }
    dt::BulletTravel* bullet = nullptr;
};

TEST_F(BulletTravel_, TheFlightWaitsHalfASecondOfGameTimeThenArrivesOnce) {
    MakeBullet(engine::AnimationCurve::Linear(0, 0, 1, 1));
    ViewNpc* npc = MakeViewNpc("Target");
    glm::vec3 end{0, 1.5f, 10};
    bullet->SetTargetPoint({0, 1.5f, 0}, end, npc, engine::Quaternion::identity);
    EXPECT_TRUE(bullet->BulletCam()->enabled());
    // The camera is already on and in its shooting mode before the bullet has left, so the wait is
    // seen through it.
    EXPECT_EQ(bullet->BulletCam()->CurrType(), dt::WinCamHandler::WinType::GunShoot);
    driver.SetTimeScale(0);
    driver.Step(120);  // frozen: the scheduled start stands still
    EXPECT_FALSE(bullet->IsFlying());
    driver.SetTimeScale(1);
    // The wait resumes once game time runs again; StepUntil returns false if the frame limit is
    // reached first.
    EXPECT_TRUE(driver.StepUntil([&] { return bullet->IsFlying(); }, 40));
    EXPECT_TRUE(driver.StepUntil([&] { return npc->bulletReached > 0; }, 200));
    // The rising curve reaches the target by distance, so the position is compared with a
    // tolerance and not for equality.
    EXPECT_LT(glm::length(bullet->transform()->position() - end), 0.1f);
    EXPECT_FALSE(bullet->mBulletGO->activeSelf());
    // The extra frames would expose a second arrival, both in the counter and in the log.
    driver.Step(60);
    EXPECT_EQ(npc->bulletReached, 1);
    EXPECT_EQ(logs().Count("Bullet Reached"), 1);
}

TEST_F(BulletTravel_, ACurveThatStaysBelowOneLandsAtItsEnd) {
    // This curve ends at 0.5, so following it alone would leave the bullet short of the target.
    // The flight time has to end the flight instead.
    MakeBullet(engine::AnimationCurve::Linear(0, 0, 1, 0.5f));
    ViewNpc* npc = MakeViewNpc("Target");
    glm::vec3 end{0, 1.5f, 10};
    bullet->SetTargetPoint({0, 1.5f, 0}, end, npc, engine::Quaternion::identity);
    driver.StepUntil([&] { return bullet->IsFlying(); }, 40);
    driver.Step(int(1.5f / driver.Delta()));  // three quarters of the flight: still short
    EXPECT_EQ(npc->bulletReached, 0);
    EXPECT_TRUE(driver.StepUntil([&] { return npc->bulletReached > 0; }, 60));
    EXPECT_GE(bullet->FlightTime(), bullet->_duration);
    // Running out of time puts the bullet exactly on the end point, hence the exact comparison.
    EXPECT_EQ(bullet->transform()->position(), end);
    driver.Step(30);
    EXPECT_EQ(npc->bulletReached, 1);
}

TEST_F(BulletTravel_, ADecidingShotWithoutAKillCamBulletStillKills) {
    ViewNpc* npc = MakeViewNpc("Target");
    // MakeBullet is not called, so there is no bullet to fly. The hit must be delivered inside the
    // call, as no frame is stepped before the check.
    dt::BulletTravel::StartKillCam(npc, {0, 1, 10});
    EXPECT_EQ(npc->bulletReached, 1);
    EXPECT_TRUE(logs().ContainsSubstring("no kill-cam bullet"));
}

}  // namespace
