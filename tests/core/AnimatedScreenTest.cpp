// AnimatedScreen, the middle class of the screens that enter and exit by their own animator: where
// each screen finds its animator, the enter and exit triggers, and the demo HUD as the main menu
// under its template's name.
#include <gtest/gtest.h>

#include <string>

#include "core/UIDemoHUD.h"
#include "core/UIHUD.h"
#include "core/UILoading.h"
#include "core/UIMainMenu.h"
#include "core/UIScreenState.h"
#include "core/UISplashScreen.h"
#include "core/lumaro/AnimatedScreen.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"
#include "tests/core/ScreenFixture.h"

namespace {

using dt::UIScreenState;
using dttest::ScreenFixture;

template <class Screen>
dt::AnimatedScreen* Add(engine::GameObject* go) {
    return go->AddComponent<Screen>();
}

class AnimatedScreen : public ScreenFixture {
protected:
    // A screen object with the animator on a child ("Anim"), not on the screen's own object.
    template <class Add>
    auto* MakeWithChildAnimator(const std::string& name, engine::Animator*& childAnimator, Add add) {
        engine::GameObject* root = engine::GameObject::Create(name);
        engine::GameObject* child = engine::GameObject::Create("Anim", root->transform());
        childAnimator = child->AddComponent<engine::Animator>();
        childAnimator->SetController("ScreenStateNames");
        return add(root);
    }
    bool ExitFired(engine::Animator* animator) const {
        return animator->core().IsTriggerSet(engine::StringToHash("Exit"));
    }
};

// The template screens look in their children; the splash and loading screens only on their own
// object, so a child's animator is not theirs.
TEST_F(AnimatedScreen, EachScreenFindsItsAnimatorWhereItLooks) {
    struct Case {
        const char* type;
        bool takesChildAnimator;
        dt::AnimatedScreen* (*add)(engine::GameObject*);
    };
    for (const Case& c :
         {Case{"UIHUD", true, &Add<dt::UIHUD>}, Case{"UIMainMenu", true, &Add<dt::UIMainMenu>},
          Case{"UISplashScreen", false, &Add<dt::UISplashScreen>},
          Case{"UILoading", false, &Add<dt::UILoading>}}) {
        SCOPED_TRACE(c.type);
        logs().Clear();
        engine::Animator* childAnimator = nullptr;
        const std::string name = std::string("Test") + c.type;
        dt::AnimatedScreen* screen = MakeWithChildAnimator(name, childAnimator, c.add);
        ASSERT_NE(screen, nullptr);
        driver->Step();  // Start
        EXPECT_EQ(logs().Contains(std::string(c.type) + " '" + name + "' has no Animator"),
                  !c.takesChildAnimator);
        screen->dt::AnimatedScreen::SetExitAnimation(&UIScreenState::Pause);
        EXPECT_EQ(controller->CachedState, &UIScreenState::Pause);
        EXPECT_EQ(ExitFired(childAnimator), c.takesChildAnimator);
        engine::DestroyImmediate(screen->gameObject());
    }
}

// Without an animator the triggers are skipped, but the state to enter is still cached.
TEST_F(AnimatedScreen, AnExitWithoutAnimatorStillCachesTheState) {
    auto* hud = engine::GameObject::Create("Bare")->AddComponent<dt::UIHUD>();
    driver->Step();
    EXPECT_TRUE(logs().Contains("UIHUD 'Bare' has no Animator"));
    logs().Clear();
    hud->OnPauseClick();
    EXPECT_EQ(controller->CachedState, &UIScreenState::Pause);
    EXPECT_EQ(hud->BackState(), nullptr);
    EXPECT_TRUE(logs().Lines().empty());
    engine::DestroyImmediate(hud->gameObject());
}

TEST_F(AnimatedScreen, TheDemoHudIsTheMainMenuUnderItsTemplatesName) {
    const engine::ComponentType& type = dt::UIDemoHUD::StaticType();
    EXPECT_EQ(type.Name(), "UIDemoHUD");
    EXPECT_EQ(type.Base(), &dt::UIMainMenu::StaticType());
    for (const char* message : {"OnSettingsClick", "OnCreditsClick", "OnInGameClick"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(type.FindMessage(message), dt::UIMainMenu::StaticType().FindMessage(message));
    }
    engine::Animator* childAnimator = nullptr;
    auto* demo = MakeWithChildAnimator(
        "Demo", childAnimator, [](engine::GameObject* go) { return go->AddComponent<dt::UIDemoHUD>(); });
    driver->Step();
    demo->OnCreditsClick();
    EXPECT_EQ(controller->CachedState, &UIScreenState::Credits);
    EXPECT_TRUE(ExitFired(childAnimator));
    engine::DestroyImmediate(demo->gameObject());
}

}  // namespace
