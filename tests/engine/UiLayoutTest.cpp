/*
 * Checks where UI rectangles end up on screen and what images, groups and text report as shown.
 * The layout tests build elements under the fixture's canvas, change anchors, offsets, scale or
 * layout settings, and compare world corners with pixel positions worked out by hand. Others
 * follow state passed down the hierarchy or shared between images, such as group alpha and named
 * materials. Rich text is parsed directly first and then read back through a Text component and
 * the driver. Layout groups and a changed scale factor need a canvas update before the results are
 * read.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/Text.h"
#include "tests/engine/UiFixture.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

namespace {
// Compares two opposite corners, index 0 with the minimum and index 2 with the maximum, which is
// enough to fix an upright rectangle. The values are screen pixels with the origin at the bottom
// left, and the tolerance absorbs float rounding.
void ExpectCorners(RectTransform* rt, glm::vec2 mn, glm::vec2 mx) {
    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, mn.x, 1e-3f);
    EXPECT_NEAR(c[0].y, mn.y, 1e-3f);
    EXPECT_NEAR(c[2].x, mx.x, 1e-3f);
    EXPECT_NEAR(c[2].y, mx.y, 1e-3f);
}
}  // namespace

TEST_F(UiTest, RectTransformResolvesAnchorsPivotAndOffsets) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 worldMin, worldMax;
    };
    // The canvas covers 800 x 600 pixels.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275}, {450, 325}},
        {"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {360, 255}, {460, 305}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 10}, {5, 5}, {25, 15}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {760, 560}, {800, 600}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {790, 580}},
        {"stretched across the width",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 0.5f},
         {0, 100},
         {0, 60},
         {0, 370},
         {800, 430}},
    };
    // The size is the anchor span plus sizeDelta, and the pivot sits at the anchor point plus
    // anchoredPosition. In "moved" the pivot lies at (410, 280), and taking off half of 100 x 50
    // gives the minimum (360, 255). In "stretched with margins" the width is 800 - 20 = 780,
    // centred on 400, so x runs 10..790.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = Element(c.name, nullptr, {0, 0}, {100, 100});
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        // Position and size are written after the anchors and pivot, so the table's values are the
        // last ones set.
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        ExpectCorners(rt, c.worldMin, c.worldMax);
    }
}

TEST_F(UiTest, RectTransformOffsetsMoveTheEdges) {
    RectTransform* rt = Element("Panel", nullptr, {0, 0}, {0, 0});
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    // Offsets are measured from the anchor corners, here the canvas corners. The upper right lands
    // at (800 - 30, 600 - 40) = (770, 560), which leaves a size of 760 x 540.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectCorners(rt, {10, 20}, {770, 560});
    EXPECT_EQ(rt->rect().size(), glm::vec2(760, 540));
    EXPECT_EQ(rt->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-30, -40));
}

TEST_F(UiTest, ChildRectFollowsParentResizeAndScaleFactor) {
    canvas->scaleFactor = 2;
    canvas->UpdateLayout();
    // 800 x 600 pixels at scale 2 is a 400 x 300 canvas.
    EXPECT_EQ(canvas->rectTransform()->rect().size(), glm::vec2(400, 300));
    // Sizes are in canvas units, so 100 x 100 covers 200 x 200 pixels: x 300..500, y 200..400. The
    // child has no size of its own and fills the lower half of its parent, y 200..300.
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {100, 100});
    RectTransform* child = Element("Child", panel, {0, 0}, {0, 0});
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 0.5f});
    ExpectCorners(child, {300, 200}, {500, 300});
    // The panel now covers 400 x 200 pixels, and the child's corners must follow with no further
    // layout call.
    panel->SetSizeDelta({200, 100});
    ExpectCorners(child, {200, 200}, {600, 300});
}

TEST_F(UiTest, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
    RectTransform* rt = Element("Mark", nullptr, {10, 10}, {20, 20});
    // Position and anchored position must stay in step both ways: moving by (5, -5) from (10, 10)
    // gives (15, 5), and the setter below moves the transform back.
    rt->SetLocalPosition(rt->localPosition() + glm::vec3(5, -5, 0));
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(15, 5));
    rt->SetAnchoredPosition({0, 0});
    EXPECT_EQ(rt->localPosition(), glm::vec3(0, 0, 0));  // the canvas's centre
}

TEST_F(UiTest, ScreenPointToLocalPointInRectangle) {
    RectTransform* rt = Element("Box", nullptr, {100, 50}, {200, 100});
    glm::vec2 local;
    // The box is centred at (500, 350), so the local point is (520 - 500, 360 - 350) = (20, 10).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {520, 360}, nullptr, local));
    EXPECT_NEAR(local.x, 20, 1e-3f);
    EXPECT_NEAR(local.y, 10, 1e-3f);
    // The left edge is at x = 400; the two points lie one pixel either side of it.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {401, 301}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {399, 301}, nullptr));
}

TEST_F(UiTest, LayoutGroupsPlaceChildrenInARowAndAColumn) {
    RectTransform* row = Element("Row", nullptr, {0, 0}, {400, 100});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->padding = {10, 10, 5, 5};
    h->spacing = 20;
    // Without forced expansion the children keep their own sizes. A starts after the left padding
    // at 200 + 10 = 210 and ends at 260, and B starts after the spacing at 280. The top edge is
    // 350 - 5 = 345.
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    RectTransform* a = Element("A", row, {0, 0}, {50, 30});
    RectTransform* b = Element("B", row, {0, 0}, {70, 30});
    RectTransform* hidden = Element("Hidden", row, {0, 0}, {70, 30});
    hidden->gameObject()->SetActive(false);
    // The groups place their children during this update, so it has to come before the corners are
    // read.
    Canvas::ForceUpdateCanvases();
    // The row spans x 200..600, y 250..350 on screen.
    ExpectCorners(a, {210, 315}, {260, 345});
    ExpectCorners(b, {280, 315}, {350, 345});

    RectTransform* column = Element("Column", nullptr, {0, 0}, {100, 300});
    auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    // The group sets the width, replacing the children's 10 with the column's 100, while their
    // height of 40 stays. Next starts 10 below Top, at 410 - 10 = 400.
    v->childControlWidth = true;
    v->childForceExpandHeight = false;
    RectTransform* top = Element("Top", column, {0, 0}, {10, 40});
    RectTransform* next = Element("Next", column, {0, 0}, {10, 40});
    Canvas::ForceUpdateCanvases();
    // The column spans x 350..450, y 150..450; children take its full width.
    ExpectCorners(top, {350, 410}, {450, 450});
    ExpectCorners(next, {350, 360}, {450, 400});
}

TEST_F(UiTest, PolygonColliderFollowsItsRectTransform) {
    RectTransform* rt = Element("Shape", nullptr, {0, 0}, {100, 100});
    auto* poly = rt->gameObject()->AddComponent<PolygonCollider2D>();
    poly->points = {{-50, -50}, {50, -50}, {0, 50}};  // a triangle, apex up
    EXPECT_TRUE(poly->OverlapPoint({400, 300}));
    // Relative to the centre this point is (-40, 40). At that height the triangle's left side is
    // at x = -5, so the point falls outside.
    EXPECT_FALSE(poly->OverlapPoint({360, 340}));  // beside the apex, inside the rectangle
    rt->SetAnchoredPosition({200, 0});
    EXPECT_FALSE(poly->OverlapPoint({400, 300}));
    EXPECT_TRUE(poly->OverlapPoint({600, 300}));
    // Two points enclose no area, so a point that was inside a moment ago is now rejected.
    poly->points.resize(2);
    EXPECT_FALSE(poly->OverlapPoint({600, 300}));
}

TEST_F(UiTest, CanvasGroupAlphaIsClampedAndInheritedUntilIgnoreParentGroups) {
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {100, 100});
    auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
    Image* img = ImageElement("Icon", panel, {0, 0}, {10, 10});
    outer->SetAlpha(1.7f);
    EXPECT_EQ(outer->alpha(), 1.f);
    outer->SetAlpha(-2.f);
    EXPECT_EQ(outer->alpha(), 0.f);
    outer->SetAlpha(0.5f);
    img->color.a = 0.5f;
    // The image's own alpha and the group's are multiplied: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(img->displayedColor().a, 0.25f);
    outer->interactable = false;
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(img->gameObject()));
    auto* own = img->gameObject()->AddComponent<CanvasGroup>();
    // The icon's own group cuts off the panel's group for both interaction and alpha, so only the
    // image's 0.5 remains.
    own->ignoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(img->gameObject()));
    EXPECT_FLOAT_EQ(img->displayedColor().a, 0.5f);
    // Disabling the group also drops its ignoreParentGroups, so the panel's interactable = false
    // reaches the icon again.
    own->SetEnabled(false);  // a disabled group has no effect
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(img->gameObject()));
}

TEST_F(UiTest, ImageFillColourAndSharedMaterial) {
    Image* a = ImageElement("A", nullptr, {0, 0}, {10, 10});
    Image* b = ImageElement("B", nullptr, {0, 0}, {10, 10});
    a->SetFillAmount(1.5f);
    EXPECT_EQ(a->fillAmount(), 1.f);
    a->SetFillAmount(-0.5f);
    EXPECT_EQ(a->fillAmount(), 0.f);
    a->SetFillAmount(0.25f);
    // NaN cannot be clamped into 0..1, so the setter must keep the previous 0.25.
    a->SetFillAmount(NAN);
    EXPECT_EQ(a->fillAmount(), 0.25f);

    a->SetColor32({202, 196, 170, 255});
    EXPECT_EQ(a->color32(), (Color32{202, 196, 170, 255}));
    EXPECT_NEAR(a->color.r, 202 / 255.f, 1e-6f);

    a->material = {"CardGrey"};
    b->material = {"CardGrey"};
    // Images naming the same material share one instance, so a value set through A is read through
    // B. A change meant for one image needs a material name of its own.
    a->GetMaterial()->SetFloat("_EffectAmount", 0.5f);
    EXPECT_EQ(b->GetMaterial()->GetFloat("_EffectAmount"), 0.5f);
    EXPECT_EQ(a->GetMaterial(), b->GetMaterial());
    EXPECT_NE(a->GetMaterial(), UiMaterial::Get(""));
}

// Parsing is a static call that needs no canvas, so this test does without the fixture.
TEST(Text, RichTextColourSpansAndLineBreaks) {
    const Color white = Color::white();
    const Color red = Color32{0xDD, 0x0C, 0x0D, 0xFF}.ToColor();
    struct Case {
        std::string text;
        std::string plain;
        size_t runs;
    };
    // A run is a stretch of text with one style. The line break counts as a run of its own, which
    // gives five in the third case: red, white, break, white, red. A colour without alpha digits
    // is opaque, so the two halves of "3m/9m" match and merge.
    const Case cases[] = {
        {"plain", "plain", 1},
        {"<color=#DD0C0DFF> KILL 5 </color>VILLAINS", " KILL 5 VILLAINS", 2},
        {"<color=#DD0C0DFF> KILL 5 </color>VILLAINS\nIN<color=#DD0C0DFF> 60 SECONDS</color>",
         " KILL 5 VILLAINS\nIN 60 SECONDS", 5},
        {"<color=#CAC4AA>3m</color><color=#CAC4AAFF>/9m</color>", "3m/9m", 1},  // same colour merges
        {"a < b > c", "a < b > c", 1},                                          // not a tag
        {"<color=#XYZ>odd</color>", "<color=#XYZ>odd</color>", 1},              // malformed: shown as written
        {"<b>bold</b> and <size=40>big</size>", "bold and big", 3},
        {"unclosed <color=red>tail", "unclosed tail", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto runs = Text::ParseRichText(c.text, white);
        // Joining the runs shows that no visible character is lost or repeated, whatever the
        // split.
        std::string joined;
        for (auto& r : runs) joined += r.text;
        EXPECT_EQ(joined, c.plain);
        EXPECT_EQ(runs.size(), c.runs);
    }
    auto runs = Text::ParseRichText("<color=#DD0C0DFF> KILL 5 </color>VILLAINS", white);
    EXPECT_EQ(runs[0].color, red);
    EXPECT_EQ(runs[1].color, white);
}

TEST_F(UiTest, TextReadsBackWhatThePlayerSees) {
    auto* t = Element("Label", nullptr, {0, 0}, {100, 20})->gameObject()->AddComponent<Text>();
    t->text = "+2 HEAD SHOTS IN <color=#DD0C0DFF>60 SECONDS</color>\nGO";
    EXPECT_EQ(t->plainText(), "+2 HEAD SHOTS IN 60 SECONDS\nGO");
    EXPECT_EQ(t->lines(), (std::vector<std::string>{"+2 HEAD SHOTS IN 60 SECONDS", "GO"}));
    // With rich text off the tags are ordinary characters, so the plain text equals the source,
    // and the driver's lookup by object path must report the same.
    t->supportRichText = false;
    EXPECT_EQ(t->plainText(), t->text);
    EXPECT_EQ(driver->TextOf("Canvas/Label"), t->text);
}
