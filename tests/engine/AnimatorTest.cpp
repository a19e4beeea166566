/*
 * Tests the animator state machine without a world: Make turns a JSON graph into a controller, an
 * AnimatorCore runs it, and Update or Tick advance it by hand. A controller is const and may be
 * shared by several cores, while parameters, triggers and current state belong to each core. The
 * tests fix when triggers are consumed, in what order behaviours hear of a transition, which
 * events a step fires and how faulty content is reduced to something usable. RecordingBehaviour
 * writes to one shared journal, which the fixture clears before each test, so hook order can be
 * compared as a list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/anim/AnimatorCore.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using nlohmann::json;

namespace {

// The unnamed namespace keeps this journal apart from the helper of the same name in the component
// tests, even when both are linked into one program.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "<hook> <tag>" for every hook it receives.
class RecordingBehaviour : public StateMachineBehaviour {
public:
    void LoadFields(const json& f) override { tag = f.value("tag", std::string("?")); }
    void OnStateEnter(AnimatorCore&, const AnimatorStateInfo&, int) override {
        Journal().push_back("enter " + tag);
    }
    void OnStateUpdate(AnimatorCore&, const AnimatorStateInfo&, int) override {
        if (recordUpdates) Journal().push_back("update " + tag);
    }
    void OnStateExit(AnimatorCore&, const AnimatorStateInfo&, int) override {
        Journal().push_back("exit " + tag);
    }
    std::string tag;
    // Off by default so that journals hold only enter and exit lines. It is static and therefore
    // shared by all instances and tests, which is why SetUp sets it back to false.
    static inline bool recordUpdates = false;
};

// Keys in extra replace the defaults. The default length of one second makes normalized time equal
// to seconds, so most expected times below can be read straight from the Update steps.
json State(const std::string& name, json extra = json::object()) {
    json s = {{"name", name}, {"length", 1.0}, {"loop", true}};
    s.update(extra);
    return s;
}

// The behaviours of a state are a list, so a single one is still wrapped in an explicit array. The
// tag travels through "fields" into LoadFields.
json Rec(const std::string& tag) {
    return json::array({{{"type", "Recording"}, {"fields", {{"tag", tag}}}}});
}

// There is no exit time, so the transition may start as soon as the trigger is seen. A duration of
// 0 finishes it within the same update, leaving no blend to step through.
json OnTrigger(const std::string& to, const std::string& trigger, float duration = 0) {
    return {{"to", to}, {"duration", duration}, {"conditions", {{{"parameter", trigger}, {"mode", "if"}}}}};
}

std::shared_ptr<const AnimatorController> Make(const json& j) {
    auto c = AnimatorController::FromJson(j);
    // A fatal ASSERT can't be used in a function that returns a value, so a failed parse is
    // reported here but the null pointer is still handed to the caller.
    EXPECT_NE(c, nullptr);
    return c;
}

class Animator : public dttest::DtTest {
protected:
    void SetUp() override {
        Journal().clear();
        RecordingBehaviour::recordUpdates = false;
        StateMachineBehaviour::Register<RecordingBehaviour>("Recording");
    }
    void TearDown() override { StateMachineBehaviour::Unregister("Recording"); }
    static int32_t H(const char* s) { return StringToHash(s); }
};

}  // namespace

TEST_F(Animator, StringToHashIsFnv1aAndSharedByStatesAndTriggers) {
    // The hash is computed unsigned and kept as int32_t. All three expected values are above
    // 0x7fffffff, so they turn negative, hence the casts. Empty text leaves the FNV offset basis
    // unchanged.
    EXPECT_EQ(StringToHash(""), static_cast<int32_t>(2166136261u));
    EXPECT_EQ(StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
    EXPECT_EQ(StringToHash("foobar"), static_cast<int32_t>(0xbf9cf968u));

    auto c = Make({{"parameters", {{{"name", "Menu"}, {"type", "trigger"}}}},
                   {"states", {State("Idle"), State("Menu")}},
                   {"anyStateTransitions", {OnTrigger("Menu", "Menu")}}});
    AnimatorCore a(c);
    a.SetTrigger(H("Menu"));
    a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("Menu"));
    // The short hash of the state equals the hash of the trigger's name, while IsName also takes
    // the name with its layer in front. The graph names no layer, so "Base Layer" is the default.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Menu"));
}

TEST_F(Animator, LatchedTriggerIsConsumedByOneTransitionNotTwo) {
    auto c = Make({{"parameters", {{{"name", "Go"}, {"type", "trigger"}}}},
                   {"states",
                    {State("A", {{"transitions", {OnTrigger("B", "Go")}}}),
                     State("B", {{"transitions", {OnTrigger("C", "Go")}}}), State("C")}}});
    AnimatorCore a(c);
    a.SetTrigger("Go");
    a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("B"));
    EXPECT_FALSE(a.IsTriggerSet(H("Go")));
    // B would leave on the same trigger, so two further updates would reach C if the trigger had
    // not been used up by the first transition.
    a.Update(0.1f);
    a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("B"));
}

TEST_F(Animator, TriggerStaysLatchedAtSpeedZeroAndUntilResetOrConsumed) {
    auto c = Make(
        {{"parameters", {{{"name", "Go"}, {"type", "trigger"}}, {{"name", "Open"}, {"type", "bool"}}}},
         {"states",
          {State("A",
                 {{"transitions",
                   {{{"to", "B"},
                     {"conditions",
                      {{{"parameter", "Go"}, {"mode", "if"}}, {{"parameter", "Open"}, {"mode", "if"}}}}}}}}),
           State("B")}}});
    AnimatorCore a(c);
    a.speed = 0;
    a.SetTrigger("Go");
    a.SetBool("Open", true);
    // Both conditions of the transition hold during these updates and it still does not start:
    // speed 0 stops transitions as well as clip time, and the trigger waits.
    for (int i = 0; i < 5; ++i) a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("A"));
    EXPECT_TRUE(a.IsTriggerSet(H("Go")));

    // Not consumed while the transition's other condition fails; a reset clears it.
    a.speed = 1;
    a.SetBool("Open", false);
    // Go alone would satisfy its own condition, but the transition needs Open too. A trigger is
    // consumed when a transition that uses it starts, not when its condition is merely tested.
    a.Update(0.1f);
    EXPECT_TRUE(a.IsTriggerSet(H("Go")));
    a.ResetTrigger("Go");
    a.SetBool("Open", true);
    a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("A"));

    // Open is still true from above, because a bool is not consumed. Setting the trigger again is
    // therefore enough to move on.
    a.SetTrigger("Go");
    a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("B"));
}

TEST_F(Animator, TransitionsWaitingForAFlagFireWhateverOrderTheFlagsWereSetIn) {
    // The graph passes over lists whose transitions all wait for a flag while no flag is up; what
    // fires must not depend on that.
    json params = {{{"name", "Go"}, {"type", "trigger"}},
                   {{"name", "Armed"}, {"type", "bool"}, {"default", true}},
                   {{"name", "Open"}, {"type", "bool"}},
                   {{"name", "F"}, {"type", "float"}}};
    // The float condition comes first and the flag second, so deciding whether a transition waits
    // for a flag has to look at all of its conditions, not just the first.
    json toB = {{"to", "B"},
                {"conditions",
                 {{{"parameter", "F"}, {"mode", "greater"}, {"threshold", 0.5}},
                  {{"parameter", "Open"}, {"mode", "if"}}}}};
    json graph = {
        {"parameters", params},
        {"states",
         {State("A", {{"transitions", {toB}}}), State("B"), State("C"),
          State("Hit", {{"transitions", {{{"to", "A"}, {"hasExitTime", true}, {"exitTime", 1.0}}}}})}},
        {"anyStateTransitions", {OnTrigger("C", "Go")}}};
    // The set function runs once the start state has been entered, and after names the state
    // expected when the updates are done.
    struct Case {
        const char* name;
        const char* start;
        std::function<void(AnimatorCore&)> set;
        const char* after;
    };
    const Case cases[] = {
        {"nothing up stays", "A", [](AnimatorCore& a) { a.SetFloat("F", 1); }, "A"},
        {"flag second in the list", "A",
         [](AnimatorCore& a) {
             a.SetFloat("F", 1);
             a.SetBool("Open", true);
         },
         "B"},
        {"flag cleared twice then set", "A",
         [](AnimatorCore& a) {
             // Clearing a flag that is already down must change nothing. If each call moved a
             // count of raised flags, Armed would start it at 1, the two clears would leave -1 and
             // the set 0, so the transition would be passed over although Open is true.
             a.SetFloat("F", 1);
             a.SetBool("Open", false);
             a.SetBool("Open", false);
             a.SetBool("Open", true);
         },
         "B"},
        {"trigger reset twice then set", "A",
         [](AnimatorCore& a) {
             a.ResetTrigger("Go");
             a.ResetTrigger("Go");
             a.SetTrigger("Go");
         },
         "C"},
        {"flag set twice then cleared once", "A",
         [](AnimatorCore& a) {
             // The reverse case: setting a raised flag again must not call for a second clear. The
             // float condition holds, so only Open being false keeps the animator in A.
             a.SetFloat("F", 1);
             a.SetBool("Open", true);
             a.SetBool("Open", true);
             a.SetBool("Open", false);
         },
         "A"},
        {"exit time needs no flag", "Hit", [](AnimatorCore&) {}, "A"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        AnimatorCore a(Make(graph));
        a.Play(k.start);
        // A short step lets the requested start state settle before the parameters change.
        a.Update(0.01f);
        k.set(a);
        // Together with the first step this makes 1.21 s, enough for Hit to pass its exit time of
        // 1.0 during the third step. That transition has no flag, so it must be tried even when
        // flag-only lists are passed over.
        for (int i = 0; i < 3; ++i) a.Update(0.4f);
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H(k.after));
    }
    // A flag that is up by default counts from the start.
    json armed = {{"parameters", params},
                  {"states", {State("A", {{"transitions", {OnTrigger("B", "Armed")}}}), State("B")}}};
    AnimatorCore a(Make(armed));
    a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("B"));
}

TEST_F(Animator, TwoTriggersInOneFrameBothTakeEffect) {
    // The screen-flow shape: every state entered from any state by its own trigger.
    json any = json::array();
    for (const char* s : {"Menu", "Settings"}) {
        json t = OnTrigger(s, s);
        t["canTransitionToSelf"] = false;
        any.push_back(t);
    }
    auto c =
        Make({{"parameters",
               {{{"name", "Menu"}, {"type", "trigger"}}, {{"name", "Settings"}, {"type", "trigger"}}}},
              {"defaultState", "Start"},
              {"states",
               {State("Start", {{"behaviours", Rec("Start")}}), State("Menu", {{"behaviours", Rec("Menu")}}),
                State("Settings", {{"behaviours", Rec("Settings")}})}},
              {"anyStateTransitions", any}});
    AnimatorCore a(c);
    a.Update(0.1f);
    // The triggers are set in the opposite order to the any-state list, so the journal can tell
    // list order from call order. One trigger starts a transition in each of the two updates, and
    // the one left over stays latched in between.
    a.SetTrigger("Settings");
    a.SetTrigger("Menu");
    a.Update(0.1f);
    a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("Settings"));
    EXPECT_FALSE(a.IsTriggerSet(H("Menu")));
    EXPECT_FALSE(a.IsTriggerSet(H("Settings")));
    // Any-state transitions are tried in their listed order, so "Menu" goes first.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Start", "enter Menu", "exit Start",
                                                   "enter Settings", "exit Menu"}));
}

TEST_F(Animator, BehavioursEnterWhenTransitionStartsAndExitWhenItEnds) {
    RecordingBehaviour::recordUpdates = true;
    auto c = Make({{"parameters", {{{"name", "Go"}, {"type", "trigger"}}}},
                   {"states",
                    {State("A", {{"behaviours", Rec("A")}, {"transitions", {OnTrigger("B", "Go", 0.5f)}}}),
                     State("B", {{"behaviours", Rec("B")}})}}});
    AnimatorCore a(c);
    a.Update(0.1f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter A", "update A"}));
    Journal().clear();

    a.SetTrigger("Go");
    a.Update(0.1f);
    // A is updated before its transitions are tried, so its update precedes the enter of B. B gets
    // its own first update only in the next step.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"update A", "enter B"}));
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(a.GetNextAnimatorStateInfo(0).shortNameHash, H("B"));
    // Until the blend ends, the old state stays current and the new one is reported as next.
    // Callers that ask for the current state do not see B yet.
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("A"));
    EXPECT_FLOAT_EQ(a.GetAnimatorTransitionInfo(0).normalizedTime, 0.0f);
    Journal().clear();

    a.Update(0.25f);
    EXPECT_NEAR(a.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-5);
    // The second quarter second completes the 0.5 s blend. Both states are still updated in that
    // step, and A exits after them.
    a.Update(0.25f);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"update A", "update B", "update A", "update B", "exit A"}));
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("B"));
    // Outside a transition there is no next state, which is reported as a hash of 0.
    EXPECT_EQ(a.GetNextAnimatorStateInfo(0).shortNameHash, 0);
}

TEST_F(Animator, UnscaledAnimatorFiresEventsAtTimeScaleZeroScaledDoesNot) {
    auto c =
        Make({{"states",
               {State("Clip", {{"length", 0.5}, {"events", {{{"time", 0.5}, {"function", "cbEnd"}}}}})}}});
    AnimatorCore unscaled(c), scaled(c);
    unscaled.updateMode = AnimatorUpdateMode::UnscaledTime;
    std::vector<std::string> fromUnscaled, fromScaled;
    unscaled.SetEventSink([&](const AnimationEvent& e) { fromUnscaled.push_back(e.functionName); });
    scaled.SetEventSink([&](const AnimationEvent& e) { fromScaled.push_back(e.functionName); });
    for (int i = 0; i < 6; ++i) {  // time scale 0: scaled delta 0, real delta 0.1
        // Tick receives the scaled and the real delta together, and the update mode picks one. Six
        // ticks give 0.6 s of real time, which is 1.2 loops of the 0.5 s clip. The event halfway
        // through is passed at 0.25 s and would come again at 0.75 s, so it fires once.
        unscaled.Tick(0.0f, 0.1f);
        scaled.Tick(0.0f, 0.1f);
    }
    EXPECT_EQ(fromUnscaled, std::vector<std::string>{"cbEnd"});
    EXPECT_TRUE(fromScaled.empty());
    EXPECT_FLOAT_EQ(scaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(Animator, SpeedZeroFreezesEventsAndTime) {
    auto c = Make({{"states", {State("Clip", {{"events", {{{"time", 0.5}, {"function", "cbMid"}}}}})}}});
    AnimatorCore a(c);
    int fired = 0;
    a.SetEventSink([&](const AnimationEvent&) { ++fired; });
    a.Update(0.4f);
    a.speed = 0;
    // A full second at normal speed would have passed the event at 0.5. At speed 0 the clip has to
    // stay at 0.4 and the event stays due, not skipped.
    a.Update(1.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-5);
    a.speed = 0.5f;
    a.Update(0.4f);  // 0.2 of clip time
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-5);
}

TEST_F(Animator, NormalisedTimeCountsLoopsAndEventsFireEachLoop) {
    auto c = Make(
        {{"states",
          {State("Run", {{"length", 2.0}, {"events", {{{"time", 0.0}, {"function", "cbStep"}, {"int", 7}}}}}),
           State("Once", {{"loop", false}})}}});
    AnimatorCore a(c);
    std::vector<int> args;
    a.SetEventSink([&](const AnimationEvent& e) { args.push_back(e.intParameter); });
    // An event at time 0 also fires in the very first update, although the clip starts exactly on
    // it and does not cross it.
    for (int i = 0; i < 10; ++i) a.Update(0.5f);  // 5 s of a 2 s clip
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-5);
    // The whole part of normalized time counts finished loops and the fraction is the position in
    // the current one: 2.5 means two loops done and half of the third.
    EXPECT_NEAR(std::fmod(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f), 0.5f, 1e-5);
    EXPECT_EQ(args, (std::vector<int>{7, 7, 7}));  // at 0, 2 and 4 s

    a.Play("Once");
    for (int i = 0; i < 3; ++i) a.Update(1.0f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0f,
                1e-5);  // a clip that does not loop keeps counting
}

TEST_F(Animator, EventArgumentsReachTheSink) {
    auto c = Make({{"states",
                    {State("S", {{"events",
                                  {{{"time", 0.1}, {"function", "None"}},
                                   {{"time", 0.2}, {"function", "Int"}, {"int", 3}},
                                   {{"time", 0.3}, {"function", "Float"}, {"float", 1.5}},
                                   {{"time", 0.4}, {"function", "Str"}, {"string", "boom"}}}}})}}});
    AnimatorCore a(c);
    std::vector<AnimationEvent> got;
    a.SetEventSink([&](const AnimationEvent& e) { got.push_back(e); });
    // One step covers all four events, and they must arrive in order of their time. The argument
    // kind follows from which key the JSON event carries; with none of them it is None.
    a.Update(0.5f);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].argKind, AnimationEventArg::None);
    EXPECT_EQ(got[1].argKind, AnimationEventArg::Int);
    EXPECT_EQ(got[1].intParameter, 3);
    EXPECT_EQ(got[2].argKind, AnimationEventArg::Float);
    EXPECT_FLOAT_EQ(got[2].floatParameter, 1.5f);
    EXPECT_EQ(got[3].stringParameter, "boom");
}

TEST_F(Animator, ExitTimeLeavesAfterTheClip) {
    auto c = Make(
        {{"states",
          {State("Exit", {{"loop", false},
                          {"length", 0.5},
                          {"behaviours", Rec("Exit")},
                          {"transitions", {{{"to", "Done"}, {"hasExitTime", true}, {"exitTime", 1.0}}}}}),
           State("Done")}}});
    AnimatorCore a(c);
    a.Update(0.2f);
    a.Update(0.2f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("Exit"));
    // Exit time is a fraction of the clip, so 1.0 means 0.5 s here. Two steps reach 0.8 and stay;
    // the third reaches 1.2 and leaves. No duration is given, so the exit is recorded in the same
    // update.
    a.Update(0.2f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("Done"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Exit", "exit Exit"}));
}

TEST_F(Animator, ParameterConditions) {
    struct Case {
        const char* param;
        const char* type;
        const char* mode;
        float threshold;
        std::function<void(AnimatorCore&)> set;
        bool moves;
    };
    // The comparisons are strict: 0.6 passes "greater" than 0.5, but 0.5 itself does not. The rows
    // that expect no move matter as much as the others, since a condition that was ignored would
    // let the transition start in every row.
    const Case cases[] = {
        {"F", "float", "greater", 0.5f, [](AnimatorCore& a) { a.SetFloat("F", 0.6f); }, true},
        {"F", "float", "greater", 0.5f, [](AnimatorCore& a) { a.SetFloat("F", 0.5f); }, false},
        {"F", "float", "less", 0.5f, [](AnimatorCore& a) { a.SetFloat("F", 0.4f); }, true},
        {"I", "int", "equals", 2, [](AnimatorCore& a) { a.SetInteger("I", 2); }, true},
        {"I", "int", "notEqual", 2, [](AnimatorCore& a) { a.SetInteger("I", 2); }, false},
        {"I", "int", "greater", 2, [](AnimatorCore& a) { a.SetInteger("I", 3); }, true},
        {"B", "bool", "if", 0, [](AnimatorCore& a) { a.SetBool("B", true); }, true},
        {"B", "bool", "ifNot", 0, [](AnimatorCore& a) { a.SetBool("B", true); }, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.param) + " " + k.mode);
        auto c = Make(
            {{"parameters", {{{"name", k.param}, {"type", k.type}}}},
             {"states",
              {State("A", {{"transitions",
                            {{{"to", "B"},
                              {"conditions",
                               {{{"parameter", k.param}, {"mode", k.mode}, {"threshold", k.threshold}}}}}}}}),
               State("B")}}});
        AnimatorCore a(c);
        k.set(a);
        a.Update(0.1f);
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash == H("B"), k.moves);
    }
}

TEST_F(Animator, CrossFadeOfZeroIntoTheSameStateRestartsIt) {
    auto c = Make({{"states", {State("Run", {{"behaviours", Rec("Run")}})}}});
    AnimatorCore a(c);
    a.Update(0.6f);
    // Fading into the state that is already current starts a new run of it, with time back at 0,
    // so the next step reads 0.1 and not 0.7. It is still a transition: the new run enters before
    // the old one exits.
    a.CrossFade(H("Run"), 0.0f, 0, 0.0f);
    a.Update(0.1f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Run", "enter Run", "exit Run"}));

    a.CrossFade(StringToHash("Nowhere"), 0.0f);
    EXPECT_TRUE(logs().ContainsSubstring("does not exist"));
}

TEST_F(Animator, CycleOffsetComesFromTheStateOrItsParameter) {
    auto c = Make({{"parameters", {{{"name", "CycleOffset"}, {"type", "float"}, {"default", 0.25}}}},
                   {"defaultState", "Walk"},
                   {"states",
                    {State("Walk", {{"cycleOffsetParameter", "CycleOffset"}}),
                     State("Fixed", {{"cycleOffset", 0.5}})}}});
    AnimatorCore a(c);
    // No update has run yet. Construction already places the core in its default state at the
    // offset, here the parameter's default of 0.25.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5);
    a.Play("Fixed");
    a.Update(0.1f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-5);
}

namespace {

// A behaviour that fires a trigger on another animator, and one that swaps its own animator's controller.
AnimatorCore* gOther = nullptr;
// Behaviours are created from their type name without arguments, so a test passes its objects to
// them through these globals. They must be set before the update that enters the state.
std::shared_ptr<const AnimatorController> gSwapTo;

// Updates a different core from inside a hook. The ban on nested updates applies to each core
// separately, so this one has to go through.
class TriggerOther : public StateMachineBehaviour {
public:
    void OnStateEnter(AnimatorCore&, const AnimatorStateInfo&, int) override {
        gOther->SetTrigger("Go");
        gOther->Update(0.1f);
    }
};

class SwapController : public StateMachineBehaviour {
public:
    void OnStateEnter(AnimatorCore& a, const AnimatorStateInfo&, int) override {
        a.Update(0.1f);  // reentrant update is refused
        // The core is still going through the behaviours of the state it entered when its graph is
        // replaced. It has to stop there, because the remaining behaviours belong to the old
        // controller.
        a.SetController(gSwapTo);
    }
};

}  // namespace

TEST_F(Animator, BehaviourMayDriveAnotherAnimatorOrReplaceItsOwnController) {
    StateMachineBehaviour::Register<TriggerOther>("TriggerOther");
    StateMachineBehaviour::Register<SwapController>("SwapController");
    auto target = Make({{"parameters", {{{"name", "Go"}, {"type", "trigger"}}}},
                        {"states", {State("A", {{"transitions", {OnTrigger("B", "Go")}}}), State("B")}}});
    AnimatorCore other(target);
    gOther = &other;
    AnimatorCore driver(Make({{"states", {State("S", {{"behaviours", {{{"type", "TriggerOther"}}}}})}}}));
    driver.Update(0.1f);
    EXPECT_EQ(other.GetCurrentAnimatorStateInfo(0).shortNameHash, H("B"));

    gSwapTo = target;
    // The order matters: the swap comes first, so an empty journal shows that the recording
    // behaviour after it was not called.
    json behaviours =
        json::array({{{"type", "SwapController"}}, {{"type", "Recording"}, {"fields", {{"tag", "S"}}}}});
    AnimatorCore self(Make({{"states", {State("S", {{"behaviours", behaviours}})}}}));
    self.Update(0.1f);
    EXPECT_EQ(self.controller(), target);
    EXPECT_TRUE(Journal().empty());  // the old controller's second behaviour never ran
    EXPECT_TRUE(logs().ContainsSubstring("inside its own update"));
    self.Update(0.1f);
    // The new graph begins in its own default state. Go was set on the other core only, and
    // sharing the controller does not share the trigger, so this core stays in A.
    EXPECT_EQ(self.GetCurrentAnimatorStateInfo(0).shortNameHash, H("A"));
    // TearDown removes only "Recording", so names registered inside a test have to be taken out
    // again here.
    StateMachineBehaviour::Unregister("TriggerOther");
    StateMachineBehaviour::Unregister("SwapController");
}

TEST_F(Animator, BadContentIsLoggedAndSkipped) {
    // Text that can't be parsed and a graph with no states give no controller at all. The faults
    // in the graph below cost only the part they sit in.
    EXPECT_EQ(AnimatorController::FromText("{ not json"), nullptr);
    EXPECT_TRUE(logs().ContainsSubstring("not valid JSON"));
    EXPECT_EQ(AnimatorController::FromJson({{"states", json::array()}}), nullptr);

    auto c = Make({{"name", "Broken"},
                   {"parameters", {{{"name", "F"}, {"type", "float"}}, {{"name", "X"}, {"type", "vector"}}}},
                   {"defaultState", "Missing"},
                   {"states",
                    {State("A", {{"behaviours", {{{"type", "NoSuchBehaviour"}}}},
                                 {"transitions",
                                  {{{"to", "Nowhere"}},
                                   {{"to", "A"}, {"conditions", {{{"parameter", "F"}, {"mode", "if"}}}}}}}}),
                     json("not a state")}}});
    EXPECT_EQ(c->parameters.size(), 1u);
    // The second transition asks a float parameter for a flag condition and is dropped as a whole.
    // Dropping only the condition would leave a transition that starts unasked.
    EXPECT_TRUE(c->states[0].transitions.empty());
    EXPECT_EQ(c->defaultState, 0);
    AnimatorCore a(c);
    EXPECT_TRUE(logs().ContainsSubstring("unknown behaviour type NoSuchBehaviour"));
    a.SetBool("F", true);  // wrong type: logged, ignored
    a.SetTrigger("Missing");
    EXPECT_FALSE(a.GetBool("F"));
    a.Update(0.1f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("A"));

    // A core without a controller must accept the same calls and report a state hash of 0.
    AnimatorCore empty;
    empty.Update(0.1f);
    empty.SetTrigger("x");
    EXPECT_EQ(empty.GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
}

TEST_F(Animator, ExitTimeBelowOneIsCheckedOncePerLoop) {
    auto c = Make({{"parameters", {{{"name", "Ready"}, {"type", "bool"}}}},
                   {"states",
                    {State("Loop", {{"transitions",
                                     {{{"to", "Next"},
                                       {"hasExitTime", true},
                                       {"exitTime", 0.5},
                                       {"conditions", {{{"parameter", "Ready"}, {"mode", "if"}}}}}}}}),
                     State("Next")}}});
    AnimatorCore a(c);
    a.Update(0.6f);  // passed 0.5 with the condition false
    a.SetBool("Ready", true);
    // Going from 0.6 to 0.9 crosses no exit point, so Ready alone is not enough. An exit time
    // below one counts only in the step that passes it, and the next chance is at 1.5.
    a.Update(0.3f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("Loop"));
    a.Update(0.7f);  // passes 1.5
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("Next"));
}

TEST_F(Animator, HugeStepOverAShortLoopFiresABoundedNumberOfEvents) {
    auto c = Make(
        {{"states", {State("Spin", {{"length", 0.01}, {"events", {{{"time", 0.5}, {"function", "cb"}}}}})}}});
    AnimatorCore a(c);
    int fired = 0;
    a.SetEventSink([&](const AnimationEvent&) { ++fired; });
    // This step spans 100000 loops of the clip, and firing the event for each would stall the
    // frame. The number of calls is capped, but normalized time still moves by the full amount;
    // its tolerance is wide because of float rounding at this size.
    a.Update(1000.0f);
    EXPECT_GT(fired, 0);
    EXPECT_LE(fired, 9);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 100000.0f, 1.0f);
}
