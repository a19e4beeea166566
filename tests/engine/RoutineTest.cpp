#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "tests/engine/Probes.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

class Runner : public Component {
    ENGINE_COMPONENT(Runner, Component)
    Strings log;
    std::function<Routine(Runner*)> onStart;
    void Start() override {
        if (onStart) StartCoroutine(onStart(this));
    }
    void Update() override { log.push_back("Update"); }
    void LateUpdate() override { log.push_back("LateUpdate"); }
};

}  // namespace

class Routines : public dttest::DtTest {
protected:
    Runner* runner = GameObject::Create("R")->AddComponent<Runner>();
};

TEST_F(Routines, FirstSegmentRunsInsideTheStartCall) {
    int reached = 0;
    auto r = [&]() -> Routine {
        reached = 1;
        co_yield nullptr;
        reached = 2;
    };
    runner->StartCoroutine(r());
    EXPECT_EQ(reached, 1);
    world.Step(0.1f);
    EXPECT_EQ(reached, 2);
}

TEST_F(Routines, NextFrameResumesAfterUpdateAndEndOfFrameAfterLateUpdate) {
    auto r = [](Runner* self) -> Routine {
        self->log.push_back("first");
        co_await NextFrame{};
        self->log.push_back("next");
        co_await EndOfFrame{};
        self->log.push_back("end");
    };
    runner->StartCoroutine(r(runner));
    world.Step(0.1f);
    EXPECT_EQ(runner->log, (Strings{"first", "Update", "next", "LateUpdate", "end"}));
}

struct SecondsCase {
    float scale;
    bool realtime;
    int64_t expectedFrame;  // -1: not within 200 frames
};

class RoutineSeconds : public Routines, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSeconds, WaitTimingAtTimeScale) {
    const SecondsCase c = GetParam();
    Time::timeScale = c.scale;
    int64_t resumedAt = -1;
    auto r = [&]() -> Routine {
        if (c.realtime)
            co_await WaitForSecondsRealtime{0.5f};
        else
            co_await WaitForSeconds{0.5f};
        resumedAt = Time::frameCount;
    };
    runner->StartCoroutine(r());
    for (int i = 0; i < 200 && resumedAt < 0; ++i) world.Step(0.1f);
    EXPECT_EQ(resumedAt, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineSeconds,
                         ::testing::Values(SecondsCase{1.f, false, 5}, SecondsCase{0.1f, false, 50},
                                           SecondsCase{0.f, false, -1}, SecondsCase{0.f, true, 5},
                                           SecondsCase{0.1f, true, 5}));

TEST_F(Routines, EndWhenTheObjectIsDeactivatedButNotWhenOnlyTheComponentIsDisabled) {
    int ticks = 0;
    auto r = [&]() -> Routine {
        while (true) {
            ++ticks;
            co_yield nullptr;
        }
    };
    runner->StartCoroutine(r());
    runner->SetEnabled(false);
    world.Step(0.1f);
    EXPECT_EQ(ticks, 2);
    runner->gameObject()->SetActive(false);
    runner->gameObject()->SetActive(true);
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(ticks, 2);
    runner->gameObject()->SetActive(false);
    runner->StartCoroutine(r());
    EXPECT_TRUE(
        logs().ContainsSubstring("Coroutine couldn't be started because the game object 'R' is inactive!"));
}

TEST_F(Routines, EndWhenTheObjectIsDestroyed) {
    bool after = false;
    auto r = [&]() -> Routine {
        co_await WaitForSeconds{1};
        after = true;
    };
    runner->StartCoroutine(r());
    Destroy(runner->gameObject());
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    EXPECT_FALSE(after);
}

TEST_F(Routines, WaitUntilAndWhileAndStopByHandle) {
    bool flag = false;
    int phase = 0;
    auto r = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        phase = 1;
        co_await WaitWhile{[&] { return flag; }};
        phase = 2;
    };
    runner->StartCoroutine(r());
    world.Step(0.1f);
    EXPECT_EQ(phase, 0);
    flag = true;
    world.Step(0.1f);
    EXPECT_EQ(phase, 1);
    flag = false;
    world.Step(0.1f);
    EXPECT_EQ(phase, 2);

    int count = 0;
    auto loop = [&]() -> Routine {
        while (true) {
            ++count;
            co_yield nullptr;
        }
    };
    RoutineHandle a = runner->StartCoroutine(loop());
    runner->StartCoroutine(loop());
    runner->StopCoroutine(a);
    world.Step(0.1f);
    EXPECT_EQ(count, 3);
    runner->StopAllCoroutines();
    world.Step(0.1f);
    EXPECT_EQ(count, 3);
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItFinishes) {
    Strings order;
    auto child = [&]() -> Routine {
        order.push_back("child start");
        co_yield nullptr;
        co_yield nullptr;
        order.push_back("child end");
    };
    auto parent = [&]() -> Routine {
        order.push_back("parent start");
        co_await child();
        order.push_back("parent resumed at " + std::to_string(Time::frameCount));
    };
    runner->StartCoroutine(parent());
    for (int i = 0; i < 4; ++i) world.Step(0.1f);
    EXPECT_EQ(order, (Strings{"parent start", "child start", "child end", "parent resumed at 2"}));
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    int after = 0;
    auto r = [&]() -> Routine {
        co_yield nullptr;
        runner->gameObject()->SetActive(false);
        ++after;  // the rest of this segment still runs
        co_yield nullptr;
        ++after;
    };
    runner->StartCoroutine(r());
    for (int i = 0; i < 3; ++i) world.Step(0.1f);
    EXPECT_EQ(after, 1);
}
