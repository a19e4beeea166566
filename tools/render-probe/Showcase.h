// Showcase: a frame with every kind of item the backend draws, for looking at by eye
// (render-probe --showcase).
#pragma once

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>

#include "platform/render/RenderFrame.h"

namespace probe {

// Fills one RenderFrame by hand and returns it by value, with no state kept between calls, so
// repeated calls give the same picture. The row of solids lies at z = 0, the main camera at z =
// -9, and the glass cube between them at z = -3.
inline engine::render::RenderFrame MakeShowcase() {
    using namespace engine::render;
    RenderFrame f;
    CameraItem cam;
    cam.projection.position = {0, 3, -9};
    cam.projection.rotation = glm::quat(glm::vec3(glm::radians(15.0f), 0, 0));
    f.cameras.push_back(cam);
    // Starts as a copy of the main camera, so whatever is not overridden below stays equal to it.
    // The 90 degree turn about X takes +Z to -Y, which is straight down from a height of 12.
    CameraItem inset = cam;
    inset.depth = 1;
    inset.viewport = {0.72f, 0.68f, 0.26f, 0.3f};
    inset.background = {0.3f, 0.1f, 0.1f, 1};
    inset.projection.position = {0, 12, 0};
    inset.projection.rotation = glm::quat(glm::vec3(glm::radians(90.0f), 0, 0));
    f.cameras.push_back(inset);
    const PrimitiveKind kinds[] = {PrimitiveKind::Cube, PrimitiveKind::Sphere, PrimitiveKind::Capsule,
                                   PrimitiveKind::Cylinder};
    const glm::vec4 colors[] = {
        {0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.3f, 0.4f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}};
    // Centres come out at x = -4.5, -1.5, 1.5 and 4.5, even about the origin. glm multiplies on
    // the right, so each solid is turned about its own centre first and then moved.
    for (int i = 0; i < 4; ++i) {
        MeshItem m;
        m.primitive = kinds[i];
        m.color = colors[i];
        m.world = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(-4.5f + 3.0f * i, 1, 0)), 0.6f,
                              glm::vec3(0, 1, 0));
        f.meshes.push_back(m);
    }
    MeshItem ground;
    ground.primitive = PrimitiveKind::Plane;
    ground.color = {0.5f, 0.55f, 0.5f, 1};
    f.meshes.push_back(ground);
    MeshItem glass;
    glass.primitive = PrimitiveKind::Cube;
    // Alpha 0.4 is what makes this cube a test of blending over the solids behind it.
    glass.color = {0.6f, 0.9f, 1.0f, 0.4f};
    glass.world = glm::scale(glm::translate(glm::mat4(1), glm::vec3(0, 1, -3)), glm::vec3(1.5f));
    f.meshes.push_back(glass);
    auto content = std::make_shared<MeshData>();
    content->positions = {{0, 0, 0}, {1, 0, 0}, {0.5f, 1.5f, 0.5f}, {0, 0, 1}};
    // Four triangles over four shared corners. Neighbouring faces run along their common edge in
    // opposite directions (0 to 1 in the first, 1 to 0 in the last), so the winding is consistent;
    // keep that when editing.
    content->indices = {0, 1, 2, 1, 3, 2, 3, 0, 2, 0, 3, 1};
    MeshItem tetra;
    tetra.mesh = content;
    tetra.color = {0.8f, 0.4f, 0.9f, 1};
    tetra.world = glm::translate(glm::mat4(1), glm::vec3(3.5f, 0, 3));
    f.meshes.push_back(tetra);
    TrailItem trail;
    // The x values run from -5 to 5.15 while y waves between 2 and 4.
    for (int i = 0; i < 30; ++i) trail.points.push_back({-5 + i * 0.35f, 3 + std::sin(i * 0.4f), 1});
    trail.startWidth = 0.05f;
    trail.endWidth = 0.3f;
    trail.startColor = {1, 1, 1, 0};
    trail.endColor = {1, 0.6f, 0.1f, 1};
    f.trails.push_back(trail);
    Text3DItem label;
    label.text = "<color=#FFD700FF>3D</color> text";
    label.world = glm::translate(glm::mat4(1), glm::vec3(0, 4.5f, 2));
    label.lineHeight = 0.8f;
    f.texts.push_back(label);
    SpriteItem sprite;
    sprite.sprite = "enemy_marker";
    sprite.color = {0.9f, 0.3f, 0.6f, 1};
    sprite.size = {2, 1};
    sprite.world = glm::translate(glm::mat4(1), glm::vec3(-3, 4, 2));
    f.sprites.push_back(sprite);
    CanvasItem world;
    world.worldSpace = true;
    // At 0.01 the 200 by 60 canvas measures 2 by 0.6 world units.
    world.world = glm::scale(glm::translate(glm::mat4(1), glm::vec3(2, 3.5f, 2)), glm::vec3(0.01f));
    world.elements.push_back(MakeQuad({{0, 0, 200, 60}, {0, 0, 0, 0.6f}}));
    UiText wt;
    wt.text = "world canvas";
    wt.rect = {0, 0, 200, 60};
    wt.fontSize = 28;
    wt.alignment = engine::TextAnchor::MiddleCenter;
    wt.color = {1, 1, 1, 1};
    world.elements.push_back(MakeText(wt));
    f.canvases.push_back(world);
    CanvasItem ui;
    for (int i = 0; i < 5; ++i) {
        UiQuad q;
        q.rect = {20.0f + i * 90.0f, 20, 80, 80};
        q.color = {0.2f + 0.15f * i, 0.7f, 1.0f - 0.15f * i, 1};
        // Casts 1 to 5, passing over the enumerator with value 0, so the enumeration must keep
        // values up to 5. Quads start at x = 20, 110, 200, 290 and 380, with gaps of 10.
        q.fill = static_cast<FillMethod>(i + 1);
        q.fillAmount = 0.7f;
        ui.elements.push_back(MakeQuad(q));
    }
    UiText title;
    title.text =
        "Dorvan <color=#FF4040FF>Tolvar</color> 3D\nsecond line, wrapped when it is far too long for its box";
    title.rect = {20, 500, 600, 200};
    title.fontSize = 36;
    title.color = {1, 1, 1, 1};
    ui.elements.push_back(MakeText(title));
    f.canvases.push_back(ui);
    OverlayCard toast;
    toast.kind = OverlayCard::Kind::Toast;
    toast.text = "Copied to clipboard";
    toast.background = {0.2f, 0.2f, 0.2f, 0.9f};
    f.overlays.push_back(toast);
    return f;
}

}  // namespace probe
