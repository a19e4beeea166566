// The start-up, splash and loading screens on the game's own content: the logo sequence, the drag
// threshold, the consent buttons, the start video rule, the loading counter and panels, and the
// splash screen's way to the main home screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "core/LumaroHooks.h"
#include "core/UILoading.h"
#include "core/UIScreenState.h"
#include "core/UISplashScreen.h"
#include "core/UIStartUp.h"
#include "core/lumaro/AnimationState.h"
#include "core/lumaro/SceneTransitionState.h"
#include "core/lumaro/StateController.h"
#include "core/lumaro/UIState.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdk/FullScreenVideo.h"
#include "platform/sdk/StandIns.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

namespace {

using dt::UIScreenState;
using dt::UIStartUp;

class StartUpScreens : public dttest::DtTest {
protected:
    // The game types have to be registered before a scene is loaded, because the scene text names
    // its components by type string. The time scale is set to 1 so that frames can be read as game
    // time: the tests below count 60 steps as one second.
    StartUpScreens() : driver(world) {
        engine::sdk::StandIns::ResetAll();
        engine::sdk::StandIns::Install();
        engine::RegisterEngineComponents();
        dt::RegisterGameTypes();
        dt::InstallLumaroHooks();
        engine::Time::timeScale = 1.f;
    }
    // The query is cleared because StartVideo hands over the address of a local object that is
    // gone by the time this runs. ResetQuit takes back the quit request that the consent test
    // raises by tapping its Quit button.
    ~StartUpScreens() override {
        UIStartUp::SetFirstMissionQuery(nullptr);
        engine::Application::ResetQuit();
        engine::sdk::StandIns::Uninstall();
        engine::sdk::StandIns::ResetAll();
    }
    // A scene with an event system and the start-up screen, its fields overridden by `fields`, its
    // canvas scaled by `scaleFactor` (through the screen's canvas scaler).
    UIStartUp* LoadStartUpScreen(const std::string& fields, float scaleFactor = 1.f) {
        // `fields` is pasted in as raw JSON members behind the component's type, and the joining
        // comma is added when it is not empty, so callers pass it without a leading or trailing
        // comma. std::to_string writes the scale with six decimals, for example 2.000000, which
        // JSON accepts as a number.
        std::string text = R"({"objects": [
            {"id": 1, "name": "EventSystem", "components": [{"type": "Transform"}, {"type": "EventSystem"}]},
            {"template": "UIStartUp", "id": 2, "components": [
                {"type": "CanvasScaler", "uiScaleMode": "ConstantPixelSize", "scaleFactor": )" +
                           std::to_string(scaleFactor) + R"(},
                {"type": "UIStartUp")" +
                           (fields.empty() ? "" : ", " + fields) + R"(}]}]})";
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // recorded here and the run goes on. Callers that use the returned pointer assert first
        // that it is not null.
        EXPECT_NE(driver.LoadSceneText(text), nullptr);
        return engine::FindObjectOfType<UIStartUp>();
    }
    std::string AnimState(UIStartUp* s) {
        auto info = s->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0);
        // The state is found by asking layer 0 about each known name in turn. A state outside this
        // list gives "?", which the callers' comparisons treat as no transition.
        for (const char* n : {"Enter", "Logo", "FadeBlack", "Direct", "CrossFade", "Exit", "Gone"})
            if (info.IsName(n)) return n;
        return "?";
    }

    dttest::Driver driver;
};

// The screen is fetched through its base class and its own type name is then compared with the
// template's name, so a template that carries another screen's component fails here.
TEST_F(StartUpScreens, ScreenTemplatesLoadCleanWithMarkedEnterAndExitStates) {
    for (const char* name : {"UIStartUp", "UISplashScreen", "UILoading"}) {
        SCOPED_TRACE(name);
        engine::GameObject* copy = engine::Instantiate(engine::TemplateRef{name});
        ASSERT_NE(copy, nullptr);
        auto* screen = copy->GetComponent<dt::UIScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetType().Name(), name);
        EXPECT_NE(screen->CanvasGroup(), nullptr);
        auto* animator = copy->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(animator->controller(), nullptr);
        for (const char* state : {"Enter", "Exit"}) {
            auto behaviours = animator->core().GetBehaviours(engine::StringToHash(state));
            // The size check is fatal because behaviours[0] is read right after it. It also rules
            // out a state marked twice, which a plain search for a marker would miss.
            ASSERT_EQ(behaviours.size(), 1u) << state;
            auto* marked = dynamic_cast<dt::AnimationState*>(behaviours[0]);
            ASSERT_NE(marked, nullptr) << state;
            EXPECT_EQ(marked->_AnimationStateType, std::string(state) == "Enter"
                                                       ? dt::AnimationState::AnimationStateType::Enter
                                                       : dt::AnimationState::AnimationStateType::Exit);
        }
        // Removed at once rather than at the end of a frame, since this loop steps no frames and
        // the next template would otherwise be created beside this copy.
        engine::DestroyImmediate(copy);
    }
    // The log is read once, after the three templates have come and gone, so warnings from
    // destroying a copy count as well as those from loading it.
    for (const engine::LogLine& line : logs().Lines())
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
}

// A logo's _AnimType names the transition that leads out of it. logo_a therefore leaves by Direct
// and logo_b by CrossFade, while the FadeBlack of logo_c has no following logo to lead to and must
// not appear.
TEST_F(StartUpScreens, ThreeLogosFireTheirTransitionAfterTheFirstAndSecondOnly) {
    UIStartUp* screen = LoadStartUpScreen(R"("_StartUpConatainerList": [
        {"_StartUpPrefab": "logo_a", "_AnimType": "Direct", "_DisplayTime": 1},
        {"_StartUpPrefab": "logo_b", "_AnimType": "CrossFade", "_DisplayTime": 1},
        {"_StartUpPrefab": "logo_c", "_AnimType": "FadeBlack", "_DisplayTime": 1}])");
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> transitions;
    std::string last;
    std::vector<std::pair<std::string, std::string>> shown;  // the two images when a logo starts
    // Starting at -1 makes the first pass record an entry before a logo has run. With the counter
    // ending at 3, that gives the four entries checked below.
    int lastCounter = -1;
    // 360 frames are six seconds, which leaves room for three logos of one second and the two
    // transitions between them.
    for (int i = 0; i < 60 * 6; ++i) {
        driver.Step();
        std::string now = AnimState(screen);
        // A transition state can last for several frames. Comparing with the previous frame's
        // state lists it once, on the frame it is entered.
        if (now != last && (now == "FadeBlack" || now == "Direct" || now == "CrossFade"))
            transitions.push_back(now);
        last = now;
        if (screen->Counter() != lastCounter) {
            lastCounter = screen->Counter();
            auto img = [&](size_t e) {
                return screen->ResourceList()[e]->GetComponent<engine::ui::Image>()->sprite.name;
            };
            shown.emplace_back(img(0), img(1));
        }
    }
    EXPECT_EQ(transitions, (std::vector<std::string>{"Direct", "CrossFade"}));
    EXPECT_EQ(screen->Counter(), 3);
    // The images as each logo's time ran out (the first entry is before any logo).
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1], (std::pair<std::string, std::string>{"logo_a", "logo_b"}));
    EXPECT_EQ(shown[2], (std::pair<std::string, std::string>{"logo_b", "logo_c"}));
    EXPECT_EQ(shown[3].first, "logo_c");  // the last logo has no next one to put beside it
    // A further call after the sequence ended changes nothing (and reads no logo past the list).
    screen->UpdateSprite();
    driver.Step(120);
    EXPECT_EQ(screen->Counter(), 3);
}

