#include "platform/engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/UiFixture.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

namespace {

class CanvasScaler_ : public UiTest {
protected:
    // The canvas as the game's screens have it: authored for 1280x720, width and height matched
    // evenly.
    CanvasScaler* Scaler() {
        auto* s = canvasObject->AddComponent<CanvasScaler>();
        s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        s->referenceResolution = {1280, 720};
        s->matchWidthOrHeight = 0.5f;
        return s;
    }
    static void ExpectRect(RectTransform* rt, glm::vec2 centre, glm::vec2 size) {
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        EXPECT_NEAR((c[0].x + c[2].x) * 0.5f, centre.x, 1e-2f);
        EXPECT_NEAR((c[0].y + c[2].y) * 0.5f, centre.y, 1e-2f);
        EXPECT_NEAR(c[2].x - c[0].x, size.x, 1e-2f);
        EXPECT_NEAR(c[2].y - c[0].y, size.y, 1e-2f);
    }
};

TEST_F(CanvasScaler_, ScaleFollowsModeAndScreen) {
    struct Case {
        const char* name;
        ScaleMode mode;
        ScreenMatchMode match;
        float matchWidthOrHeight;
        glm::vec2 screen;
        float scale;
    };
    const float n = std::nanf("");
    const Case cases[] = {
        {"reference size",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0.5f,
         {1280, 720},
         1},
        {"twice the width, matching width",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         {2560, 720},
         2},
        {"twice the width, matching height",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         1,
         {2560, 720},
         1},
        {"twice the width, even match",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0.5f,
         {2560, 720},
         std::sqrt(2.f)},
        {"portrait, even match",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0.5f,
         {720, 1280},
         1},
        {"portrait, matching height",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         1,
         {720, 1280},
         1280.f / 720.f},
        {"match out of range is clamped",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         3,
         {2560, 720},
         1},
        {"match not a number counts as width",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         n,
         {2560, 720},
         2},
        {"portrait, expand",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::Expand,
         0,
         {720, 1280},
         0.5625f},
        {"portrait, shrink",
         ScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::Shrink,
         0,
         {720, 1280},
         1280.f / 720.f},
        {"constant pixel size",
         ScaleMode::ConstantPixelSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         {720, 1280},
         2},
    };
    auto* s = canvasObject->AddComponent<CanvasScaler>();
    s->referenceResolution = {1280, 720};
    s->scaleFactor = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->uiScaleMode = c.mode;
        s->screenMatchMode = c.match;
        s->matchWidthOrHeight = c.matchWidthOrHeight;
        EXPECT_NEAR(s->ScaleFor(c.screen), c.scale, 1e-4f);
    }
}

TEST_F(CanvasScaler_, UnusableSettingsScaleByOne) {
    auto* s = Scaler();
    s->referenceResolution = {0, 720};
    EXPECT_EQ(s->ScaleFor({1280, 720}), 1.f);
    s->referenceResolution = {1280, std::nanf("")};
    EXPECT_EQ(s->ScaleFor({1280, 720}), 1.f);
    s->uiScaleMode = ScaleMode::ConstantPixelSize;
    s->scaleFactor = -3;
    EXPECT_EQ(s->ScaleFor({1280, 720}), 1.f);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(canvas->scaleFactor, 1.f);
}

// Landscape and portrait: a button anchored near a corner stays at the same fraction of the
// screen, the scope (a square authored full height) stays square and centred, and both scale
// by the same factor, so nothing stretches.
TEST_F(CanvasScaler_, LandscapeAndPortraitKeepPositionsProportionalAndShapes) {
    Scaler();
    RectTransform* button = Element("Fire", nullptr, {0, 0}, {160, 80});
    button->SetAnchorMin({0.9f, 0.2f});
    button->SetAnchorMax({0.9f, 0.2f});
    RectTransform* scope = Element("Scope", nullptr, {0, 0}, {720, 720});
    RectTransform* label = Element("Label", nullptr, {0, 200}, {300, 40});  // off the centre
    struct Case {
        int width, height;
        float scale;
    };
    for (const Case& c : {Case{1280, 720, 1}, Case{720, 1280, 1}, Case{1920, 1080, 1.5f},
                          Case{1080, 1920, 1.5f}, Case{2560, 1440, 2}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Screen::SetResolution(c.width, c.height);
        Canvas::ForceUpdateCanvases();  // what the window's frame and every hit test do
        const glm::vec2 screen(c.width, c.height);
        EXPECT_NEAR(canvas->scaleFactor, c.scale, 1e-4f);
        ExpectRect(button, screen * glm::vec2(0.9f, 0.2f), glm::vec2(160, 80) * c.scale);
        ExpectRect(scope, screen * 0.5f, glm::vec2(720) * c.scale);
        ExpectRect(label, screen * 0.5f + glm::vec2(0, 200) * c.scale, glm::vec2(300, 40) * c.scale);
    }
}

TEST_F(CanvasScaler_, DisablingGivesBackScaleOneAndNestedCanvasesFollowTheirRoot) {
    auto* s = Scaler();
    Screen::SetResolution(2560, 1440);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor, 2, 1e-4f);
    RectTransform* inner = Element("Popup", nullptr, {0, 0}, {100, 100});
    auto* nested = inner->gameObject()->AddComponent<Canvas>();
    auto* nestedScaler = inner->gameObject()->AddComponent<CanvasScaler>();
    nestedScaler->scaleFactor = 5;
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(nested->scaleFactor, 1.f);  // only a root canvas is scaled
    ExpectRect(inner, {1280, 720}, {200, 200});
    s->SetEnabled(false);
    EXPECT_EQ(canvas->scaleFactor, 1.f);
    EXPECT_EQ(canvas->rectTransform()->rect().size(), glm::vec2(2560, 1440));
}

}  // namespace

// The event system lays the canvases out at the start of a frame that has a pointer to hit-test or
// a screen of a new size, so a resized screen is laid out before the frame's updates without any
// input, and a press hits the layout as it is now.
TEST_F(CanvasScaler_, TheFrameAfterAResizeAndEveryPressSeeTheCurrentLayout) {
    auto* s = Scaler();
    driver->Step();
    EXPECT_NEAR(canvas->scaleFactor, std::sqrt(800.f / 1280.f * 600.f / 720.f), 1e-4f);  // even match
    Screen::SetResolution(2560, 1440);
    driver->Step();  // no input
    EXPECT_NEAR(canvas->scaleFactor, 2, 1e-4f);

    RectTransform* button = Element("Fire", nullptr, {0, 0}, {100, 100});
    auto* probe = button->gameObject()->AddComponent<uitest::PointerProbe>();
    button->gameObject()->AddComponent<Image>();
    s->referenceResolution = {640, 360};  // doubles the scale: the button now covers 1280 +- 200
    Input::PointerDown({1280 + 150, 720});
    driver->Step();
    EXPECT_NEAR(canvas->scaleFactor, 4, 1e-4f);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down"}));
    Input::PointerUp({1280 + 150, 720});
    driver->Step();
}
