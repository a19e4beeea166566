/*
 * Runs the popup manager in a small world with two popup templates and one screen, and checks
 * which popup is in front, which background panel shows, whether the screen below takes input and
 * where the back key goes. The fixture keeps two traces, the shown and hidden announcements and
 * the options handed to the callbacks, which the tests compare with exact sequences. A hidden
 * popup leaves the stack at once but its object lives until the frame ends, so tests step the
 * driver before checking that an object is gone.
 */
#include "core/lumaro/PopupManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LumaroHooks.h"
#include "core/SoundComponents.h"
#include "core/SoundManager.h"
#include "core/UIScreenState.h"
#include "core/lumaro/AnimationState.h"
#include "core/lumaro/GameHooks.h"
#include "core/lumaro/PopupComponents.h"
#include "core/lumaro/UIScreen.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/Templates.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using dt::Popup;
using dt::PopupManager;

namespace {

// A screen whose back key leads to Settings; counts its leaves.
class BackScreen : public dt::UIScreen {
    ENGINE_COMPONENT(BackScreen, dt::UIScreen)
    int left = 0;
    void SetEnterAnimation() override {}
    // A back press that reaches the screen shows up as a started exit animation, so counting here
    // is enough and nothing has to animate.
    void SetExitAnimation(const dt::StateInfo*) override { ++left; }
    const dt::StateInfo* BackState() override { return &dt::UIScreenState::Settings; }
};

// A popup with its own background panel, as the game's templates have one.
std::string PopupTemplate(const std::string& name) {
    // The panel is object 2, a child of the popup, and _FakeBgPanel refers to it by that id;
    // BgShown reads its active state.
    return R"({"objects": [{"id": 1, "name": ")" + name + R"(", "components": [
        {"type": "Transform"}, {"type": "Popup", "_FakeBgPanel": {"ref": 2}}],
        "children": [{"id": 2, "name": "Bg", "components": [{"type": "Transform"}]}]}]})";
}

// Registers component types and loads the templates before the scene text, which refers to both by
// name. The manager's listener and the input state reach beyond the fixture, so the destructor has
// to undo them.
class PopupManager_ : public dttest::DtTest {
protected:
    PopupManager_() {
        engine::RegisterEngineComponents();
        dt::RegisterPopupComponents();
        for (const char* name : {"PfFirst", "PfSecond"})
            engine::Templates::Load(name, PopupTemplate(name), name);
        d.LoadSceneText(R"({"objects": [{"id": 1, "name": "Popups", "components": [
            {"type": "Transform"}, {"type": "PopupManager", "popup": ["PfFirst", "PfSecond"]}]}]})");
        manager = PopupManager::Instance();
        // The fixture's address is the key under which the destructor removes this listener again.
        manager->PopupShowEvent().Add(this, [this](bool shown) { announced.push_back(shown); });
        engine::Input::Install();
        auto* go = engine::GameObject::Create("Screen");
        go->AddComponent<engine::ui::CanvasGroup>();
        screen = go->AddComponent<BackScreen>();
        d.Step();
    }
    // The world outlives this fixture, and a manager that goes with popups up still announces.
    ~PopupManager_() override {
        // The listener captures this fixture and must be gone before its members are. The instance
        // can be null here, as after the test that destroys the manager.
        if (PopupManager* m = PopupManager::Instance()) m->PopupShowEvent().Remove(this);
        engine::ServicePump::Unregister("input");
        engine::Input::Reset();
    }

    bool ScreenTakesInput() const { return screen->GetCanvasGroupInteractableStatus(); }
    // Press and release get a frame each, so two calls in a row count as two separate presses.
    void PressBack() {
        engine::Input::PressKey(engine::KeyCode::Escape);
        d.Step();
        engine::Input::ReleaseKey(engine::KeyCode::Escape);
        d.Step();
    }

    // Shows a popup whose callback records "<name> <option>" and hides it when `hides` is set.
    Popup* Show(const std::string& name, bool dismissable, bool hides = true) {
        // The callback runs long after this call returns, so it holds its own copy of the name.
        // HidePopup takes no argument and removes the front popup.
        return manager->ShowPopup(
            name,
            [this, name, hides](int option) {
                results.push_back(name + " " + std::to_string(option));
                if (hides) manager->HidePopup();
            },
            dismissable);
    }
    static bool BgShown(Popup* p) { return p->FakeBgPanel()->activeSelf(); }

    dttest::Driver d{world};
    PopupManager* manager = nullptr;
    BackScreen* screen = nullptr;
    std::vector<bool> announced;
    std::vector<std::string> results;
};