// The numbers separate the two sources of values. Two logos at the common 0.5 s are done well
// inside the 120 frames (2 s), whereas their own 3 s each would leave the counter short of 2. In
// the same way, Direct can come only from the common type and CrossFade only from the logos.
TEST_F(StartUpScreens, CommonValuesReplaceEachLogosOwn) {
    UIStartUp* screen = LoadStartUpScreen(R"("_UseCommonValues": true, "_CommonTime": 0.5,
        "_CommonAnimtype": "Direct", "_StartUpConatainerList": [
        {"_StartUpPrefab": "logo_a", "_AnimType": "CrossFade", "_DisplayTime": 3},
        {"_StartUpPrefab": "logo_b", "_AnimType": "CrossFade", "_DisplayTime": 3}])");
    ASSERT_NE(screen, nullptr);
    bool sawDirect = false, sawCrossFade = false;
    for (int i = 0; i < 60 * 2; ++i) {
        driver.Step();
        sawDirect = sawDirect || AnimState(screen) == "Direct";
        sawCrossFade = sawCrossFade || AnimState(screen) == "CrossFade";
    }
    EXPECT_TRUE(sawDirect);
    EXPECT_FALSE(sawCrossFade);
    EXPECT_EQ(screen->Counter(), 2);
}

// The threshold is scaled before it becomes a whole number. Multiplying an already whole 20 by 3
// would give 60, and the expected 61 shows that a fraction above 20 is carried through the
// scaling.
TEST_F(StartUpScreens, DragThresholdFollowsTheCanvasScale) {
    struct Case {
        float scale;
        int threshold;
    };
    for (Case c : {Case{1.f, 20}, Case{2.f, 40}, Case{0.5f, 10}, Case{3.f, 61}}) {
        LoadStartUpScreen("", c.scale);
        driver.Step();
        auto* events = engine::FindObjectOfType<engine::ui::EventSystem>();
        ASSERT_NE(events, nullptr);
        EXPECT_EQ(events->pixelDragThreshold, c.threshold) << "scale " << c.scale;
    }
}

