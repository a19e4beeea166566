/*
 * Turns the state of the SDK services into overlay cards and routes presses and the back key to
 * the service behind the top card. Append adds cards in a fixed order: video, ad, game services
 * view, toast. TopCard reads the list from the end, so a later card lies over an earlier one and
 * gets the input first. Cards hold copies of the state; closing one changes the service, and the
 * next Append reflects it.
 */
#include "platform/render/StandInOverlays.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/sdk/AdMediation.h"
#include "platform/sdk/FullScreenVideo.h"
#include "platform/sdk/GameServices.h"
#include "platform/sdk/PhoneUi.h"

namespace engine::render {

namespace {

// Rounds up, so 0.2 s left still reads 1. Negative, infinite and NaN times give 0, which also
// keeps them out of the integer cast.
int WholeSeconds(double s) {
    return std::isfinite(s) && s > 0 ? static_cast<int>(std::ceil(s)) : 0;
}

}  // namespace

void StandInOverlays::Append(RenderFrame& frame) {
    using namespace engine::sdk;
    VideoState video = FullScreenVideo::Instance().State();
    if (video.playing) {
        OverlayCard c;
        c.kind = OverlayCard::Kind::Video;
        c.title = video.name;
        // A video without a caption shows its name in both places.
        c.text = video.caption.empty() ? video.name : video.caption;
        c.background = {video.background.r / 255.0f, video.background.g / 255.0f, video.background.b / 255.0f,
                        1.0f};
        c.remainingSeconds = video.lengthSeconds - video.positionSeconds;
        c.closable = video.mode == VideoControlMode::Full || video.mode == VideoControlMode::Minimal;
        frame.overlays.push_back(c);
    }
    AdCard ad = AdMediation::Instance().CurrentCard();
    if (ad.showing) {
        OverlayCard c;
        c.kind = ad.format == AdFormat::Interstitial ? OverlayCard::Kind::Interstitial
                                                     : OverlayCard::Kind::RewardedVideo;
        c.title = ad.text;
        c.text = fmt::format("{}  ({} s)", ad.placement, WholeSeconds(ad.remainingSeconds));
        c.background = {0.08f, 0.08f, 0.1f, 1.0f};
        c.remainingSeconds = ad.remainingSeconds;
        frame.overlays.push_back(c);
    }
    auto& gs = GameServices::Instance();
    if (gs.OpenView() != GameServicesView::None) {
        OverlayCard c;
        c.kind = OverlayCard::Kind::GameServicesView;
        c.background = {0.1f, 0.12f, 0.16f, 0.95f};
        if (gs.OpenView() == GameServicesView::Achievements) {
            c.title = "Achievements";
            for (const auto& a : gs.Achievements())
                c.text += fmt::format("{}  {:.0f}%\n", a.achievementId, a.progress);
        } else {
            c.title = "Leaderboards";
            // The view of a single board limits the list to that board's id.
            std::string only = gs.OpenView() == GameServicesView::Leaderboard ? gs.OpenViewBoard() : "";
            for (const auto& b : gs.Leaderboards())
                if (only.empty() || b.boardId == only)
                    c.text += fmt::format("{}  {}\n", b.boardId, b.bestScore);
        }
        // Reached when there are no achievements, or no board passed the filter.
        if (c.text.empty()) c.text = "Nothing yet";
        frame.overlays.push_back(c);
    }
    Toast toast = PhoneUi::Instance().CurrentToast();
    if (toast.showing) {
        OverlayCard c;
        c.kind = OverlayCard::Kind::Toast;
        c.text = toast.text;
        c.background = {0.2f, 0.2f, 0.2f, 0.9f};
        c.remainingSeconds = toast.remainingSeconds;
        frame.overlays.push_back(c);
    }
}

// Toasts are passed over, so they neither take input nor hide the card beneath. The result points
// into the given vector and lasts only as long as its elements stay in place.
const OverlayCard* StandInOverlays::TopCard(const std::vector<OverlayCard>& shown) {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->kind != OverlayCard::Kind::Toast) return &*it;
    return nullptr;
}

// The side is a tenth of the shorter edge but at least 24. For 1280 x 720 it is 72 with a margin
// of 21.6, which puts the corner at (1186.4, 626.4), near the far end of both axes.
Rect StandInOverlays::CloseButton(int w, int h) {
    float side = static_cast<float>(std::max(24, std::min(w, h) / 10));
    float margin = side * 0.3f;
    return {static_cast<float>(w) - side - margin, static_cast<float>(h) - side - margin, side, side};
}

namespace {

// Doesn't touch the list of cards; it tells the service that owns the card to end what it shows. A
// toast has nothing to close.
void Close(const OverlayCard& card) {
    using namespace engine::sdk;
    switch (card.kind) {
        case OverlayCard::Kind::Video:
            FullScreenVideo::Instance().Stop();
            break;
        case OverlayCard::Kind::RewardedVideo:
        case OverlayCard::Kind::Interstitial:
            AdMediation::Instance().CloseCard();
            break;
        case OverlayCard::Kind::GameServicesView:
            GameServices::Instance().CloseView();
            break;
        case OverlayCard::Kind::Toast:
            break;
    }
}

}  // namespace

// The point must be in the same pixel space as w and h. Any card but a toast uses up the press,
// even where nothing reacts, so the result is true whenever such a card is up.
bool StandInOverlays::HandlePress(const std::vector<OverlayCard>& shown, glm::vec2 p, int w, int h) {
    const OverlayCard* card = TopCard(shown);
    if (!card) return false;
    Rect r = CloseButton(w, h);
    // The edges count as part of the button. A press on the button of a card that isn't closable
    // falls through to the cases below.
    if (card->closable && p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) {
        Close(*card);
    } else if (card->kind == OverlayCard::Kind::Video) {
        engine::sdk::FullScreenVideo::Instance().Tap();
    } else if (card->kind == OverlayCard::Kind::Interstitial) {
        engine::sdk::AdMediation::Instance().ClickCard();
    }
    return true;
}

// Acts on the same card as a press would; false means that nothing but toasts was shown.
bool StandInOverlays::HandleBack(const std::vector<OverlayCard>& shown) {
    const OverlayCard* card = TopCard(shown);
    if (!card) return false;
    Close(*card);
    return true;
}

}  // namespace engine::render
