/*
 * Lays out parsed rich text with a real font atlas and checks the resulting glyph quads:
 * alignment, line breaks, colours and empty results. The text path is the same as in use: a string
 * is parsed into styled characters, a TextBlock points at them, and the layout turns both into
 * quads or a line count. Expectations use tolerances because glyph shapes come from the installed
 * font. When that font cannot be loaded, the tests are skipped.
 */
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestEnv.h"

using namespace engine::render;
using engine::TextAnchor;

namespace {

class TextLayout_ : public dttest::DtTest {
protected:
    void SetUp() override {
        if (!atlas().Empty()) return;
        GTEST_SKIP() << "no " << FontAtlas::kDefaultFont << " (scripts/setup installs fonts-dejavu-core)";
    }
    static const FontAtlas& atlas() {
        // The atlas is built once, on first use, and shared by the tests. A failed build leaves it
        // empty, which SetUp checks for.
        static FontAtlas a = [] {
            FontAtlas f;
            f.Build(FontAtlas::kDefaultFont);
            return f;
        }();
        return a;
    }
    struct Box {
        // The limits start inside out so that the first glyph replaces them all; with no glyphs
        // the box stays inverted.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    };
    static Box Bounds(const std::vector<GlyphQuad>& q) {
        Box b;
        for (const auto& g : q) {
            b.x0 = std::min(b.x0, g.x0);
            b.y0 = std::min(b.y0, g.y0);
            b.x1 = std::max(b.x1, g.x1);
            b.y1 = std::max(b.y1, g.y1);
        }
        return b;
    }
    std::vector<GlyphQuad> Lay(const std::string& s, TextAnchor a, Rect r, bool wrap = true) {
        // The block stores a pointer to the characters, so they live in a member and not in a
        // temporary. The next Lay or Lines call overwrites them.
        chars = RichText::Parse(s, glm::vec4(1), true);
        TextBlock b;
        b.chars = &chars;
        b.rect = r;
        b.fontSize = 20;
        b.alignment = a;
        b.wrap = wrap;
        return TextLayout::Layout(atlas(), b);
    }
    int Lines(const std::string& s, Rect r, bool wrap = true) {
        chars = RichText::Parse(s, glm::vec4(1), true);
        TextBlock b;
        b.chars = &chars;
        b.rect = r;
        b.fontSize = 20;
        b.wrap = wrap;
        return TextLayout::LineCount(atlas(), b);
    }
    std::vector<StyledChar> chars;
};

TEST_F(TextLayout_, TheAtlasHasTheGameAlphabetsAndAFallback) {
    for (char32_t c : {U'A', U'z', U'0', U'\u00E9', U'\u0416', U'\u2026', U'\u20AC'})
        EXPECT_NE(atlas().Find(c), nullptr);
    // A character missing from the atlas yields the very glyph of '?', not null.
    EXPECT_EQ(atlas().Find(U'\u4E2D'), atlas().Find(U'?'));
    EXPECT_GT(atlas().lineHeight(), 0);
}

TEST_F(TextLayout_, AlignmentPlacesTheBlockInItsRect) {
    const Rect r{100, 100, 400, 200};
    struct Case {
        TextAnchor a;
        int column, row;
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 1, 1},
                          Case{TextAnchor::LowerRight, 2, 2}, Case{TextAnchor::UpperCenter, 1, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.a));
        Box b = Bounds(Lay("Mission", c.a, r));
        EXPECT_GE(b.x0, r.x - 2);
        EXPECT_LE(b.x1, r.x + r.width + 2);
        EXPECT_GE(b.y0, r.y - 6);
        EXPECT_LE(b.y1, r.y + r.height);
        float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        if (c.column == 0) {
            EXPECT_LT(b.x0, r.x + 5);
        }
        if (c.column == 1) {
            EXPECT_NEAR(cx, r.x + r.width / 2, 3);
        }
        if (c.column == 2) {
            EXPECT_GT(b.x1, r.x + r.width - 5);
        }
        if (c.row == 0) {
            // The y axis points up, so an upper row ends near the top edge, r.y + height, and a
            // lower row begins near r.y.
            EXPECT_GT(b.y1, r.y + r.height - 8);
        }
        if (c.row == 1) {
            EXPECT_NEAR(cy, r.y + r.height / 2, 6);
        }
        if (c.row == 2) {
            EXPECT_LT(b.y0, r.y + 8);
        }
    }
}

TEST_F(TextLayout_, LinesBreakAtNewlinesAndWrapAtTheRectWidth) {
    EXPECT_EQ(Lines("one", {0, 0, 500, 100}), 1);
    EXPECT_EQ(Lines("one\ntwo\n\nfour", {0, 0, 500, 100}), 4);
    EXPECT_EQ(Lines("one two three four five six", {0, 0, 500, 100}), 1);
    EXPECT_GT(Lines("one two three four five six", {0, 0, 80, 100}), 2);
    EXPECT_EQ(Lines("one two three four five six", {0, 0, 80, 100}, false), 1);
    // A word longer than the width is split rather than looping or overflowing.
    EXPECT_GT(Lines("abcdefghijklmnopqrstuvwxyz", {0, 0, 40, 100}), 3);
    // Empty text still counts as one line, although it produces no quads.
    EXPECT_EQ(Lines("", {0, 0, 40, 100}), 1);
    auto quads = Lay("one two three four", TextAnchor::UpperLeft, {0, 0, 90, 300});
    // The wrap width is 90; two more pixels are allowed for glyph edges.
    for (const auto& q : quads) EXPECT_LE(q.x1, 92.0f);
}

TEST_F(TextLayout_, GlyphsKeepTheirSpanColours) {
    auto quads = Lay("<color=#FF0000>r</color>w", TextAnchor::UpperLeft, {0, 0, 100, 50});
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(quads[1].color, glm::vec4(1));
    EXPECT_LT(quads[0].x1, quads[1].x1);
}

TEST_F(TextLayout_, NothingForEmptyOrSizelessTexts) {
    EXPECT_TRUE(Lay("", TextAnchor::UpperLeft, {0, 0, 100, 50}).empty());
    chars = RichText::Parse("x", glm::vec4(1), true);
    TextBlock b;
    b.chars = &chars;
    b.fontSize = 0;
    EXPECT_TRUE(TextLayout::Layout(atlas(), b).empty());
    FontAtlas none;
    EXPECT_FALSE(none.Build(env.DataDir() + "/no-font.ttf"));
    EXPECT_TRUE(logs().ContainsPrefix("font: cannot read"));
    // The size is positive again, so the zero size tested above can no longer explain the empty
    // result.
    b.fontSize = 10;
    EXPECT_TRUE(TextLayout::Layout(none, b).empty());
}

}  // namespace