TEST_F(StartUpScreens, ConsentPanelAfterFiveSecondsAndItsButtons) {
    UIStartUp* screen = LoadStartUpScreen("");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(logs().Contains("dtflogo caled..."));
    // The two checks stand on either side of five seconds: 299 frames are 4.98 s and the panel is
    // still closed, 301 frames are 5.02 s and it is open.
    driver.Step(299);  // 4.98 s
    EXPECT_FALSE(driver.ui().IsActive("UIStartUp/ConsentScreen"));
    driver.Step(2);
    EXPECT_TRUE(driver.ui().IsActive("UIStartUp/ConsentScreen"));

    // The setting is changed twice on the same live screen and the answer changes with it, so it
    // has to be read at the click and not kept from the screen's start.
    engine::Settings::Set(UIStartUp::kPrivacyUrlSetting, "http://127.0.0.1:9/policy");
    EXPECT_EQ(driver.Tap("UIStartUp/ConsentScreen/Privacy"), dttest::TapResult::Tapped);
    EXPECT_TRUE(logs().ContainsSubstring("http://127.0.0.1:9/policy"));
    engine::Settings::Set(UIStartUp::kPrivacyUrlSetting, "");
    screen->PrivacyButtonClicked();
    EXPECT_TRUE(logs().ContainsSubstring("no privacy page to open"));

    // Quitting is only a request here: the process and the panel carry on, which is why Accept can
    // still be tapped below. The consent value must remain 0 after this tap.
    EXPECT_EQ(driver.Tap("UIStartUp/ConsentScreen/Quit"), dttest::TapResult::Tapped);
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("consent", 0), 0);

    // Accepting stores it durably, as every integer preference is.
    EXPECT_EQ(driver.Tap("UIStartUp/ConsentScreen/Accept"), dttest::TapResult::Tapped);
    EXPECT_FALSE(driver.ui().IsActive("UIStartUp/ConsentScreen"));
    // Closing the preferences first means the value read next has to come from what was stored,
    // not from a copy still held in memory.
    engine::PlayerPrefs::Close();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("consent", 0), 1);
}

