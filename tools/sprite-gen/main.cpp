// Writes the pictures of the first screens (logos, backgrounds, buttons, panels) and of the
// mission view (scope, cross-hair, node arrow, pick and throw icons, wheel icons) as PNGs.
// Deterministic: the same build always writes the same bytes, so the committed files only change
// when this program does. Usage: sprite-gen [out-dir] (default content/sprites).
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Used in two forms that the type does not tell apart: colours handed to Paint have straight
// alpha, while pixels stored in a Picture have r, g and b already multiplied by a.
struct Rgba {
    float r, g, b, a;
};

// Takes 0xRRGGBB with alpha kept apart: 0xffc21a gives r 1.0, g 194/255 = 0.76, b 26/255 = 0.10.
Rgba Hex(uint32_t rgb, float a = 1.f) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
}

Rgba Mix(Rgba x, Rgba y, float t) {
    // Callers pass raw position ratios that can leave 0..1, so the clamp holds the end colours
    // instead of extrapolating past them.
    t = std::clamp(t, 0.f, 1.f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Colour stops along 0..1.
Rgba Ramp(const std::vector<std::pair<float, Rgba>>& stops, float t) {
    // The list must be non-empty and in ascending order. Values at or before the first stop, or
    // past the last, keep that stop's colour, which lets a ramp start at 0.6 and still fill from
    // the top.
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].first) {
            // The first stop not below t closes the interval. With stops at 0.45 and 0.55, t = 0.5
            // gives 0.05 / 0.1, an even mix of the two.
            float span = stops[i].first - stops[i - 1].first;
            return Mix(stops[i - 1].second, stops[i].second,
                       span > 0 ? (t - stops[i - 1].first) / span : 1.f);
        }
    return stops.back().second;
}

// Turns a distance into a soft edge one pixel wide: d = -0.5 or less is full, 0 is half, 0.5 or
// more is nothing. Negative distances are inside, so negating d paints the outside and fabs(d) - w
// paints a line of half-width w.
float Smooth(float d) {
    return std::clamp(0.5f - d, 0.f, 1.f);
}  // coverage of a pixel at signed distance d

// A canvas that starts transparent and is built up by Paint calls, each laid over the result of
// the ones before, so the order of the calls is the order of the layers. Save only reads it.
class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Rgba{0, 0, 0, 0}) {}
    int w() const { return w_; }
    int h() const { return h_; }

    // Blends colour(x, y) over the picture with coverage(x, y) (0..1), pixel centres at +0.5.
    template <class Cover, class Colour>
    void Paint(Cover cover, Colour colour) {
        // Each call visits every pixel however small the shape is, so the cost grows with the
        // number of shapes times the picture area.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float fx = x + 0.5f, fy = y + 0.5f;
                float c = cover(fx, fy);
                // colour runs only where there is coverage, so a colour function may give
                // meaningless values outside its shape.
                if (c <= 0.f) continue;
                Rgba s = colour(fx, fy);
                // Coverage above 1 is capped here, which lets a shape add two overlapping
                // coverages, as the bottle's dark edge does.
                Blend(px_[size_t(y) * w_ + x], s, s.a * std::min(c, 1.f));
            }
    }

    bool Save(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        // libpng reports errors by jumping back to this setjmp, so this branch serves both a
        // failed setup and a later write error. The null tests must come first, because png_jmpbuf
        // needs a valid png.
        if (!png || !info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            return false;
        }
        png_init_io(png, f);
        png_set_IHDR(png, info, w_, h_, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        std::vector<uint8_t> row(size_t(w_) * 4);
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Rgba& p = px_[size_t(y) * w_ + x];
                // Undoes the premultiplication, since PNG stores straight alpha: opaque red at
                // half coverage is held as (0.5, 0, 0, 0.5) and written as 255, 0, 0, 128. A
                // divisor of 1 avoids dividing by zero on empty pixels.
                float a = p.a > 0 ? p.a : 1.f;  // stored premultiplied-free below
                float v[4] = {p.r / a, p.g / a, p.b / a, p.a};
                if (p.a <= 0) v[0] = v[1] = v[2] = 0;
                for (int k = 0; k < 4; ++k)
                    row[size_t(x) * 4 + k] = uint8_t(std::lround(std::clamp(v[k], 0.f, 1.f) * 255));
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        // Buffered bytes may reach the disk only on closing, so a full disk can show up here and
        // must count as a failure.
        return std::fclose(f) == 0;
    }

private:
    // Pixels are kept premultiplied so soft edges over transparency stay clean.
    static void Blend(Rgba& d, Rgba s, float a) {
        // Source-over blending: s is straight and gets multiplied here, d is premultiplied
        // already. Half coverage on an empty pixel gives alpha 0.5, and a second such layer gives
        // 0.5 + 0.5 * 0.5 = 0.75.
        d.r = s.r * a + d.r * (1 - a);
        d.g = s.g * a + d.g * (1 - a);
        d.b = s.b * a + d.b * (1 - a);
        d.a = a + d.a * (1 - a);
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

// Signed distance to a rounded rectangle centred at (cx, cy).
float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // hw and hh are half sizes that include the rounding, and q is measured from the centre of the
    // corner arc. With hw 10, hh 6, r 2, the point 10 right of the centre has q = (2, -4) and
    // distance 2 + 0 - 2 = 0, on the edge; the centre itself gives -4 - 2 = -6, the distance to
    // the nearest side.
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// Coverage of a polygon by 4x4 supersampling (even-odd rule).
float Polygon(float x, float y, const std::vector<std::pair<float, float>>& p) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            // x and y are a pixel centre, so the samples spread evenly over that pixel: for x =
            // 10.5 they fall at 10.125, 10.375, 10.625 and 10.875.
            float px = x - 0.5f + (sx + 0.5f) / 4, py = y - 0.5f + (sy + 0.5f) / 4;
            bool in = false;
            // j trails i by one and starts at the last point, which closes the outline without
            // repeating the first point. An edge counts only when its ends lie on different sides
            // of py, so horizontal edges are skipped and the division never meets zero.
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
                if ((p[i].second > py) != (p[j].second > py) &&
                    px < (p[j].first - p[i].first) * (py - p[i].second) / (p[j].second - p[i].second) +
                             p[i].first)
                    in = !in;
            hits += in;
        }
    return hits / 16.f;
}

