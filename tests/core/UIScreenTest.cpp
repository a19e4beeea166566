/*
 * Walks the screen framework through its states frame by frame. A test enters the main menu, asks
 * for another state by a tap, a handler, SetState or the back key, and steps the driver until the
 * wanted state is current and its screen ready. A request made through a screen is first held in
 * CachedState, the exit animation plays, and only then does CurrentState move. The time scale, the
 * popup count, the in-game scene list, the animation events and the game hooks are shared by all
 * screens, so tests that change them must put them back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/LumaroHooks.h"
#include "core/UIHUD.h"
#include "core/UIMainMenu.h"
#include "core/UIScreenState.h"
#include "core/UISetting.h"
#include "core/lumaro/AnimationState.h"
#include "core/lumaro/GameHooks.h"
#include "core/lumaro/PopupComponents.h"
#include "core/lumaro/PopupManager.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/core/ScreenFixture.h"

namespace {

using dt::UIScreenState;
using dttest::ScreenFixture;
using dttest::TapResult;
using dttest::TestScreen;

class UIScreen : public ScreenFixture {
protected:
    // Runs even when an ASSERT has ended the test body early, so the scene list and the time scale
    // are restored here and not at the end of the tests that change them.
    void TearDown() override {
        UIScreenState::SceneInGame.FlushScenes();
        engine::Time::timeScale = 1.f;
        ScreenFixture::TearDown();
    }
    // States are compared by address, not by content. The state alone is not enough, because it
    // can become current before its screen is ready, so both must hold.
    bool IsIn(const dt::StateInfo& state) const {
        return controller->CurrentState() == &state && CurrentScreenReady();
    }
    // Gives null both when the template yields no object and when the object has no TestScreen, so
    // callers assert the result before using it.
    TestScreen* MakeTestScreen(const char* templateName) {
        engine::GameObject* go = engine::Instantiate(engine::TemplateRef{templateName});
        return go ? go->GetComponent<TestScreen>() : nullptr;
    }
};

TEST_F(UIScreen, TemplateScreensLoadCleanWithMarkedEnterAndExitStates) {
    // Drops what set-up has logged, so that the check at the end covers only the loads made below.
    logs().Clear();
    for (const char* name : {"UIMainMenu", "UIDemoHUD", "UIHUD", "UISetting"}) {
        SCOPED_TRACE(name);
        engine::GameObject* copy = engine::Instantiate(engine::TemplateRef{name});
        ASSERT_NE(copy, nullptr);
        auto* screen = copy->GetComponent<dt::UIScreen>();
        ASSERT_NE(screen, nullptr);
        // The type name has to equal the template name, which a cast to the UIScreen base would
        // not show.
        EXPECT_EQ(screen->GetType().Name(), name);
        EXPECT_NE(screen->CanvasGroup(), nullptr);
        auto* animator = copy->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(animator->controller(), nullptr);
        // On unscaled time the enter and exit animations still advance while the time scale is 0.
        // On scaled time a transition begun in a paused game would never end.
        EXPECT_EQ(animator->updateMode, engine::AnimatorUpdateMode::UnscaledTime);
        for (const char* state : {"Enter", "Exit"}) {
            // Behaviours are looked up by the hash of the state's name, so renaming Enter or Exit
            // in one of these controllers gives an empty list here.
            auto behaviours = animator->core().GetBehaviours(engine::StringToHash(state));
            ASSERT_EQ(behaviours.size(), 1u) << state;
            // The lookup returns base pointers. The cast proves that the single behaviour is the
            // one that marks a state as enter or exit, and gives access to its type field.
            auto* marked = dynamic_cast<dt::AnimationState*>(behaviours[0]);
            ASSERT_NE(marked, nullptr) << state;
            EXPECT_EQ(marked->_AnimationStateType, std::string(state) == "Enter"
                                                       ? dt::AnimationState::AnimationStateType::Enter
                                                       : dt::AnimationState::AnimationStateType::Exit);
        }
        // Removed at once, so that the next template is not loaded beside this copy.
        engine::DestroyImmediate(copy);
    }
    // front() is evaluated only when the check fails, that is when there is at least one line, so
    // it is not called on an empty list.
    EXPECT_TRUE(logs().Lines().empty()) << logs().Lines().front().text;
}

TEST_F(UIScreen, SettingsAndBackByTheBackKey) {
    EnterMainHome();
    PressBack();  // the main menu has no back state
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::MainHome);
    EXPECT_EQ(controller->CachedState, nullptr);

    ASSERT_EQ(driver->Tap("UIMainMenu(Clone)/Settings"), TapResult::Tapped);
    // The request is visible right after the tap, before any frame has run, while the change of
    // state needs further frames.
    EXPECT_EQ(controller->CachedState, &UIScreenState::Settings);
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::Settings); }));
    EXPECT_NE(dynamic_cast<dt::UISetting*>(CurrentScreen()), nullptr);

    PressBack();
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::MainHome); }));
    EXPECT_EQ(controller->PreviousState(), &UIScreenState::Settings);
    EXPECT_NE(dynamic_cast<dt::UIMainMenu*>(CurrentScreen()), nullptr);
    // Going back must also remove the settings object. Otherwise a new copy would pile up on each
    // visit.
    EXPECT_EQ(driver->Find("UISetting(Clone)"), nullptr);
}

TEST_F(UIScreen, AnExitThatStartsStopsAllInputUntilTheNextEnterEnds) {
    EnterMainHome();
    auto* menu = dynamic_cast<dt::UIMainMenu*>(CurrentScreen());
    ASSERT_NE(menu, nullptr);
    menu->OnCreditsClick();
    // One frame is enough for the exit animation to start, and that start is what blocks the
    // input.
    driver->Step();
    EXPECT_FALSE(menu->GetCanvasGroupInteractableStatus());
    // Two separate blocks apply during the exit: the screen's own canvas group and the event
    // system that serves all screens. The second is lifted once the credits screen is ready.
    EXPECT_FALSE(controller->CurrentEventSystem->enabled());
    PressBack();  // ignored: the screen is not interactable
    // A back key that got through would have replaced the cached Credits with another state or
    // cleared it.
    EXPECT_EQ(controller->CachedState, &UIScreenState::Credits);
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::Credits); }));
    EXPECT_TRUE(controller->CurrentEventSystem->enabled());
}

TEST_F(UIScreen, AnEnterThatEndsUnderAPopupLeavesTheScreenBlocked) {
    EnterMainHome();
    controller->SetState(&UIScreenState::Settings);
    driver->Step();  // the settings screen exists and its enter animation runs
    dt::UIScreen* settings = CurrentScreen();
    ASSERT_NE(settings, nullptr);
    // A non-dismissable popup shows, the way the popup manager reports it.
    dt::UIScreen::SetPopupShown(true);
    // A popup is reported in two parts: the shared count, raised just before, and this call, which
    // tells the one screen. The test makes both calls by hand since it has no popup manager.
    settings->cbPopShowEvent(true);
    auto* animator = settings->GetComponent<engine::Animator>();
    // Guards the set-up: the popup has to come while the enter animation still runs, or the case
    // in the test's name is not reached.
    ASSERT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Shown"));  // before its enter ends
    ASSERT_TRUE(StepUntil([&] { return animator->GetCurrentAnimatorStateInfo(0).IsName("Shown"); }));
    EXPECT_TRUE(controller->CurrentEventSystem->enabled());  // the popup needs it
    // The end of an enter normally makes the screen interactable. With a popup counted as shown it
    // must enable only the event system, or taps and the back key would reach the screen under the
    // popup.
    EXPECT_FALSE(settings->GetCanvasGroupInteractableStatus());
    PressBack();
    // Thirty frames give a wrongly accepted back key time to start a transition and show up in the
    // state.
    driver->Step(30);
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::Settings);

    // Hiding the last popup gives the screen its input back.
    dt::UIScreen::SetPopupShown(false);
    settings->cbPopShowEvent(false);
    EXPECT_TRUE(settings->GetCanvasGroupInteractableStatus());
    PressBack();
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::MainHome); }));
}

TEST_F(UIScreen, PopupsTakeTheBackKeyFirstAndScreensPairTheirSubscriptions) {
    dt::RegisterPopupComponents();
    // The ref to id 2 ties _FakeBgPanel to the child Bg, so the popup's background field is filled
    // from within its own template.
    engine::Templates::Load("PfBack", R"({"objects": [{"id": 1, "name": "PfBack", "components": [
        {"type": "Transform"}, {"type": "Popup", "_FakeBgPanel": {"ref": 2}}],
        "children": [{"id": 2, "name": "Bg", "components": [{"type": "Transform"}]}]}]})",
                            "PfBack");
    engine::GameObject* holder = engine::GameObject::Create("Popups");
    // The object stays inactive until the popup list is filled, so the manager first becomes
    // active with PfBack already in its list.
    holder->SetActive(false);
    dt::PopupManager* popups = holder->AddComponent<dt::PopupManager>();
    popups->popup = {engine::TemplateRef{"PfBack"}};
    holder->SetActive(true);
    engine::DontDestroyOnLoad(holder);  // the menus load over the start-up scene
    int offered = 0;
    auto subscribed = [&] { return popups->PopupShowEvent().Count(); };
    EnterMainHome();
    controller->SetState(&UIScreenState::Settings);
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::Settings); }));
    // The count would be 2 if the menu had kept its subscription when it was destroyed, and the
    // manager would then call a screen that no longer exists.
    EXPECT_EQ(subscribed(), 1u);  // the menu's went with it
    EXPECT_TRUE(popups->PopupShowEvent().Contains(CurrentScreen()));
    // The callback hides the popup only for option -1, which is what the back key delivers. The
    // first press therefore raises offered to 1 and closes the popup, and the second finds none
    // and reaches the screen, which returns to the main menu.
    ASSERT_NE(popups->ShowPopup(
                  "PfBack",
                  [&](int option) {
                      ++offered;
                      if (option == -1) popups->HidePopup();
                  },
                  true),
              nullptr);
    PressBack();
    EXPECT_EQ(offered, 1);
    driver->Step(30);
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::Settings);  // the popup took the key
    PressBack();
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::MainHome); }));
}

TEST_F(UIScreen, ShowingAndHidingPopupsCountsStacks) {
    EXPECT_FALSE(dt::UIScreen::IsPopupShown());
    // This call must leave the count at 0. If it went to -1, the two shows and one hide that
    // follow would bring it to 0, and the popup still open would be reported as gone.
    dt::UIScreen::SetPopupShown(false);  // nothing shown: ignored
    dt::UIScreen::SetPopupShown(true);
    dt::UIScreen::SetPopupShown(true);  // a second scene's manager
    dt::UIScreen::SetPopupShown(false);
    EXPECT_TRUE(dt::UIScreen::IsPopupShown());
    dt::UIScreen::SetPopupShown(false);
    EXPECT_FALSE(dt::UIScreen::IsPopupShown());
}

TEST_F(UIScreen, AScreenMadeInTheMenusResetsTheTimeScale) {
    EnterMainHome();
    engine::Time::timeScale = 0.f;
    controller->SetState(&UIScreenState::Settings);
    // The reset comes with the making of the screen, so a single frame suffices even though the
    // scale is 0 at that moment.
    driver->Step();
    EXPECT_EQ(engine::Time::timeScale, 1.f);

    engine::Time::timeScale = 0.1f;
    // The counterpart: a screen made for TargetPractice leaves the scale at 0.1, so slow motion
    // set before it survives.
    controller->SetState(&UIScreenState::TargetPractice);
    ASSERT_TRUE(StepUntil([&] { return controller->CurrentState() == &UIScreenState::TargetPractice; }));
    // The wait above ends when the state is current, which can be before its screen exists, hence
    // one more frame.
    driver->Step();
    EXPECT_NE(CurrentScreen(), nullptr);
    EXPECT_EQ(engine::Time::timeScale, 0.1f);
}

TEST_F(UIScreen, TwoScreensHearEachOthersAnimations) {
    EnterMainHome();
    TestScreen* other = MakeTestScreen("TestScreen");
    ASSERT_NE(other, nullptr);
    // The second screen is made after the menu's enter has ended, so the 1 counted here is its own
    // enter and the counts below start from a known value.
    ASSERT_TRUE(StepUntil([&] { return other->enterEnded == 1; }));
    ASSERT_TRUE(driver->Tap("UIMainMenu(Clone)/Settings") == TapResult::Tapped);
    driver->Step();
    // The animation events are shared and do not say whose animation it is. The menu's exit is
    // therefore counted by this screen too and blocks it, and the enter of Settings takes
    // enterEnded from 1 to 2 and unblocks it.
    EXPECT_EQ(other->exitStarted, 1);
    EXPECT_FALSE(other->GetCanvasGroupInteractableStatus());
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::Settings); }));
    EXPECT_EQ(other->enterEnded, 2);
    EXPECT_TRUE(other->GetCanvasGroupInteractableStatus());
}

TEST_F(UIScreen, TypeNameTriggersDriveTheSecondConvention) {
    EnterMainHome();
    TestScreen* typed = MakeTestScreen("TestTypedScreen");
    ASSERT_NE(typed, nullptr);
    auto* animator = typed->GetComponent<engine::Animator>();
    driver->Step();
    // This template's states are named FadeEnter and CustomExit instead of Enter and Exit. The
    // start and end of each animation must still be reported to the screen.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("FadeEnter"));
    ASSERT_TRUE(StepUntil([&] { return typed->enterEnded == 1; }));
    // The state passed here is the one entered when the exit ends, so no button or back state is
    // involved.
    typed->SetExitAnimation(&UIScreenState::Credits);
    driver->Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("CustomExit"));
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::Credits); }));
}

TEST_F(UIScreen, AnExitWithNothingCachedEntersNothing) {
    EnterMainHome();
    TestScreen* screen = MakeTestScreen("TestScreen");  // its back state is empty
    ASSERT_NE(screen, nullptr);
    screen->Leave();
    // Sixty frames let the exit play to its end. With no state cached, that end must neither
    // change the state nor leave a single load with the controller.
    driver->Step(60);
    EXPECT_EQ(controller->CurrentState(), &UIScreenState::MainHome);
    EXPECT_FALSE(controller->HasSingleLoad());
}

TEST_F(UIScreen, TheInGameButtonSetsTheNextStateBeforeLeavingThroughLoading) {
    // The list is emptied first because it is shared. The order of adding is the order in which
    // LoadedScenes reports the scenes below.
    UIScreenState::SceneInGame.FlushScenes().AddBuildScene("HeroScene").AddBuildScene("TargetMission");
    EnterMainHome();
    int exitsSeen = 0;
    const dt::StateInfo* nextAtExit = nullptr;
    // The next state is read inside the event, because checking it after the transition would not
    // show whether it was set before the exit began. The fixture's address serves as the key for
    // removing the handler.
    dt::AnimationState::OnExitAnimationStart.Add(this, [&] {
        ++exitsSeen;
        nextAtExit = controller->NextSceneState;
    });
    ASSERT_EQ(driver->Tap("UIMainMenu(Clone)/InGame"), TapResult::Tapped);
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::HUD); }));
    // The handler refers to local variables and the event outlives the test, so it has to go
    // before they do. It would also count the HUD's exit towards Pause.
    dt::AnimationState::OnExitAnimationStart.Remove(this);
    EXPECT_EQ(exitsSeen, 1);
    EXPECT_EQ(nextAtExit, &UIScreenState::HUD);
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"HeroScene", "TargetMission"}));
    EXPECT_NE(dynamic_cast<dt::UIHUD*>(CurrentScreen()), nullptr);

    PressBack();  // the HUD has no back state
    // Loading is still cached from the way in. A back key that was acted on would have changed it.
    EXPECT_EQ(controller->CachedState, &UIScreenState::Loading);
    ASSERT_EQ(driver->Tap("UIHUD(Clone)/Pause"), TapResult::Tapped);
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::Pause); }));
    // Pause opens over the mission: the same two scenes stay loaded, in the same order.
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"HeroScene", "TargetMission"}));
}

// A mission may leave time slow: a screen made in the group the game named (the menus) resets it;
// without the game's hooks the framework leaves it.
TEST_F(UIScreen, ScreensOfTheMenusGroupResetTheTimeScale) {
    engine::Time::timeScale = 0.1f;
    EnterMainHome();
    EXPECT_EQ(engine::Time::timeScale, 1.f);

    // Empty hooks name no menus group, so the same move to Settings that would otherwise reset the
    // scale now leaves it at 0.1.
    dt::InstallGameHooks({});
    engine::Time::timeScale = 0.1f;
    ASSERT_EQ(driver->Tap("UIMainMenu(Clone)/Settings"), TapResult::Tapped);
    ASSERT_TRUE(StepUntil([&] { return IsIn(UIScreenState::Settings); }));
    EXPECT_EQ(engine::Time::timeScale, 0.1f);
    // The hooks are global, so the game's own set goes back for the tests that run after this one.
    dt::InstallLumaroHooks();
}

}  // namespace
