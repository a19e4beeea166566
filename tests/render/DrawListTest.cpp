/*
 * Fills a render frame with a few meshes, sprites or trails, builds a draw list for a fixed camera
 * and checks the result. Opaque meshes are expected in instanced groups, see-through items in one
 * sorted list, and items outside the view only in a count. The fixture supplies the camera and the
 * mesh helper.
 */
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/support/TestEnv.h"

using namespace engine;
using namespace engine::render;

namespace {

class DrawList_ : public dttest::DtTest {
protected:
    // A camera at the origin looking along +Z, 1280x720.
    void Build(const RenderFrame& f) {
        // Fixing the pixel size keeps the aspect ratio and the on-screen sizes the same on every
        // machine, and the choice of detail depends on those sizes.
        CameraProjection p;
        p.pixelWidthOverride = 1280;
        p.pixelHeightOverride = 720;
        list.Build(f, CameraItem{}, p);
    }
    // The default colour has alpha 1, which puts the mesh among the opaque groups; a lower alpha
    // moves it to the see-through list.
    static MeshItem At(glm::vec3 p, PrimitiveKind kind = PrimitiveKind::Cube,
                       glm::vec4 color = glm::vec4(1)) {
        MeshItem m;
        m.primitive = kind;
        m.world = glm::translate(glm::mat4(1), p);
        m.color = color;
        return m;
    }
    // Some tests call Build repeatedly on this one list, so each call must replace the earlier
    // contents.
    DrawList list;
};

TEST_F(DrawList_, ItemsOutsideTheFrustumAreLeftOut) {
    RenderFrame f;
    // In order: ahead, behind the camera, far to the side, beyond the far plane, and close enough
    // to cross the near plane. The middle three are the ones culled.
    f.meshes = {At({0, 0, 10}), At({0, 0, -10}), At({500, 0, 10}), At({0, 0, 2000}), At({0, 0, 0.2f})};
    Build(f);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].instances.size(), 2u);  // ahead, and the one straddling the near plane
    EXPECT_EQ(list.culled, 3u);
}

TEST_F(DrawList_, SolidMeshesShareOneGroupPerMeshDetailAndLighting) {
    RenderFrame f;
    for (int i = 0; i < 30; ++i) f.meshes.push_back(At({i * 0.1f, 0, 10}));
    MeshItem unlit = At({0, 1, 10});
    unlit.lit = false;
    f.meshes.push_back(unlit);
    auto data = std::make_shared<MeshData>();
    data->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    data->indices = {0, 1, 2};
    MeshItem content = At({0, 0, 10});
    // Both copies share one mesh pointer, which is why they can land in a single group of two.
    content.mesh = data;
    f.meshes.push_back(content);
    f.meshes.push_back(content);
    Build(f);
    ASSERT_EQ(list.opaque.size(), 3u);
    EXPECT_EQ(list.opaque[0].instances.size(), 30u);  // lit primitives first
    EXPECT_EQ(list.opaque[1].mesh, data);
    EXPECT_EQ(list.opaque[1].instances.size(), 2u);
    EXPECT_FALSE(list.opaque[2].lit);
    // Instances keep the order of the frame's items: the fourth cube was placed at x = 3 * 0.1.
    // Column 3 of the matrix holds the translation.
    EXPECT_EQ(list.opaque[0].instances[3].world[3], glm::vec4(0.3f, 0, 10, 1));
}