auto Solid(Rgba c) {
    return [c](float, float) { return c; };
}

// The stops are fractions of the whole picture's height, not of the shape being filled. A small
// shape therefore needs stops near its own position, as the logo stamp and film strips have. The
// result holds copies, so it does not depend on p afterwards.
auto Vertical(Picture& p, std::vector<std::pair<float, Rgba>> stops) {
    float h = float(p.h());
    return [stops, h](float, float y) { return Ramp(stops, y / h); };
}

// A glossy rounded button or panel: vertical gradient, light rim, darker border.
void Plate(Picture& p, Rgba top, Rgba bottom, Rgba border, float radius, float borderWidth,
           float gloss = 0.22f) {
    // The one-pixel margin leaves room for the soft edge inside the picture.
    float cx = p.w() / 2.f, cy = p.h() / 2.f, hw = cx - 1, hh = cy - 1;
    // The border colour fills the whole plate, and the gradient then covers all but a rim. A
    // translucent gradient thus mixes with the border colour: at alpha 0.96 the middle is 96%
    // gradient and 4% border, and opaque.
    p.Paint([&](float x, float y) { return Smooth(RoundRect(x, y, cx, cy, hw, hh, radius)); }, Solid(border));
    float in = borderWidth;
    // The radius shrinks by the same amount as the sides so that the rim keeps its width round the
    // corners. Radius must exceed borderWidth + 2, since the gloss below takes off 2 more.
    p.Paint([&](float x, float y) { return Smooth(RoundRect(x, y, cx, cy, hw - in, hh - in, radius - in)); },
            Vertical(p, {{0.f, top}, {1.f, bottom}}));
    // Gloss on the upper half.
    p.Paint(
        [&](float x, float y) {
            return Smooth(RoundRect(x, y, cx, cy - hh * 0.45f, hw - in - 4, hh * 0.45f, radius - in - 2)) *
                   (y < cy ? 1.f : 0.f);
        },
        [&](float, float y) {
            // White fades from nearly the full gloss at the top to zero at the middle, so the cut
            // at cy shows no line.
            return Rgba{1, 1, 1, gloss * (1 - y / cy)};
        });
}

// Skyline of a crowded city along the bottom: towers of seeded heights, lit windows.
void Skyline(Picture& p, float base, float maxH, Rgba body, Rgba window, uint32_t seed, float windowChance) {
    uint32_t s = seed;
    auto next = [&s] {
        // A small generator of its own keeps the pictures identical from run to run. The state
        // wraps at 32 bits, and the top 24 bits divided by 2^24 give a value from 0 up to but not
        // including 1.
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / float(1 << 24);
    };
    float x = -10;
    while (x < p.w()) {
        // Every draw comes from one sequence, so adding, removing or reordering a call to next
        // changes all towers and windows after it. Widths run from 18 to 58, heights from 30% to
        // 100% of maxH.
        float bw = 18 + next() * 40, bh = maxH * (0.3f + next() * 0.7f);
        float x0 = x, x1 = x + bw, top = base - bh;
        bool dome = next() < 0.15f;
        p.Paint([&](float px,
                    float py) { return (px >= x0 && px < x1 && py >= top && py < base + 1) ? 1.f : 0.f; },
                Solid(body));
        // The circle is centred on the roof line with the tower's half width as radius, so its
        // lower half merges with the body and the upper half stands out as the dome.
        if (dome)
            p.Paint([&](float px, float py) { return Smooth(Circle(px, py, (x0 + x1) / 2, top, bw / 2)); },
                    Solid(body));
        // Window cells are 8 by 9 pixels with a 3 by 4 pane. Each cell takes one draw whether lit
        // or not.
        for (float wy = top + 6; wy < base - 6; wy += 9)
            for (float wx = x0 + 4; wx < x1 - 6; wx += 8)
                if (next() < windowChance) {
                    float ax = wx, ay = wy;
                    p.Paint(
                        [&](float px, float py) {
                            return (px >= ax && px < ax + 3 && py >= ay && py < ay + 4) ? 1.f : 0.f;
                        },
                        Solid(window));
                }
        // The next tower starts between 4 pixels inside this one and 2 pixels beyond it, so most
        // of the row overlaps with a few narrow gaps.
        x += bw - 4 + next() * 6;
    }
}

