#include "platform/sdk/PhoneUi.h"

#include <gtest/gtest.h>

#include "platform/engine/io/Settings.h"
#include "tests/sdk/SdkFixture.h"

using namespace engine::sdk;

namespace {

class PhoneUi_ : public sdktest::SdkTest {
protected:
    PhoneUi& ui = PhoneUi::Instance();
};

TEST_F(PhoneUi_, RunOnUiThreadRunsOnALaterFrame) {
    int ran = 0;
    ui.RunOnUiThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    Frame();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ui.Calls().Count("RunOnUiThread"), 1);
}

TEST_F(PhoneUi_, ToastsQueueAndEachShowsForItsLength) {
    ui.ShowToast("NO ADS AVAILABLE");
    ui.ShowToast("Copied to clipboard: abc", ToastLength::Long);
    Toast t = ui.CurrentToast();
    EXPECT_TRUE(t.showing);
    EXPECT_EQ(t.text, "NO ADS AVAILABLE");
    EXPECT_DOUBLE_EQ(t.remainingSeconds, 2.0);
    // The toast on screen is not counted, so only the long one is queued.
    EXPECT_EQ(ui.QueuedToasts(), 1u);
    AdvanceSeconds(1.5);
    Frame();
    EXPECT_EQ(ui.CurrentToast().text, "NO ADS AVAILABLE");
    AdvanceSeconds(0.5);
    Frame();
    EXPECT_EQ(ui.CurrentToast().text, "Copied to clipboard: abc");
    // The second toast's time starts when it appears: the 2 seconds spent waiting leave its full
    // 3.5.
    EXPECT_DOUBLE_EQ(ui.CurrentToast().remainingSeconds, 3.5);
    AdvanceSeconds(3.5);
    Frame();
    EXPECT_FALSE(ui.CurrentToast().showing);
    EXPECT_TRUE(ui.Calls().Has("ShowToast", {"NO ADS AVAILABLE", "short"}));
}

TEST_F(PhoneUi_, TheClipboardHoldsOnePlainTextClip) {
    engine::Settings::Set("clipboard.label", "Dorvan Tolvar 3D");
    ui.SetClipboard(PhoneUi::DefaultClipLabel(), "abc");
    // The new text replaces the old clip, but the call record still holds the earlier one.
    ui.SetClipboard(PhoneUi::DefaultClipLabel(), "code-42");
    EXPECT_EQ(ui.ClipboardText(), "code-42");
    EXPECT_EQ(ui.ClipboardLabel(), "Dorvan Tolvar 3D");
    EXPECT_TRUE(ui.Calls().Has("SetClipboard", {"Dorvan Tolvar 3D", "abc"}));
}

}  // namespace
