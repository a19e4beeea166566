#include "core/lumaro/PopupManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lumaro/PopupComponents.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Templates.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using dt::Popup;
using dt::PopupManager;

namespace {

// A popup with its own background panel, as the game's templates have one.
std::string PopupTemplate(const std::string& name) {
    return R"({"objects": [{"id": 1, "name": ")" + name + R"(", "components": [
        {"type": "Transform"}, {"type": "Popup", "_FakeBgPanel": {"ref": 2}}],
        "children": [{"id": 2, "name": "Bg", "components": [{"type": "Transform"}]}]}]})";
}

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
        manager->PopupShowEvent().Add(this, [this](bool shown) { announced.push_back(shown); });
    }

    // Shows a popup whose callback records "<name> <option>" and hides it when `hides` is set.
    Popup* Show(const std::string& name, bool dismissable, bool hides = true) {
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
    std::vector<bool> announced;
    std::vector<std::string> results;
};

TEST_F(PopupManager_, TwoStackedPopupsAnnounceOnceEachWayAndHideTheLowerBackground) {
    Popup* first = Show("PfFirst", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(announced, std::vector<bool>{true});
    EXPECT_TRUE(BgShown(first));

    Popup* second = Show("PfSecond", true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform()->parent(), manager->transform());
    EXPECT_EQ(manager->currentPopup(), second);
    EXPECT_FALSE(BgShown(first));
    EXPECT_TRUE(BgShown(second));
    EXPECT_EQ(announced, std::vector<bool>{true});

    engine::Ref<Popup> secondRef = second;
    manager->HidePopup();
    d.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(manager->PopupCount(), 1);
    EXPECT_EQ(manager->currentPopup(), first);
    EXPECT_TRUE(BgShown(first));
    EXPECT_EQ(announced, std::vector<bool>{true});

    manager->HidePopup();
    d.Step();
    EXPECT_EQ(manager->PopupCount(), 0);
    EXPECT_EQ(manager->currentPopup(), nullptr);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    manager->HidePopup();  // empty stack: nothing
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST_F(PopupManager_, TheBackKeyReachesOnlyTheFrontPopup) {
    Show("PfFirst", true);
    Show("PfSecond", true);
    EXPECT_TRUE(manager->HandleBackButton());
    EXPECT_EQ(results, std::vector<std::string>{"PfSecond -1"});
    d.Step();
    EXPECT_TRUE(manager->HandleBackButton());
    EXPECT_EQ(results, (std::vector<std::string>{"PfSecond -1", "PfFirst -1"}));
    d.Step();
    EXPECT_FALSE(manager->HandleBackButton());  // nothing left to take it
}

TEST_F(PopupManager_, ANonDismissablePopupIgnoresTheBackKeyAndOutsideTaps) {
    Popup* p = Show("PfFirst", false);
    EXPECT_FALSE(manager->HandleBackButton());
    p->OnClickOutSide();
    d.Step();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(manager->PopupCount(), 1);
    p->PopupAction(1);  // its own button still answers
    EXPECT_EQ(results, std::vector<std::string>{"PfFirst 1"});
}

TEST_F(PopupManager_, AnOutsideTapOnADismissablePopupLeavesHidingToTheCallback) {
    Popup* p = Show("PfFirst", true, /*hides=*/false);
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
    front->PopupAction(2);
    front->OnClickOutSide();
    EXPECT_EQ(results, std::vector<std::string>{"PfSecond 2"});
    d.Step();
    EXPECT_EQ(manager->PopupCount(), 1);  // the lower popup is still up
}

TEST_F(PopupManager_, APopupDestroyedByOtherMeansNoLongerCounts) {
    Popup* first = Show("PfFirst", true);
    Popup* second = Show("PfSecond", true);
    engine::Destroy(second->gameObject());
    d.Step();
    EXPECT_TRUE(manager->HandleBackButton());
    EXPECT_EQ(results, std::vector<std::string>{"PfFirst -1"});
    EXPECT_TRUE(BgShown(first));
    EXPECT_EQ(manager->PopupCount(), 0);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

TEST_F(PopupManager_, IsPopupActiveRaisesTheNotificationWithoutAPopup) {
    manager->IsPopupActive(true);
    manager->IsPopupActive(false);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    EXPECT_EQ(manager->PopupCount(), 0);
}

}  // namespace
