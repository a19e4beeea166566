#include "platform/render/StandInOverlays.h"

#include <gtest/gtest.h>

#include "platform/sdk/AdMediation.h"
#include "platform/sdk/FullScreenVideo.h"
#include "platform/sdk/GameServices.h"
#include "platform/sdk/PhoneUi.h"
#include "tests/sdk/SdkFixture.h"

using namespace engine::render;
using namespace engine::sdk;

namespace {

class StandInOverlays_ : public sdktest::SdkTest {
protected:
    // Each call returns a snapshot from a new frame. Cards already held do not change when a
    // service does, so a closed overlay shows only in the service or in a new call.
    static std::vector<OverlayCard> Cards() {
        RenderFrame f;
        StandInOverlays::Append(f);
        return f.overlays;
    }
    static glm::vec2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
};

TEST_F(StandInOverlays_, NothingShowsWhileTheStandInsAreIdle) {
    EXPECT_TRUE(Cards().empty());
}

TEST_F(StandInOverlays_, AToastIsDrawnButNeverTakesInput) {
    PhoneUi::Instance().ShowToast("Copied");
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].kind, OverlayCard::Kind::Toast);
    EXPECT_EQ(cards[0].text, "Copied");
    // False means the press was not consumed and remains available to the game.
    EXPECT_FALSE(StandInOverlays::HandlePress(cards, {10, 10}, 1280, 720));
    EXPECT_FALSE(StandInOverlays::HandleBack(cards));
}

TEST_F(StandInOverlays_, TheRewardedCardTakesPressesAndItsCloseControlClosesIt) {
    auto& ads = AdMediation::Instance();
    ads.Init("1a2b3c4d", {AdUnit::RewardedVideo});
    Frame();
    ads.ShowRewardedVideo("Free_Energy");
    PhoneUi::Instance().ShowToast("toast above");
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].kind, OverlayCard::Kind::RewardedVideo);
    EXPECT_EQ(cards[0].title, "Rewarded video");
    EXPECT_EQ(cards[0].text, "Free_Energy  (5 s)");
    // The toast was added later and is the second card, but it takes no input, so the top card is
    // still the one beneath it.
    EXPECT_EQ(StandInOverlays::TopCard(cards), &cards[0]);
    // A press elsewhere is swallowed (the game under the card gets nothing) and the card stays.
    EXPECT_TRUE(StandInOverlays::HandlePress(cards, {100, 100}, 1280, 720));
    EXPECT_TRUE(ads.CurrentCard().showing);
    EXPECT_TRUE(
        StandInOverlays::HandlePress(cards, Centre(StandInOverlays::CloseButton(1280, 720)), 1280, 720));
    EXPECT_FALSE(ads.CurrentCard().showing);
}

TEST_F(StandInOverlays_, VideosCloseOnlyWhereTheirModeHasAControl) {
    auto& video = FullScreenVideo::Instance();
    const glm::vec2 close = Centre(StandInOverlays::CloseButton(800, 600));
    struct Case {
        VideoControlMode mode;
        bool closable;
        bool pressOnCloseEnds;
        bool pressElsewhereEnds;
    };
    // In CancelOnInput mode any press ends the video even though the card has no close control.
    // The first press already does so, which leaves the close-button check to the other two modes.
    // Hidden swallows both presses and plays on.
    for (const Case& c : {Case{VideoControlMode::Full, true, true, false},
                          Case{VideoControlMode::CancelOnInput, false, true, true},
                          Case{VideoControlMode::Hidden, false, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        video.Play("V2Intro.mp4", c.mode, {10, 20, 30, 255});
        auto cards = Cards();
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].kind, OverlayCard::Kind::Video);
        EXPECT_EQ(cards[0].closable, c.closable);
        // Colours go in as bytes and come out as fractions: 10 / 255 is about 0.039.
        EXPECT_NEAR(cards[0].background.x, 10 / 255.0f, 1e-6f);
        EXPECT_TRUE(StandInOverlays::HandlePress(cards, {5, 5}, 800, 600));
        EXPECT_EQ(video.IsPlaying(), !c.pressElsewhereEnds);
        if (video.IsPlaying()) {
            EXPECT_TRUE(StandInOverlays::HandlePress(cards, close, 800, 600));
            EXPECT_EQ(video.IsPlaying(), !c.pressOnCloseEnds);
        }
        // The Hidden video is still playing at this point, and the singleton would carry it on
        // into the next test.
        video.Reset();
    }
}

TEST_F(StandInOverlays_, TheBackKeyClosesTheGameServicesView) {
    auto& gs = GameServices::Instance();
    gs.Activate();
    bool signedIn = false;
    gs.Authenticate([&](bool ok) { signedIn = ok; });
    // The answer arrives through the callback, so frames are run before it is checked and the view
    // is opened.
    Frame(10);
    ASSERT_TRUE(signedIn);
    gs.ShowAchievementsUI();
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].kind, OverlayCard::Kind::GameServicesView);
    EXPECT_EQ(cards[0].title, "Achievements");
    EXPECT_TRUE(StandInOverlays::HandleBack(cards));
    EXPECT_EQ(gs.OpenView(), GameServicesView::None);
    EXPECT_TRUE(Cards().empty());
}

}  // namespace
