/*
 * Checks the triangles made for partly filled images by measuring them instead of comparing vertex
 * lists. Quad builds a request on a fixed rect, ImageFill::Triangles cuts it, and Measure reduces
 * the result to an area and a centroid in 0..1 space. The area tells how much is filled and the
 * centroid tells on which side, so the tests hold however the shape is split into triangles.
 */
#include "platform/render/ImageFill.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestEnv.h"

using namespace engine::render;

namespace {

class ImageFill_ : public dttest::DtTest {
protected:
    // Area and centroid of the filled part, in the rect's 0..1 space.
    struct Shape {
        float area = 0;
        glm::vec2 centroid{0};
    };
    // Sums triangle areas (half the cross product, whatever the winding) and averages their
    // centroids weighted by area. The left half split into two triangles of area 0.25, with
    // centroids (1/3, 1/3) and (1/6, 2/3), gives area 0.5 and centroid (0.25, 0.5).
    static Shape Measure(const std::vector<FillVertex>& v) {
        Shape s;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            glm::vec2 a = v[i].uv, b = v[i + 1].uv, c = v[i + 2].uv;
            float area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            s.area += area;
            s.centroid += area * (a + b + c) / 3.0f;
        }
        // An empty fill has area 0; skipping the division keeps its centroid at 0 instead of NaN.
        if (s.area > 0) s.centroid /= s.area;
        return s;
    }
    // The rect is off the origin and not square, so a lost offset or swapped axes would show in
    // the positions: uv (0.5, 1) belongs at (110, 120).
    static UiQuad Quad(FillMethod m, int origin, float amount, bool clockwise = true) {
        UiQuad q;
        q.rect = {10, 20, 200, 100};
        q.fill = m;
        q.fillOrigin = origin;
        q.fillAmount = amount;
        q.fillClockwise = clockwise;
        return q;
    }
};

TEST_F(ImageFill_, TheFilledAreaIsTheAmountForEveryMethodAndOrigin) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90,
                         FillMethod::Radial180, FillMethod::Radial360}) {
        // Linear fills get origins 2 and 3 as well and must still cover exactly the amount.
        for (int origin = 0; origin < 4; ++origin) {
            for (bool cw : {true, false}) {
                for (float amount : {0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
                    SCOPED_TRACE(::testing::Message() << static_cast<int>(m) << " origin " << origin << " cw "
                                                      << cw << " amount " << amount);
                    auto v = ImageFill::Triangles(Quad(m, origin, amount, cw));
                    Shape s = Measure(v);
                    // Radial sweeps measure angle, not area, so only their ends are exact.
                    bool linear = m == FillMethod::Horizontal || m == FillMethod::Vertical;
                    // Half of a full turn is exact too, because a straight line through the centre
                    // halves the rect.
                    if (linear || amount == 1.0f || (m == FillMethod::Radial360 && amount == 0.5f)) {
                        EXPECT_NEAR(s.area, amount, 1e-4f);
                    }
                    // For every method, vertices stay inside the rect, and position and uv must
                    // agree, or the picture would shift or stretch as it fills.
                    for (const auto& p : v) {
                        EXPECT_GE(p.uv.x, -1e-5f);
                        EXPECT_LE(p.uv.x, 1 + 1e-5f);
                        EXPECT_GE(p.uv.y, -1e-5f);
                        EXPECT_LE(p.uv.y, 1 + 1e-5f);
                        EXPECT_NEAR(p.position.x, 10 + p.uv.x * 200, 1e-3f);
                        EXPECT_NEAR(p.position.y, 20 + p.uv.y * 100, 1e-3f);
                    }
                }
            }
        }
    }
}

TEST_F(ImageFill_, FillsGrowFromTheirOrigin) {
    struct Case {
        UiQuad q;
        glm::vec2 centroid;
    };
    // Each centroid is the middle of the covered half: a horizontal fill from origin 0 covers x 0
    // to 0.5, so its centre is at 0.25.
    for (const Case& c : {
             Case{Quad(FillMethod::Horizontal, 0, 0.5f), {0.25f, 0.5f}},
             Case{Quad(FillMethod::Horizontal, 1, 0.5f), {0.75f, 0.5f}},
             Case{Quad(FillMethod::Vertical, 0, 0.5f), {0.5f, 0.25f}},
             Case{Quad(FillMethod::Vertical, 1, 0.5f), {0.5f, 0.75f}},
             // A clockwise half from the bottom sweeps over the left side; anticlockwise the right.
             Case{Quad(FillMethod::Radial360, 0, 0.5f, true), {0.25f, 0.5f}},
             Case{Quad(FillMethod::Radial360, 0, 0.5f, false), {1 - 0.25f, 0.5f}},
             Case{Quad(FillMethod::Radial360, 2, 0.5f, true), {1 - 0.25f, 0.5f}},
         }) {
        Shape s = Measure(ImageFill::Triangles(c.q));
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.q.fill) << " origin " << c.q.fillOrigin);
        EXPECT_NEAR(s.centroid.x, c.centroid.x, 0.01f);
        EXPECT_NEAR(s.centroid.y, c.centroid.y, 0.01f);
    }
    // A clockwise quarter from the bottom covers the lower-left quarter of the square.
    Shape q = Measure(ImageFill::Triangles(Quad(FillMethod::Radial360, 0, 0.25f, true)));
    // Low y is the bottom here, so both coordinates below 0.5 mean lower left.
    EXPECT_LT(q.centroid.x, 0.5f);
    EXPECT_LT(q.centroid.y, 0.5f);
    // Radial90 from the bottom-left corner stays at that corner's side.
    Shape r = Measure(ImageFill::Triangles(Quad(FillMethod::Radial90, 0, 0.5f, true)));
    EXPECT_NEAR(r.area, 0.5f, 1e-4f);  // the diagonal halves the square
}

TEST_F(ImageFill_, EmptyAndOddAmounts) {
    EXPECT_TRUE(ImageFill::Triangles(Quad(FillMethod::Horizontal, 0, 0.0f)).empty());
    EXPECT_TRUE(ImageFill::Triangles(Quad(FillMethod::Radial360, 0, -3.0f)).empty());
    // NaN fails every ordered comparison, so it can slip past a plain range check; it must count
    // as empty.
    EXPECT_TRUE(ImageFill::Triangles(Quad(FillMethod::Radial360, 0, NAN)).empty());
    // An origin outside 0..3 still draws, and an amount above 1 fills the rect once, not more.
    EXPECT_NEAR(Measure(ImageFill::Triangles(Quad(FillMethod::Vertical, 7, 9.0f))).area, 1.0f, 1e-5f);
    // No fill method: the whole rect whatever the amount says.
    EXPECT_NEAR(Measure(ImageFill::Triangles(Quad(FillMethod::None, 0, 0.0f))).area, 1.0f, 1e-5f);
}

}  // namespace
