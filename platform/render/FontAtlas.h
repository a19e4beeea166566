// FontAtlas: a glyph atlas rasterised once at start from a TrueType font with FreeType: Latin,
// Latin-1, Latin Extended-A, Cyrillic and common punctuation. The picture is a coverage map;
// the backend uploads it as a texture. Metrics are in atlas pixels at pixelSize().
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::render {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v0 at the glyph's top
    float width = 0, height = 0;           // bitmap size
    float bearingX = 0, bearingY = 0;      // from the pen to the bitmap's left and top
    float advance = 0;
};

class FontAtlas {
public:
    // False with a log line when the font cannot be read; the atlas then stays empty and
    // texts draw nothing.
    bool Build(const std::string& fontPath, int pixelSize = 40);
    bool Empty() const { return mGlyphs.empty(); }

    // The glyph of a code point, or of '?' when the font has none; nullptr only when empty.
    const Glyph* Find(char32_t codepoint) const;
    int pixelSize() const { return mPixelSize; }
    float ascender() const { return mAscender; }
    float descender() const { return mDescender; }  // negative, below the baseline
    float lineHeight() const { return mLineHeight; }

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    const std::vector<uint8_t>& coverage() const { return mCoverage; }  // width * height, top row first

    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

private:
    std::unordered_map<char32_t, Glyph> mGlyphs;
    int mPixelSize = 0;
    float mAscender = 0, mDescender = 0, mLineHeight = 0;
    int mWidth = 0, mHeight = 0;
    std::vector<uint8_t> mCoverage;
};

}  // namespace engine::render
