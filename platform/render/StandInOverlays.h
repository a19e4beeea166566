// StandInOverlays: the platform stand-ins' visible state (video, ad card, game-services view,
// toast) as overlay cards of a RenderFrame, drawn above the game in that order.
#pragma once

#include "platform/render/RenderFrame.h"

namespace engine::render {

class StandInOverlays {
public:
    static void Append(RenderFrame& frame);

    // The top full-screen card of those drawn last frame, if any (toasts are not modal).
    static const OverlayCard* TopCard(const std::vector<OverlayCard>& shown);
    // The close control of a full-screen card, in screen pixels.
    static Rect CloseButton(int screenWidth, int screenHeight);
    // A press while a card is up goes to the card, never to the game: the close control closes
    // it, elsewhere a video gets a tap and an interstitial a click. True when consumed.
    static bool HandlePress(const std::vector<OverlayCard>& shown, glm::vec2 position, int screenWidth,
                            int screenHeight);
    // The back key closes the top card. True when consumed.
    static bool HandleBack(const std::vector<OverlayCard>& shown);
};

}  // namespace engine::render
