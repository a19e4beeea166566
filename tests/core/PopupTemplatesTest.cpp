// The shipped popup templates, tapped through the UI driver as a player would.
#include <gtest/gtest.h>

#include "core/AppServicesTypes.h"
#include "core/ConnectivityGate.h"
#include "core/SoundComponents.h"
#include "core/lumaro/GenericPopup.h"
#include "core/lumaro/PopupComponents.h"
#include "core/lumaro/PopupManager.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/net/Reachability.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using dt::PopupManager;
using dttest::TapResult;

namespace {

// Puts the manager on a canvas with an event system and a connectivity gate, so that taps travel
// from pointer input to the templates' own buttons. Screen size, input and reachability are shared
// by the whole process, so the destructor puts them back for the next test.
class PopupTemplates : public dttest::DtTest {
protected:
    PopupTemplates() {
        engine::Input::Reset();
        // A fixed size keeps the corner point used by TapAt in a known place relative to the
        // panels.
        engine::Screen::SetResolution(800, 600);
        engine::RegisterEngineComponents();
        dt::RegisterPopupComponents();
        dt::RegisterAppServicesTypes();
        dt::RegisterSoundComponents();  // the click sound on the popups' buttons
        engine::Reachability::Reset();
        engine::Settings::Set("net.offline", "true");  // the gate's first check answers at once
        d.LoadSceneText(R"({"objects": [
            {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                {"type": "PopupManager", "popup": ["PfGenericPopup", "PfNointernet", "PfPopupQuit",
                    "PfPopupInsufficientCoin"]}]},
            {"id": 2, "name": "EventSystem", "components": [{"type": "Transform"}, {"type": "EventSystem"}]},
            {"id": 3, "name": "Gate", "components": [{"type": "Transform"}, {"type": "ConnectivityGate"}]}]})");
        d.Step();
        popups = PopupManager::Instance();
    }
    ~PopupTemplates() override {
        engine::ui::EventSystem::Uninstall();
        engine::ServicePump::Unregister("input");
        engine::Input::Reset();
        engine::Reachability::Reset();
        engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }

    // A press and release at a screen point, outside every popup panel.
    void TapAt(glm::vec2 p) {
        // Down and up fall in separate frames, so the event system sees a press first and its
        // release later.
        engine::Input::PointerDown(p);
        d.Step();
        engine::Input::PointerUp(p);
        d.Step();
    }
    // Lies 20 units in from both edges. It counts as outside only while the templates keep their
    // panels away from that corner.
    static constexpr glm::vec2 kCorner{20, 20};

    dttest::Driver d{world};
    PopupManager* popups = nullptr;
};

TEST_F(PopupTemplates, NoInternetClosesByItsButtonAndByATapOutside) {
    engine::Settings::Set("net.offline", "true");
    for (bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "outside" : "button");
        // The failing check is what puts the popup up; the test itself never shows one.
        EXPECT_FALSE(dt::ConnectivityGate::Instance()->CheckInternet());
        d.Step();
        EXPECT_EQ(d.ui().TextOf("Canvas/PfNointernet(Clone)/Panel/BtnOk/Label"), "OK");
        if (outside)
            TapAt(kCorner);
        else
            EXPECT_EQ(d.Tap("Canvas/PfNointernet(Clone)/Panel/BtnOk"), TapResult::Tapped);
        d.Step();
        EXPECT_EQ(popups->PopupCount(), 0);
        // The clone must be destroyed and not just hidden, or the second pass would find the old
        // one under the same path.
        EXPECT_EQ(d.Find("Canvas/PfNointernet(Clone)"), nullptr);
    }
}