// Block letters on a 5x7 grid, for the title lettering of the game logo.
const char* const* Glyph(char c) {
    // Each glyph is 7 rows of 5 characters with '1' for a filled cell. The arrays are static
    // because Glyph returns a pointer to them. A new title letter needs an array and a case;
    // otherwise it comes out as a blank of normal width.
    static const char* const D[] = {"1111.", "1...1", "1...1", "1...1", "1...1", "1...1", "1111."};
    static const char* const O[] = {".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."};
    static const char* const R[] = {"1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"};
    static const char* const V[] = {"1...1", "1...1", "1...1", "1...1", "1...1", ".1.1.", "..1.."};
    static const char* const A[] = {".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"};
    static const char* const N[] = {"1...1", "11..1", "1.1.1", "1..11", "1...1", "1...1", "1...1"};
    static const char* const T[] = {"11111", "..1..", "..1..", "..1..", "..1..", "..1..", "..1.."};
    static const char* const L[] = {"1....", "1....", "1....", "1....", "1....", "1....", "11111"};
    static const char* const Three[] = {"1111.", "....1", "....1", ".111.", "....1", "....1", "1111."};
    switch (c) {
        case 'D':
            return D;
        case 'O':
            return O;
        case 'R':
            return R;
        case 'V':
            return V;
        case 'A':
            return A;
        case 'N':
            return N;
        case 'T':
            return T;
        case 'L':
            return L;
        case '3':
            return Three;
        default:
            return nullptr;
    }
}

bool GlyphCell(char c, int gx, int gy) {
    const char* const* g = Glyph(c);
    // Lettering also asks for the cells around a glyph, so indices of -1, 5 or 7 are normal and
    // must read as empty.
    if (!g || gx < 0 || gx > 4 || gy < 0 || gy > 6) return false;
    return g[gy][gx] == '1';
}

// Draws a word in chunky rounded blocks with an outline, a drop shadow and a gold gradient.
void Lettering(Picture& p, const std::string& word, float left, float top, float cell, float slant) {
    auto cover = [&](float grow) {
        // grow is copied because it is a parameter of the outer lambda and is gone once that
        // returns; the rest are references to variables of Lettering, which outlive the painting.
        return [&, grow](float x, float y) {
            float best = 1e9f;
            int gy = int(std::floor((y - top) / cell));
            for (size_t k = 0; k < word.size(); ++k) {
                // Letters advance 6 cells, 5 for the glyph and 1 for the gap. The start moves left
                // as y grows, which leans the letters to the right: slant 0.12 over 63 pixels
                // shifts the foot by about 7.6.
                float ox = left + k * cell * 6 - (y - top) * slant;
                int gx = int(std::floor((x - ox) / cell));
                // Blocks next to the pixel's own cell can reach it through their rounding and the
                // growth, so the nearest of 3x3 cells is taken. Growth has to stay well under one
                // cell, or blocks outside this search would be cut off.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (GlyphCell(word[k], gx + dx, gy + dy)) {
                            float cx = ox + (gx + dx + 0.5f) * cell, cy = top + (gy + dy + 0.5f) * cell;
                            // Half a pixel of extra size on each side makes neighbouring blocks
                            // overlap, which hides the seam between them.
                            best = std::min(best,
                                            RoundRect(x, y, cx, cy, cell / 2 + 0.5f, cell / 2 + 0.5f, 2.f));
                        }
            }
            return Smooth(best - grow);
        };
    };
    float bottom = top + cell * 7;
    // Sampling the shape at a point up and to the left moves it down and to the right. This shadow
    // comes first, then the widened outline, then the face, each covering the one before.
    p.Paint([&](float x, float y) { return cover(cell * 0.35f)(x - cell * 0.3f, y - cell * 0.35f); },
            Solid(Hex(0x000000, 0.55f)));
    p.Paint(cover(cell * 0.3f), Solid(Hex(0x3a0a00)));
    p.Paint(cover(0.f), [&](float, float y) {
        return Ramp(
            {{0.f, Hex(0xfff3b0)}, {0.45f, Hex(0xffc21a)}, {0.55f, Hex(0xf08a00)}, {1.f, Hex(0xc0360c)}},
            (y - top) / (bottom - top));
    });
}

void Rays(Picture& p, float cx, float cy, int count, Rgba colour) {
    p.Paint(
        [&](float x, float y) {
            // Angle as a count of ray periods; flooring keeps the fraction positive for negative
            // angles. With count 36 a period is 10 degrees, 5 painted and 5 left clear. A whole
            // count is what makes the pattern meet where atan2 jumps from pi to -pi.
            float a = std::atan2(y - cy, x - cx) / (2 * float(M_PI)) * count;
            float f = a - std::floor(a);
            return f < 0.5f ? 1.f : 0.f;
        },
        [&](float x, float y) {
            float d = std::hypot(x - cx, y - cy) / std::max(p.w(), p.h());
            Rgba c = colour;
            // The rays fade to nothing at 1 / 1.4 = 0.71 of the longer side, about 457 pixels on a
            // 640 wide picture.
            c.a *= std::clamp(1.f - d * 1.4f, 0.f, 1.f);
            return c;
        });
}

