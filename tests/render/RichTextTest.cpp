/*
 * Checks rich-text parsing by its results: which tags vanish from the text, which colour each
 * remaining character carries, and what colour strings and raw UTF-8 bytes decode to. The parsing
 * tests pass in one base colour, a grey with alpha 0.8, so a character tinted by a tag can be told
 * from one that kept the default. Malformed input matters as much as good input here, since it has
 * a defined result too.
 */
#include "platform/render/RichText.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

using engine::render::RichText;
using engine::render::StyledChar;

namespace {

class RichText_ : public dttest::DtTest {
protected:
    static std::string Plain(const std::vector<StyledChar>& chars) {
        std::string s;
        // Code points outside ASCII become '*', which lets the cases compare ordinary strings.
        for (const auto& c : chars) s.push_back(c.codepoint < 128 ? static_cast<char>(c.codepoint) : '*');
        return s;
    }
    const glm::vec4 base{0.5f, 0.5f, 0.5f, 0.8f};
};

TEST_F(RichText_, TagsAreRemovedAndMalformedOnesShownAsWritten) {
    struct Case {
        const char* in;
        const char* shown;
    };
    for (const Case& c : {
             Case{"plain", "plain"},
             Case{"<color=#FF0000FF>red</color> rest", "red rest"},
             Case{"a<color=#00FF00>b<color=blue>c</color>d</color>e", "abcde"},
             Case{"<b>bold</b> <i>it</i> <size=40>big</size>", "bold it big"},
             Case{"<color=#GG0000>x</color>", "<color=#GG0000>x"},  // bad colour: tag kept as text
             Case{"1 < 2 > 0", "1 < 2 > 0"},
             Case{"open <color=red", "open <color=red"},
             Case{"</color>stray close", "stray close"},
             Case{"two\nlines\r\n", "two\nlines\n"},
         }) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Plain(RichText::Parse(c.in, base, true)), c.shown);
    }
    EXPECT_EQ(Plain(RichText::Parse("<b>x</b>", base, false)), "<b>x</b>");
}

TEST_F(RichText_, SpansColourTheirTextAndNestWithTheBaseAlpha) {
    auto chars = RichText::Parse("a<color=#FF000080>b<color=#00FF00>c</color>d</color>e", base, true);
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_EQ(chars[0].color, base);
    // A span's alpha is multiplied by the base alpha: 0x80 is 128, so 128 / 255 * 0.8 is about
    // 0.4. The nested green has no alpha digits, counts as 1 and ends at 0.8, so it does not
    // inherit the red span's alpha.
    EXPECT_EQ(chars[1].color, glm::vec4(1, 0, 0, (128 / 255.0f) * 0.8f));
    EXPECT_EQ(chars[2].color, glm::vec4(0, 1, 0, 0.8f));
    EXPECT_EQ(chars[3].color, chars[1].color);
    EXPECT_EQ(chars[4].color, base);
}

TEST_F(RichText_, ColourValues) {
    EXPECT_EQ(RichText::ParseColor("#FFFFFF"), glm::vec4(1));
    EXPECT_EQ(RichText::ParseColor("#f00"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(RichText::ParseColor("#00000000"), glm::vec4(0));
    EXPECT_EQ(RichText::ParseColor("Yellow"), glm::vec4(1, 1, 0, 1));
    for (const char* bad : {"", "#", "#12345", "#1234567", "#XYZ", "mauve-ish"})
        EXPECT_FALSE(RichText::ParseColor(bad).has_value()) << bad;
}

TEST_F(RichText_, Utf8DecodesAndBadBytesBecomeReplacementCharacters) {
    EXPECT_EQ(RichText::DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), std::u32string(U"a\u00E9\u20AC"));
    // The literal is split because a hex escape swallows following hex digits, and 'a' is one.
    EXPECT_EQ(RichText::DecodeUtf8("\xFF"
                                   "a"),
              std::u32string(U"\uFFFDa"));
    EXPECT_EQ(RichText::DecodeUtf8("\xC3"), std::u32string(U"\uFFFD"));                      // cut short
    // A truncated sequence gives one replacement, but here each rejected byte gives its own.
    EXPECT_EQ(RichText::DecodeUtf8("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));            // overlong
    EXPECT_EQ(RichText::DecodeUtf8("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));  // surrogate
}

}  // namespace