TEST_F(PopupTemplates, GenericPopupButtonsPassTheirOptionNumbers) {
    std::vector<int> options;
    // ShowPopup returns the base type, so the cast also checks that the template carries a
    // GenericPopup.
    auto* p = dynamic_cast<dt::GenericPopup*>(popups->ShowPopup(
        "PfGenericPopup", [&](int option) { options.push_back(option); }, false));
    ASSERT_NE(p, nullptr);
    p->SetTitleText("QUIT");
    p->SetBodyText("Leave the game?");
    p->SetBtnText2("NO");
    d.Step();
    EXPECT_EQ(d.ui().TextOf("Canvas/PfGenericPopup(Clone)/Panel/Title"), "QUIT");
    EXPECT_EQ(p->BodyText(), "Leave the game?");
    EXPECT_EQ(d.ui().TextOf("Canvas/PfGenericPopup(Clone)/Panel/Btn2/Label"), "NO");
    // The callback records without hiding, so a single popup can take all three taps.
    for (const char* b : {"Btn1", "Btn2", "Btn3"})
        EXPECT_EQ(d.Tap(std::string("Canvas/PfGenericPopup(Clone)/Panel/") + b), TapResult::Tapped);
    TapAt(kCorner);  // not dismissable: ignored
    EXPECT_EQ(options, (std::vector<int>{1, 2, 3}));
    for (const auto& line : logs().Lines())  // the templates load cleanly
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
}

TEST_F(PopupTemplates, QuitNoInternetAndInsufficientFundsAreGenericPopups) {
    struct Button {
        const char* name;
        const char* label;
        // What the callback receives: the button's place in the popup counted from 1, so BtnNo
        // gives 1 and BtnYes gives 2.
        int option;
    };
    struct Case {
        const char* popup;
        const char* title;
        std::vector<Button> buttons;
    };
    const std::vector<Case> cases{
        {"PfPopupQuit", "QUIT", {{"BtnNo", "NO", 1}, {"BtnYes", "YES", 2}}},
        {"PfNointernet", "NO INTERNET", {{"BtnOk", "OK", 1}}},
        {"PfPopupInsufficientCoin", "Insufficient Coins!", {{"BtnNo", "NO", 1}, {"BtnYes", "YES", 2}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        std::vector<int> options;
        auto* p = dynamic_cast<dt::GenericPopup*>(popups->ShowPopup(
            c.popup, [&](int option) { options.push_back(option); }, true));
        ASSERT_NE(p, nullptr);
        d.Step();
        EXPECT_EQ(p->TitleText(), c.title);
        EXPECT_FALSE(p->BodyText().empty());
        // Callers set their own texts.
        p->SetBodyText("No Ads Available In Inventory");
        // Replaces the label of the first button, whatever the template calls that button.
        p->SetBtnText1("LATER");
        d.Step();
        const std::string panel = std::string("Canvas/") + c.popup + "(Clone)/Panel/";
        EXPECT_EQ(d.ui().TextOf(panel + "Body"), "No Ads Available In Inventory");
        EXPECT_EQ(d.ui().TextOf(panel + c.buttons[0].name + "/Label"), "LATER");
        std::vector<int> expected;
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            // The first button now reads LATER, so only the later ones can still be compared with
            // the template's labels.
            if (i > 0) {
                EXPECT_EQ(d.ui().TextOf(panel + c.buttons[i].name + "/Label"), c.buttons[i].label);
            }
            EXPECT_EQ(d.Tap(panel + c.buttons[i].name), TapResult::Tapped);
            expected.push_back(c.buttons[i].option);
        }
        TapAt(kCorner);  // dismissable: -1
        expected.push_back(-1);
        // For PfPopupQuit the list is 1, 2, -1; for PfNointernet, with its single button, it is 1,
        // -1.
        EXPECT_EQ(options, expected);
        // Neither the buttons nor the outside tap hid the popup, so it is taken down here;
        // otherwise the next case would open on top of it.
        popups->HidePopup();
        d.Step();
    }
    // Checked once after the loop, so it covers loading, text changes and taps of all three
    // templates.
    for (const auto& line : logs().Lines()) EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
}

}  // namespace