Picture LogoDorvanTolvar() {
    Picture p(512, 256);
    float cx = 256, cy = 128;
    // Badge: a deep red shield-like rounded plate with a gold rim and sun rays behind the title.
    p.Paint([&](float x, float y) { return Smooth(RoundRect(x, y, cx, cy, 250, 122, 34)); },
            Solid(Hex(0xffc21a)));
    // 7 pixels smaller than the plate beneath on each side, with a radius 6 smaller, which leaves
    // the gold rim.
    p.Paint([&](float x, float y) { return Smooth(RoundRect(x, y, cx, cy, 243, 115, 28)); },
            Vertical(p, {{0.f, Hex(0x8a0f1e)}, {0.6f, Hex(0x4a0612)}, {1.f, Hex(0x1c0208)}}));
    p.Paint([&](float x, float y) { return Smooth(RoundRect(x, y, cx, cy, 243, 115, 28)); },
            [&](float x, float y) {
                float a = std::atan2(y - 150, x - cx) / (2 * float(M_PI)) * 28;
                float f = a - std::floor(a);
                float d = std::hypot(x - cx, y - 150) / 300;
                // The rays are absent within 30 pixels of the hub (d = 0.1), reach full inner
                // strength at 90 (d = 0.3) and die out at 300.
                float fade =
                    std::clamp(1 - d, 0.f, 1.f) * std::clamp(d * 5 - 0.5f, 0.f, 1.f);  // no moire at the hub
                return Rgba{1.f, 0.55f, 0.1f, f < 0.5f ? 0.22f * fade : 0.f};
            });
    Lettering(p, "DORVAN", 66, 34, 9, 0.12f);
    Lettering(p, "TOLVAR", 66, 120, 9, 0.12f);
    // "3D" stamp at the right.
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, 448, 196, 40)); }, Solid(Hex(0xffc21a)));
    // The disc spans y 161 to 231 of 256, or 0.63 to 0.90, so stops at 0.6 and 0.95 put nearly the
    // whole gradient inside it.
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, 448, 196, 35)); },
            Vertical(p, {{0.6f, Hex(0x0e5a8a)}, {0.95f, Hex(0x062a44)}}));
    // Two letters take 11 cells, 48.4 wide and 30.8 high, so starting at (423, 180) centres them
    // closely on the disc at (448, 196).
    Lettering(p, "3D", 423, 180, 4.4f, 0.1f);
    // A thin gold underline with a star at each end.
    p.Paint([&](float x, float y) { return (x > 60 && x < 380 && y > 204 && y < 208) ? 1.f : 0.f; },
            Solid(Hex(0xffc21a)));
    return p;
}

std::vector<std::pair<float, float>> Star(float cx, float cy, float r0, float r1, int points) {
    std::vector<std::pair<float, float>> v;
    for (int i = 0; i < points * 2; ++i) {
        // Even points lie on r0 and odd ones on r1, starting straight up because y grows
        // downwards. Five points give ten corners 36 degrees apart.
        float a = float(M_PI) * i / points - float(M_PI) / 2, r = i % 2 ? r1 : r0;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

Picture LogoPublisher() {
    Picture p(512, 256);
    float cx = 256, cy = 128;
    // A film reel: gold ring, dark disc, five round holes around a star hub.
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, cx, cy, 112)); },
            Vertical(p, {{0.f, Hex(0xfff0a0)}, {1.f, Hex(0xd08a10)}}));
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, cx, cy, 100)); },
            Vertical(p, {{0.f, Hex(0x2a2f6a)}, {1.f, Hex(0x0b0d24)}}));
    for (int i = 0; i < 5; ++i) {
        float a = 2 * float(M_PI) * i / 5 - float(M_PI) / 2;
        // At 58 from the middle with radius 24, the holes reach from 34 to 82: clear of the star's
        // tips at 30 and inside the dark disc of 100.
        float hx = cx + 58 * std::cos(a), hy = cy + 58 * std::sin(a);
        p.Paint([&](float x, float y) { return Smooth(Circle(x, y, hx, hy, 24)); },
                Vertical(p, {{0.f, Hex(0xffd34d)}, {1.f, Hex(0xe0680c)}}));
        p.Paint([&](float x, float y) { return Smooth(Circle(x, y, hx, hy, 17)); }, Solid(Hex(0x0b0d24)));
    }
    auto star = Star(cx, cy, 30, 12, 5);
    p.Paint([&](float x, float y) { return Polygon(x, y, star); }, Solid(Hex(0xfff3b0)));
    // Film strips running out to both sides.
    for (int side = -1; side <= 1; side += 2) {
        // The strips run from 8 to 144 and from 368 to 504, ending where the ring of radius 112 is
        // widest.
        float x0 = side < 0 ? 8 : cx + 112, x1 = side < 0 ? cx - 112 : 504;
        p.Paint([&](float x, float y) { return (x >= x0 && x < x1 && y > 96 && y < 160) ? 1.f : 0.f; },
                Solid(Hex(0x15183a)));
        // The sprocket holes are 10 by 8, at y 102 to 110 and 146 to 154, leaving 113 to 143 free
        // for the coloured band.
        for (float hx = x0 + 6; hx < x1 - 10; hx += 18)
            for (float hy : {102.f, 146.f}) {
                float ax = hx, ay = hy;
                p.Paint([&](float x, float y) { return Smooth(RoundRect(x, y, ax + 5, ay + 4, 5, 4, 2)); },
                        Solid(Hex(0xffd34d)));
            }
        p.Paint(
            [&](float x, float y) { return (x >= x0 + 4 && x < x1 - 4 && y > 113 && y < 143) ? 1.f : 0.f; },
            Vertical(p, {{0.44f, Hex(0xe0680c)}, {0.56f, Hex(0x9a1a3a)}}));
    }
    return p;
}