// The start video plays only while a chapter database says the first agent mission is unplayed;
// otherwise the start-up screen asks for the loading state inside its creation step.
enum class Chapters { None, FirstMissionPlayed, FirstMissionNotPlayed };

class StartVideo : public StartUpScreens, public ::testing::WithParamInterface<Chapters> {};

TEST_P(StartVideo, OnlyBeforeTheFirstAgentMission) {
    const Chapters chapters = GetParam();
    const bool video = chapters == Chapters::FirstMissionNotPlayed;
    struct ChapterAnswer : dt::FirstMissionQuery {
        bool played = false;
        // The answer given here holds a value in both cases. The case without a chapter database
        // is made by setting no query at all, and it has to behave like a mission already played:
        // no video.
        std::optional<bool> IsAgentFirstFTUECompleted() const override { return played; }
    } answer;
    answer.played = chapters == Chapters::FirstMissionPlayed;
    // The query and the consent must be in place before the scene loads, because the screen
    // decides while it is being created. `answer` outlives the load and the frames stepped below.
    if (chapters != Chapters::None) UIStartUp::SetFirstMissionQuery(&answer);
    engine::PlayerPrefs::SetInt("consent", 1);
    ASSERT_TRUE(driver.LoadScene("StartUp"));
    dt::StateController* controller = dt::StateController::Instance();
    ASSERT_NE(controller, nullptr);
    // No frame is stepped between the load and these checks, so they see the decision made during
    // creation. Without a video, a single load is already pending and MainHome waits as the state
    // to enter after it.
    EXPECT_EQ(engine::sdk::FullScreenVideo::Instance().IsPlaying(), video);
    EXPECT_EQ(controller->HasSingleLoad(), !video);
    EXPECT_EQ(controller->NextSceneState, video ? nullptr : &UIScreenState::MainHome);
    EXPECT_FALSE(driver.ui().IsActive("UIStartUp/ConsentScreen"));
    // Six seconds is past the five-second mark at which the panel opens for a player who has not
    // consented, so the stored consent must keep it closed.
    driver.Step(int(6.f * 60));
    EXPECT_FALSE(driver.ui().IsActive("UIStartUp/ConsentScreen"));
}

INSTANTIATE_TEST_SUITE_P(UIStartUp, StartVideo,
                         ::testing::Values(Chapters::None, Chapters::FirstMissionPlayed,
                                           Chapters::FirstMissionNotPlayed));

TEST_F(StartUpScreens, LoadingCounterText) {
    struct Case {
        float progress;
        bool inGame;
        const char* text;
    };
    // In float, 0.45 and 0.9 lie slightly below their decimal values (0.44999999 and 0.89999998),
    // so cutting off an exact product would show 44 and 89 where 45 and 90 are expected.
    // Not-a-number has no defined conversion to an integer in C++, so it needs an answer of its
    // own, which is 0.
    for (Case c : {Case{0.45f, true, "45"}, Case{0.45f, false, "LOADING 45"}, Case{1.f, false, "LOADING 100"},
                   Case{0.f, true, "0"}, Case{0.9f, false, "LOADING 90"},
                   Case{std::numeric_limits<float>::quiet_NaN(), false, "LOADING 0"}})
        EXPECT_EQ(dt::UILoading::CounterText(c.progress, c.inGame), c.text) << c.progress;
}

