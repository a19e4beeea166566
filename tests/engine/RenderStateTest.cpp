/*
 * Exercises the state that rendering reads: materials shared or split between instances, primitive
 * meshes with their colliders, meshes parsed from content, text renderers and quality levels.
 * Tests build objects through GameObject and read the results back from the components rather than
 * from drawn output. Primitive creation and quality changes are also watched through static
 * events, with the fixture pointer as the key for adding and removing a handler.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/engine/graphics/Primitive.h"
#include "platform/engine/graphics/QualitySettings.h"
#include "platform/engine/graphics/TextMesh.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

class RenderState : public dttest::DtTest {
protected:
    // The quality test ends at level 1 while its first check expects 2; the reset keeps that level
    // from reaching later tests.
    ~RenderState() override { QualitySettings::Reset(); }
};

TEST_F(RenderState, TintingOneInstanceLeavesAnotherUntouched) {
    const Color skin{0.8f, 0.6f, 0.4f, 1.0f};
    GameObject* npc = GameObject::Create("Npc");
    // The template is switched off before Instantiate copies it, which is why both copies are
    // activated explicitly below.
    npc->SetActive(false);
    npc->AddComponent<MeshFilter>()->mesh.name = "Capsule";
    npc->AddComponent<MeshRenderer>()->color = skin;
    GameObject* a = Instantiate(npc);
    GameObject* b = Instantiate(npc);
    a->SetActive(true);
    b->SetActive(true);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    ASSERT_EQ(ra->sharedMaterial(), rb->sharedMaterial());  // copies of a template share

    // material() gives this renderer a material of its own, while sharedMaterial() only reads the
    // one in use. The split happens once: the red written here is still there when material() is
    // called again.
    ra->material()->color = Color{1, 0, 0, 1};
    ra->material()->SetFloat("_Glow", 2.0f);
    EXPECT_EQ(ra->material()->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(rb->sharedMaterial()->color, skin);
    EXPECT_FALSE(rb->sharedMaterial()->HasProperty("_Glow"));
    EXPECT_NE(ra->sharedMaterial(), rb->sharedMaterial());
    // The shared entry looked up by colour must still hold that colour, so the red cannot have
    // been written into it.
    EXPECT_EQ(Material::Shared(skin)->color, skin);

    // Putting the saved colour back restores the look without touching the other.
    ra->material()->SetColor("_Color", skin);
    EXPECT_EQ(ra->material()->GetColor("_Color"), skin);
}

TEST_F(RenderState, PrimitivesHaveMeshRendererAndOutwardFaces) {
    std::vector<std::pair<GameObject*, PrimitiveType>> made;
    Primitive::OnPrimitiveCreated.Add(this,
                                      [&](GameObject* go, PrimitiveType t) { made.emplace_back(go, t); });
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                            PrimitiveType::Cube, PrimitiveType::Plane, PrimitiveType::Quad}) {
        GameObject* go = GameObject::CreatePrimitive(t);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name, Mesh::PrimitiveName(t));
        ASSERT_NE(go->GetComponent<MeshRenderer>(), nullptr);
        auto mesh = go->GetComponent<MeshFilter>()->sharedMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->triangleCount(), 0);
        // The middle of the bounds serves as the inside point for closed shapes, so the check does
        // not assume a mesh centred on the origin.
        const glm::vec3 centre = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
        for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
            const glm::vec3 a = mesh->vertices[mesh->triangles[i]],
                            b = mesh->vertices[mesh->triangles[i + 1]],
                            c = mesh->vertices[mesh->triangles[i + 2]];
            // The direction follows the winding a, b, c. For (0,0,0), (0,0,1), (1,0,0) the edges
            // are (0,0,1) and (1,0,0), and their cross product is (0,1,0), facing up. A triangle
            // without area gives zero and fails the strict comparisons below.
            const glm::vec3 n = glm::cross(b - a, c - a);
            // A flat mesh has no inside: its triangle centres lie in the same plane as the bounds
            // centre, so the dot product used for closed shapes would be about zero. Facing is
            // therefore checked against a fixed axis, +y for the plane and -z for the quad.
            if (t == PrimitiveType::Plane) {
                ASSERT_GT(n.y, 0.0f);
            } else if (t == PrimitiveType::Quad) {
                ASSERT_LT(n.z, 0.0f);
            } else {
                ASSERT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f) << Mesh::PrimitiveName(t);
            }
        }
    }
    EXPECT_EQ(made.size(), 6u);
    // The handler writes to the local vector by reference, so it is removed before that vector
    // goes out of scope.
    Primitive::OnPrimitiveCreated.Remove(this);
    auto cube = Mesh::Primitive(PrimitiveType::Cube);
    EXPECT_EQ(cube->boundsMin, glm::vec3(-0.5f));
    EXPECT_EQ(cube->boundsMax, glm::vec3(0.5f));
}

TEST_F(RenderState, ContentMeshesAreCheckedAndTextMeshHasARenderer) {
    // Index 1 points past the single vertex, so parsing must give null rather than a mesh that
    // reads out of range.
    EXPECT_EQ(
        Mesh::FromJson("bad", nlohmann::json::parse(R"({"vertices": [[0,0,0]], "triangles": [0, 0, 1]})")),
        nullptr);
    // A name that climbs out of its folder has to be refused with a message, not merely reported
    // as not found.
    EXPECT_EQ(Mesh::Find("../settings"), nullptr);
    EXPECT_TRUE(logs().ContainsSubstring("invalid mesh name"));
    auto ok = Mesh::FromJson(
        "tri", nlohmann::json::parse(R"({"vertices": [[0,0,0],[0,0,1],[1,0,0]], "triangles": [0,1,2]})"));
    ASSERT_NE(ok, nullptr);
    // The maximum is taken per axis: x is 1 from the third vertex, z is 1 from the second, y stays
    // 0.
    EXPECT_EQ(ok->boundsMax, glm::vec3(1, 0, 1));

    // Only the TextMesh is added by hand; the renderer has to come with it. The lookups as
    // Renderer and as MeshRenderer must reach the same component, which the sorting order of 10
    // shows.
    auto* text = GameObject::Create("Bubble")->AddComponent<TextMesh>();
    auto* renderer = text->GetComponent<Renderer>();
    ASSERT_NE(renderer, nullptr);
    renderer->sortingOrder = 10;
    EXPECT_EQ(text->gameObject()->GetComponent<MeshRenderer>()->sortingOrder, 10);
}

TEST_F(RenderState, QualityLevelsHaveNamesAndSetTellsTheBackend) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    std::vector<std::pair<int, bool>> seen;
    QualitySettings::OnLevelChanged.Add(this, [&](int l, bool e) { seen.emplace_back(l, e); });
    // Three names make 0 to 2 the valid levels. A level outside that range leaves the current one
    // in place and raises no event, so the calls 0, 3, -1, 1 leave just {0, false} and {1, true}
    // in seen. The second argument is handed on to the handler and defaults to true.
    QualitySettings::SetQualityLevel(0, false);
    QualitySettings::SetQualityLevel(3);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
    EXPECT_TRUE(logs().ContainsSubstring("no quality level 3"));
    QualitySettings::OnLevelChanged.Remove(this);
}

}  // namespace

TEST_F(RenderState, PrimitivesGetTheirMatchingCollider) {
    engine::RegisterEngineComponents();
    // Each row sets exactly one of the four flags and the loop compares all four, so an extra
    // collider fails as surely as a missing one. The cylinder shares the capsule collider.
    struct Case {
        engine::PrimitiveType type;
        bool box, sphere, capsule, mesh;
    };
    const Case cases[] = {
        {engine::PrimitiveType::Cube, true, false, false, false},
        {engine::PrimitiveType::Sphere, false, true, false, false},
        {engine::PrimitiveType::Capsule, false, false, true, false},
        {engine::PrimitiveType::Cylinder, false, false, true, false},
        {engine::PrimitiveType::Plane, false, false, false, true},
        {engine::PrimitiveType::Quad, false, false, false, true},
    };
    for (const auto& c : cases) {
        engine::GameObject* go = engine::GameObject::CreatePrimitive(c.type);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->GetComponent<engine::BoxCollider>() != nullptr, c.box);
        EXPECT_EQ(go->GetComponent<engine::SphereCollider>() != nullptr, c.sphere);
        EXPECT_EQ(go->GetComponent<engine::CapsuleCollider>() != nullptr, c.capsule);
        EXPECT_EQ(go->GetComponent<engine::MeshCollider>() != nullptr, c.mesh);
    }
}
