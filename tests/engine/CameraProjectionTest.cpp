/*
 * Checks how CameraProjection converts between world, screen and viewport space, and which sizes
 * Screen accepts. Screen points are pixels from the bottom-left corner and the visible viewport
 * runs from 0 to 1; in both, z is the depth along the camera's forward axis. The fixture's camera
 * is moved and tilted so that errors in position or rotation show, while one test uses a camera at
 * the origin for figures worked out by hand. The screen size is shared static state, which is why
 * both fixtures put the default back afterwards.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/engine/graphics/CameraProjection.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

class CameraProjection_ : public dttest::DtTest {
protected:
    CameraProjection cam;
    void SetUp() override {
        Screen::SetResolution(1280, 720);
        cam.position = {1, 2, 3};
        // The right-hand factor acts first: a pitch of 10 degrees about x, then a yaw of 30
        // degrees about y.
        cam.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) *
                       glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
        cam.fieldOfView = 60.0f;
    }
    void TearDown() override { Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

TEST_F(CameraProjection_, PointOnTheForwardAxisLandsInTheScreenCentreWithItsDepth) {
    glm::vec3 p = cam.position + cam.forward() * 7.0f;
    ExpectNear(cam.WorldToScreenPoint(p), {640, 360, 7});
    ExpectNear(cam.WorldToViewportPoint(p), {0.5f, 0.5f, 7});
    EXPECT_NEAR(cam.aspect(), 1280.0f / 720.0f, 1e-6f);
}

TEST_F(CameraProjection_, RoundTripsBetweenWorldScreenAndViewport) {
    const glm::vec3 points[] = {{1, 2, 10}, {-4, 0, 8}, {6, 5, 20}, {1.5f, 2.2f, 3.5f}, {30, -10, 100}};
    for (const glm::vec3& p : points) {
        glm::vec3 s = cam.WorldToScreenPoint(p);
        ExpectNear(cam.ScreenToWorldPoint(s), p);
        glm::vec3 v = cam.WorldToViewportPoint(p);
        ExpectNear(cam.ViewportToWorldPoint(v), p);
        // Viewport values are of the order of 1 and get a tight tolerance; pixel values are about
        // a thousand times larger, so the next check allows 1e-2.
        ExpectNear(cam.ScreenToViewportPoint(s), v, 1e-5f);
        ExpectNear(cam.ViewportToScreenPoint(v), s, 1e-2f);
        // The ray through the screen point passes through the point itself.
        Ray ray = cam.ScreenPointToRay(s);
        // With a unit direction this is the distance to the spot on the ray nearest to p, so
        // GetPoint gives back p only if the ray really passes through it.
        float along = glm::dot(p - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(along), p);
    }
}

TEST_F(CameraProjection_, PointBehindTheCameraHasNegativeDepth) {
    glm::vec3 behind = cam.position - cam.forward() * 5.0f;
    EXPECT_NEAR(cam.WorldToScreenPoint(behind).z, -5.0f, 1e-4f);
    EXPECT_NEAR(cam.WorldToViewportPoint(behind).z, -5.0f, 1e-4f);
    // A point in the camera plane stays finite.
    glm::vec3 beside = cam.position + cam.rotation * glm::vec3(1, 0, 0);
    // The depth here is 0, where a plain perspective divide would divide by zero.
    glm::vec3 s = cam.WorldToScreenPoint(beside);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_NEAR(s.z, 0.0f, 1e-5f);
}

TEST_F(CameraProjection_, ScreenEdgesMatchTheFieldOfView) {
    CameraProjection c;  // at the origin, looking along +z
    c.fieldOfView = 60.0f;
    float d = 10.0f;
    // The field of view is vertical, so 60 degrees means 30 to each side of the axis: 10 * tan(30)
    // = 5.77 up, and 5.77 * 1280 / 720 = 10.26 across.
    float halfHeight = d * std::tan(glm::radians(30.0f));
    ExpectNear(c.ViewportToWorldPoint({0.5f, 1.0f, d}), {0, halfHeight, d});
    ExpectNear(c.ViewportToWorldPoint({1.0f, 0.5f, d}), {halfHeight * c.aspect(), 0, d});
    // Screen x grows to the camera's right, y upward, from the bottom-left corner.
    ExpectNear(c.WorldToScreenPoint({halfHeight * c.aspect(), -halfHeight, d}), {1280, 0, d}, 1e-2f);

    Ray centre = c.ScreenPointToRay({640, 360, 0});
    ExpectNear(centre.direction, {0, 0, 1}, 1e-5f);
    // The ray starts on the near plane, not at the camera's position.
    ExpectNear(centre.origin, {0, 0, c.nearClipPlane}, 1e-5f);
}

TEST_F(CameraProjection_, AgreesWithItsProjectionMatrix) {
    glm::vec3 p(2, 3, 12);
    glm::vec4 clip = cam.projectionMatrix() * cam.worldToCameraMatrix() * glm::vec4(p, 1.0f);
    // Dividing by w gives -1..1, which (n + 1) / 2 maps to the viewport's 0..1; w itself is the
    // view depth.
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    glm::vec3 v = cam.WorldToViewportPoint(p);
    EXPECT_NEAR((ndc.x + 1) * 0.5f, v.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f, v.y, 1e-4f);
    EXPECT_NEAR(clip.w, v.z, 1e-4f);
}

TEST_F(CameraProjection_, FollowsScreenSizeUnlessOverridden) {
    Screen::SetResolution(800, 600);
    EXPECT_NEAR(cam.aspect(), 800.0f / 600.0f, 1e-6f);
    // With overrides of 100x50 the 800x600 screen no longer counts: the aspect is 2 and pixel (50,
    // 25) is the centre.
    cam.pixelWidthOverride = 100;
    cam.pixelHeightOverride = 50;
    EXPECT_NEAR(cam.aspect(), 2.0f, 1e-6f);
    ExpectNear(cam.ScreenToViewportPoint({50, 25, 3}), {0.5f, 0.5f, 3});
}

class Screen_ : public dttest::DtTest {
protected:
    void TearDown() override { Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

TEST_F(Screen_, RefusesSizesBelowOnePixel) {
    Screen::SetResolution(1080, 1920);
    // One bad side is enough to refuse the pair, so neither 100 below may reach the stored size.
    Screen::SetResolution(0, 100);
    Screen::SetResolution(100, -5);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(logs().Count("Screen: refused size 0x100, keeping 1080x1920"), 1);
}