// Evening over a crowded seaside city: magenta to saffron sky, a big sun, towers and windows.
Picture BgCity(uint32_t seed, bool night) {
    Picture p(640, 360);
    if (night)
        p.Paint([](float, float) { return 1.f; }, Vertical(p, {{0.f, Hex(0x0a0620)},
                                                               {0.55f, Hex(0x3a0f5a)},
                                                               {0.8f, Hex(0xb0306a)},
                                                               {1.f, Hex(0xff8a3a)}}));
    else
        p.Paint([](float, float) { return 1.f; }, Vertical(p, {{0.f, Hex(0x2a0a4a)},
                                                               {0.45f, Hex(0xc02a5a)},
                                                               {0.75f, Hex(0xff8a1a)},
                                                               {1.f, Hex(0xffd25a)}}));
    // Centred on the sun and painted before it, so the point where the rays meet is hidden under
    // the disc.
    Rays(p, 320, 250, 36, Hex(0xffe0a0, night ? 0.05f : 0.12f));
    p.Paint([](float x, float y) { return Smooth(Circle(x, y, 320, 250, 90)); },
            [&](float, float y) {
                // The sun spans y 160 to 340, so the mix runs from 0 at its top to 1 at its foot.
                return Mix(Hex(0xfff2b0, night ? 0.5f : 1.f), Hex(0xff7a20, night ? 0.4f : 1.f),
                           (y - 160) / 180);
            });
    // The back row ends at y 321. The shortest front tower is 0.3 * 130 = 39 high and so starts no
    // lower than 360 - 39 = 321, which is why the front row closes off the strip below the back
    // one.
    Skyline(p, 320, 170, Hex(night ? 0x2a0c3a : 0x5a1240), Hex(0xffb84a, 0.6f), seed + 7, 0.1f);
    Skyline(p, 360, 130, Hex(night ? 0x0d0418 : 0x1c0418), Hex(0xffd070, 0.9f), seed, night ? 0.35f : 0.18f);
    // Dark vignette at the top and bottom keeps text readable.
    p.Paint([](float, float) { return 1.f; },
            [&](float, float y) {
                float t = y / p.h();
                // Darkness at the top falls from 0.45 to none at 1 / 3.5 of the height, y 103; at
                // the bottom it starts at three quarters, y 270, and grows to 0.4.
                return Rgba{0, 0, 0, 0.45f * std::max(0.f, 1 - t * 3.5f) + 0.4f * std::max(0.f, t * 4 - 3)};
            });
    return p;
}

// Desert at dusk: layered dunes under a purple sky.
Picture BgDesert() {
    Picture p(640, 360);
    p.Paint(
        [](float, float) { return 1.f; },
        Vertical(
            p, {{0.f, Hex(0x120a2a)}, {0.4f, Hex(0x5a1f5a)}, {0.62f, Hex(0xe0602a)}, {0.7f, Hex(0xffb04a)}}));
    p.Paint([](float x, float y) { return Smooth(Circle(x, y, 460, 215, 50)); }, Solid(Hex(0xffe6a0, 0.95f)));
    struct Dune {
        float base, amp, freq, phase;
        uint32_t top, bottom;
    };
    // Ordered from far to near: each dune fills everything below its crest, so a later one must be
    // nearer to hide the right part of those before it.
    const Dune dunes[] = {{235, 22, 0.011f, 0.5f, 0xc0602a, 0x8a3a20},
                          {270, 28, 0.008f, 2.0f, 0x9a3a22, 0x5a1e18},
                          {310, 24, 0.013f, 4.0f, 0x5a1e18, 0x2a0c10}};
    for (const Dune& d : dunes)
        p.Paint([&](float x, float y) { return Smooth(d.base + d.amp * std::sin(x * d.freq + d.phase) - y); },
                [&](float, float y) {
                    // Zero falls on the highest point the crest can reach, base - amp, and one on
                    // the picture's bottom edge: 213 and 360 for the first dune.
                    return Mix(Hex(d.top), Hex(d.bottom), (y - d.base + d.amp) / (360 - d.base + d.amp));
                });
    // A lone rider's palm trees on the middle dune.
    for (float tx : {120.f, 142.f}) {
        // Repeats the crest formula of the second dune with its numbers written out, so the trees
        // stay on the ground only if both are changed together.
        float base = 270 + 28 * std::sin(tx * 0.008f + 2.0f);
        p.Paint(
            [&](float x, float y) {
                // The trunk leans 0.08 pixel per pixel of height, 4.8 at its top 60 pixels up; the
                // leaves therefore start at tx + 5.
                return (y < base + 2 && y > base - 60) ? Smooth(std::fabs(x - tx - (base - y) * 0.08f) - 2.f)
                                                       : 0.f;
            },
            Solid(Hex(0x1a0810)));
        for (int k = 0; k < 6; ++k) {
            // Six leaves fan from 0.1 pi to 0.9 pi. The added 16 in the tip's y cancels the rise,
            // so the tips never stand above the crown.
            float a = float(M_PI) * (0.1f + k * 0.16f), hx = tx + 5, hy = base - 60;
            std::vector<std::pair<float, float>> leaf = {
                {hx, hy},
                {hx + 26 * std::cos(a + 0.15f), hy - 14 * std::sin(a) + 4},
                {hx + 30 * std::cos(a), hy - 16 * std::sin(a) + 16}};
            p.Paint([&](float x, float y) { return Polygon(x, y, leaf); }, Solid(Hex(0x1a0810)));
        }
    }
    return p;
}

