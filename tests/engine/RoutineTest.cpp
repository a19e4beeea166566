/*
 * Checks how coroutines run on a component: where in a frame each segment runs, how waits end and
 * what stops a routine. Tests advance the world in steps of 0.1 seconds, so expected frame numbers
 * are step counts. Later tests hand shared_ptr state to conditions and child routines and read its
 * use count; 1 means that only the test still holds it. The closing static assertions settle which
 * conditions may be written directly inside co_await.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "tests/engine/Probes.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// Frame hooks and routines write to the same log, so one list shows their relative order.
class Runner : public Component {
    ENGINE_COMPONENT(Runner, Component)
    Strings log;
    std::function<Routine(Runner*)> onStart;
    void Start() override {
        // Calling an empty std::function throws, so the check lets a Runner without onStart begin
        // normally.
        if (onStart) StartCoroutine(onStart(this));
    }
    void Update() override { log.push_back("Update"); }
    void LateUpdate() override { log.push_back("LateUpdate"); }
};

}  // namespace

class Routines : public dttest::DtTest {
protected:
    // Member initializers run after the base class is constructed, so what DtTest sets up is in
    // place before the object is created. The name R appears in a log message checked below.
    Runner* runner = GameObject::Create("R")->AddComponent<Runner>();
};

TEST_F(Routines, FirstSegmentRunsInsideTheStartCall) {
    int reached = 0;
    // A coroutine frame does not copy the captures of its lambda; they stay in the closure object.
    // Keeping the closure in the local r keeps them reachable when the second segment runs in a
    // later step.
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
    // The runner comes in as a parameter, which is copied into the coroutine frame, so this lambda
    // needs no captures.
    auto r = [](Runner* self) -> Routine {
        self->log.push_back("first");
        co_await NextFrame{};
        self->log.push_back("next");
        co_await EndOfFrame{};
        self->log.push_back("end");
    };
    runner->StartCoroutine(r(runner));
    world.Step(0.1f);
    // One step covers both waits: the first ends after Update, and the end-of-frame wait begun
    // there ends after LateUpdate of the same frame.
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
    // The cap of 200 steps lets a wait that never ends finish the test with -1. The table compares
    // absolute frame numbers, so it relies on the frame count starting at 0 in each case.
    for (int i = 0; i < 200 && resumedAt < 0; ++i) world.Step(0.1f);
    EXPECT_EQ(resumedAt, c.expectedFrame);
}

// Half a second is 5 steps of 0.1 at scale 1. At scale 0.1 game time gains 0.01 per step, so the
// wait takes 50 steps, and at scale 0 it never ends. The realtime wait ignores the scale and stays
// at 5.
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
    // The start call has already made ticks 1; the step makes it 2 although the component is
    // disabled.
    runner->SetEnabled(false);
    world.Step(0.1f);
    EXPECT_EQ(ticks, 2);
    // Switching the object off ends the routine for good. Switching it on again does not bring the
    // routine back, so two more steps leave ticks at 2.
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
    // Twenty steps cover two seconds, twice the wait, so a surviving routine would have set after.
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    EXPECT_FALSE(after);
}

TEST_F(Routines, WaitUntilAndWhileAndStopByHandle) {
    bool flag = false;
    int phase = 0;
    auto r = [&]() -> Routine {
        // This condition holds only a reference and may be written in place; one that owns state
        // needs a named variable first, as the assertions at the end require.
        co_await WaitUntil{[&] { return flag; }};
        phase = 1;
        co_await WaitWhile{[&] { return flag; }};
        phase = 2;
    };
    runner->StartCoroutine(r());
    world.Step(0.1f);
    EXPECT_EQ(phase, 0);
    // With flag set, WaitUntil ends and WaitWhile begins on a condition that is already true, so
    // phase stays at 1 until flag is cleared.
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
    // Both loops count once on starting, which makes 2. With the first stopped by its handle, the
    // step adds one from the second loop and gives 3.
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
        // The child's first segment runs inside the parent's start call. Its two yields take one
        // step each, and the parent resumes in the very frame in which the child ends, frame 2.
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
        // The routine is running while its own object goes off, so the stop takes effect at the
        // following co_yield. The first step brings after to 1, and the two remaining steps must
        // not reach the second increment.
        runner->gameObject()->SetActive(false);
        ++after;  // the rest of this segment still runs
        co_yield nullptr;
        ++after;
    };
    runner->StartCoroutine(r());
    for (int i = 0; i < 3; ++i) world.Step(0.1f);
    EXPECT_EQ(after, 1);
}

// ---- state carried by waits ----------------------------------------------------------------------------
// Conditions and awaited routines carry state that must be released exactly once: when the wait ends,
// when the routine is stopped while waiting, when the object goes, or when the condition itself stops
// its routine. The debug preset (ASan) turns a double release into a failure.

namespace {

// Held through a shared_ptr, so its use count tells how many owners among captures and coroutine
// frames are left.
struct Flag {
    bool done = false;
};

// The kinds differ in where the state lives: directly in the closure, beside a heap string, inside
// a nested std::function, in a std::function used as the condition, or behind references.
// CaptureCaseName uses the value as an index, so this order must match its names.
enum class Capture { SharedPtr, String, Function, StdFunctionObject, ManyReferences };

struct CaptureCase {
    Capture capture;
    bool until;  // WaitUntil, else WaitWhile
};

// Test names must be unique within the suite and free of punctuation, hence the plain joining:
// String with until false becomes StringWhile.
std::string CaptureCaseName(const ::testing::TestParamInfo<CaptureCase>& info) {
    static const char* names[] = {"SharedPtr", "String", "Function", "StdFunctionObject", "ManyReferences"};
    return std::string(names[int(info.param.capture)]) + (info.param.until ? "Until" : "While");
}

// cond is taken by value, so it lives in the coroutine frame for as long as the routine does.
// Passed on by name it is an lvalue, a form the waits accept even for conditions that own state.
// resumed is a bare pointer, and its target must outlive the routine.
template <class Cond>
Routine AwaitCondition(Cond cond, bool until, int* resumed) {
    if (until)
        co_await WaitUntil{cond};
    else
        co_await WaitWhile{cond};
    // A count, unlike a flag, would also reveal a second resume.
    ++*resumed;
}

// The by-value sp keeps the Flag alive in the coroutine frame, so f stays valid across the
// suspension, as do the locals a and b. Both locals are 0, which leaves done alone to decide the
// condition.
Routine AwaitManyReferences(std::shared_ptr<Flag> sp, bool until, int* resumed) {
    int a = 0, b = 0;
    Flag& f = *sp;
    // Only references, but more than std::function keeps inline: the closure goes to the heap.
    if (until)
        co_await WaitUntil{[&a, &b, &f] { return a + b == 0 && f.done; }};
    else
        co_await WaitWhile{[&a, &b, &f] { return a + b == 0 && !f.done; }};
    ++*resumed;
}

}  // namespace

class RoutineCaptures : public Routines, public ::testing::WithParamInterface<CaptureCase> {
protected:
    std::shared_ptr<Flag> flag = std::make_shared<Flag>();
    int resumed = 0;

    // Every condition is true once flag->done == until (so WaitWhile's is true while not done).
    Routine Start() {
        const CaptureCase c = GetParam();
        // This local copy is gone once Start returns, so it adds nothing to the use count that the
        // tests read.
        std::shared_ptr<Flag> sp = flag;
        // Both waits begin pending and end on the same assignment, done = true: it makes the
        // WaitUntil condition true and the WaitWhile condition false.
        const bool until = c.until;
        switch (c.capture) {
            case Capture::SharedPtr:
                return AwaitCondition([sp, until] { return sp->done == until; }, until, &resumed);
            case Capture::String: {
                std::string text(64, 'x');  // past the small-string buffer: owns heap memory
                return AwaitCondition([text, sp, until] { return text.size() == 64 && sp->done == until; },
                                      until, &resumed);
            }
            case Capture::Function: {
                // The shared_ptr sits inside inner, and the outer closure holds a copy of inner,
                // so the release has to pass through two layers.
                std::function<bool()> inner = [sp] { return sp->done; };
                return AwaitCondition([inner, until] { return inner() == until; }, until, &resumed);
            }
            case Capture::StdFunctionObject:
                return AwaitCondition(std::function<bool()>([sp, until] { return sp->done == until; }), until,
                                      &resumed);
            case Capture::ManyReferences:
                return AwaitManyReferences(sp, until, &resumed);
        }
        // Each enumerator returns above; this gives the function a result on the remaining path.
        return {};
    }
};

TEST_P(RoutineCaptures, StateIsReleasedOnceWhenTheWaitEnds) {
    runner->StartCoroutine(Start());
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(resumed, 0);
    EXPECT_GT(flag.use_count(), 1);
    flag->done = true;
    // The routine runs to its end in this step and its frame goes with it, so the count is back at
    // 1 without another step.
    world.Step(0.1f);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(flag.use_count(), 1);
}

TEST_P(RoutineCaptures, StateIsReleasedOnceWhenTheRoutineIsStopped) {
    runner->StartCoroutine(Start());
    world.Step(0.1f);
    // The stop must release the state during the call itself: the count is read before the world
    // advances again.
    runner->StopAllCoroutines();
    EXPECT_EQ(flag.use_count(), 1);
    // This would end the wait, so resumed staying at 0 shows that the routine is really gone.
    flag->done = true;
    world.Step(0.1f);
    EXPECT_EQ(resumed, 0);
}

TEST_P(RoutineCaptures, StateIsReleasedOnceWhenTheObjectIsDestroyed) {
    runner->StartCoroutine(Start());
    world.Step(0.1f);
    Destroy(runner->gameObject());
    // The step lets the destruction go through before the count is read; the stop case above needs
    // none.
    world.Step(0.1f);
    EXPECT_EQ(flag.use_count(), 1);
    EXPECT_EQ(resumed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoutineCaptures,
    ::testing::Values(CaptureCase{Capture::SharedPtr, true}, CaptureCase{Capture::SharedPtr, false},
                      CaptureCase{Capture::String, true}, CaptureCase{Capture::String, false},
                      CaptureCase{Capture::Function, true}, CaptureCase{Capture::Function, false},
                      CaptureCase{Capture::StdFunctionObject, true},
                      CaptureCase{Capture::StdFunctionObject, false},
                      CaptureCase{Capture::ManyReferences, true},
                      CaptureCase{Capture::ManyReferences, false}),
    CaptureCaseName);

TEST_F(Routines, AConditionThatStopsItsOwnRoutineKeepsItsStateUntilItReturns) {
    auto flag = std::make_shared<Flag>();
    std::string text(64, 'y');
    bool read = false;
    auto r = [&](std::shared_ptr<Flag> sp) -> Routine {
        auto cond = [this, sp, text, &read] {
            // Stops the routine whose condition is being evaluated. Freeing the closure at this
            // point would pull sp and text from under the next line, so the release has to wait
            // until the call returns, yet still happen within the same step.
            runner->StopAllCoroutines();
            read = sp->done == false && text.size() == 64;  // the captures are still alive here
            return false;
        };
        co_await WaitUntil{cond};
        ADD_FAILURE() << "a stopped routine resumed";
    };
    runner->StartCoroutine(r(flag));
    world.Step(0.1f);
    EXPECT_TRUE(read);
    EXPECT_EQ(flag.use_count(), 1);
    world.Step(0.1f);
}

TEST_F(Routines, AConditionThatDeactivatesItsObjectEndsTheRoutine) {
    auto flag = std::make_shared<Flag>();
    auto r = [&](std::shared_ptr<Flag> sp) -> Routine {
        auto cond = [this, sp] {
            runner->gameObject()->SetActive(false);
            // Returns true, since done is false, so the wait would end and reach the failure below
            // if the deactivation did not win.
            return sp->done == false;
        };
        co_await WaitUntil{cond};
        ADD_FAILURE() << "a stopped routine resumed";
    };
    runner->StartCoroutine(r(flag));
    world.Step(0.1f);
    EXPECT_EQ(flag.use_count(), 1);
    // Activating the object again must not revive the ended routine.
    runner->gameObject()->SetActive(true);
    world.Step(0.1f);
}

namespace {
// The by-value parameters live in this routine's frame through both waits. Adding the text length
// proves that the string is still intact at the end: 64 for the long one, 5 for "short".
Routine ChildHolding(std::shared_ptr<Flag> sp, std::string text, int* steps) {
    co_yield nullptr;
    co_await WaitForSeconds{0.15f};
    *steps += sp->done ? 0 : int(text.size());
}
}  // namespace

TEST_F(Routines, AwaitedRoutinesReleaseTheirArgumentsOnce) {
    auto flag = std::make_shared<Flag>();
    int steps = 0;
    bool parentDone = false;
    auto parent = [&](std::shared_ptr<Flag> sp) -> Routine {
        // The string is a temporary of the co_await expression and is handed into the child's
        // frame, as are both arguments of the next call; each copy along the way must be released
        // once.
        co_await ChildHolding(sp, std::string(64, 'z'), &steps);
        co_await ChildHolding(std::make_shared<Flag>(), "short", &steps);
        parentDone = true;
    };
    runner->StartCoroutine(parent(flag));
    // A child takes one step for its yield and two for 0.15 seconds, so ten steps are enough for
    // both in turn.
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_TRUE(parentDone);
    EXPECT_EQ(steps, 64 + 5);
    EXPECT_EQ(flag.use_count(), 1);

    // Stopped while the child still holds its state.
    runner->StartCoroutine(parent(flag));
    world.Step(0.1f);
    EXPECT_GT(flag.use_count(), 1);
    // The parent's and the child's frames both hold the flag, so stopping the parent has to take
    // down the child it awaits.
    runner->StopAllCoroutines();
    EXPECT_EQ(flag.use_count(), 1);
}

// Written inside co_await, a condition that owns state is a temporary GCC 12 destroys twice: it is
// refused at compile time; named conditions and conditions holding only references are accepted.
namespace {
auto ownsState = [sp = std::make_shared<Flag>()] { return sp->done; };
// The outer lambda is called at once with null to produce a closure of one pointer and one
// reference. Only its type is used below, so the null is never dereferenced.
auto refersOnly = [](Flag* f) {
    return [f, &ownsState = ownsState] { return f->done && ownsState(); };
}(nullptr);
using OwnsState = decltype(ownsState);
using RefersOnly = decltype(refersOnly);
// A plain type stands for a temporary condition and a reference type for a named one. Adding const
// does not make an owning temporary acceptable.
static_assert(!detail::kConditionSafeInAwait<OwnsState>);
static_assert(!detail::kConditionSafeInAwait<std::function<bool()>>);
static_assert(!detail::kConditionSafeInAwait<const OwnsState>);
static_assert(detail::kConditionSafeInAwait<OwnsState&>);
static_assert(detail::kConditionSafeInAwait<const std::function<bool()>&>);
// Closures of pointers and references, like plain function pointers, have nothing to release, so
// they pass even as temporaries.
static_assert(detail::kConditionSafeInAwait<RefersOnly>);
static_assert(detail::kConditionSafeInAwait<bool (*)()>);
// A type that cannot be called has to be ruled out by the constructor's constraints, so that this
// query answers false.
static_assert(!std::is_constructible_v<WaitUntil, int>);
static_assert(std::is_constructible_v<WaitWhile, OwnsState&>);
}  // namespace
