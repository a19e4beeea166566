#include "platform/render/SceneExtractor.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using namespace engine::render;

namespace {

class SceneExtractor_ : public dttest::DtTest {
protected:
    void SetUp() override { RegisterCameraComponents(); }
    World world;
};

TEST_F(SceneExtractor_, EnabledCamerasOnActiveObjectsAreDrawnWithTheirSettings) {
    GameObject* main = GameObject::Create("Main Camera");
    main->transform()->SetPosition({1, 2, 3});
    auto* cam = main->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->depth = 2;
    cam->clearFlags = CameraClearFlags::Depth;
    cam->cullingMask = (1 << 0) | (1 << 5);
    GameObject* sky = GameObject::Create("Sky");
    auto* skyCam = sky->AddComponent<Camera>();
    skyCam->backgroundColor = {0.1f, 0.2f, 0.3f, 0.0f};
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Camera>()->SetEnabled(false);
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Camera>();
    hidden->SetActive(false);

    RenderFrame f;
    SceneExtractor::Extract(f);
    ASSERT_EQ(f.cameras.size(), 2u);
    const CameraItem& a = f.cameras[0];
    EXPECT_EQ(a.projection.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(a.projection.fieldOfView, 40);
    EXPECT_EQ(a.depth, 2);
    EXPECT_EQ(a.clear, CameraClear::DepthOnly);
    EXPECT_EQ(a.cullingMask, 0x21u);
    const CameraItem& b = f.cameras[1];
    EXPECT_EQ(b.clear, CameraClear::SolidColor);  // a skybox clears to the background colour
    EXPECT_EQ(b.background, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(b.cullingMask, 0xFFFFFFFFu);
}

TEST_F(SceneExtractor_, TrailsRunFromTheHeadWithTheirWidths) {
    fx::Trail trail;
    trail.startWidth = 0.4f;
    trail.endWidth = 0.1f;
    trail.minVertexDistance = 0.1f;
    trail.Update({0, 0, 0}, 0.1f);
    trail.Update({1, 0, 0}, 0.1f);
    trail.Update({2, 0, 0}, 0.1f);
    TrailItem t = SceneExtractor::FromTrail(trail, {1, 0, 0, 1}, {1, 0, 0, 0}, 3);
    ASSERT_GE(t.points.size(), 2u);
    EXPECT_EQ(t.points.front(), glm::vec3(2, 0, 0));  // the newest point first
    EXPECT_FLOAT_EQ(t.startWidth, 0.4f);
    EXPECT_FLOAT_EQ(t.endWidth, 0.1f);
    EXPECT_EQ(t.layer, 3);
    trail.enabled = false;
    EXPECT_TRUE(SceneExtractor::FromTrail(trail, {1, 1, 1, 1}, {1, 1, 1, 1}, 0).points.empty());
}

}  // namespace