Picture Ribbon(int w, int h) {
    // A title ribbon: dark red band with gold edges and notched ends.
    Picture p(w, h);
    // The notch depth follows the height: a ribbon 96 high is cut 33.6 deep at both ends.
    float n = h * 0.35f;
    std::vector<std::pair<float, float>> band = {
        {0, 0}, {float(w), 0}, {w - n, h / 2.f}, {float(w), float(h)}, {0, float(h)}, {n, h / 2.f}};
    p.Paint([&](float x, float y) { return Polygon(x, y, band); }, Solid(Hex(0xffc21a)));
    // The inner notches sit 4 pixels further in than the outer ones, so the gold edge follows the
    // cut ends too.
    std::vector<std::pair<float, float>> inner = {
        {6, 5}, {w - 6.f, 5}, {w - n - 4, h / 2.f}, {w - 6.f, h - 5.f}, {6, h - 5.f}, {n + 4, h / 2.f}};
    p.Paint([&](float x, float y) { return Polygon(x, y, inner); },
            Vertical(p, {{0.f, Hex(0xb01228)}, {1.f, Hex(0x4a0612)}}));
    return p;
}

Picture Panel(int w, int h) {
    Picture p(w, h);
    Plate(p, Hex(0x2c1648, 0.96f), Hex(0x0c0618, 0.96f), Hex(0xffc21a), 26, 4, 0.05f);
    // Inner hairline.
    float cx = w / 2.f, cy = h / 2.f;
    p.Paint(
        [&](float x, float y) {
            float d = RoundRect(x, y, cx, cy, cx - 14, cy - 14, 16);
            return Smooth(std::fabs(d) - 0.75f);
        },
        Solid(Hex(0xffc21a, 0.35f)));
    return p;
}

Picture Ring(int size) {
    // A loading ring: a gold arc fading round, with a star at its head.
    Picture p(size, size);
    float c = size / 2.f, r = size * 0.4f, t = size * 0.07f;
    // A faint full circle goes down first, so the track remains visible where the arc fades out.
    p.Paint([&](float x, float y) { return Smooth(std::fabs(Circle(x, y, c, c, r)) - t); },
            Solid(Hex(0xffffff, 0.12f)));
    p.Paint([&](float x, float y) { return Smooth(std::fabs(Circle(x, y, c, c, r)) - t); },
            [&](float x, float y) {
                // Runs from 0 at the left, over the top (0.25), right (0.5) and bottom (0.75),
                // back to 1 at the left, so the clear tail and the bright head meet there.
                float a = (std::atan2(y - c, x - c) + float(M_PI)) / (2 * float(M_PI));
                return Mix(Hex(0xe0280c, 0.f), Hex(0xffd34d), a);
            });
    return p;
}

Picture Glow(int w, int h, Rgba colour) {
    Picture p(w, h);
    p.Paint([](float, float) { return 1.f; },
            [&](float x, float y) {
                // Scaling by half the width and half the height makes the fall-off an ellipse that
                // reaches zero at the middle of each side. Corners lie beyond 1 and are clamped to
                // nothing.
                float dx = (x - w / 2.f) / (w / 2.f), dy = (y - h / 2.f) / (h / 2.f);
                Rgba c = colour;
                c.a *= std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                return c;
            });
    return p;
}

// Distance from (x, y) to the segment a-b.
float Segment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Projects the point onto the line and clamps to the ends, so points past an end measure to
    // that end. The tiny minimum lets a segment of zero length act as a single point.
    float t = std::clamp((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.f, 1.f);
    return std::hypot(px - dx * t, py - dy * t);
}

// The scoped view: a round sight of diameter 0.94 h in the middle of a 3:1 picture that is dark
// everywhere else. Drawn at the screen's height on an element wider than any screen, the dark
// part reaches the edges and the sight stays round. Duplex reticle: heavy posts from the rim,
// fine lines through the centre, a red centre dot.
Picture ScopeReticle(int h) {
    Picture p(h * 3, h);
    float cx = p.w() / 2.f, cy = h / 2.f, r = h * 0.47f;
    // At h = 512 the fine line is about 1.5 wide and the posts 8.5; the minimum keeps the line
    // from vanishing in smaller pictures.
    float line = std::max(1.5f, h / 340.f), post = h / 60.f;
    // The negated distance covers everything outside the sight and leaves the glass transparent.
    p.Paint([&](float x, float y) { return Smooth(-Circle(x, y, cx, cy, r)); }, Solid(Hex(0x040507)));
    // The lens rim: a dark ring fading inwards, a thin light edge at the glass.
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, cx, cy, r + 0.5f)); },
            [&](float x, float y) {
                // Depth inside the rim: the shade is 0.75 at the edge and gone after 0.07 h, about
                // 36 pixels at h = 512.
                float d = r - std::hypot(x - cx, y - cy);
                return Hex(0x000000, 0.75f * std::clamp(1 - d / (h * 0.07f), 0.f, 1.f));
            });
    p.Paint([&](float x, float y) { return Smooth(std::fabs(Circle(x, y, cx, cy, r)) - 1.2f); },
            Solid(Hex(0x8a9aa8, 0.55f)));
    auto lines = [&](float x, float y) {
        float ax = std::fabs(x - cx), ay = std::fabs(y - cy);
        float thin = std::min(ax, ay) - line / 2;                    // the fine cross
        float heavy = 1e9f;                                          // the four posts
        // The posts begin at 0.42 of the radius, 101 pixels at h = 512; nearer the centre heavy
        // stays huge and the thin cross alone counts.
        if (ay > r * 0.42f) heavy = std::min(heavy, ax - post / 2);  // top and bottom
        if (ax > r * 0.42f) heavy = std::min(heavy, ay - post / 2);  // left and right
        float inside = Circle(x, y, cx, cy, r);
        // The smaller of two coverages is their intersection, which clips the cross and posts to
        // the glass.
        return std::min(Smooth(std::min(thin, heavy)), Smooth(inside));
    };
    p.Paint(lines, Solid(Hex(0x050505, 0.95f)));
    // Marks along the fine lines every tenth of the radius.
    for (int i = 1; i < 4; ++i)
        for (int sgn : {-1, 1}) {
            // Marks fall at 0.1, 0.2 and 0.3 of the radius on each arm, all short of the posts.
            float o = sgn * r * 0.1f * i;
            p.Paint([&](float x, float y) { return Smooth(Circle(x, y, cx + o, cy, line * 1.6f)); },
                    Solid(Hex(0x050505)));
            p.Paint([&](float x, float y) { return Smooth(Circle(x, y, cx, cy + o, line * 1.6f)); },
                    Solid(Hex(0x050505)));
        }
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, cx, cy, line * 2.2f)); },
            Solid(Hex(0xff2a1a)));
    return p;
}