TEST_F(DrawList_, CurvedPrimitivesLoseDetailWithTheirSizeOnScreen) {
    struct Case {
        PrimitiveKind kind;
        float distance;
        int detail;
    } cases[] = {{PrimitiveKind::Sphere, 2, 0},
                 {PrimitiveKind::Sphere, 8, 1},
                 {PrimitiveKind::Sphere, 60, 2},
                 {PrimitiveKind::Capsule, 60, 2},
                 {PrimitiveKind::Cube, 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        RenderFrame f;
        f.meshes = {At({0, 0, c.distance}, c.kind)};
        Build(f);
        ASSERT_EQ(list.opaque.size(), 1u);
        EXPECT_EQ(list.opaque[0].detail, c.detail);
    }
    // A size that is not a number falls back to the finest detail. Comparisons with NaN are false,
    // so the order of the tests inside matters.
    EXPECT_EQ(DrawList::DetailFor(std::nanf("")), 0);
    // The pairs sit on either side of the steps: 12 pixels still gives 1 while 11 gives 2, 5 gives
    // 2 while 4.9 gives 3, and 2.5 gives 3 while 2.4 gives 4.
    for (auto [pixels, detail] : {std::pair{100.0f, 0},
                                  {47.0f, 1},
                                  {12.0f, 1},
                                  {11.0f, 2},
                                  {5.0f, 2},
                                  {4.9f, 3},
                                  {2.5f, 3},
                                  {2.4f, 4},
                                  {0.0f, 4}})
        EXPECT_EQ(DrawList::DetailFor(pixels), detail) << pixels;
}

// Back faces are culled for closed primitives; one turned inside out by a negative scale draws
// its fronts clockwise, so it gets its own group.
TEST_F(DrawList_, MirroredPrimitivesGroupApart) {
    RenderFrame f;
    f.meshes = {At({0, 0, 10}), At({1, 0, 10}), At({0, 1, 10}), At({0, 0, 10}, PrimitiveKind::Plane),
                At({0, 0, 10}, PrimitiveKind::Plane)};
    // The scale applies before the translation already in the matrix, so the cube is mirrored in
    // place and stays in view.
    f.meshes[1].world = glm::scale(f.meshes[1].world, glm::vec3(-1, 1, 1));
    f.meshes[4].world = glm::scale(f.meshes[4].world, glm::vec3(1, -1, 1));
    Build(f);
    ASSERT_EQ(list.opaque.size(), 3u);
    EXPECT_EQ(list.opaque[0].primitive, PrimitiveKind::Cube);
    EXPECT_FALSE(list.opaque[0].mirrored);
    EXPECT_EQ(list.opaque[0].instances.size(), 2u);
    EXPECT_TRUE(list.opaque[2].mirrored);
    EXPECT_EQ(list.opaque[2].instances.size(), 1u);
    EXPECT_EQ(list.opaque[1].primitive, PrimitiveKind::Plane);  // two-sided: one group
    EXPECT_EQ(list.opaque[1].instances.size(), 2u);
    EXPECT_TRUE(DrawList::OneSided(PrimitiveKind::Capsule));
    EXPECT_FALSE(DrawList::OneSided(PrimitiveKind::Quad));
}

TEST_F(DrawList_, SeeThroughItemsGoBySortingOrderThenFarToNear) {
    RenderFrame f;
    f.meshes = {At({0, 0, 5}, PrimitiveKind::Cube, {1, 1, 1, 0.5f}),
                At({0, 0, 20}, PrimitiveKind::Cube, {1, 1, 1, 0.5f})};
    SpriteItem bubble;
    bubble.size = {1, 1};
    // The sprite is the farthest item at 40, so distance alone would draw it first. Its higher
    // sorting order puts it last.
    bubble.sortingOrder = 10;
    bubble.world = glm::translate(glm::mat4(1), glm::vec3(0, 0, 40));
    f.sprites.push_back(bubble);
    TrailItem hidden;
    hidden.points = {{0, 0, -5}, {0, 1, -5}};  // behind the camera
    f.trails.push_back(hidden);
    Build(f);
    ASSERT_EQ(list.seeThrough.size(), 3u);
    // The index is the item's position in the frame's own array, so 1 is the mesh at distance 20,
    // drawn before the one at 5.
    EXPECT_EQ(list.seeThrough[0].index, 1u);  // the far mesh
    EXPECT_EQ(list.seeThrough[1].index, 0u);
    EXPECT_EQ(list.seeThrough[2].kind, SeeThroughItem::Kind::Sprite);
    EXPECT_EQ(list.culled, 1u);
}

}  // namespace
