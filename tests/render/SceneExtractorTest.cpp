/*
 * Builds small scenes of game objects, runs the extractor over them and checks the plain items it
 * writes into a RenderFrame: cameras, meshes, sprites, texts, canvases, particles and trails. The
 * scene tests share one path: create objects, set their components, extract into a new frame, then
 * read the lists. The first fixture registers camera components, while the second registers the
 * engine's components and fixes the screen at 800x600, because the expected canvas rectangles are
 * worked out in those pixels. Objects are created without naming a world, so the World held by the
 * fixture comes first.
 */
#include "platform/render/SceneExtractor.h"
#include "platform/render/UiGeometry.h"

#include <gtest/gtest.h>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/fx/TrailRenderer.h"
#include "platform/engine/graphics/Mesh.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/engine/graphics/SpriteRenderer.h"
#include "platform/engine/graphics/TextMesh.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiMaterial.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using namespace engine::render;

namespace {

class SceneExtractor_ : public dttest::DtTest {
protected:
    void SetUp() override { RegisterCameraComponents(); }
    // gtest builds a new fixture for each test, so objects from one test are not meant to show up
    // in the frame of the next.
    World world;
};

TEST_F(SceneExtractor_, RunsTheRenderersBeforeDrawWorkOncePerFrame) {
    std::vector<std::string> ran;
    Renderer::SetBeforeDraw("test.first", [&] { ran.push_back("first"); });
    Renderer::SetBeforeDraw("test.second", [&] { ran.push_back("second"); });
    Renderer::SetBeforeDraw("test.first",
                            [&] { ran.push_back("first again"); });  // replaces, keeps its place
    RenderFrame f;
    SceneExtractor::Extract(f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first again", "second"}));
    world.Step(1.f / 35);
    EXPECT_EQ(ran.size(), 2u) << "a frame of the game draws nothing";
    // Both callbacks hold a reference to the local ran and were registered through a static call,
    // so they are replaced with null before ran goes out of scope. Left in place, a later
    // extraction would write to a dead vector.
    Renderer::SetBeforeDraw("test.first", nullptr);
    Renderer::SetBeforeDraw("test.second", nullptr);
}

TEST_F(SceneExtractor_, EnabledCamerasOnActiveObjectsAreDrawnWithTheirSettings) {
    GameObject* main = GameObject::Create("Main Camera");
    main->transform()->SetPosition({1, 2, 3});
    auto* cam = main->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->depth = 2;
    cam->clearFlags = CameraClearFlags::Depth;
    // Bits 0 and 5 give 1 + 32 = 33, the 0x21 expected in the extracted item.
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
    // Four cameras exist, but the disabled one and the one on an inactive object are dropped. The
    // remaining two are read in the order their objects were created.
    ASSERT_EQ(f.cameras.size(), 2u);
    const CameraItem& a = f.cameras[0];
    EXPECT_EQ(a.projection.position, glm::vec3(1, 2, 3));
    EXPECT_EQ(a.projection.fieldOfView, 40);
    EXPECT_EQ(a.depth, 2);
    EXPECT_EQ(a.clear, CameraClear::DepthOnly);
    EXPECT_EQ(a.cullingMask, 0x21u);
    const CameraItem& b = f.cameras[1];
    EXPECT_EQ(b.clear, CameraClear::SolidColor);  // a skybox clears to the background colour
    // The camera's background was set with alpha 0, yet the item must carry alpha 1: the colour is
    // passed on and the clear is opaque.
    EXPECT_EQ(b.background, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    // This camera's mask was never set, so the default has to cover all 32 layers.
    EXPECT_EQ(b.cullingMask, 0xFFFFFFFFu);
}

TEST_F(SceneExtractor_, TrailsRunFromTheHeadWithTheirWidths) {
    fx::Trail trail;
    trail.startWidth = 0.4f;
    trail.endWidth = 0.1f;
    trail.minVertexDistance = 0.1f;
    // Each step moves one unit, ten times minVertexDistance, so no position is too close to the
    // previous one to count as a new point.
    trail.Update({0, 0, 0}, 0.1f);
    trail.Update({1, 0, 0}, 0.1f);
    trail.Update({2, 0, 0}, 0.1f);
    TrailItem t = SceneExtractor::FromTrail(trail, {1, 0, 0, 1}, {1, 0, 0, 0}, 3);
    ASSERT_GE(t.points.size(), 2u);
    EXPECT_EQ(t.points.front(), glm::vec3(2, 0, 0));  // the newest point first
    EXPECT_FLOAT_EQ(t.startWidth, 0.4f);
    EXPECT_FLOAT_EQ(t.endWidth, 0.1f);
    EXPECT_EQ(t.layer, 3);
    // The same trail had points a moment ago, so the empty list comes from the enabled flag alone.
    // The caller still gets an item, just one without points.
    trail.enabled = false;
    EXPECT_TRUE(SceneExtractor::FromTrail(trail, {1, 1, 1, 1}, {1, 1, 1, 1}, 0).points.empty());
}

}  // namespace

namespace {

class SceneExtractorUi_ : public dttest::DtTest {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        Screen::SetResolution(800, 600);
    }
    // The resolution is static state that outlives the fixture, so it is put back for tests that
    // expect the default size.
    void TearDown() override { Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight); }
    World world;
};

TEST_F(SceneExtractorUi_, RenderersBecomeMeshesSpritesAndTexts) {
    GameObject* cube = GameObject::CreatePrimitive(PrimitiveType::Cube);
    cube->transform()->SetPosition({0, 1, 0});
    cube->GetComponent<MeshRenderer>()->material()->color = {1, 0, 0, 1};
    GameObject* off = GameObject::CreatePrimitive(PrimitiveType::Sphere);
    // The sphere differs from the cube in having its renderer off, which is why one mesh item is
    // expected and not two.
    off->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject* sprite = GameObject::Create("Marker");
    auto* sr = sprite->AddComponent<SpriteRenderer>();
    sr->sprite.name = "marker";
    sr->color = {0, 1, 0, 1};
    sprite->SetLayer(4);
    GameObject* label = GameObject::Create("Label");
    auto* tm = label->AddComponent<TextMesh>();
    tm->text = "Hello";
    tm->characterSize = 0.5f;
    tm->fontSize = 20;

    RenderFrame f;
    SceneExtractor::Extract(f);
    ASSERT_EQ(f.meshes.size(), 1u);
    EXPECT_EQ(f.meshes[0].primitive, PrimitiveKind::Cube);
    // A built-in shape is identified by its primitive kind and leaves the mesh pointer null, so
    // code reading the item has to look at the kind and must not assume a mesh.
    EXPECT_EQ(f.meshes[0].mesh, nullptr);
    EXPECT_EQ(f.meshes[0].color, glm::vec4(1, 0, 0, 1));
    // glm matrices are stored by column, so column 3 of the world matrix holds the translation.
    EXPECT_EQ(glm::vec3(f.meshes[0].world[3]), glm::vec3(0, 1, 0));
    ASSERT_EQ(f.sprites.size(), 1u);
    EXPECT_EQ(f.sprites[0].sprite, "marker");
    EXPECT_EQ(f.sprites[0].layer, 4);
    ASSERT_EQ(f.texts.size(), 1u);  // the text mesh's renderer draws text, not a mesh
    EXPECT_EQ(f.texts[0].text, "Hello");
    // Character size and font size multiply: 0.5 * 20 = 10, which the extractor's constant turns
    // into world units.
    EXPECT_FLOAT_EQ(f.texts[0].lineHeight, 0.5f * 20 * SceneExtractor::kTextMeshUnitsPerPoint);
}

TEST_F(SceneExtractorUi_, CanvasesListTheirImagesAndTextsInScreenPixels) {
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<ui::Canvas>();
    canvas->sortingOrder = 3;
    // Anchors and pivot keep their defaults, with which position (0, 0) centres an element on its
    // parent. The pixel values expected below depend on that.
    auto element = [&](const char* name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
        auto* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<ui::RectTransform>();
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    };
    GameObject* panel = element("Panel", canvasObject->transform(), {0, 0}, {200, 100});
    auto* img = panel->AddComponent<ui::Image>();
    img->color = {0, 0, 1, 1};
    img->sprite.name = "panel";
    img->type = ui::Image::Type::Filled;
    img->fillMethod = ui::Image::FillMethod::Horizontal;
    img->SetFillAmount(0.25f);
    // The group is on the panel, so it must fade the panel's own image and also the label beneath
    // it.
    panel->AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
    GameObject* label = element("Label", panel->transform(), {0, 0}, {180, 40});
    auto* text = label->AddComponent<ui::Text>();
    text->text = "<color=#FF0000>Go</color>";
    text->fontSize = 20;
    text->alignment = engine::TextAnchor::MiddleCenter;
    GameObject* hidden = element("Hidden", canvasObject->transform(), {0, 0}, {10, 10});
    hidden->AddComponent<ui::Image>();
    hidden->SetActive(false);

    RenderFrame f;
    SceneExtractor::Extract(f);
    ASSERT_EQ(f.canvases.size(), 1u);
    const CanvasItem& c = f.canvases[0];
    EXPECT_FALSE(c.worldSpace);
    EXPECT_EQ(c.sortingOrder, 3);
    ASSERT_EQ(c.elements.size(), 2u);  // parent before child; the inactive image is left out
    ASSERT_EQ(c.elements[0].kind, UiElement::Kind::Quad);
    const UiQuad& q = c.elements[0].quad;
    // The screen centre is (400, 300); taking off half of 200x100 puts the corner at (300, 250).
    EXPECT_NEAR(q.rect.x, 300, 1e-3);
    EXPECT_NEAR(q.rect.y, 250, 1e-3);
    EXPECT_NEAR(q.rect.width, 200, 1e-3);
    EXPECT_NEAR(q.rect.height, 100, 1e-3);
    EXPECT_EQ(q.sprite, "panel");
    EXPECT_EQ(q.fill, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(q.fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(q.color.w, 0.5f);  // the canvas group's alpha
    ASSERT_EQ(c.elements[1].kind, UiElement::Kind::Text);
    const UiText& t = c.elements[1].text;
    // The markup is handed over unparsed, so whoever lays the text out still has to deal with the
    // tags.
    EXPECT_EQ(t.text, "<color=#FF0000>Go</color>");
    // The label is 180 wide and shares the panel's centre: 400 - 90 = 310.
    EXPECT_NEAR(t.rect.x, 310, 1e-3);
    EXPECT_FLOAT_EQ(t.fontSize, 20);
    EXPECT_EQ(t.alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(t.color.w, 0.5f);
}

}  // namespace

namespace {

// The scope: a picture stretched over a scaled canvas, drawn with its aspect kept, whichever
// way the screen is held.
TEST_F(SceneExtractorUi_, TheScopeKeepsItsAspectOnAScaledCanvasInBothOrientations) {
    GameObject* canvasObject = GameObject::Create("HUD");
    canvasObject->AddComponent<ui::Canvas>();
    auto* scaler = canvasObject->AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    GameObject* scope = GameObject::Create("Scope", canvasObject->transform());
    auto* rt = scope->AddComponent<ui::RectTransform>();
    // Anchors in opposite corners with no size delta stretch the picture over the whole canvas.
    // Its rect must therefore equal the full screen in pixels, whatever scale the scaler picks.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    auto* image = scope->AddComponent<ui::Image>();
    image->sprite.name = "scope";
    image->preserveAspect = true;
    for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // The same objects are extracted again after the size changes, so the second pass fails if
        // the layout of the first one is reused.
        Screen::SetResolution(w, h);
        RenderFrame f;
        SceneExtractor::Extract(f);
        ASSERT_EQ(f.canvases.size(), 1u);
        ASSERT_EQ(f.canvases[0].elements.size(), 1u);
        const UiQuad& q = f.canvases[0].elements[0].quad;
        // The item keeps the full stretched rect and only carries the flag; fitting the picture is
        // a separate step, done below with FitAspect.
        EXPECT_TRUE(q.preserveAspect);
        EXPECT_NEAR(q.rect.width, w, 1e-2f);
        EXPECT_NEAR(q.rect.height, h, 1e-2f);
        // At 1280x720 a square picture becomes 720x720, starting at x = (1280 - 720) / 2 = 280.
        // Held upright, the same margin moves to y.
        const Rect drawn = UiGeometry::FitAspect(q.rect, 1.0f);  // a square picture
        const float side = static_cast<float>(std::min(w, h));
        EXPECT_NEAR(drawn.width, side, 1e-2f);
        EXPECT_NEAR(drawn.height, side, 1e-2f);
        EXPECT_NEAR(drawn.x + drawn.width * 0.5f, w * 0.5f, 1e-2f);
        EXPECT_NEAR(drawn.y + drawn.height * 0.5f, h * 0.5f, 1e-2f);
    }
}

TEST_F(SceneExtractorUi_, ParticlesAndTrailsAreHandedOverInWorldSpace) {
    GameObject* go = GameObject::Create("Muzzle");
    go->transform()->SetPosition({0, 2, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    // With no speed and no spawn radius the particles stay at the emitter's origin, so their world
    // position can be compared exactly with the object's.
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    ps->startSize = 0.3f;
    ps->sprite.name = "fx/spark";
    ps->Emit(4);
    auto* trail = GameObject::Create("Knife")->AddComponent<TrailRenderer>();
    trail->sortingOrder = 10;
    trail->Clear();
    for (int i = 0; i < 3; ++i) {
        // The object is moved before each step so that the step samples the new place. The last
        // one, x = 2, must then be the first point in the item.
        trail->transform()->SetPosition({float(i), 0, 0});
        TrailRenderer::StepAll(0.1f);
    }
    RenderFrame f;
    SceneExtractor::Extract(f);
    ASSERT_EQ(f.particles.size(), 1u);
    ASSERT_EQ(f.particles[0].particles.size(), 4u);
    EXPECT_EQ(f.particles[0].particles[0].position, glm::vec3(0, 2, 0));  // local space, placed by the object
    EXPECT_FLOAT_EQ(f.particles[0].particles[0].size, 0.3f);
    EXPECT_EQ(f.particles[0].sprite, "fx/spark");
    ASSERT_EQ(f.trails.size(), 1u);
    EXPECT_EQ(f.trails[0].points.front(), glm::vec3(2, 0, 0));
    EXPECT_EQ(f.trails[0].sortingOrder, 10);
}

TEST_F(SceneExtractorUi_, ScrollContentIsClippedAtTheViewportAndCameraCanvasesNameTheirCamera) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 7;
    auto element = [](const std::string& name, Transform* parent, glm::vec2 at, glm::vec2 size) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<ui::RectTransform>();
        rt->SetAnchoredPosition(at);
        rt->SetSizeDelta(size);
        return rt;
    };
    auto* view = element("View", canvasObject->transform(), {0, 0}, {200, 200});
    view->gameObject()->AddComponent<ui::ScrollRect>();
    auto* card = element("Card", view, {100, 0}, {100, 100});
    auto* image = card->gameObject()->AddComponent<ui::Image>();
    image->preserveAspect = true;
    // This material value is expected to arrive as the quad's greyscale amount, 0.5.
    image->GetMaterial()->SetFloat("_EffectAmount", 0.5f);
    auto* turned = element("Turned", canvasObject->transform(), {0, 0}, {50, 20});
    turned->gameObject()->AddComponent<ui::Image>();
    turned->SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));

    RenderFrame f;
    SceneExtractor::Extract(f);
    ASSERT_EQ(f.canvases.size(), 1u);
    // The scene has a single camera, and the canvas refers to it by number, 0, rather than by
    // pointer.
    EXPECT_EQ(f.canvases[0].camera, 0);
    EXPECT_FLOAT_EQ(f.canvases[0].planeDistance, 7);
    ASSERT_EQ(f.canvases[0].elements.size(), 2u);
    const UiQuad& q = f.canvases[0].elements[0].quad;
    // The clip travels beside the quad instead of cutting it. The card is centred at x = 500 and
    // covers 450 to 550, while the view ends at 500, so its right half lies outside, yet the rect
    // still starts at 450.
    EXPECT_TRUE(q.place.clipped);
    EXPECT_FLOAT_EQ(q.place.clip.x, 300);  // the view: 400 +- 100
    EXPECT_FLOAT_EQ(q.place.clip.width, 200);
    EXPECT_FLOAT_EQ(q.rect.x, 450);
    EXPECT_TRUE(q.preserveAspect);
    EXPECT_FLOAT_EQ(q.greyscale, 0.5f);
    const UiQuad& t = f.canvases[0].elements[1].quad;
    // This element is a sibling of the scroll view, not a child, so the view's clip must not reach
    // it.
    EXPECT_FALSE(t.place.clipped);
    EXPECT_NEAR(t.place.rotation, glm::radians(30.0f), 1e-4f);
    // The rotation is passed separately, so the rect keeps the unrotated 50x20 and is not grown to
    // the turned element's bounding box.
    EXPECT_NEAR(t.rect.width, 50, 1e-3f);
    EXPECT_NEAR(t.rect.height, 20, 1e-3f);
    // Materials are reset through a static call, so the effect amount set above does not carry
    // over into later tests.
    ui::UiMaterial::ResetAll();
}

}  // namespace
