/*
 * Renders a fixed set of characters with FreeType, packs their bitmaps into one coverage picture
 * and records where each one landed. Build works in two passes: it first copies bitmaps and
 * metrics out of FreeType and closes the library, then places the copies on shelves and writes
 * pixels and texture coordinates. Find reads the resulting table and falls back to the question
 * mark.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/render/WindowLibraries.h"

namespace engine::render {

namespace {

// Both ends of a range are included. The order here is also the packing order in the atlas.
std::vector<char32_t> Repertoire() {
    std::vector<char32_t> cps;
    auto range = [&](char32_t a, char32_t b) {
        for (char32_t c = a; c <= b; ++c) cps.push_back(c);
    };
    range(0x20, 0x7E);
    range(0xA0, 0x17F);
    range(0x400, 0x45F);
    range(0x2010, 0x2027);
    range(0x2030, 0x203A);
    for (char32_t c : {0x20ACu, 0x2122u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2606u})
        cps.push_back(c);
    return cps;
}

// A copy of one rendered glyph. FreeType reuses the face's single glyph slot on the next load, so
// pixels and metrics must be taken out before that.
struct Raster {
    char32_t cp;
    int w, h;
    float bearingX, bearingY, advance;
    std::vector<uint8_t> pixels;
    int x = 0, y = 0;
};

}  // namespace

bool FontAtlas::Build(const std::string& fontPath, int pixelSize) {
    mGlyphs.clear();
    mCoverage.clear();
    pixelSize = std::clamp(pixelSize, 8, 128);
    if (std::string why; !WindowLibraries::LoadFreeType(&why)) {
        DT_LOG_ERROR("font: FreeType could not be loaded ({})", why);
        return false;
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        DT_LOG_ERROR("font: FreeType did not start");
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontPath.c_str(), 0, &face) != 0) {
        DT_LOG_ERROR("font: cannot read {} (install fonts-dejavu-core)", fontPath);
        FT_Done_FreeType(lib);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    std::vector<Raster> rasters;
    for (char32_t cp : Repertoire()) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 means the font lacks the character; leaving it out lets Find answer with the
        // question mark. The space is let through regardless, since text needs its advance.
        if (index == 0 && cp != ' ') continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        // The advance is in 26.6 fixed point, 64 units to the pixel: 1472 becomes 23 pixels.
        Raster r{cp,
                 static_cast<int>(g->bitmap.width),
                 static_cast<int>(g->bitmap.rows),
                 static_cast<float>(g->bitmap_left),
                 static_cast<float>(g->bitmap_top),
                 static_cast<float>(g->advance.x) / 64.0f,
                 {}};
        r.pixels.resize(static_cast<size_t>(r.w) * r.h);
        // Source rows are pitch bytes apart, which may exceed the width, so they are copied
        // without the padding.
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                r.pixels[static_cast<size_t>(y) * r.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
        rasters.push_back(std::move(r));
    }
    mPixelSize = pixelSize;
    // These metrics belong to the face and must be read before it is released.
    mAscender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    mDescender = static_cast<float>(face->size->metrics.descender) / 64.0f;
    mLineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // Shelf packing with a gutter, so sampling a scaled glyph never reaches its neighbour.
    const int kPad = 2;
    mWidth = 1024;
    int x = kPad, y = kPad, shelf = 0;
    for (auto& r : rasters) {
        // With a 1024 wide atlas, a glyph 30 wide fits at x 990 (1022) but at x 1000 would need
        // 1032, so it opens a new shelf below the tallest glyph of the current one.
        if (x + r.w + kPad > mWidth) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        r.x = x;
        r.y = y;
        x += r.w + kPad;
        shelf = std::max(shelf, r.h);
    }
    // Doubles until the last shelf and its gutter fit: a need of 300 rows gives 512.
    mHeight = 64;
    while (mHeight < y + shelf + kPad) mHeight *= 2;
    mCoverage.assign(static_cast<size_t>(mWidth) * mHeight, 0);
    for (const auto& r : rasters) {
        for (int yy = 0; yy < r.h; ++yy)
            std::copy_n(r.pixels.data() + static_cast<size_t>(yy) * r.w, r.w,
                        mCoverage.data() + static_cast<size_t>(r.y + yy) * mWidth + r.x);
        Glyph g;
        g.u0 = static_cast<float>(r.x) / mWidth;
        g.v0 = static_cast<float>(r.y) / mHeight;
        g.u1 = static_cast<float>(r.x + r.w) / mWidth;
        g.v1 = static_cast<float>(r.y + r.h) / mHeight;
        g.width = static_cast<float>(r.w);
        g.height = static_cast<float>(r.h);
        g.bearingX = r.bearingX;
        g.bearingY = r.bearingY;
        g.advance = r.advance;
        mGlyphs[r.cp] = g;
    }
    return !mGlyphs.empty();
}

const Glyph* FontAtlas::Find(char32_t codepoint) const {
    auto it = mGlyphs.find(codepoint);
    if (it != mGlyphs.end()) return &it->second;
    it = mGlyphs.find(U'?');
    return it != mGlyphs.end() ? &it->second : nullptr;
}

}  // namespace engine::render