TEST_F(StartUpScreens, LoadingPanelsAndTipsFollowTheNextState) {
    ASSERT_NE(driver.LoadSceneText(R"({"objects": [{"id": 1, "name": "StateController",
        "components": [{"type": "Transform"}, {"type": "StateController"}]}]})"),
              nullptr);
    dt::StateController* controller = dt::StateController::Instance();
    ASSERT_NE(controller, nullptr);
    struct Case {
        const dt::StateInfo* next;
        bool clearTips;
        bool mission;
    };
    // The second and third cases each change one thing from the first: the next state, which picks
    // the panel, and the tips list, which decides whether a tip can be shown.
    for (Case c :
         {Case{&UIScreenState::MissionDetail, false, true}, Case{&UIScreenState::MainHome, false, false},
          Case{&UIScreenState::MissionDetail, true, true}}) {
        // Set before the copy is made, because the loading screen takes its panel from the
        // controller's next state.
        controller->NextSceneState = c.next;
        engine::GameObject* copy = engine::Instantiate(engine::TemplateRef{"UILoading"});
        ASSERT_NE(copy, nullptr);
        auto* loading = copy->GetComponent<dt::UILoading>();
        std::vector<std::string> tips = loading->_TipsArray;
        ASSERT_FALSE(tips.empty());
        if (c.clearTips) loading->_TipsArray.clear();
        // The marker text tells "no tip was written" apart from "an empty tip was written". It
        // must survive both without a mission and with an emptied tips list.
        loading->_TargetText->text = "unchanged";
        driver.Step();
        EXPECT_EQ(loading->IsInGameLoading(), c.mission);
        EXPECT_EQ(loading->_LoadingWithTargetTextObject->activeSelf(), c.mission);
        EXPECT_EQ(loading->_LoadingWithoutTargetTextObject->activeSelf(), !c.mission);
        const std::string& tip = loading->_TargetText->text;
        if (c.mission && !c.clearTips)
            EXPECT_NE(std::find(tips.begin(), tips.end(), tip), tips.end()) << tip;
        else
            EXPECT_EQ(tip, "unchanged");
        // No group load: the counter reads the controller's -1 as it is.
        engine::ui::Text* counter = c.mission ? loading->_LoadingWithTargetCounterText.Get()
                                              : loading->_LoadingWithoutTargetCounterText.Get();
        EXPECT_EQ(counter->text, dt::UILoading::CounterText(-1.f, c.mission));
        // Destroy takes effect at the end of a frame, so a frame is stepped to let this copy go
        // before the next case makes its own.
        engine::Destroy(copy);
        driver.Step();
    }
}

TEST_F(StartUpScreens, SplashScreenLeadsToTheMainHomeScreen) {
    engine::PlayerPrefs::SetInt("consent", 0);  // the start-up screen waits for the player
    ASSERT_TRUE(driver.LoadScene("StartUp"));
    dt::StateController* controller = dt::StateController::Instance();
    ASSERT_NE(controller, nullptr);
    driver.Step();
    controller->SetState(&UIScreenState::SplashScreen);
    // The state becomes current once its scene has loaded, not at the SetState call, so the test
    // waits for it. The screen's copy is then awaited separately before its start step is run.
    ASSERT_TRUE(
        driver.StepUntil([&] { return controller->CurrentState() == &UIScreenState::SplashScreen; }, 60));
    ASSERT_TRUE(driver.StepUntil([&] { return driver.Find("UISplashScreen(Clone)") != nullptr; }, 5));
    driver.Step();  // its start step
    EXPECT_EQ(controller->CachedState, &UIScreenState::MainHome);
    // The test gives no further input from here: the splash screen has to move on to its cached
    // state by itself within 600 frames, ten seconds.
    ASSERT_TRUE(
        driver.StepUntil([&] { return controller->CurrentState() == &UIScreenState::MainHome; }, 600));
    EXPECT_EQ(controller->PreviousState(), &UIScreenState::SplashScreen);
    EXPECT_NE(engine::SceneManager::GetSceneByName("Menu"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("StartUp"), nullptr);
    driver.Step();
    EXPECT_NE(driver.Find("UIMainMenu(Clone)"), nullptr);
    EXPECT_EQ(driver.Find("UISplashScreen(Clone)"), nullptr);
    // The reloaded start-up scene's holder and controller gave way to the first ones.
    EXPECT_EQ(engine::FindObjectsOfType<dt::StateController>().size(), 1u);
}

}  // namespace
