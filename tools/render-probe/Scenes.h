// Scenes: small frames render-probe draws by name (--scene NAME), each showing one behaviour of
// the backend at known pixels, shared with the window backend's test.
#pragma once

#include <glm/gtc/matrix_transform.hpp>

#include <string>

#include "platform/render/RenderFrame.h"
#include "tools/render-probe/ProbeFixture.h"

namespace probe {

inline const glm::vec4 kDark{0.05f, 0.05f, 0.05f, 1.0f};

inline engine::render::CameraItem PlainCamera() {
    engine::render::CameraItem cam;
    cam.projection.position = {0, 0, -5};
    cam.projection.fieldOfView = 60;
    cam.background = kDark;
    return cam;
}

// A trail across the screen, 1 unit wide at its head on the left, 0.1 at its tail on the right.
inline engine::render::RenderFrame TrailScene() {
    using namespace engine::render;
    RenderFrame f;
    f.cameras.push_back(PlainCamera());
    TrailItem t;
    for (int i = 0; i <= 20; ++i) t.points.push_back({-2.0f + 0.2f * i, 0, 0});
    t.startWidth = 1.0f;
    t.endWidth = 0.1f;
    t.startColor = t.endColor = {1, 1, 1, 1};
    f.trails.push_back(t);
    return f;
}

// Closed primitives drawn front faces only: a cube mirrored by a negative scale (left), a small,
// far capsule at its least detail (middle) and a cylinder tipped towards the camera (right), lit
// from the camera: faces towards it are bright, an inside face would be dark.
inline engine::render::RenderFrame SolidsScene() {
    using namespace engine::render;
    RenderFrame f;
    f.light.direction = {0, 0, 1};
    f.light.ambient = {0.2f, 0.2f, 0.2f};
    f.light.color = {1, 1, 1};
    f.light.intensity = 0.8f;
    f.cameras.push_back(PlainCamera());
    auto add = [&](PrimitiveKind kind, glm::mat4 world, glm::vec4 color) {
        MeshItem m;
        m.primitive = kind;
        m.world = world;
        m.color = color;
        f.meshes.push_back(m);
    };
    add(PrimitiveKind::Cube, glm::scale(glm::translate(glm::mat4(1), {-1.5f, 0, 0}), {-1, 1, 1}),
        {1, 0, 0, 1});
    add(PrimitiveKind::Capsule, glm::scale(glm::translate(glm::mat4(1), {0, 0, 30}), {0.3f, 0.3f, 0.3f}),
        {0, 1, 0, 1});
    add(PrimitiveKind::Cylinder,
        glm::rotate(glm::translate(glm::mat4(1), {1.5f, 0, 0}), glm::radians(-60.0f), {1, 0, 0}),
        {0, 0, 1, 1});
    return f;
}

// A background canvas on the first camera, a green cube seen by a depth-only camera above it,
// and an overlay button (blue) over the cube's left edge.
inline const engine::render::Rect kLayerButton{200, 140, 110, 80};
inline engine::render::RenderFrame LayersScene() {
    using namespace engine::render;
    RenderFrame f;
    f.light.ambient = {1, 1, 1};
    f.light.intensity = 0;
    CameraItem back = PlainCamera();
    back.cullingMask = 0;  // sees no 3D item
    f.cameras.push_back(back);
    CameraItem hero = PlainCamera();
    hero.depth = 1;
    hero.clear = CameraClear::DepthOnly;
    f.cameras.push_back(hero);
    MeshItem cube;
    cube.color = {0, 1, 0, 1};
    f.meshes.push_back(cube);
    CanvasItem background;
    background.camera = 0;
    background.elements.push_back(MakeQuad({{0, 0, kWidth, kHeight}, {0.8f, 0.4f, 0.1f, 1}}));
    f.canvases.push_back(background);
    CanvasItem overlay;
    overlay.elements.push_back(MakeQuad({kLayerButton, {0, 0, 1, 1}}));
    f.canvases.push_back(overlay);
    return f;
}

// Overlay UI: a button half outside its scroll viewport, a greyed magenta picture and a square
// turned by 45 degrees.
inline const engine::render::Rect kViewport{100, 100, 200, 100};
inline const engine::render::Rect kClippedButton{250, 120, 100, 60};
inline const engine::render::Rect kGreyed{400, 40, 60, 60};
inline const engine::render::Rect kTurned{480, 200, 100, 100};
inline engine::render::RenderFrame UiScene() {
    using namespace engine::render;
    RenderFrame f;
    f.emptyColor = kDark;
    CanvasItem ui;
    UiQuad button{kClippedButton, {1, 1, 0, 1}};
    button.place.clipped = true;
    button.place.clip = kViewport;
    ui.elements.push_back(MakeQuad(button));
    UiQuad grey{kGreyed, {1, 1, 1, 1}, kPictureSprite};
    grey.greyscale = 1;
    ui.elements.push_back(MakeQuad(grey));
    UiQuad turned{kTurned, {0, 1, 1, 1}};
    turned.place.rotation = glm::radians(45.0f);
    ui.elements.push_back(MakeQuad(turned));
    f.canvases.push_back(ui);
    return f;
}

// A red body in front of a white speech bubble of sorting order 10 (drawn over it), and a grey
// card of sorting order 0 behind a second body (hidden by it).
inline engine::render::RenderFrame BubbleScene() {
    using namespace engine::render;
    RenderFrame f;
    f.light.ambient = {1, 1, 1};
    f.light.intensity = 0;
    f.cameras.push_back(PlainCamera());
    MeshItem body;
    body.color = {1, 0, 0, 1};
    body.world = glm::translate(glm::mat4(1), glm::vec3(-1.2f, 0, 0));
    f.meshes.push_back(body);
    body.world = glm::translate(glm::mat4(1), glm::vec3(1.2f, 0, 0));
    f.meshes.push_back(body);
    SpriteItem bubble;
    bubble.size = {0.6f, 0.6f};
    bubble.color = {1, 1, 1, 1};
    bubble.sortingOrder = 10;
    bubble.world = glm::translate(glm::mat4(1), glm::vec3(-1.2f, 0, 2));
    f.sprites.push_back(bubble);
    SpriteItem card = bubble;
    card.color = {0.5f, 0.5f, 0.5f, 1};
    card.sortingOrder = 0;
    card.world = glm::translate(glm::mat4(1), glm::vec3(1.2f, 0, 2));
    f.sprites.push_back(card);
    return f;
}

}  // namespace probe
