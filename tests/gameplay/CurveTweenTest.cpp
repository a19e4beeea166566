/*
 * Drives the curve tweens frame by frame and checks their normalized timer, the value they write
 * and whether they report a finish. With a delta of 0.1 the timer moves by 0.1 / duration per
 * step, and the curve turns it into an angle or an alpha. The mode decides what happens at the
 * ends: finish and disable, turn round, wrap, or run on. Fields are set while the object is
 * inactive, because activation is what starts an automatic tween.
 */
#include "gameplay/CurveTween.h"

#include <gtest/gtest.h>

#include "gameplay/TweenCameraBreadth.h"
#include "gameplay/TweenFedUI.h"
#include "gameplay/TweenRot.h"
#include "platform/engine/Time.h"
#include "tests/gameplay/GameplayFixture.h"

using dt::CurveTween;
using dt::TweenRot;
using Mode = dt::CurveTween::ANIM_TYPE;

namespace {

class CurveTween_ : public gameplaytest::GameplayTest {
protected:
    // A yaw tween 0 -> 40 degrees along a linear curve, made inactive so its fields are set first.
    TweenRot* MakeRot(Mode mode, float duration = 0.3f) {
        auto* go = engine::GameObject::Create("Recoil");
        go->SetActive(false);
        auto* t = go->AddComponent<TweenRot>();
        t->_AnimatonType = mode;
        t->_Duration = duration;
        t->_ToRotation = {0, 40, 0};
        t->_AnimationData = engine::AnimationCurve::Linear(0, 0, 1, 1);
        // The listener counts finishes across the whole test, so a second report or a missing one
        // shows up in the same number.
        t->OnAnimationFinished.Add(this, [this] { ++finished; });
        go->SetActive(true);
        return t;
    }
    float Yaw(TweenRot* t) { return t->transform()->localEulerAngles().y; }
    int finished = 0;
};

TEST_F(CurveTween_, OnceFinishesOnceAndDisablesItself) {
    driver.SetDelta(0.1f);
    TweenRot* t = MakeRot(Mode::ONCE);
    driver.Step(2);
    // Each step adds 0.1 / 0.3, so two steps bring the timer to 2/3 and the yaw to about 26.67
    // degrees.
    EXPECT_NEAR(Yaw(t), 40 * 2 / 3.f, 1e-3);
    EXPECT_EQ(finished, 0);
    // The third step lands on 1 give or take rounding, so a fourth is taken to be surely past the
    // end.
    driver.Step(2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t->enabled());
    EXPECT_GE(t->TimerCnt(), 1.f);
    EXPECT_NEAR(Yaw(t), 40, 1e-3);  // the curve just past 1 clamps to its end
    // The tween is disabled by now, so further frames must not report a second finish.
    driver.Step(5);
    EXPECT_EQ(finished, 1);
}

// A tween that plays automatically restarts forward whenever it is enabled, PlayReverse included.
TEST_F(CurveTween_, PlayReverseRunsFromOneDownWithoutAReset) {
    driver.SetDelta(0.1f);
    TweenRot* t = MakeRot(Mode::ONCE);
    // Finishing disables the tween and PlayReverse enables it again. With this flag left on, that
    // enabling would restart it forward.
    t->_PlayAutomatically = false;
    t->Play();
    driver.Step(5);
    ASSERT_EQ(finished, 1);
    t->PlayReverse();
    driver.Step();
    EXPECT_TRUE(t->IsReverse());
    // The reverse run starts at 1, so one step leaves 1 - 1/3 and a yaw of about 26.67 degrees.
    EXPECT_NEAR(t->TimerCnt(), 1 - 1 / 3.f, 1e-4);
    EXPECT_NEAR(Yaw(t), 40 * (1 - 1 / 3.f), 1e-3);
    // Three more steps take the timer through 1/3 and about 0 to below 0, which raises the second
    // finish.
    driver.Step(3);
    EXPECT_EQ(finished, 2);
    EXPECT_LE(t->TimerCnt(), 0.f);
}

TEST_F(CurveTween_, PingPongTurnsAtBothEndsWithoutFinishing) {
    driver.SetDelta(0.1f);
    TweenRot* t = MakeRot(Mode::PING_PONG, 0.25f);
    bool sawReverse = false, sawForwardAgain = false;
    // Twelve steps of 0.4 cover 4.8 curve lengths, enough to turn at the far end and again at the
    // near one.
    for (int i = 0; i < 12; ++i) {
        driver.Step();
        if (t->IsReverse()) sawReverse = true;
        if (sawReverse && !t->IsReverse()) sawForwardAgain = true;
    }
    EXPECT_TRUE(sawReverse);
    EXPECT_TRUE(sawForwardAgain);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(t->enabled());
}

TEST_F(CurveTween_, LoopRestartsAtOneFramesGameTime) {
    driver.SetDelta(0.1f);
    TweenRot* t = MakeRot(Mode::LOOP, 0.25f);
    driver.Step(3);  // 0.4, 0.8, 1.2 -> wraps to one frame's time
    // The wrapped timer holds the raw frame time of 0.1, not the normalized step of 0.1 / 0.25 =
    // 0.4 and not the overshoot of 0.2.
    EXPECT_NEAR(t->TimerCnt(), 0.1f, 1e-5);
    EXPECT_EQ(finished, 0);
}

TEST_F(CurveTween_, TwiceRunsPastTheEndAndNeverFinishes) {
    driver.SetDelta(0.1f);
    TweenRot* t = MakeRot(Mode::TWICE);
    driver.Step(9);
    // Nine steps of 1/3 make 3, so the timer keeps growing well beyond 1 while the tween stays
    // enabled.
    EXPECT_NEAR(t->TimerCnt(), 3.f, 1e-4);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(t->enabled());
}

TEST_F(CurveTween_, TheStartDelayAndTheTimeScaleChoice) {
    driver.SetDelta(0.1f);
    TweenRot* scaled = MakeRot(Mode::TWICE);
    TweenRot* real = MakeRot(Mode::TWICE);
    real->_AfftectedByTimeScale = false;
    real->_StartDelay = 0.15f;
    // With the scale at 0 game time stands still, so only the tween that ignores the time scale
    // can advance.
    driver.SetTimeScale(0);
    driver.Step(2);  // the delay: 0.1, 0.2
    // The second step passes the 0.15 delay, yet the timer is still 0: the frame that ends the
    // delay does not move the tween.
    EXPECT_EQ(real->TimerCnt(), 0.f);
    driver.Step(3);
    driver.SetTimeScale(1);
    // Three steps after the delay give 3 * 0.1 / 0.3 = 1. Restoring the scale changes neither
    // timer, since no frame runs in between.
    EXPECT_NEAR(real->TimerCnt(), 1.f, 1e-4);
    EXPECT_EQ(scaled->TimerCnt(), 0.f);
}

TEST_F(CurveTween_, CameraBreadthWithoutSwayOrWithoutCurvesWritesAConstantAngle) {
    driver.SetDelta(0.1f);
    auto* go = engine::GameObject::Create("Cam");
    go->SetActive(false);
    auto* t = go->AddComponent<dt::TweenCameraBreadth>();
    t->_AnimatonType = Mode::LOOP;
    // Equal ends mean no sway: the curves still move between 0 and 1, but blending 10 with 10
    // gives 10 throughout the loop.
    t->_FromRotation = t->_ToRotation = {10, 20, 0};
    t->_AnimationDataX = {engine::AnimationCurve::Linear(0, 0, 1, 1),
                          engine::AnimationCurve::Linear(0, 1, 1, 0)};
    t->_AnimationDataY = t->_AnimationDataX;
    go->SetActive(true);
    for (int i = 0; i < 15; ++i) {
        driver.Step();
        EXPECT_NEAR(go->transform()->localEulerAngles().x, 10, 1e-3);
        EXPECT_NEAR(go->transform()->localEulerAngles().y, 20, 1e-3);
    }
    t->_ToRotation = {30, 40, 0};
    // Now the ends differ, 10 against 30, but there is no curve to blend them, so the angle must
    // stay at its start of 10. The empty list also has to be logged instead of indexed; its upper
    // bound prints as 0 - 1 = -1.
    t->_AnimationDataX.clear();
    t->_AnimationDataY.clear();
    t->Play();
    driver.Step(3);
    EXPECT_NEAR(go->transform()->localEulerAngles().x, 10, 1e-3);
    EXPECT_TRUE(logs().ContainsSubstring("TweenCameraBreadth X curve: index 0 outside 0..-1"));
}

TEST_F(CurveTween_, AFadeThatDoesNotPlayAutomaticallyWaitsDisabledUntilPlay) {
    driver.SetDelta(0.1f);
    auto* go = engine::GameObject::Create("Fade");
    go->SetActive(false);
    auto* group = go->AddComponent<engine::ui::CanvasGroup>();
    auto* t = go->AddComponent<dt::TweenFedUI>();
    t->_PlayAutomatically = false;
    t->_Duration = 0.5f;
    t->_AnimationData = engine::AnimationCurve::Linear(0, 0, 1, 1);
    go->SetActive(true);
    driver.Step();
    EXPECT_FALSE(t->enabled());
    t->ResetToOriginalValues();
    t->Play();
    // Play writes the start of the curve at once, before a frame has run, so the group does not
    // show its old alpha for a frame.
    EXPECT_EQ(group->alpha(), 0.f);
    driver.Step(2);
    // Two steps of 0.1 over a duration of 0.5 give 0.4 on the linear curve.
    EXPECT_NEAR(group->alpha(), 0.4f, 1e-4);
}

}  // namespace
