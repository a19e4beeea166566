/*
 * Checks the geometry helpers that fit a picture into a rectangle and that turn and clip triangle
 * lists. The placement tests build a square as two triangles and pass it to UiGeometry::Place,
 * which edits the vector itself, then judge what is left by its area, positions and texture
 * coordinates.
 */
#include "platform/render/UiGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestEnv.h"

using namespace engine::render;

namespace {

class UiGeometry_ : public dttest::DtTest {
protected:
    static std::vector<UiVertex> Square(float x, float y, float size) {
        UiVertex a{{x, y}, {0, 0}, glm::vec4(1)}, b{{x + size, y}, {1, 0}, glm::vec4(1)};
        UiVertex c{{x + size, y + size}, {1, 1}, glm::vec4(1)}, d{{x, y + size}, {0, 1}, glm::vec4(1)};
        return {a, b, c, a, c, d};
    }
    // Adds half the absolute cross product of each triangle, so winding does not matter. A square
    // of side 10 gives 50 + 50 = 100.
    static float Area(const std::vector<UiVertex>& t) {
        float area = 0;
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            glm::vec2 u = t[i + 1].position - t[i].position, v = t[i + 2].position - t[i].position;
            area += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
        }
        return area;
    }
};

TEST_F(UiGeometry_, FitAspectCentresThePictureInItsRect) {
    // With aspect 1, 1280x720 leaves a 720 wide picture and x = (1280 - 720) / 2 = 280. With
    // aspect 2, the 100x100 rect gives height 50 and y = 10 + 25 = 35. A zero or NaN aspect
    // returns the rect unchanged.
    struct Case {
        Rect in;
        float aspect;
        Rect out;
    } cases[] = {{{0, 0, 1280, 720}, 1, {280, 0, 720, 720}},
                 {{0, 0, 720, 1280}, 1, {0, 280, 720, 720}},
                 {{10, 10, 100, 100}, 2, {10, 35, 100, 50}},
                 {{0, 0, 100, 50}, 0, {0, 0, 100, 50}},
                 {{0, 0, 100, 50}, std::nanf(""), {0, 0, 100, 50}}};
    for (const Case& c : cases) {
        Rect r = UiGeometry::FitAspect(c.in, c.aspect);
        EXPECT_FLOAT_EQ(r.x, c.out.x);
        EXPECT_FLOAT_EQ(r.y, c.out.y);
        EXPECT_FLOAT_EQ(r.width, c.out.width);
        EXPECT_FLOAT_EQ(r.height, c.out.height);
    }
}

TEST_F(UiGeometry_, ClippingCutsAtTheRectAndInterpolatesTextureCoordinates) {
    UiPlacement place;
    place.clipped = true;
    place.clip = {0, 0, 50, 100};
    auto t = Square(25, 0, 50);  // half inside
    UiGeometry::Place(t, place, {50, 25});
    // The square spans x 25 to 75 and the clip ends at 50, so a piece 25 wide and 50 high remains.
    EXPECT_FLOAT_EQ(Area(t), 25 * 50);
    for (const UiVertex& v : t) {
        EXPECT_LE(v.position.x, 50.0f);
        // The texture coordinate runs from 0 to 1 over 50 units, so a vertex cut at x = 50 must
        // carry 0.5.
        EXPECT_NEAR(v.uv.x, (v.position.x - 25) / 50, 1e-5f);
    }
    auto gone = Square(60, 0, 10);
    UiGeometry::Place(gone, place, {65, 5});
    EXPECT_TRUE(gone.empty());
    auto whole = Square(0, 0, 10);
    UiGeometry::Place(whole, place, {5, 5});
    EXPECT_EQ(whole.size(), 6u);
}

TEST_F(UiGeometry_, TurnsAboutTheCentre) {
    UiPlacement place;
    place.rotation = glm::radians(90.0f);
    auto t = Square(0, 0, 10);
    UiGeometry::Place(t, place, {5, 5});
    EXPECT_NEAR(t[0].position.x, 10, 1e-4f);  // the bottom-left corner went to the bottom-right
    EXPECT_NEAR(t[0].position.y, 0, 1e-4f);
    EXPECT_FLOAT_EQ(Area(t), 100);
}

}  // namespace
