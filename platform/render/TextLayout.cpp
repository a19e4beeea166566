/*
 * Breaks styled text into lines, then turns each visible character into a coloured, textured quad
 * in y-up coordinates. The line breaker works on advances already scaled to the output size and
 * yields index ranges into the character array, so no text is copied. Layout aligns the block
 * vertically as a whole and each line horizontally by its own width. LineCount runs the same
 * breaker, so its answer agrees with what Layout places whenever Layout has text and a positive
 * font size.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

namespace engine::render {

namespace {

struct Line {
    size_t begin, end;  // [begin, end) into the chars
    float width;
};

std::vector<Line> BreakLines(const FontAtlas& atlas, const TextBlock& b, float scale) {
    const auto& chars = *b.chars;
    std::vector<Line> lines;
    // A codepoint missing from the atlas takes no room, matching Layout, which skips it without
    // moving the pen.
    auto advance = [&](size_t i) {
        const Glyph* g = atlas.Find(chars[i].codepoint);
        return g ? g->advance * scale : 0.0f;
    };
    auto widthOf = [&](size_t a, size_t e) {
        // Trailing spaces do not count towards alignment.
        while (e > a && chars[e - 1].codepoint == ' ') --e;
        float w = 0;
        for (size_t i = a; i < e; ++i) w += advance(i);
        return w;
    };
    const bool wrap = b.wrap && b.rect.width > 0;
    // The bound is <= so that empty text yields one empty line and a final "\n" opens an empty
    // last one: "a\n" gives [0,1) and [2,2).
    size_t start = 0;
    while (start <= chars.size()) {
        size_t end = start;
        float w = 0;
        size_t lastSpace = SIZE_MAX;
        bool broke = false;
        while (end < chars.size() && chars[end].codepoint != '\n') {
            float a = advance(end);
            // With every advance 10 and a width of 50, "abc defg" overflows at "e", so the cut
            // falls after the space and the first line is [0,4) with width 30. A space never
            // triggers a break, and end > start leaves at least one character per line, without
            // which a too narrow rect would loop forever.
            if (wrap && w + a > b.rect.width && end > start && chars[end].codepoint != ' ') {
                size_t cut = lastSpace != SIZE_MAX ? lastSpace + 1 : end;  // a word too long is split
                lines.push_back({start, cut, widthOf(start, cut)});
                start = cut;
                broke = true;
                break;
            }
            if (chars[end].codepoint == ' ') lastSpace = end;
            w += a;
            ++end;
        }
        if (broke) continue;
        lines.push_back({start, end, widthOf(start, end)});
        if (end >= chars.size()) break;
        start = end + 1;  // past the "\n"
    }
    return lines;
}

}  // namespace

int TextLayout::LineCount(const FontAtlas& atlas, const TextBlock& block) {
    if (!block.chars || atlas.Empty()) return 0;
    float scale = block.fontSize / static_cast<float>(atlas.pixelSize());
    return static_cast<int>(BreakLines(atlas, block, scale).size());
}

std::vector<GlyphQuad> TextLayout::Layout(const FontAtlas& atlas, const TextBlock& b) {
    std::vector<GlyphQuad> out;
    if (!b.chars || b.chars->empty() || atlas.Empty() || !(b.fontSize > 0)) return out;
    const float scale = b.fontSize / static_cast<float>(atlas.pixelSize());
    const auto lines = BreakLines(atlas, b, scale);
    const float lineStep = atlas.lineHeight() * scale * b.lineSpacing;
    const float ascent = atlas.ascender() * scale, descent = -atlas.descender() * scale;
    // Baselines are one step apart, so n lines span n - 1 steps: 3 lines of step 20, ascent 12 and
    // descent 4 make 56.
    const float blockHeight = lineStep * static_cast<float>(lines.size() - 1) + ascent + descent;
    // Relies on the enum running left, centre, right within upper, middle, lower: value 4 is
    // column 1, row 1.
    const int column = static_cast<int>(b.alignment) % 3, row = static_cast<int>(b.alignment) / 3;
    const float top = b.rect.y + b.rect.height;
    float firstBaseline = row == 0   ? top - ascent
                          : row == 1 ? b.rect.y + b.rect.height * 0.5f + blockHeight * 0.5f - ascent
                                     : b.rect.y + blockHeight - ascent;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = column == 0   ? b.rect.x
                  : column == 1 ? b.rect.x + (b.rect.width - line.width) * 0.5f
                                : b.rect.x + b.rect.width - line.width;
        const float baseline = firstBaseline - lineStep * static_cast<float>(li);
        for (size_t i = line.begin; i < line.end; ++i) {
            const StyledChar& c = (*b.chars)[i];
            const Glyph* g = atlas.Find(c.codepoint);
            if (!g) continue;
            if (g->width > 0 && g->height > 0) {
                // The pen stands on the baseline and bearingY reaches up to the glyph's top edge.
                // The atlas's v1 is passed first because the quad's v0 belongs to the bottom edge.
                float x0 = x + g->bearingX * scale, y1 = baseline + g->bearingY * scale;
                out.push_back({x0, y1 - g->height * scale, x0 + g->width * scale, y1, g->u0, g->v1, g->u1,
                               g->v0, c.color});
            }
            x += g->advance * scale;
        }
    }
    return out;
}

}  // namespace engine::render
