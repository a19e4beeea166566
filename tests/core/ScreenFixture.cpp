/*
 * Brings up a world with the real state controller and gives tests the means to walk it from
 * screen to screen. SetUp registers components, content and the animator graph, then loads the
 * start-up scene that holds the controller. EnterMainHome and PressBack change state or feed
 * input, then step frames, because a change is finished only after animations have run. The test
 * screen fires animator triggers and counts the callbacks it gets back. TearDown clears the
 * content source, graphs and input, which are reached through static calls.
 */
#include "tests/core/ScreenFixture.h"

#include <fstream>
#include <sstream>

#include "core/GameTypes.h"
#include "core/LumaroHooks.h"
#include "core/SoundComponents.h"
#include "core/lumaro/ScreenComponents.h"
#include "platform/engine/ContentSource.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorControllerLibrary.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/UiComponents.h"

namespace dttest {
namespace {

const std::string kFixtures = std::string(DT_SOURCE_DIR) + "/tests/core/fixtures";

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

void TestScreen::Reflect(engine::TypeBuilder<TestScreen>& t) {
    t.Field("_Back", &TestScreen::_Back);
    t.Field("_TypeNames", &TestScreen::_TypeNames);
    t.Message("Leave", &TestScreen::Leave);
}

void TestScreen::Leave() {
    SetExitAnimation(BackState());
}

void TestScreen::Start() {
    SetEnterAnimation();
}

// The object must carry an Animator, as the pointer is used unchecked. With type names two
// triggers are set, the type's name first; otherwise one, named after the initial state.
void TestScreen::SetEnterAnimation() {
    auto* animator = GetComponent<engine::Animator>();
    if (_TypeNames) {
        animator->SetTrigger(NameOf(_EnterAnimationType));
        animator->SetTrigger(mTriggerEnter);
    } else {
        animator->SetTrigger(NameOf(initState));
    }
}

void TestScreen::SetExitAnimation(const dt::StateInfo* state_) {
    // The animator receives only a trigger name, so the target state is left on the controller
    // before the exit is triggered.
    dt::StateController::Instance()->CachedState = state_;
    auto* animator = GetComponent<engine::Animator>();
    if (_TypeNames) {
        animator->SetTrigger(NameOf(_ExitAnimationType));
        animator->SetTrigger(mTriggerExit);
    } else {
        animator->SetTrigger("Exit");
    }
}

const dt::StateInfo* TestScreen::BackState() {
    return dt::UIScreenState::Find(_Back);
}

void TestScreen::VorcbOnEnterAnimationEnded() {
    UIScreen::VorcbOnEnterAnimationEnded();
    ++enterEnded;
}

void TestScreen::VorcbOnExitAnimationStarted() {
    UIScreen::VorcbOnExitAnimationStarted();
    ++exitStarted;
}

void ScreenFixture::SetUp() {
    driver = std::make_unique<Driver>(world);
    engine::RegisterAnimatorComponents();
    engine::ui::InstallUi();
    dt::RegisterScreenComponents();
    dt::RegisterTemplateScreens();
    dt::RegisterSoundComponents();  // the click sound on the screens' buttons
    dt::InstallLumaroHooks();
    engine::ComponentRegistry::Register<TestScreen>();
    engine::Input::Reset();
    engine::Content::AddSource(std::make_shared<engine::FolderSource>(kFixtures), 200);
    engine::AnimatorControllerLibrary::Add(
        "TestStateController",
        engine::AnimatorController::FromText(ReadFile(kFixtures + "/animators/TestStateController.json")));
    // A failed ASSERT in SetUp makes gtest skip the test body, so tests can use the controller
    // without a null check.
    ASSERT_TRUE(driver->LoadScene("StartUp"));
    controller = dt::StateController::Instance();
    ASSERT_NE(controller, nullptr);
    driver->Step();
}

void ScreenFixture::TearDown() {
    engine::Content::RemoveSource(kFixtures);
    engine::AnimatorControllerLibrary::Clear();
    engine::Input::Reset();
}

// A failed ASSERT leaves only this function; the calling test goes on.
void ScreenFixture::EnterMainHome() {
    controller->SetState(&dt::UIScreenState::MainHome);
    ASSERT_TRUE(StepUntil([&] { return CurrentScreenReady(); }));
    ASSERT_EQ(controller->CurrentState(), &dt::UIScreenState::MainHome);
}

std::vector<std::string> ScreenFixture::LoadedScenes() const {
    std::vector<std::string> names;
    for (engine::Scene* s : world.LoadedScenes()) names.push_back(s->name);
    return names;
}

bool ScreenFixture::IsLoaded(const std::string& scene) const {
    return engine::SceneManager::GetSceneByName(scene) != nullptr;
}

dt::UIScreen* ScreenFixture::CurrentScreen() const {
    return controller->CurrentUIScreenRef.Get();
}

bool ScreenFixture::CurrentScreenReady() const {
    dt::UIScreen* s = CurrentScreen();
    // Each pointer is tested before it is used, so this can be polled while no screen is set.
    if (!s || !s->GetCanvasGroupInteractableStatus() || !controller->CurrentEventSystem ||
        !controller->CurrentEventSystem->enabled())
        return false;
    // Past its enter animation: the screen graphs rest in "Shown" between enter and exit.
    auto* animator = s->GetComponent<engine::Animator>();
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName("Shown");
}

// The second frame lets the release register, so the next call counts as a new press.
void ScreenFixture::PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    driver->Step();
    engine::Input::ReleaseKey(engine::KeyCode::Escape);
    driver->Step();
}

}  // namespace dttest