// The cross-hair of the unscoped gun: an open ring with four ticks and a centre dot, outlined so
// it reads over sky and ground.
Picture CrossHair(int size) {
    Picture p(size, size);
    float c = size / 2.f, r = size * 0.3f, w = size / 32.f;
    // One shape serves both passes: the dark one grown by 1.5 pixels shows as an outline around
    // the white one, so changes to the shape keep the two aligned.
    auto shape = [&](float grow) {
        return [&, grow](float x, float y) {
            float ring = std::fabs(Circle(x, y, c, c, r)) - w;
            float ticks = 1e9f;
            // Subtracting w from the distance to a segment gives a bar of width 2w with round
            // ends. The ticks run from 0.18 to 0.47 of the size and so cross the ring at 0.3.
            ticks = std::min(ticks, Segment(x, y, c, c - size * 0.47f, c, c - size * 0.18f) - w);
            ticks = std::min(ticks, Segment(x, y, c, c + size * 0.18f, c, c + size * 0.47f) - w);
            ticks = std::min(ticks, Segment(x, y, c - size * 0.47f, c, c - size * 0.18f, c) - w);
            ticks = std::min(ticks, Segment(x, y, c + size * 0.18f, c, c + size * 0.47f, c) - w);
            float dot = Circle(x, y, c, c, w * 1.4f);
            return Smooth(std::min({ring, ticks, dot}) - grow);
        };
    };
    p.Paint(shape(1.5f), Solid(Hex(0x000000, 0.6f)));
    p.Paint(shape(0.f), Solid(Hex(0xffffff)));
    return p;
}

// The arrow over a node the hero can move to: a fat chevron pointing down, green with a dark rim.
Picture NavArrow(int size) {
    Picture p(size, size);
    float s = float(size);
    std::vector<std::pair<float, float>> outer = {
        {s * 0.5f, s * 0.94f}, {s * 0.06f, s * 0.42f}, {s * 0.3f, s * 0.42f}, {s * 0.3f, s * 0.06f},
        {s * 0.7f, s * 0.06f}, {s * 0.7f, s * 0.42f},  {s * 0.94f, s * 0.42f}};
    // Points are listed in the same order as in outer, each moved inwards; what stays uncovered of
    // the larger shape forms the rim.
    std::vector<std::pair<float, float>> inner = {
        {s * 0.5f, s * 0.86f},  {s * 0.15f, s * 0.47f}, {s * 0.36f, s * 0.47f}, {s * 0.36f, s * 0.12f},
        {s * 0.64f, s * 0.12f}, {s * 0.64f, s * 0.47f}, {s * 0.85f, s * 0.47f}};
    p.Paint([&](float x, float y) { return Polygon(x, y, outer); }, Solid(Hex(0x0a3a12)));
    p.Paint([&](float x, float y) { return Polygon(x, y, inner); },
            Vertical(p, {{0.f, Hex(0x9af07a)}, {1.f, Hex(0x1f9a3a)}}));
    return p;
}

// A round badge with a rim: the pick-up and throw icons over objects and people.
void Badge(Picture& p, Rgba rim, Rgba top, Rgba bottom) {
    // Centre and radius both come from the width, so the picture has to be square. At 128 the
    // badge has radius 58.9 with a rim 7.7 wide.
    float c = p.w() / 2.f, r = p.w() * 0.46f;
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, c, c, r)); }, Solid(rim));
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, c, c, r - p.w() * 0.06f)); },
            Vertical(p, {{0.f, top}, {1.f, bottom}}));
}

// Pick up: an upward arrow into an open hand's cup, white on green.
Picture IconPick(int size) {
    Picture p(size, size);
    Badge(p, Hex(0xffffff), Hex(0x5ad06a), Hex(0x14702a));
    float s = float(size);
    std::vector<std::pair<float, float>> arrow = {
        {s * 0.5f, s * 0.2f},   {s * 0.74f, s * 0.46f}, {s * 0.59f, s * 0.46f}, {s * 0.59f, s * 0.62f},
        {s * 0.41f, s * 0.62f}, {s * 0.41f, s * 0.46f}, {s * 0.26f, s * 0.46f}};
    p.Paint([&](float x, float y) { return Polygon(x, y, arrow); }, Solid(Hex(0xffffff)));
    // The corner radius is in pixels and does not scale: at size 128 the bar's half height is
    // 5.76, so 4 fits, but a much smaller icon would need a smaller radius.
    p.Paint([&](float x,
                float y) { return Smooth(RoundRect(x, y, s * 0.5f, s * 0.74f, s * 0.22f, s * 0.045f, 4)); },
            Solid(Hex(0xffffff)));
    return p;
}

