/*
 * Drives a live state controller frame by frame and compares what it shows: state, pending loads,
 * progress, screen and loaded scenes. A state of the current scene group is entered inside
 * SetState, while a state of another group becomes current after a single load of that group's
 * first scene. To load a whole group, a test sets NextSceneState first and then goes to Loading,
 * whose entry builds the group load and ends in the waiting state. The remaining tests cover moves
 * that cannot be made, which must leave or bring back a main menu that takes input. Most tests
 * share a fixture that holds the controller and driver, and those that need a starting screen call
 * EnterMainHome before anything else.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/UIMainMenu.h"
#include "core/UIScreenState.h"
#include "core/UISetting.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/ContentSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/core/ScreenFixture.h"

namespace {

using dt::UIScreenState;
using dttest::ScreenFixture;

// Inside this namespace the plain name StateController means this fixture, so the class under test
// has to be written dt::StateController.
class StateController : public ScreenFixture {
protected:
    // One line of what the controller shows at the end of a frame.
    std::string Row() const {
        // A missing state or screen is written as "-", and progress=-1.00 means that no group load
        // exists. The timelines below compare these rows as text, so a change to the format
        // changes their expected strings too.
        const dt::StateInfo* s = controller->CurrentState();
        dt::UIScreen* screen = CurrentScreen();
        return fmt::format("state={} single={} group={} progress={:.2f} screen={} scenes={}",
                           s ? s->StateName() : "-", int(controller->HasSingleLoad()),
                           int(controller->HasGroupLoad()), controller->SceneLoadProgress(),
                           screen ? screen->gameObject()->name : "-", fmt::join(LoadedScenes(), ","));
    }
    // The current screen leaves for state_ by its exit animation, as a button would make it.
    void LeaveFor(const dt::StateInfo& state_) {
        // A fatal assertion in a helper returns from the helper alone. The calling test goes on
        // and fails at its next wait.
        ASSERT_NE(CurrentScreen(), nullptr);
        CurrentScreen()->SetExitAnimation(&state_);
    }
    // The current screen plays its exit, then a screen takes input again.
    bool LeftAndBack() {
        // The order of the two waits matters. The leaving screen is still ready when this is
        // called, so waiting for readiness alone would succeed at once without any exit having
        // been played.
        return StepUntil([&] { return !CurrentScreenReady(); }, 10) &&
               StepUntil([&] { return CurrentScreenReady(); }, 120);
    }
    bool InputOn() const {
        return controller->CurrentEventSystem && controller->CurrentEventSystem->enabled();
    }
    // A row is taken after its step, so the first row is the end of the first frame from now and
    // not the situation at the call.
    std::vector<std::string> Timeline(int frames) {
        std::vector<std::string> rows;
        for (int i = 0; i < frames; ++i) {
            driver->Step();
            rows.push_back(Row());
        }
        return rows;
    }
};

TEST(UIScreenState, TableOfGroupsAndStates) {
    struct Row {
        const char* name;
        const dt::SceneInfo* group;
    };
    const std::vector<Row> expected{{"SplashScreen", &UIScreenState::SceneStartUp},
                                    {"Loading", &UIScreenState::SceneLoading},
                                    {"MainHome", &UIScreenState::SceneMainMenu},
                                    {"SecondHome", &UIScreenState::SceneMainMenu},
                                    {"MissionSelection", &UIScreenState::SceneMainMenu},
                                    {"RoleScreen", &UIScreenState::SceneMainMenu},
                                    {"CareerSelection", &UIScreenState::SceneMainMenu},
                                    {"Upgrade", &UIScreenState::SceneMainMenu},
                                    {"Deals", &UIScreenState::SceneMainMenu},
                                    {"Settings", &UIScreenState::SceneMainMenu},
                                    {"Credits", &UIScreenState::SceneMainMenu},
                                    {"Option", &UIScreenState::SceneMainMenu},
                                    {"Achivement", &UIScreenState::SceneMainMenu},
                                    {"MissionDetail", &UIScreenState::SceneInGame},
                                    {"HUD", &UIScreenState::SceneInGame},
                                    {"Pause", &UIScreenState::SceneInGame},
                                    {"MissionWin", &UIScreenState::SceneInGame},
                                    {"MissionLose", &UIScreenState::SceneInGame},
                                    {"TargetPractice", &UIScreenState::SceneTargetPractice}};
    // The comparison goes by position, so the order of the table is fixed as well as its content.
    // The size check is fatal because both lists are indexed with the same counter.
    const auto& all = UIScreenState::All();
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(all[i]->StateName(), expected[i].name);
        // The hash is the number under which the controller sets the animator's trigger for a
        // state, so a name has to keep its exact spelling, including "Achivement".
        EXPECT_EQ(all[i]->StateHash(), engine::StringToHash(expected[i].name));
        // Groups are compared by address: a different group with equal scenes would not pass.
        EXPECT_EQ(all[i]->StateSceneTag(), expected[i].group);
        EXPECT_EQ(UIScreenState::Find(expected[i].name), all[i]);
    }
    auto names = [](const dt::SceneInfo& g) {
        std::vector<std::string> out;
        for (const auto& item : g.SceneInfos()) out.push_back(item.SceneName());
        return out;
    };
    EXPECT_EQ(names(UIScreenState::SceneStartUp), std::vector<std::string>{"StartUp"});
    EXPECT_EQ(names(UIScreenState::SceneLoading), std::vector<std::string>{"Loading"});
    EXPECT_EQ(names(UIScreenState::SceneMainMenu), std::vector<std::string>{"Menu"});
    EXPECT_TRUE(UIScreenState::SceneInGame.SceneInfos().empty());
    // The order counts here, since a direct SetState loads the first scene of a group and leaves
    // out the other two.
    EXPECT_EQ(names(UIScreenState::SceneTargetPractice),
              (std::vector<std::string>{"TargetPractice_Env", "HeroScene", "TargetMission"}));
    EXPECT_EQ(UIScreenState::Find("Nowhere"), nullptr);
}

TEST(SceneInfo, ItemsChainInOrderAndFlush) {
    dt::SceneInfo group;
    // The add calls return the group, which lets them be chained, and the items keep the order of
    // the calls.
    group.AddBuildScene("Env").AddBundleScene("chapter3", "").AddBundleScene("chapter3mission", "M1");
    const auto& items = group.SceneInfos();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[0].IsBundleScene());
    EXPECT_EQ(items[0].BundleName(), "");
    EXPECT_TRUE(items[1].IsBundleScene());
    EXPECT_EQ(items[1].BundleName(), "chapter3");
    EXPECT_EQ(items[1].SceneName(), "");  // the bundle's first scene
    EXPECT_EQ(items[2].SceneName(), "M1");
    // `items` refers to the group's list, so it must not be indexed after the flush. The flush
    // returns the group as well, which is why its scenes can be read in the same expression.
    EXPECT_TRUE(group.FlushScenes().SceneInfos().empty());
}

TEST_F(StateController, FirstChangeAfterLaunchLoadsTheFirstSceneAlone) {
    EXPECT_EQ(controller->CurrentState(), nullptr);
    controller->SetState(&UIScreenState::MainHome);
    EXPECT_EQ(controller->CurrentState(), nullptr);  // nothing visible until the load is done
    // The load starts in the first frame and is done in the second, where the state, its screen
    // and the new scene appear together. The third row repeats the second to show that nothing is
    // still moving.
    EXPECT_EQ(Timeline(3),
              (std::vector<std::string>{
                  "state=- single=1 group=0 progress=-1.00 screen=- scenes=StartUp",
                  "state=MainHome single=0 group=0 progress=-1.00 screen=UIMainMenu(Clone) scenes=Menu",
                  "state=MainHome single=0 group=0 progress=-1.00 screen=UIMainMenu(Clone) scenes=Menu"}));
    EXPECT_EQ(controller->PreviousState(), nullptr);
    // The controller and its event system survived the single load.
    EXPECT_TRUE(controller->CurrentEventSystem);
}

TEST_F(StateController, StateOfTheCurrentGroupIsEnteredAtOnce) {
    EnterMainHome();
    controller->SetState(&UIScreenState::Settings);
    // Checked without a step: both states belong to the main menu's group, so no scene has to load
    // and the change happens inside the call.
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::Settings);
    EXPECT_EQ(controller->PreviousState(), &UIScreenState::MainHome);
    EXPECT_FALSE(controller->HasSingleLoad());
    auto* animator = controller->GetComponent<engine::Animator>();
    // The trigger is read before the next frame because the animator uses it up when it takes the
    // transition.
    EXPECT_TRUE(animator->core().IsTriggerSet(UIScreenState::Settings.StateHash()));
    EXPECT_EQ(Timeline(1),
              (std::vector<std::string>{
                  "state=Settings single=0 group=0 progress=-1.00 screen=UISetting(Clone) scenes=Menu"}));
    // The main menu's copy went at the end of that frame.
    EXPECT_EQ(driver->Find("UIMainMenu(Clone)"), nullptr);
    EXPECT_NE(driver->Find("UISetting(Clone)"), nullptr);
}

TEST_F(StateController, ReenteringTheCurrentStateReplacesItsScreen) {
    EnterMainHome();
    // Kept as an address to compare with. The screen behind it is gone after the two steps, so it
    // must not be dereferenced there.
    dt::UIScreen* before = CurrentScreen();
    controller->SetState(&UIScreenState::MainHome);
    driver->Step(2);
    ASSERT_NE(CurrentScreen(), nullptr);
    EXPECT_NE(CurrentScreen(), before);
    EXPECT_EQ(engine::FindObjectsOfType<dt::UIMainMenu>().size(), 1u);
}

// The target practice group lists three scenes, but a direct move brings in TargetPractice_Env and
// nothing else. Until that load is done, the old state, screen and scene stay in place, as the
// first row shows.
TEST_F(StateController, StateOfAnotherGroupLoadsOnlyItsFirstScene) {
    EnterMainHome();
    controller->SetState(&UIScreenState::TargetPractice);
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::MainHome);
    EXPECT_EQ(Timeline(2),
              (std::vector<std::string>{
                  "state=MainHome single=1 group=0 progress=-1.00 screen=UIMainMenu(Clone) scenes=Menu",
                  "state=TargetPractice single=0 group=0 progress=-1.00 screen=TestScreen(Clone) "
                  "scenes=TargetPractice_Env"}));
    EXPECT_FALSE(IsLoaded("HeroScene"));
    EXPECT_FALSE(IsLoaded("TargetMission"));
}

TEST_F(StateController, GroupLoadThroughLoadingTakesOneFrameForEachPhase) {
    EnterMainHome();
    // Set before SetState, since the move to Loading is checked against the state that waits
    // behind it, and entering Loading builds the group load from it.
    controller->NextSceneState = &UIScreenState::TargetPractice;
    controller->SetState(&UIScreenState::Loading);
    // The text includes the seven characters of "scenes=", so group.substr(7) gives the bare scene
    // list for the row whose literal already ends in "scenes=".
    const std::string group = "scenes=TargetPractice_Env,HeroScene,TargetMission";
    EXPECT_EQ(
        Timeline(7),
        (std::vector<std::string>{
            // the single load of "Loading" starts
            "state=MainHome single=1 group=0 progress=-1.00 screen=UIMainMenu(Clone) scenes=Menu",
            // "Loading" is done and entered; its SceneTransitionState builds the group load
            "state=Loading single=0 group=1 progress=0.00 screen=TestLoadingScreen(Clone) scenes=Loading",
            // the group load starts, activation held
            "state=Loading single=0 group=1 progress=0.00 screen=TestLoadingScreen(Clone) scenes=Loading",
            // every scene read (held at 0.9): activation allowed
            "state=Loading single=0 group=1 progress=0.90 screen=TestLoadingScreen(Clone) scenes=Loading",
            // every scene active: "Loading" unloaded, the loading screen with it
            "state=Loading single=0 group=1 progress=1.00 screen=- scenes=" + group.substr(7),
            // the next state entered
            "state=TargetPractice single=0 group=0 progress=-1.00 screen=TestScreen(Clone) " + group,
            "state=TargetPractice single=0 group=0 progress=-1.00 screen=TestScreen(Clone) " + group}));
    // The waiting state is used up by entering it. Left set, it would make a later visit to
    // Loading start the same group load again.
    EXPECT_EQ(controller->NextSceneState, nullptr);
    EXPECT_EQ(controller->PreviousState(), &UIScreenState::Loading);
}

TEST_F(StateController, SceneLoadProgressIsMinusOneWithoutAGroupLoadAndOneWhileActivationIsHeld) {
    EXPECT_EQ(controller->SceneLoadProgress(), -1.f);
    EnterMainHome();
    EXPECT_EQ(controller->SceneLoadProgress(), -1.f);
    // Sampled after the frame's scene step, before the controller's frame step reacts to it.
    std::vector<float> sampled;
    // The hook captures local variables by reference, so it has to be removed before this test
    // returns.
    engine::World::AddPhaseHook(engine::Phase::PreUpdate, "test.progress",
                                [&] { sampled.push_back(controller->SceneLoadProgress()); });
    controller->NextSceneState = &UIScreenState::TargetPractice;
    controller->SetState(&UIScreenState::Loading);
    driver->Step(6);
    engine::World::RemovePhaseHook("test.progress");
    // One sample for each of six frames. The group load is built during the second frame, after
    // its sample, so the first 0 comes in the third. In the fourth the scenes are read and still
    // held, which gives 1, although the timeline above shows 0.90 at the end of that same frame,
    // once activation is allowed. The load still exists at the sixth sample and is dropped later
    // in that frame.
    EXPECT_EQ(sampled, (std::vector<float>{-1.f, -1.f, 0.f, 1.f, 1.f, 1.f}));
}

// No frame passes between the two calls, so the first load is still waiting when the second takes
// its place. NextSceneState is not set, so Loading is entered without a group load behind it.
TEST_F(StateController, ASecondSetStateReplacesThePendingLoad) {
    EnterMainHome();
    controller->SetState(&UIScreenState::TargetPractice);
    controller->SetState(&UIScreenState::Loading);
    ASSERT_TRUE(StepUntil([&] { return !controller->HasSingleLoad(); }, 10));
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::Loading);
    EXPECT_TRUE(IsLoaded("Loading"));
    EXPECT_FALSE(IsLoaded("TargetPractice_Env"));
}

TEST_F(StateController, NothingIsEnteredForAnEmptyGroupOrAMissingState) {
    EnterMainHome();
    // Cleared so that the line searched for below can only come from the calls that follow.
    logs().Clear();
    controller->SetState(&UIScreenState::HUD);  // the in-game group is empty until a mission fills it
    controller->SetState(nullptr);
    driver->Step(3);
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::MainHome);
    EXPECT_FALSE(controller->HasSingleLoad());
    EXPECT_TRUE(logs().ContainsSubstring("state 'HUD' has no scenes to load"));
    // Going to "Loading" without a next state builds no group load.
    controller->SetState(&UIScreenState::Loading);
    ASSERT_TRUE(StepUntil([&] { return controller->CurrentState() == &UIScreenState::Loading; }, 10));
    driver->Step(3);
    EXPECT_FALSE(controller->HasGroupLoad());
}

// The state is built here with its own group, so the shared in-game group stays empty for other
// tests. It has the name of a listed state but is a different object.
TEST_F(StateController, AGroupWhoseBundleIsNotLoadedIsNotEntered) {
    EnterMainHome();
    dt::SceneInfo chapter;
    chapter.AddBundleScene("chapter9", "");
    const dt::StateInfo mission("MissionDetail", chapter);
    logs().Clear();
    controller->SetState(&mission);
    driver->Step(3);
    EXPECT_TRUE(logs().Contains(
        "StateController: bundle 'chapter9' of state 'MissionDetail' is not loaded; not entered"));
    EXPECT_FALSE(controller->HasSingleLoad());
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::MainHome);
    // A refusal must leave the input as it was. Checking the state alone would not notice a menu
    // that is still shown but no longer answers.
    EXPECT_TRUE(CurrentScreenReady());  // the menu still takes input
}

// A button outside every screen, on a scene of its own; counts its clicks.
class ScreenlessStates : public StateController {
protected:
    int clicks = 0;
    void AddButton() {
        // Loaded additively so that the menu's scene, and with it the state being tested, stays in
        // place beside the button.
        ASSERT_NE(driver->LoadSceneText(R"({"objects": [{"name": "Overlay", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"}], "children": [{"name": "Tap", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}]}]}]})",
                                        "Overlay", engine::LoadSceneMode::Additive),
                  nullptr);
        driver->Get<engine::ui::Button>("Overlay/Tap")->onClick.AddListener(this, [this] { ++clicks; });
    }
    void LeaveForAndTap(const dt::StateInfo& target_);
};

// Leaves the main home for target_, taps the button, then leaves for a screen state.
void ScreenlessStates::LeaveForAndTap(const dt::StateInfo& target_) {
    // Both targets used below belong to the main menu's group. Entering them loads no scene, so
    // the overlay and its button are still there to be tapped.
    EnterMainHome();
    AddButton();
    LeaveFor(target_);
    ASSERT_TRUE(StepUntil([&] { return controller->CurrentState() == &target_; }, 60));
    driver->Step(2);
    // With no screen present, nothing on the screen side can turn the input on again after the
    // menu's exit, so the controller has to do it. The tap proves it by the click arriving, not
    // just by the event system's flag.
    EXPECT_EQ(CurrentScreen(), nullptr);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(driver->Tap("Overlay/Tap"), dttest::TapResult::Tapped);
    EXPECT_EQ(clicks, 1);
    // The way on still works: a screen state after it shows and takes input.
    controller->SetState(&UIScreenState::Settings);
    EXPECT_TRUE(StepUntil([&] { return CurrentScreenReady(); }, 60));
}

TEST_F(ScreenlessStates, AStateWithoutBehaviourTurnsInputBackOn) {
    LeaveForAndTap(UIScreenState::SecondHome);
}

TEST_F(ScreenlessStates, AStateWithoutATemplateTurnsInputBackOn) {
    LeaveForAndTap(UIScreenState::Option);
}

TEST_F(StateController, AMissingBuildSceneIsRefusedAndTheMenuStaysUsable) {
    dt::SceneInfo group;
    // The missing scene comes first because a direct move loads the first one. HeroScene behind it
    // is no substitute: the move is refused and not carried on with the next entry.
    group.AddBuildScene("NoSuchScene").AddBuildScene("HeroScene");
    const dt::StateInfo mission("MissionDetail", group);
    EnterMainHome();
    logs().Clear();
    // Going through the exit animation matters here: the menu has already left and given up input
    // when the refusal comes, so it has to be brought back and not merely kept.
    LeaveFor(mission);
    ASSERT_TRUE(LeftAndBack());
    EXPECT_TRUE(logs().Contains(
        "StateController: scene 'NoSuchScene' of state 'MissionDetail' is not in the build; not entered"));
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::MainHome);
    EXPECT_FALSE(controller->HasSingleLoad());
    EXPECT_TRUE(IsLoaded("Menu"));
    // The menu answers: it leaves for another screen as before.
    controller->SetState(&UIScreenState::Settings);
    EXPECT_TRUE(StepUntil([&] { return CurrentScreenReady(); }, 60));
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::Settings);
}

TEST_F(StateController, AGroupMoveThatCannotLoadIsRefusedBeforeTheMenuIsLeft) {
    struct Case {
        const char* name;
        std::vector<std::string> scenes;
        const char* line;
    };
    // In the first case the missing scene comes second, so the check has to look past the first
    // entry: a move through Loading needs the whole group. The second case has nothing to load at
    // all.
    const std::vector<Case> cases{
        {"missing scene",
         {"HeroScene", "NoSuchScene"},
         "StateController: scene 'NoSuchScene' of state 'MissionDetail' is not in the build; not entered "
         "through 'Loading'"},
        {"empty group",
         {},
         "StateController: state 'MissionDetail' has no scenes to load; not entered through 'Loading'"}};
    // Entered once for both cases. The second one starts from the menu that the first refusal
    // brought back, which tests that menu again.
    EnterMainHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dt::SceneInfo group;
        for (const auto& name : c.scenes) group.AddBuildScene(name);
        const dt::StateInfo mission("MissionDetail", group);
        logs().Clear();
        // The state and its group live for one pass of the loop. The controller has to let go of
        // the pointer when it refuses, as the check for null below demands, or it would point to a
        // dead object in the next pass.
        controller->NextSceneState = &mission;
        LeaveFor(UIScreenState::Loading);
        ASSERT_TRUE(LeftAndBack());
        EXPECT_TRUE(logs().Contains(c.line));
        EXPECT_EQ(controller->CurrentState(), &UIScreenState::MainHome);
        EXPECT_EQ(controller->NextSceneState, nullptr);
        EXPECT_FALSE(IsLoaded("Loading"));
        EXPECT_FALSE(controller->HasGroupLoad());
    }
}

// Covers the gap between two checks. The move is accepted while the group still has a scene, and
// the loading screen finds it empty when it builds the load.
TEST_F(StateController, AGroupThatEmptiedOnTheWayIsRefusedByTheLoadingScreenWhichLeadsBack) {
    dt::SceneInfo group;
    group.AddBuildScene("HeroScene");
    const dt::StateInfo mission("MissionDetail", group);
    EnterMainHome();
    controller->NextSceneState = &mission;
    controller->SetState(&UIScreenState::Loading);
    // The state refers to this group and holds no copy of its scenes, so the flush reaches a move
    // that is already under way.
    group.FlushScenes();  // after the move was accepted, before the loading screen builds its load
    logs().Clear();
    ASSERT_TRUE(StepUntil([&] { return controller->CurrentState() == &UIScreenState::Loading; }, 10));
    ASSERT_TRUE(StepUntil(
        [&] { return controller->CurrentState() == &UIScreenState::MainHome && CurrentScreenReady(); }, 120));
    EXPECT_TRUE(logs().Contains("StateController: state 'MissionDetail' has no scenes to load; not entered"));
    // Loading was really entered this time, so it is the previous state. In a refusal made before
    // the menu is left, Loading is not entered at all.
    EXPECT_EQ(controller->PreviousState(), &UIScreenState::Loading);
    EXPECT_EQ(controller->NextSceneState, nullptr);
    EXPECT_FALSE(controller->HasGroupLoad());
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Menu"});
}

// A scene that the content has when the move is checked and loses before the load reads it.
class VanishingScene : public engine::ContentSource {
public:
    std::string Label() const override { return "vanishing"; }
    // Asks Has first, so the two cannot disagree about what exists, and leaves `text` untouched
    // when the answer is no.
    bool Read(engine::ContentKind kind, const std::string& name, std::string& text) const override {
        if (!Has(kind, name)) return false;
        text = R"({"objects": [{"name": "Gone"}]})";
        return true;
    }
    bool Has(engine::ContentKind kind, const std::string& name) const override {
        return kind == engine::ContentKind::Scene && name == "Vanishing";
    }
};

TEST_F(StateController, AFailedUnloadOfTheLoadingSceneEntersNothingAndLeadsBack) {
    dt::SceneInfo group;
    group.AddBuildScene("Vanishing");
    const dt::StateInfo mission("MissionDetail", group);
    EnterMainHome();
    // Added before SetState, because the move is checked there and would be refused at once if the
    // scene were unknown.
    engine::Content::AddSource(std::make_shared<VanishingScene>(), 300);
    controller->NextSceneState = &mission;
    controller->SetState(&UIScreenState::Loading);
    ASSERT_TRUE(StepUntil([&] { return controller->HasGroupLoad(); }, 10));
    // The timing is the point of this test. By the time the source goes away the load has been
    // started, so neither the first check nor the building of the load can catch the loss.
    driver->Step();  // the group load starts: its scene is asked for
    // Removed by the text that Label returns, so the two strings have to stay equal.
    engine::Content::RemoveSource("vanishing");
    logs().Clear();
    ASSERT_EQ(controller->CurrentState(), &UIScreenState::Loading);
    ASSERT_TRUE(StepUntil(
        [&] { return controller->CurrentState() == &UIScreenState::MainHome && CurrentScreenReady(); }, 120));
    // With the group's one scene lost, Loading is left as the sole scene and cannot be unloaded.
    // The waiting state must then not be entered, as its scenes are not there, and the controller
    // goes back to the main home.
    EXPECT_TRUE(
        logs().Contains("StateController: the loading scene 'Loading' could not be unloaded; state "
                        "'MissionDetail' is not entered"));
    EXPECT_EQ(controller->PreviousState(), &UIScreenState::Loading);
    EXPECT_EQ(controller->NextSceneState, nullptr);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Menu"});
}

TEST_F(StateController, ALaterCopyDestroysItselfAndTheFirstStays) {
    dt::StateController* first = controller;
    // Loaded additively so that the first controller's scene is not replaced, which would leave no
    // two controllers to compare. The step after it gives the copy's removal a frame to take
    // effect.
    ASSERT_NE(driver->LoadSceneText(R"({"objects": [{"name": "Second", "components": [
        {"type": "StateController"}]}]})",
                                    "Extra", engine::LoadSceneMode::Additive),
              nullptr);
    driver->Step();
    EXPECT_EQ(driver->Find("Second"), nullptr);
    EXPECT_EQ(dt::StateController::Instance(), first);
}

}  // namespace
