#include "services/adapters/ShowToast.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdk/PhoneUi.h"
#include "platform/sdk/StandIns.h"
#include "tests/support/TestEnv.h"

using dt::ShowToast;
using engine::sdk::PhoneUi;

namespace {

class ShowToast_ : public dttest::DtTest {
protected:
    ShowToast_() {
        engine::sdk::StandIns::ResetAll();
        toast = engine::GameObject::Create("Toast")->AddComponent<ShowToast>();
    }
    ~ShowToast_() override {
        // The time scale is global; a test that froze it would otherwise stop game time for the
        // tests after it.
        engine::Time::timeScale = 1.f;
        engine::sdk::StandIns::ResetAll();
    }
    void Seconds(float s) {
        // Time passes in whole steps of 0.1 s, so 0.25 s would take three steps.
        for (float t = 0; t < s; t += 0.1f) world.Step(0.1f);
    }
    // Tells whether the text was shown at all, not how often; the call count covers repeats.
    int Shown(const std::string& text) const { return ui.Calls().Has("ShowToast", {text, "short"}) ? 1 : 0; }
    ShowToast* toast = nullptr;
    PhoneUi& ui = PhoneUi::Instance();
};

TEST_F(ShowToast_, OneToastPerThreeSecondsTheOthersDropped) {
    toast->ShowToastOnUiThread("first");
    toast->ShowToastOnUiThread("second");
    Seconds(1.f);
    // Asked one second into the first toast's slot, so it is dropped like the second.
    toast->ShowToastOnUiThread("third");
    Seconds(1.5f);
    EXPECT_EQ(ui.Calls().Count("ShowToast"), 1);
    EXPECT_EQ(Shown("first"), 1);
    EXPECT_TRUE(logs().Contains("ShowToast: Running on UI thread"));
    Seconds(1.f);  // 3 s after the display
    EXPECT_FALSE(toast->IsToastPending());
    toast->ShowToastOnUiThread("fourth");
    Seconds(0.2f);
    EXPECT_EQ(Shown("fourth"), 1);
}

TEST_F(ShowToast_, TheSlotRunsOnRealTimeWhileTheGameIsFrozen) {
    engine::Time::timeScale = 0.f;
    toast->ShowToastOnUiThread("NO ADS AVAILABLE");
    // With the scale at 0, scaled time would never free the slot. It is still held at 2.5 s and
    // free at 3.5 s.
    Seconds(2.5f);
    EXPECT_TRUE(toast->IsToastPending());
    Seconds(1.f);
    EXPECT_FALSE(toast->IsToastPending());
}

TEST_F(ShowToast_, TheUiThreadShowsTheTextAsItWasAsked) {
    std::string text = "Copied";
    toast->ShowToastOnUiThread(text);
    text = "changed";  // the caller's text changes before the UI thread runs
    Seconds(0.2f);
    EXPECT_EQ(Shown("Copied"), 1);
}

TEST_F(ShowToast_, ClipboardCopyToastsTheText) {
    auto* field = engine::GameObject::Create("Field")->AddComponent<engine::ui::Text>();
    field->text = "abc";
    toast->ToAndroidClipBoard(field);
    Seconds(0.3f);
    EXPECT_EQ(ui.ClipboardText(), "abc");
    EXPECT_EQ(ui.ClipboardLabel(), PhoneUi::DefaultClipLabel());
    EXPECT_EQ(Shown("Copied to clipboard: abc"), 1);
}

TEST_F(ShowToast_, OtherPlatformsIgnoreEveryCall) {
    engine::Settings::Set("app.platform", "LinuxPlayer");
    toast->ShowToastOnUiThread("x");
    Seconds(0.3f);
    EXPECT_FALSE(toast->IsToastPending());
    EXPECT_EQ(ui.Calls().Count("ShowToast"), 0);
}

}  // namespace