// Throw at this person: a target ring with a dot, white on red.
Picture IconThrow(int size) {
    Picture p(size, size);
    Badge(p, Hex(0xffffff), Hex(0xff6a3a), Hex(0xb01a10));
    float c = size / 2.f;
    p.Paint(
        [&](float x, float y) { return Smooth(std::fabs(Circle(x, y, c, c, size * 0.24f)) - size * 0.035f); },
        Solid(Hex(0xffffff)));
    p.Paint([&](float x, float y) { return Smooth(Circle(x, y, c, c, size * 0.08f)); }, Solid(Hex(0xffffff)));
    return p;
}

// The bottle on its wheel slot: a green glass bottle with a light streak.
Picture IconBottle(int size) {
    Picture p(size, size);
    float s = float(size), cx = s / 2;
    auto bottle = [&](float x, float y) {
        float body = RoundRect(x, y, cx, s * 0.64f, s * 0.17f, s * 0.26f, s * 0.07f);
        float neck = RoundRect(x, y, cx, s * 0.26f, s * 0.06f, s * 0.14f, s * 0.02f);
        float shoulder = Circle(x, y, cx, s * 0.42f, s * 0.15f);
        // The smallest distance is the union of the three parts. They overlap, so the outline has
        // no gaps: at size 80 the neck runs down to y 32 while the body begins at 30.4.
        return Smooth(std::min({body, neck, shoulder}));
    };
    // Two copies moved one pixel along the diagonal leave a dark edge at the upper left and lower
    // right once the glass is painted on top.
    p.Paint([&](float x, float y) { return bottle(x - 1, y - 1) + bottle(x + 1, y + 1); },
            Solid(Hex(0x062a12)));
    p.Paint(bottle, Vertical(p, {{0.f, Hex(0x7ae08a)}, {1.f, Hex(0x16803a)}}));
    p.Paint(
        [&](float x, float y) {
            return Smooth(RoundRect(x, y, cx - s * 0.08f, s * 0.62f, s * 0.025f, s * 0.18f, 2));
        },
        Solid(Hex(0xffffff, 0.55f)));
    // Centred on the neck's upper edge and slightly wider than it, so it has to be painted after
    // the glass.
    p.Paint(
        [&](float x, float y) { return Smooth(RoundRect(x, y, cx, s * 0.12f, s * 0.065f, s * 0.03f, 2)); },
        Solid(Hex(0x8a5a2a)));
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = argc > 1 ? argv[1] : "content/sprites";
    std::error_code ec;
    // An error here is not reported by itself; if the directory is missing, the Save calls fail
    // and are counted below.
    std::filesystem::create_directories(out, ec);
    struct Item {
        const char* name;
        Picture picture;
    };
    // Plate paints into a picture that already exists, so the buttons are finished before they are
    // copied into the list.
    Picture btnPrimary(320, 80), btnSecondary(320, 80), btnGreen(220, 70);
    Plate(btnPrimary, Hex(0xffb020), Hex(0xd0400c), Hex(0x5a1204), 22, 3);
    Plate(btnSecondary, Hex(0x3a4aa0), Hex(0x161c50), Hex(0xffc21a), 22, 3);
    Plate(btnGreen, Hex(0x4ad060), Hex(0x147a2a), Hex(0x0a3a12), 20, 3);
    std::vector<Item> items;
    items.push_back({"logo_dorvantolvar", LogoDorvanTolvar()});
    items.push_back({"logo_publisher", LogoPublisher()});
    // The seed fixes the whole arrangement of towers and windows, so another number gives a
    // different city.
    items.push_back({"bg_city_dusk", BgCity(11, false)});
    items.push_back({"bg_city_night", BgCity(29, true)});
    items.push_back({"bg_desert", BgDesert()});
    items.push_back({"btn_primary", btnPrimary});
    items.push_back({"btn_secondary", btnSecondary});
    items.push_back({"btn_green", btnGreen});
    items.push_back({"popup_panel", Panel(560, 320)});
    items.push_back({"panel_consent", Panel(860, 640)});
    items.push_back({"panel_tip", Panel(960, 150)});
    items.push_back({"ribbon_title", Ribbon(640, 96)});
    items.push_back({"loading_ring", Ring(128)});
    items.push_back({"glow_gold", Glow(256, 128, Hex(0xffb020, 0.55f))});
    items.push_back({"scope_reticle", ScopeReticle(512)});
    items.push_back({"crosshair", CrossHair(64)});
    items.push_back({"nav_arrow", NavArrow(128)});
    items.push_back({"icon_pick", IconPick(128)});
    items.push_back({"icon_throw", IconThrow(128)});
    items.push_back({"icon_bottle", IconBottle(80)});
    int failed = 0;
    for (const Item& item : items) {
        std::filesystem::path file = out / (std::string(item.name) + ".png");
        // A failure does not stop the loop: the other pictures are still written, and the exit
        // code becomes 1 at the end.
        if (!item.picture.Save(file.string())) {
            std::fprintf(stderr, "sprite-gen: cannot write %s\n", file.string().c_str());
            ++failed;
        }
    }
    std::printf("sprite-gen: wrote %zu pictures to %s\n", items.size() - failed, out.string().c_str());
    return failed ? 1 : 0;
}
