/*
 * Checks how the camera handler scales look and recoil with zoom, and how it keeps the view inside
 * a node's pan limits. Each rig test builds the rig and steps one frame before touching the
 * camera. The aiming state is a static on FpsHandler, so the tests write it directly and then read
 * the gain from the camera. The last test needs no rig, since the angle helpers are static.
 */
#include "gameplay/CamHandler.h"

#include <gtest/gtest.h>

#include "gameplay/HeroAnimData.h"
#include "tests/gameplay/ViewFixture.h"

using dt::CamHandler;
using dt::FpsHandler;

namespace {

class CamHandler_ : public gameplaytest::ViewTest {};

TEST_F(CamHandler_, AtFullZoomRecoilAndLookTurnAtAQuarter) {
    MakeRig();
    driver.Step();
    FpsHandler::sCurrState = FpsHandler::AnimationData::STATE_SCOPE;
    cam->SetTargetFOV(10);  // slider 1, zoom attribute 1
    // The gain follows the ratio of the field of view to the unzoomed 40: 10 / 40 = 0.25.
    EXPECT_FLOAT_EQ(cam->LookGain(), 0.25f);
    glm::vec3 at = cam->CameraMain()->transform()->localEulerAngles();
    cam->PlayRecoil();
    // The kick is the difference between the recoil tween's two ends, so it does not depend on
    // where the camera points. The angle must be read before PlayRecoil, because the tween has to
    // settle back to exactly that angle.
    glm::vec3 kick = cam->CameraRecoil()->FromRotation() - cam->CameraRecoil()->ToRotation();
    EXPECT_NEAR(kick.x, -1, 1e-4f);
    EXPECT_NEAR(kick.y, 0.5f, 1e-4f);
    EXPECT_NEAR(kick.z, 0, 1e-4f);
    EXPECT_EQ(cam->CameraRecoil()->ToRotation(), at);
    // Without the first-person rig aiming the look keeps its full speed.
    FpsHandler::sCurrState = FpsHandler::AnimationData::STATE_DOWN;
    EXPECT_FLOAT_EQ(cam->LookGain(), 1);
    cam->SetTargetFOV(40);
    FpsHandler::sCurrState = FpsHandler::AnimationData::STATE_AIM;
    EXPECT_FLOAT_EQ(cam->LookGain(), 1);
}

TEST_F(CamHandler_, LookLimitsKeepTheViewInsideTheNodesPanRange) {
    MakeRig();
    driver.Step();
    cam->CameraMain()->fieldOfView = 60;
    cam->SettingForAim().mH_RotationLimit = 150;
    cam->SettingForAim().mV_RotationLimit = 120;
    // 60 degrees high: the pitch moves 30 degrees either side of the centre.
    glm::vec3 e = engine::Quaternion::ToEuler(cam->GetModifiedRotaionVector(0, 45, {0, 0, 0}));
    // Half of what the limit leaves beyond the picture is free: (120 - 60) / 2 = 30, so a request
    // for 45 stops at 30. The opposite request stops at -30, which normalizes to 330, and 10
    // passes unchanged.
    EXPECT_NEAR(CamHandler::GetNormalizedAngle(e.x), 30, 1e-3f);
    e = engine::Quaternion::ToEuler(cam->GetModifiedRotaionVector(0, -45, {0, 0, 0}));
    EXPECT_NEAR(CamHandler::GetNormalizedAngle(e.x), 330, 1e-3f);
    e = engine::Quaternion::ToEuler(cam->GetModifiedRotaionVector(0, 10, {0, 0, 0}));
    EXPECT_NEAR(CamHandler::GetNormalizedAngle(e.x), 10, 1e-3f);
}

TEST_F(CamHandler_, ANodeNarrowerThanTheViewPinsTheAngleToItsCentre) {
    MakeRig();
    driver.Step();
    cam->CameraMain()->fieldOfView = 60;
    cam->SettingForAim().mH_RotationLimit = 40;  // narrower than the ~91 degrees of the picture
    cam->SettingForAim().mV_RotationLimit = 20;
    // The plain formula would give (40 - 91) / 2 = -25.5; a negative half range becomes 0, which
    // leaves the centre as the single allowed angle.
    EXPECT_EQ(CamHandler::HalfRange(40, 91), 0);
    for (float turn : {-30.f, -5.f, 5.f, 30.f}) {
        glm::vec3 e = engine::Quaternion::ToEuler(cam->GetModifiedRotaionVector(turn, turn, {0, 0, 0}));
        // DeltaAngle is used because an Euler angle near the centre may come back just under 360
        // instead of near 0.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(0, e.y), 0, 1e-3f) << turn;
        EXPECT_NEAR(engine::Mathf::DeltaAngle(0, e.x), 0, 1e-3f) << turn;
    }
}

TEST_F(CamHandler_, AnglesAndArcs) {
    EXPECT_FLOAT_EQ(CamHandler::GetNormalizedAngle(-30), 330);
    EXPECT_FLOAT_EQ(CamHandler::GetNormalizedAngle(720), 0);
    // The arc runs upward from the first angle to the second, so 330 to 30 crosses 0 and holds 0
    // but not 90.
    EXPECT_TRUE(CamHandler::IsBetween(330, 30, 0));
    EXPECT_FALSE(CamHandler::IsBetween(330, 30, 90));
    EXPECT_TRUE(CamHandler::IsBetween(10, 50, 20));
}

}  // namespace
