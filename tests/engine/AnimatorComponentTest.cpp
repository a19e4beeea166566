/*
 * Runs the Animator component inside a stepping World, with objects built from JSON graphs by Make
 * and advanced by Frames. The tests cover what the component adds around the state machine:
 * finding the owning object from a behaviour, delivering events to components beside it, choosing
 * scaled or real time, loading a controller by name and resetting on deactivation.
 * JournalBehaviour and EventReceiver record the calls they get, and the assertions read those
 * records. The journal, behaviour registry and controller library outlive a test, so the fixture
 * resets them around each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorControllerLibrary.h"
#include "platform/engine/io/Paths.h"
#include "tests/support/TestEnv.h"

using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using nlohmann::json;

namespace {

// One list serves all behaviour instances, so hooks of different states appear in the order they
// really ran. It keeps its content between tests until SetUp clears it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Records "<hook> <tag> on <object>": the object is reached through the owning component.
class JournalBehaviour : public engine::StateMachineBehaviour {
public:
    void LoadFields(const json& f) override { tag = f.value("tag", std::string("?")); }
    void OnStateEnter(engine::AnimatorCore& core, const engine::AnimatorStateInfo&, int) override {
        Journal().push_back("enter " + tag + " on " + Owner(core));
    }
    void OnStateExit(engine::AnimatorCore& core, const engine::AnimatorStateInfo&, int) override {
        Journal().push_back("exit " + tag + " on " + Owner(core));
    }
    static std::string Owner(engine::AnimatorCore& core) {
        Animator* a = Animator::Of(core);
        return a ? a->gameObject()->name : "?";
    }
    std::string tag;
};

class EventReceiver : public engine::Component {
    ENGINE_COMPONENT(EventReceiver, engine::Component)
    static void Reflect(engine::TypeBuilder<EventReceiver>& t) {
        // Animation events find their receiver by these names, which must match the "function"
        // text in the graphs. An event's "int" arrives in cbStep and its "string" in cbSay.
        t.Message("cbStep", &EventReceiver::cbStep);
        t.Message("cbSay", &EventReceiver::cbSay);
    }
    void cbStep(int n) { steps.push_back(n); }
    void cbSay(const std::string& s) { said.push_back(s); }
    std::vector<int> steps;
    std::vector<std::string> said;
};

// Keys in extra replace the defaults. With a length of one second, normalized time equals elapsed
// seconds at speed 1, which the frame counts below rely on.
json State(const std::string& name, json extra = json::object()) {
    json s = {{"name", name}, {"length", 1.0}, {"loop", true}};
    s.update(extra);
    return s;
}

json OnTrigger(const std::string& to, const std::string& trigger, float duration = 0) {
    return {{"to", to}, {"duration", duration}, {"conditions", {{{"parameter", trigger}, {"mode", "if"}}}}};
}

class AnimatorComponent : public dttest::DtTest {
protected:
    void SetUp() override {
        Journal().clear();
        engine::RegisterAnimatorComponents();
        // Graphs refer to a behaviour by this string, so it must be registered before a graph that
        // names it is put to use. TearDown removes it again.
        engine::StateMachineBehaviour::Register<JournalBehaviour>("Journal");
        engine::AnimatorControllerLibrary::Clear();
    }
    void TearDown() override {
        engine::StateMachineBehaviour::Unregister("Journal");
        engine::AnimatorControllerLibrary::Clear();
    }

    Animator* Make(const std::string& name, const json& graph) {
        GameObject* go = GameObject::Create(name);
        auto* a = go->AddComponent<Animator>();
        a->SetController(AnimatorController::FromJson(graph));
        return a;
    }
    // Steps the whole world, so all enabled animators advance, not just the one under test. The dt
    // is real time, before Time::timeScale is applied.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    static bool In(const Animator* a, const char* state) {
        return a->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
};

}  // namespace

TEST_F(AnimatorComponent, LatchedTriggerIsConsumedByOneTransitionNotTwo) {
    json graph = {{"parameters", {{{"name", "Go"}, {"type", "trigger"}}}},
                  {"states",
                   {State("A", {{"transitions", {OnTrigger("B", "Go")}}}),
                    State("B", {{"transitions", {OnTrigger("C", "Go")}}}), State("C")}}};
    Animator* a = Make("Hero", graph);
    // Latched while the animator is frozen.
    a->speed = 0;
    a->SetTrigger("Go");
    Frames(5);
    EXPECT_TRUE(In(a, "A"));
    a->speed = 1;
    // B leaves on the same trigger, so the frames after the first would carry the animator on to C
    // if the trigger had survived the first transition.
    Frames(5);
    EXPECT_TRUE(In(a, "B"));
    EXPECT_FALSE(a->core().IsTriggerSet(Animator::StringToHash("Go")));
    // A second trigger moves one step further; reset drops a latched one.
    a->SetTrigger("Go");
    a->ResetTrigger("Go");
    Frames(3);
    EXPECT_TRUE(In(a, "B"));
    a->SetTrigger(Animator::StringToHash("Go"));
    Frames(1);
    EXPECT_TRUE(In(a, "C"));
}

TEST_F(AnimatorComponent, StateBehavioursEnterAndExitAroundATransition) {
    auto rec = [](const char* tag) {
        return json::array({{{"type", "Journal"}, {"fields", {{"tag", tag}}}}});
    };
    json graph = {
        {"parameters", {{{"name", "Next"}, {"type", "trigger"}}}},
        {"states",
         {State("Idle", {{"behaviours", rec("idle")}, {"transitions", {OnTrigger("Run", "Next", 0.25f)}}}),
          State("Run", {{"behaviours", rec("run")}})}}};
    Animator* a = Make("Hero", graph);
    Frames(1);
    EXPECT_EQ(Journal(), std::vector<std::string>({"enter idle on Hero"}));
    a->SetTrigger("Next");
    Frames(1);
    // The new state enters when the transition starts; the old one exits when it ends.
    EXPECT_EQ(Journal(), std::vector<std::string>({"enter idle on Hero", "enter run on Hero"}));
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Run"));
    Frames(10);  // 1/6 s of the 0.25 s blend
    EXPECT_EQ(Journal().size(), 2u);
    // Twenty frames make 1/3 s, which is past the 0.25 s blend, so the old state has exited and
    // Run has become the current state.
    Frames(10);
    EXPECT_EQ(Journal(),
              std::vector<std::string>({"enter idle on Hero", "enter run on Hero", "exit idle on Hero"}));
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(In(a, "Run"));
}

TEST_F(AnimatorComponent, UnscaledAnimatorFiresEventsAtTimeScaleZeroAndScaledOneDoesNot) {
    json graph = {{"states",
                   {State("Loop", {{"events",
                                    {{{"time", 0.5}, {"function", "cbStep"}, {"int", 7}},
                                     {{"time", 0.75}, {"function", "cbSay"}, {"string", "hi"}}}}})}}};
    Animator* unscaled = Make("Screen", graph);
    unscaled->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    auto* ur = unscaled->gameObject()->AddComponent<EventReceiver>();
    Animator* scaled = Make("Npc", graph);
    auto* sr = scaled->gameObject()->AddComponent<EventReceiver>();

    engine::Time::timeScale = 0;
    Frames(120, 1.0f / 60.0f);  // two loops of the one-second clip
    EXPECT_EQ(ur->steps, std::vector<int>({7, 7}));
    EXPECT_EQ(ur->said, std::vector<std::string>({"hi", "hi"}));
    EXPECT_TRUE(sr->steps.empty());
    EXPECT_FLOAT_EQ(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    engine::Time::timeScale = 1;
    // The scaled clip still stands at 0, so sixty frames are a single loop that passes 0.5 once.
    // Time gathered while the scale was 0 would shift or repeat the event.
    Frames(60, 1.0f / 60.0f);
    EXPECT_EQ(sr->steps, std::vector<int>({7}));
}

TEST_F(AnimatorComponent, EventWithoutReceiverLogsAnError) {
    json graph = {{"states", {State("Loop", {{"events", {{{"time", 0.1}, {"function", "cbMissing"}}}}})}}};
    Make("Lonely", graph);
    // Ten frames of 0.02 s reach 0.2 s, past the event at 0.1. The message must name both the
    // object and the function.
    Frames(10, 0.02f);
    EXPECT_TRUE(
        logs().Contains("'Lonely' AnimationEvent 'cbMissing' has no receiver! Are you missing a component?"));
}

TEST_F(AnimatorComponent, ControllerNamedInContentLoadsAtAwakeAndDeactivationResetsState) {
    namespace fs = std::filesystem;
    fs::path content = fs::path(env.DataDir()) / "content";
    fs::create_directories(content / "animators");
    json graph = {
        {"name", "Door"},
        {"parameters", {{{"name", "Open"}, {"type", "trigger"}}}},
        {"states", {State("Shut", {{"transitions", {OnTrigger("Opened", "Open")}}}), State("Opened")}}};
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the controller is loaded from it.
    std::ofstream(content / "animators" / "Door.json") << graph.dump();
    engine::Paths::SetContentDir(content.string());

    GameObject* go = GameObject::Create("Door");
    // The object is inactive while the component is added, so the load waits until the controller
    // name has been set. Activating it below triggers the load.
    go->SetActive(false);
    auto* a = go->AddComponent<Animator>();
    // Only checks that the field is reflected under this exact name; the value itself is set
    // directly below.
    const engine::FieldInfo* field = Animator::StaticType().FindField("runtimeAnimatorController");
    ASSERT_NE(field, nullptr);
    a->runtimeAnimatorController.name = "Door";
    go->SetActive(true);
    ASSERT_NE(a->controller(), nullptr);
    EXPECT_EQ(a->controller()->name, "Door");
    a->SetTrigger("Open");
    Frames(2);
    EXPECT_TRUE(In(a, "Opened"));
    // Switching the object off and on returns the graph to its default state, here the first one
    // listed. The Open trigger was consumed earlier, so the following frame does not open the door
    // again.
    go->SetActive(false);
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(In(a, "Shut"));

    // A bad name never reaches the file system.
    a->SetController("../secrets");
    // The refused name also drops the Door controller that was in use; it does not stay behind.
    EXPECT_EQ(a->controller(), nullptr);
    EXPECT_TRUE(logs().Contains("Animator controller name '../secrets' is not a plain asset name"));
}

namespace {

// The pass steps the animators enabled at its start: one disabled, destroyed or enabled between
// frames is left out or taken in from the next frame on, also when the list keeps its length.
TEST_F(AnimatorComponent, ThePassStepsTheAnimatorsEnabledAtItsStart) {
    json graph = {{"name", "Clock"}, {"defaultState", "Run"}, {"states", {State("Run")}}};
    Animator* a = Make("A", graph);
    Animator* b = Make("B", graph);
    Frames(3);
    auto time = [](const Animator* x) { return x->GetCurrentAnimatorStateInfo(0).normalizedTime; };
    const float ta = time(a), tb = time(b);
    EXPECT_GT(ta, 0);
    b->SetEnabled(false);
    Frames(2);
    EXPECT_GT(time(a), ta);
    EXPECT_EQ(time(b), tb);

    // One joins, one leaves; then one leaves and one joins: the count stays, the members change.
    Animator* c = Make("C", graph);
    // Before this step A was the only animator enabled, and after it C is. A pass that rebuilt its
    // list only when the count changed would keep stepping the wrong one. The next swap, C for B,
    // repeats this with a disabled animator in place of a destroyed one.
    engine::Destroy(a->gameObject());
    Frames(2);
    const float tc = time(c);
    EXPECT_GT(tc, 0);
    c->SetEnabled(false);
    b->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(time(c), tc);
    EXPECT_NEAR(time(b), 2.0f / 60.0f, 1e-5f);  // enabled again from its start, then two steps
}

}  // namespace