// The event marks only the edges of the stack: going from 0 to 1 popups announces true and from 1
// to 0 announces false, while 1 to 2 and 2 to 1 announce nothing.
TEST_F(PopupManager_, TwoStackedPopupsAnnounceOnceEachWayAndHideTheLowerBackground) {
    Popup* first = Show("PfFirst", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(announced, std::vector<bool>{true});
    EXPECT_TRUE(BgShown(first));
    EXPECT_FALSE(ScreenTakesInput());

    Popup* second = Show("PfSecond", true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform()->parent(), manager->transform());
    EXPECT_EQ(manager->currentPopup(), second);
    // Only the front popup keeps its background panel; hiding that popup gives the panel back to
    // the one below.
    EXPECT_FALSE(BgShown(first));
    EXPECT_TRUE(BgShown(second));
    EXPECT_EQ(announced, std::vector<bool>{true});

    // The reference turns false once its object is destroyed, which a plain pointer could not
    // show.
    engine::Ref<Popup> secondRef = second;
    manager->HidePopup();
    d.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(manager->PopupCount(), 1);
    EXPECT_EQ(manager->currentPopup(), first);
    EXPECT_TRUE(BgShown(first));
    EXPECT_EQ(announced, std::vector<bool>{true});
    EXPECT_FALSE(ScreenTakesInput());

    manager->HidePopup();
    d.Step();
    EXPECT_EQ(manager->PopupCount(), 0);
    EXPECT_EQ(manager->currentPopup(), nullptr);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ScreenTakesInput());
    manager->HidePopup();  // empty stack: nothing
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST_F(PopupManager_, TheBackKeyReachesOnlyTheFrontPopup) {
    // A second screen, as while one screen leaves and the next enters: both offer the same press.
    auto* go = engine::GameObject::Create("Screen2");
    go->AddComponent<engine::ui::CanvasGroup>();
    auto* other = go->AddComponent<BackScreen>();
    Show("PfFirst", true);
    Show("PfSecond", true);
    // The callback hides PfSecond during the first press, so the second press finds PfFirst in
    // front. A back press arrives as option -1.
    PressBack();
    EXPECT_EQ(results, std::vector<std::string>{"PfSecond -1"});
    PressBack();
    EXPECT_EQ(results, (std::vector<std::string>{"PfSecond -1", "PfFirst -1"}));
    EXPECT_EQ(screen->left + other->left, 0);
    PressBack();  // no popup left: the screens take it
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(screen->left, 1);
    EXPECT_EQ(other->left, 1);
}

TEST_F(PopupManager_, ANonDismissablePopupIgnoresTheBackKeyAndOutsideTaps) {
    Popup* p = Show("PfFirst", false);
    // False means that the manager did not use the press, yet the press must not fall through to
    // the screen either.
    EXPECT_FALSE(manager->HandleBackButton());
    PressBack();
    p->OnClickOutSide();
    d.Step();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(screen->left, 0);  // the screen under it is not interactable
    EXPECT_EQ(manager->PopupCount(), 1);
    p->PopupAction(1);  // its own button still answers
    EXPECT_EQ(results, std::vector<std::string>{"PfFirst 1"});
}

TEST_F(PopupManager_, AnEnterAnimationEndingUnderAPopupLeavesTheScreenBlocked) {
    Show("PfFirst", false);
    // Raised by hand as if the screen had just finished entering; that must not give it back its
    // input while a popup is up.
    dt::AnimationState::OnEnterAnimationEnd.Raise();
    EXPECT_FALSE(ScreenTakesInput());
    PressBack();
    EXPECT_EQ(screen->left, 0);
}

TEST_F(PopupManager_, AManagerGoneWithPopupsUpReleasesTheScreens) {
    Show("PfFirst", false);
    Show("PfSecond", false);
    // Nobody calls HidePopup here, so destroying the manager must itself clear the shown state
    // that the screens go by.
    engine::Destroy(manager->gameObject());
    d.Step();
    EXPECT_FALSE(dt::UIScreen::IsPopupShown());
    EXPECT_TRUE(ScreenTakesInput());
}

TEST_F(PopupManager_, AnOutsideTapOnADismissablePopupLeavesHidingToTheCallback) {
    Popup* p = Show("PfFirst", true, /*hides=*/false);
    // This callback only records. The tap reports -1 and the popup stays up, because the manager
    // does not hide it by itself.
    p->OnClickOutSide();
    d.Step();
    EXPECT_EQ(results, std::vector<std::string>{"PfFirst -1"});
    EXPECT_EQ(manager->PopupCount(), 1);
    EXPECT_EQ(manager->currentPopup(), p);
}

TEST_F(PopupManager_, AnUnknownNameShowsNothing) {
    EXPECT_EQ(Show("PfMissing", true), nullptr);
    EXPECT_EQ(Show("pffirst", true), nullptr);  // names are exact
    EXPECT_EQ(manager->PopupCount(), 0);
    EXPECT_TRUE(announced.empty());
}

TEST_F(PopupManager_, AHiddenPopupAnswersNoSecondPressInItsLastFrame) {
    Show("PfFirst", true);
    Popup* front = Show("PfSecond", true);
    front->PopupAction(2);  // hides itself; the object lives until the end of the frame
    // If the hidden popup still answered, its callback would call HidePopup again and take down
    // PfFirst.
    front->PopupAction(2);
    front->OnClickOutSide();
    EXPECT_EQ(results, std::vector<std::string>{"PfSecond 2"});
    d.Step();
    EXPECT_EQ(manager->PopupCount(), 1);  // the lower popup is still up
}

TEST_F(PopupManager_, APopupDestroyedByOtherMeansNoLongerCounts) {
    Popup* first = Show("PfFirst", true);
    Popup* second = Show("PfSecond", true);
    // This goes round HidePopup, so the manager has to notice by itself that its front popup is
    // gone.
    engine::Destroy(second->gameObject());
    d.Step();
    EXPECT_TRUE(manager->HandleBackButton());
    EXPECT_EQ(results, std::vector<std::string>{"PfFirst -1"});
    // No frame has passed since the callback hid this popup, so its object can still be read
    // although the count is already 0.
    EXPECT_TRUE(BgShown(first));
    EXPECT_EQ(manager->PopupCount(), 0);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST_F(PopupManager_, IsPopupActiveRaisesTheNotificationWithoutAPopup) {
    // The call raises the event directly, without touching the stack.
    manager->IsPopupActive(true);
    manager->IsPopupActive(false);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    EXPECT_EQ(manager->PopupCount(), 0);
}

TEST_F(PopupManager_, EveryShownPopupPlaysThePopupSoundOnce) {
    dt::RegisterSoundComponents();
    dt::InstallLumaroHooks();
    auto* sound = engine::Instantiate(engine::TemplateRef{"SoundManager"})->GetComponent<dt::SoundManager>();
    // With three sources, a wrong third sound for the missing template would get a source of its
    // own and be counted.
    sound->_No_UISound_AudioSource_Pool = 3;
    d.Step();
    // Counts what is playing at this moment, so it is called right after the shows with no step
    // between.
    auto popupSounds = [&] {
        int n = 0;
        for (auto& c : sound->mUISoundAudioSourcePoolList)
            if (c.Asr()->isPlaying() && c.Asr()->clip.name == "POPUP") ++n;
        return n;
    };
    Show("PfFirst", true);
    Show("PfSecond", true);  // stacked
    Show("PfMissing", true);
    EXPECT_EQ(popupSounds(), 2);
}

// The sound is the one the game installed; without one, popups show all the same.
TEST_F(PopupManager_, EveryShownPopupPlaysTheInstalledSoundOnce) {
    struct CountingSound : dt::PopupSound {
        int played = 0;
        void PlayPopupSound() override { ++played; }
    } sound;
    dt::InstallGameHooks({nullptr, &sound});
    Show("PfFirst", true);
    Show("PfSecond", true);
    Show("PfMissing", true);
    EXPECT_EQ(sound.played, 2);
    // Drops the pointer to the local sound before it goes out of scope, and sets up the case
    // without a sound.
    dt::InstallGameHooks({});
    EXPECT_NE(Show("PfFirst", true), nullptr);
    EXPECT_EQ(sound.played, 2);
    // Two popups from before plus PfFirst again: the same name can be up twice, and each showing
    // counts.
    EXPECT_EQ(manager->PopupCount(), 3);
}

}  // namespace
