/*
 * Steps a bare emitter and a bare trail by hand, with no world or game object around them. The
 * emitter fixture collects what onStopped passes in a vector, and the tests compare the step at
 * which a report arrives with the duration and lifetime set in SetUp. The trail gets its position
 * and elapsed time straight through Update.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/fx/ParticleEmitter.h"
#include "platform/engine/fx/Trail.h"
#include "tests/support/TestEnv.h"

using namespace engine::fx;

class ParticleEmitter_ : public dttest::DtTest {
protected:
    void SetUp() override {
        fx.loop = false;
        fx.duration = 1.0f;
        fx.startLifetime = 0.5f;
        fx.stopAction = StopAction::Destroy;
        fx.onStopped = [this](StopAction a) { reported.push_back(a); };
    }
    // Steps at 0.1 s; returns the step count after which the first report arrived, or -1.
    int StepsUntilReported(int maxSteps) {
        for (int i = 1; i <= maxSteps; ++i) {
            fx.Update(0.1f);
            if (!reported.empty()) return i;
        }
        return -1;
    }
    ParticleEmitter fx;
    std::vector<StopAction> reported;
};

TEST_F(ParticleEmitter_, ReportsDestroyOnceWhenItsLastParticleDies) {
    fx.Play();
    EXPECT_TRUE(fx.isPlaying());
    // Emits for the 1 s duration; the last particles live up to 0.5 s more.
    for (int i = 0; i < 10; ++i) fx.Update(0.1f);
    EXPECT_TRUE(reported.empty());
    EXPECT_GT(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_TRUE(fx.isPlaying());
    const int more = StepsUntilReported(40);
    EXPECT_GE(more, 1);
    // A 0.5 s lifetime at 0.1 s a step leaves at most five steps after emission ends.
    EXPECT_LE(more, 5);
    EXPECT_EQ(reported, std::vector<StopAction>{StopAction::Destroy});
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.isStopped());
    EXPECT_EQ(fx.particleCount(), 0);
    for (int i = 0; i < 20; ++i) fx.Update(0.1f);
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ParticleEmitter_, StopBehaviours) {
    struct Case {
        bool loop;
        StopBehavior behaviour;
        // Particles born in the last step before the stop live 0.5 s, which is 5 steps of 0.1 s.
        // Zero means the report comes from within Stop itself.
        int stepsAfterStop;  // until the report
    } cases[] = {{false, StopBehavior::StopEmitting, 5},
                 {true, StopBehavior::StopEmitting, 5},
                 {true, StopBehavior::StopEmittingAndClear, 0}};
    for (const Case& c : cases) {
        // The cases share one emitter, so its fields are set again here; SetUp does not empty the
        // reports, which is why they are cleared separately.
        SetUp();
        reported.clear();
        fx.loop = c.loop;
        fx.Play();
        for (int i = 0; i < 3; ++i) fx.Update(0.1f);
        ASSERT_GT(fx.particleCount(), 0);
        fx.Stop(c.behaviour);
        // False at once although particles may still live. An emitter that runs out by itself
        // stays playing until its last particle dies.
        EXPECT_FALSE(fx.isPlaying());
        EXPECT_FALSE(fx.isEmitting());
        if (c.stepsAfterStop == 0) {
            EXPECT_EQ(reported.size(), 1u);
        } else {
            EXPECT_EQ(StepsUntilReported(40), c.stepsAfterStop);
        }
    }
}

TEST_F(ParticleEmitter_, LoopingSystemNeverStopsByItselfAndNoneReportsNothing) {
    fx.loop = true;
    fx.Play();
    EXPECT_EQ(StepsUntilReported(100), -1);
    EXPECT_TRUE(fx.isPlaying());
    // The time wraps at the 1 s duration: 100 steps make about 10 s, yet it stays below 1.
    EXPECT_LT(fx.time(), 1.0f);

    fx.stopAction = StopAction::None;
    fx.Stop(StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(reported.empty());
    fx.Play();
    fx.Pause();
    const float t = fx.time();
    fx.Update(1.0f);
    // A paused emitter ignores the elapsed time, and the Play below resumes it.
    EXPECT_EQ(fx.time(), t);
    fx.Play();
    EXPECT_TRUE(fx.isPlaying());
}

class Trail_ : public dttest::DtTest {};

TEST_F(Trail_, KeepsRecentPointsAndClears) {
    Trail t;
    t.time = 0.5f;
    t.minVertexDistance = 0.1f;
    // Points are 0.2 apart, above the 0.1 minimum, so distance drops none of them and age alone
    // limits the count.
    for (int i = 0; i < 10; ++i) t.Update({i * 0.2f, 0, 0}, 0.1f);
    EXPECT_EQ(t.positionCount(), 5);  // points older than 0.5 s are gone
    // Moves 0.01 from the last point at x = 1.8, with no time passing, so no point ages out
    // either.
    t.Update({1.8f, 0.0f, 0.01f}, 0.0f);
    EXPECT_EQ(t.positionCount(), 5);  // closer than the minimum vertex distance
    t.Clear();
    EXPECT_EQ(t.positionCount(), 0);
    t.enabled = false;
    t.Update({5, 0, 0}, 0.1f);
    EXPECT_EQ(t.positionCount(), 0);
    t.startWidth = 0.01f;
    t.endWidth = 0.0f;
    EXPECT_FLOAT_EQ(t.WidthAt(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(t.WidthAt(1.0f), 0.0f);
}
