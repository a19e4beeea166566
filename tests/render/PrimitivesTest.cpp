#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestEnv.h"

using namespace engine::render;

namespace {

class Primitives_ : public dttest::DtTest {};

TEST_F(Primitives_, ShapesHaveTheEngineSizesAndUnitNormals) {
    struct Case {
        PrimitiveKind kind;
        glm::vec3 extent;  // half size of the bounding box
    };
    for (const Case& c :
         {Case{PrimitiveKind::Cube, {0.5f, 0.5f, 0.5f}}, Case{PrimitiveKind::Sphere, {0.5f, 0.5f, 0.5f}},
          Case{PrimitiveKind::Capsule, {0.5f, 1.0f, 0.5f}}, Case{PrimitiveKind::Cylinder, {0.5f, 1.0f, 0.5f}},
          Case{PrimitiveKind::Plane, {5, 0, 5}}, Case{PrimitiveKind::Quad, {0.5f, 0.5f, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto v = Primitives::Build(c.kind);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.size() % 3, 0u);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& p : v) {
            lo = glm::min(lo, p.position);
            hi = glm::max(hi, p.position);
            EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-4f);
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a], c.extent[a], 1e-4f);
            EXPECT_NEAR(lo[a], -c.extent[a], 1e-4f);
        }
    }
    // The quad faces the default camera (which looks along +Z), the plane faces up.
    EXPECT_EQ(Primitives::Build(PrimitiveKind::Quad)[0].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(Primitives::Build(PrimitiveKind::Plane)[0].normal, glm::vec3(0, 1, 0));
}

TEST_F(Primitives_, SphereNormalsPointOutwards) {
    for (const auto& p : Primitives::Build(PrimitiveKind::Sphere))
        EXPECT_GT(glm::dot(p.normal, p.position), 0.0f);
}

// Back faces are culled, so every triangle of every level must wind counter-clockwise seen from
// the side its normals point to, with no degenerate ones.
TEST_F(Primitives_, TrianglesFaceOutwardsAtEveryDetailLevel) {
    for (PrimitiveKind kind : {PrimitiveKind::Cube, PrimitiveKind::Sphere, PrimitiveKind::Capsule,
                               PrimitiveKind::Cylinder, PrimitiveKind::Plane, PrimitiveKind::Quad}) {
        size_t previous = 0;
        for (int detail = Primitives::kDetailLevels - 1; detail >= 0; --detail) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " detail " << detail);
            auto v = Primitives::Build(kind, detail);
            for (size_t i = 0; i + 2 < v.size(); i += 3) {
                glm::vec3 face =
                    glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
                ASSERT_GT(glm::length(face), 1e-7f);
                ASSERT_GT(glm::dot(face, v[i].normal + v[i + 1].normal + v[i + 2].normal), 0.0f);
            }
            EXPECT_GE(v.size(), previous);  // finer levels never have fewer triangles
            previous = v.size();
        }
    }
}

TEST_F(Primitives_, ContentMeshesDropBadTrianglesAndFillNormals) {
    MeshData m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, NAN}};
    m.indices = {0, 1, 2,  // good, counter-clockwise seen from -Z: face normal +Z
                 0, 1, 9,  // index out of range
                 0, 1, 3,  // a non-finite position
                 0, 2};    // stray indices
    auto v = Primitives::Prepare(m);
    ASSERT_EQ(v.size(), 3u);
    for (const auto& p : v) EXPECT_EQ(p.normal, glm::vec3(0, 0, 1));
    EXPECT_TRUE(logs().ContainsPrefix("render: mesh had 2 bad triangles and 2 stray indices"));

    m.normals = {{0, 2, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}};  // scaled and zero normals
    v = Primitives::Prepare(m);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(v[1].normal, glm::vec3(0, 0, 1));  // a zero normal falls back to the face
}

}  // namespace
