/*
 * Runs transform and float tweens inside a stepped world and checks the values they write, which
 * clock they follow and when they end. Each test creates objects, starts tweens on them and
 * advances time through Frames, so nothing moves between those calls. The tween list and the time
 * scale are static state that outlives a test, so tests must leave both as they found them.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using namespace engine::tween;

namespace {

class TransformTweens : public dttest::DtTest {
protected:
    // Clears the shared tween list so that ActiveCount and the kill counts see only this test's
    // tweens.
    void SetUp() override {
        RegisterTweenUpdate();
        TweenManager::KillAll();
    }
    void TearDown() override { TweenManager::KillAll(); }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

}  // namespace

TEST_F(TransformTweens, StepsInTheWorldFrameAndDiesWithItsTargetObject) {
    GameObject* go = GameObject::Create("Mover");
    int completed = 0;
    auto t =
        DOMove(go->transform(), {10, 0, 0}, 1.0f)->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
    // Five steps of 0.1 s are half of the 1 s linear tween, so x is half of 10.
    Frames(5, 0.1f);
    EXPECT_NEAR(go->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_TRUE(DOTween::IsTweening(go->transform()));

    Destroy(go);
    Frames(1, 0.1f);  // the object goes at the end of this frame
    // One more second exceeds the half second the tween had left, so a surviving tween would have
    // completed and raised the counter.
    Frames(10, 0.1f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TransformTweens, UnscaledTweenRunsAtTimeScaleZeroAndScaledOneWaits) {
    GameObject* a = GameObject::Create("Tip");
    GameObject* b = GameObject::Create("Npc");
    DOLocalMoveX(a->transform(), 4, 1.0f)->SetEase(Ease::Linear)->SetUpdate(true);
    DOScale(b->transform(), 2.0f, 1.0f)->SetEase(Ease::Linear);
    // Static, so it is set back to 1 at the end of the test; otherwise later tests would run with
    // scaled time stopped.
    Time::timeScale = 0;
    Frames(5, 0.1f);
    EXPECT_NEAR(a->transform()->localPosition().x, 2.0f, 1e-4f);
    EXPECT_EQ(b->transform()->localScale(), glm::vec3(1));
    Frames(5, 0.1f);
    EXPECT_NEAR(a->transform()->localPosition().x, 4.0f, 1e-4f);
    Time::timeScale = 1;
}

TEST_F(TransformTweens, KillByTargetStopsOnlyThatTransformsTweens) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    DOMoveY(a->transform(), 1, 1.0f);
    DOLocalRotate(a->transform(), {0, 90, 0}, 1.0f);
    DOMoveY(b->transform(), 1, 1.0f);
    // Returns how many tweens were killed: the move and the rotation. The second call finds none
    // left.
    EXPECT_EQ(DOKill(a->transform()), 2);
    EXPECT_EQ(DOTween::Kill(a->transform()), 0);
    EXPECT_TRUE(DOTween::IsTweening(b->transform()));
    Frames(2, 0.1f);
    EXPECT_EQ(a->transform()->position().y, 0.0f);
    // No ease is set here, so only the direction of the movement is checked.
    EXPECT_GT(b->transform()->position().y, 0.0f);
}

TEST_F(TransformTweens, RotateToEulerAnglesTakesTheShortWay) {
    GameObject* go = GameObject::Create("Holder");
    go->transform()->SetEulerAngles({0, 350, 0});
    DORotate(go->transform(), {0, 10, 0}, 1.0f)->SetEase(Ease::Linear);
    Frames(5, 0.1f);
    float yaw = go->transform()->eulerAngles().y;
    // From 350 to 10 the short way is 20 degrees through 0, so halfway lies at 0, which rounding
    // may show as just under 360. The long way would give 180.
    EXPECT_TRUE(yaw < 0.01f || yaw > 359.99f) << yaw;
    Frames(5, 0.1f);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TransformTweens, FloatTweenBoundToAnObjectDiesWithIt) {
    GameObject* go = GameObject::Create("Owner");
    float value = 0;
    // The first argument ties the tween to the object, although the lambdas only touch a local
    // float.
    auto t = DOTween::To(
                 go, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                 ->SetEase(Ease::Linear);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    DestroyImmediate(go);
    // A tween still running would reach 1.0 here; 0.5 shows that the setter is no longer called.
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(t->IsActive());
}
