/*
 * Steps tweens and sequences by hand with fixed time deltas and checks the values, callback counts
 * and active state they leave behind. The tweens work through getter and setter lambdas over
 * variables of the test body, so advancing the manager is what changes those variables. The
 * manager is shared by all tests, which is why the fixture empties it before and after each one: a
 * leftover tween would change the active counts and write to locals that are gone. Expected values
 * follow from the total time stepped so far, so the order and size of the steps matter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/TestEnv.h"

using namespace engine::tween;

namespace {

class Tween_ : public dttest::DtTest {
protected:
    void SetUp() override { TweenManager::KillAll(); }
    void TearDown() override { TweenManager::KillAll(); }
    // Passes dt as both the scaled and the unscaled delta, so tweens advance alike whichever clock
    // they follow.
    static void Frame(float dt) { TweenManager::Update(dt, dt); }

    // Both lambdas hold v by reference, so v must outlive every update that still runs this tween.
    TweenPtr FloatTo(float& v, float end, float duration) {
        return To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration);
    }
};

}  // namespace

TEST_F(Tween_, LinearTweenValueAtGivenTimes) {
    float v = 0;
    int completed = 0;
    auto t = FloatTo(v, 10, 2)->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
    Frame(0.5f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_TRUE(t->IsPlaying());
    Frame(1.0f);
    EXPECT_FLOAT_EQ(v, 7.5f);
    // Total time is now 2.5 s for a 2 s tween: the value has to stop at 10 rather than run on to
    // 12.5.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->IsActive());
    // One more frame shows that a finished tween does not complete a second time.
    Frame(1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(Tween_, DefaultEaseIsOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    float v = 0;
    // No ease is set here, so the value half way through shows which one a new tween gets.
    FloatTo(v, 10, 1);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(v, 7.5f);  // 1 - (1 - 0.5)^2
    struct Case {
        Ease e;
        float t, expected;
    };
    // InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and OutCubic at 0.5 is 1 - 0.5^3 = 0.875. The end
    // points of OutBounce and OutBack are checked because those curves must still meet 0 and 1
    // exactly enough to land on the target.
    for (const auto& c : {Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::InOutQuad, 0.25f, 0.125f},
                          Case{Ease::OutCubic, 0.5f, 0.875f}, Case{Ease::OutBounce, 1.0f, 1.0f},
                          Case{Ease::OutBack, 0.0f, 0.0f}, Case{Ease::InOutSine, 0.5f, 0.5f}})
        EXPECT_NEAR(EaseValue(c.e, c.t), c.expected, 1e-5);
}

TEST_F(Tween_, DelayCapturesStartValueWhenItStartsAndYoyoLoopsEndAtTheStart) {
    float v = 0;
    int steps = 0;
    FloatTo(v, 10, 1)
        ->SetEase(Ease::Linear)
        ->SetDelay(0.5f)
        ->SetLoops(2, LoopType::Yoyo)
        ->OnStepComplete([&] { ++steps; });
    Frame(0.25f);
    EXPECT_FLOAT_EQ(v, 0.0f);
    v = 2;  // moved by someone else before the tween starts
    // Total 1.0 s, of which 0.5 s was delay, so the first loop is half done. The start is 2, not
    // 0, because it is read when the delay ends.
    Frame(0.75f);
    EXPECT_FLOAT_EQ(v, 6.0f);  // 2 + 8 * 0.5
    Frame(1.0f);
    EXPECT_FLOAT_EQ(v, 6.0f);  // half way back
    EXPECT_EQ(steps, 1);
    // Total 3.0 s covers the delay and both 1 s loops; the yoyo finishes on the captured start
    // value, 2.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(v, 2.0f);
    EXPECT_EQ(steps, 2);
}

TEST_F(Tween_, SequenceWithTwoRestartLoops) {
    float alpha = 0, x = 0;
    int calls = 0, completed = 0, steps = 0;
    auto seq = Sequence::Create();
    seq->Append(FloatTo(alpha, 1, 0.5f)->SetEase(Ease::Linear))
        ->Join(FloatTo(x, 4, 0.25f)->SetEase(Ease::Linear))
        ->Append(FloatTo(alpha, 0, 0.5f)->SetEase(Ease::Linear))
        ->AppendCallback([&] { ++calls; });
    seq->SetLoops(2, LoopType::Restart)->OnComplete([&] { ++completed; })->OnStepComplete([&] { ++steps; });
    // One pass lasts 0.5 + 0.5 = 1 s, as the joined x tween runs beside the first alpha tween and
    // adds nothing. Duration counts both loops, hence 2.
    EXPECT_FLOAT_EQ(seq->Duration(), 2.0f);

    Frame(0.25f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FLOAT_EQ(x, 4.0f);
    Frame(0.5f);  // 0.75: on the way down
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    Frame(0.5f);  // 1.25: second loop, on the way up again from the start values
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(steps, 1);
    // Total 2.25 s is past the end, so the callback at the close of the second pass has to fire
    // even though the step jumps over it.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(Tween_, SequenceYoyoPlaysBackwards) {
    float v = 0;
    auto seq = Sequence::Create();
    seq->AppendInterval(0.5f)->Append(FloatTo(v, 10, 1)->SetEase(Ease::Linear));
    seq->SetLoops(2, LoopType::Yoyo);
    // The 0.5 s interval uses up half of this step, leaving the tween 0.5 s in, at 5.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(v, 5.0f);
    Frame(1.0f);  // 2.0: 1.0 back from the end
    EXPECT_FLOAT_EQ(v, 5.0f);
    // Total 3.0 s is two passes of 1.5 s, so the backward pass has returned to the start value.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(Tween_, KilledWhenItsTargetIsDestroyed) {
    auto target = std::make_shared<float>(0.0f);
    std::weak_ptr<float> weak = target;
    int sets = 0, completed = 0;
    // The lambdas dereference the locked pointer without a check. They rely on the tween asking
    // the liveness function given to SetTarget before it reads or writes.
    auto t = To<float>([weak] { return *weak.lock(); },
                       [weak, &sets](float x) {
                           ++sets;
                           *weak.lock() = x;
                       },
                       1.0f, 1.0f)
                 ->SetTarget(target.get(), [weak] { return !weak.expired(); })
                 ->OnComplete([&] { ++completed; });
    Frame(0.5f);
    EXPECT_EQ(sets, 1);
    EXPECT_TRUE(TweenManager::IsTweening(target.get()));
    target.reset();
    Frame(0.5f);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t->IsActive());
    t->Kill(true);  // completing a dead target's tween does nothing
    EXPECT_EQ(completed, 0);
}

TEST_F(Tween_, UnscaledTweenRunsAtTimeScaleZero) {
    float scaled = 0, unscaled = 0;
    FloatTo(scaled, 1, 1)->SetEase(Ease::Linear);
    FloatTo(unscaled, 1, 1)->SetEase(Ease::Linear)->SetUpdate(true);
    // Scaled time stands still while 0.5 s of unscaled time passes.
    TweenManager::Update(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(Tween_, KillWithAndWithoutCompleting) {
    float a = 0, b = 0;
    int aDone = 0, bDone = 0, bKilled = 0;
    auto ta = FloatTo(a, 10, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++aDone; });
    auto tb =
        FloatTo(b, 10, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++bDone; })->OnKill([&] { ++bKilled; });
    Frame(0.5f);
    // Kill(true) jumps to the end value and reports completion, while plain Kill leaves the value
    // where it was and fires only OnKill.
    ta->Kill(true);
    tb->Kill();
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_EQ(aDone, 1);
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(bKilled, 1);
    EXPECT_FALSE(ta->IsActive());
    EXPECT_FALSE(tb->IsPlaying());
    // A further frame shows that the killed tween no longer writes to b.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);

    float c = 0;
    auto tc = FloatTo(c, 10, 1)->SetEase(Ease::Linear)->SetTarget(&c, nullptr);
    tc->Pause();
    Frame(0.5f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    EXPECT_FALSE(tc->IsPlaying());
    EXPECT_TRUE(tc->IsActive());
    // A paused tween is still active, so it can be found by its target; the result is the number
    // of tweens killed.
    EXPECT_EQ(TweenManager::Kill(&c), 1);
    EXPECT_FALSE(tc->IsActive());
}

TEST_F(Tween_, TweensMadeInCallbacksStartNextFrameAndBadSequenceUseIsRefused) {
    float v = 0, w = 0;
    FloatTo(v, 1, 0.5f)->OnComplete([&] { FloatTo(w, 1, 1)->SetEase(Ease::Linear); });
    // The tween on w is born during this update and must not advance in it, so w is still 0
    // afterwards and reaches 0.5 only in the next frame.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(w, 0.0f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(w, 0.5f);

    auto running = FloatTo(v, 5, 1);
    Frame(0.1f);
    auto seq = Sequence::Create();
    // A tween that has already started and a null one are both refused with a log message. The
    // sequence stays empty and the running tween carries on by itself.
    seq->Append(running)->Append(nullptr);
    EXPECT_TRUE(logs().ContainsSubstring("cannot be added"));
    EXPECT_FLOAT_EQ(seq->Duration(), 0.0f);
    EXPECT_TRUE(running->IsActive());
    EXPECT_FALSE(running->IsNested());

    int fired = 0;
    DelayedCall(0.3f, [&] { ++fired; });
    Frame(0.2f);
    Frame(0.2f);
    EXPECT_EQ(fired, 1);
}

TEST_F(Tween_, AnglesTurnTheShortestWay) {
    glm::vec3 e(350, 10, 0);
    // The end is moved by whole turns to lie within half a turn of the start: 10 becomes 370 for x
    // and 350 becomes -10 for y. The results are not wrapped back into 0 to 360. For z, exactly
    // half a turn goes upwards.
    ToAngles([&] { return e; }, [&](glm::vec3 v) { e = v; }, glm::vec3(10, 350, 180), 1)
        ->SetEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_NEAR(e.x, 360.0f, 1e-3);  // +20 overall, not -340
    EXPECT_NEAR(e.y, 0.0f, 1e-3);    // -20 overall
    EXPECT_NEAR(e.z, 90.0f, 1e-3);
    Frame(0.5f);
    EXPECT_NEAR(e.x, 370.0f, 1e-3);
    EXPECT_NEAR(e.y, -10.0f, 1e-3);
}
