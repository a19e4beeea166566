// ProbeFixture: the frame render-probe draws, and where its parts land on a 640x360 screen,
// shared with the window backend's test so both sides agree on the known points.
#pragma once

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderFrame.h"

namespace probe {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
inline const char* kPictureSprite = "probe_magenta";  // written by the test as a 4x4 PNG
inline const char* kMissingSprite = "no_picture_yet";

inline const glm::vec4 kBackground{0.1f, 0.1f, 0.3f, 1.0f};
// Points are (x, y) from the bottom-left, with the colour expected there.
struct Point {
    int x, y;
    glm::vec4 rgba;
};

// The UI pieces, in screen pixels from the bottom-left.
inline const engine::render::Rect kGreenImage{20, 20, 100, 100};
inline const engine::render::Rect kHalfFill{140, 20, 100, 100};     // cyan, horizontal fill 0.5
inline const engine::render::Rect kPictureImage{260, 20, 60, 60};   // the magenta PNG
inline const engine::render::Rect kMissingImage{340, 20, 200, 60};  // yellow with its name
inline const engine::render::Rect kFaded{20, 250, 80, 80};          // white at 0.5 alpha
inline const engine::render::Rect kUnder{520, 250, 100, 100};       // red, canvas order 5
inline const engine::render::Rect kOver{540, 270, 60, 60};          // blue, canvas order 9
inline const engine::render::Rect kText{150, 250, 330, 90};

inline engine::render::RenderFrame MakeFrame() {
    using namespace engine::render;
    RenderFrame f;
    CameraItem cam;
    cam.projection.position = {0, 0, -5};
    cam.projection.fieldOfView = 60;
    cam.background = kBackground;
    f.cameras.push_back(cam);
    // Full ambient and no direct light, so the cube's pixels are exactly its colour.
    f.light.ambient = {1, 1, 1};
    f.light.intensity = 0;
    MeshItem cube;
    cube.primitive = PrimitiveKind::Cube;
    cube.color = {1, 0, 0, 1};
    f.meshes.push_back(cube);
    // A cube on a layer the camera does not see, in front of everything: must not show.
    MeshItem hidden = cube;
    hidden.color = {0, 1, 0, 1};
    hidden.layer = 8;
    hidden.world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -2));
    f.cameras[0].cullingMask = ~(1u << 8);
    f.meshes.push_back(hidden);

    CanvasItem top;
    top.sortingOrder = 9;
    top.elements.push_back(MakeQuad({kOver, {0, 0, 1, 1}}));
    f.canvases.push_back(top);

    CanvasItem ui;
    ui.sortingOrder = 5;
    ui.elements.push_back(MakeQuad({kGreenImage, {0, 1, 0, 1}}));
    UiQuad half{kHalfFill, {0, 1, 1, 1}};
    half.fill = FillMethod::Horizontal;
    half.fillAmount = 0.5f;
    ui.elements.push_back(MakeQuad(half));
    ui.elements.push_back(MakeQuad({kPictureImage, {1, 1, 1, 1}, kPictureSprite}));
    ui.elements.push_back(MakeQuad({kMissingImage, {1, 1, 0, 1}, kMissingSprite}));
    ui.elements.push_back(MakeQuad({kFaded, {1, 1, 1, 0.5f}}));
    ui.elements.push_back(MakeQuad({kUnder, {1, 0, 0, 1}}));
    UiText text;
    text.text = "<color=#FFFF00FF>Gold</color>\nWhite";
    text.rect = kText;
    text.fontSize = 40;
    text.alignment = engine::TextAnchor::UpperLeft;
    text.color = {1, 1, 1, 1};
    ui.elements.push_back(MakeText(text));
    f.canvases.push_back(ui);
    return f;
}

inline glm::vec4 Mix(glm::vec4 under, glm::vec4 over) {
    return glm::vec4(glm::vec3(under) * (1 - over.w) + glm::vec3(over) * over.w, 1);
}

inline std::vector<Point> KnownPoints() {
    auto centre = [](const engine::render::Rect& r) {
        return glm::ivec2(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
    };
    glm::ivec2 g = centre(kGreenImage), p = centre(kPictureImage), fa = centre(kFaded), o = centre(kOver);
    return {
        {kWidth / 2, kHeight / 2, {1, 0, 0, 1}},            // the cube, unlit red
        {kWidth / 2 + 25, kHeight / 2 - 25, {1, 0, 0, 1}},  // still on the cube's face
        {kWidth / 2 + 60, kHeight / 2, kBackground},        // beside the cube
        {5, kHeight / 2, kBackground},                      // the camera's clear colour
        {g.x, g.y, {0, 1, 0, 1}},                           // the image quad
        {static_cast<int>(kHalfFill.x + 25),
         static_cast<int>(kHalfFill.y + 50),
         {0, 1, 1, 1}},                                                                         // filled half
        {static_cast<int>(kHalfFill.x + 75), static_cast<int>(kHalfFill.y + 50), kBackground},  // empty half
        {p.x, p.y, {1, 0, 1, 1}},  // the PNG sprite
        {static_cast<int>(kMissingImage.x + 4), static_cast<int>(kMissingImage.y + 4), {1, 1, 0, 1}},
        {fa.x, fa.y, Mix(kBackground, {1, 1, 1, 0.5f})},  // canvas-group alpha
        {static_cast<int>(kUnder.x + 5), static_cast<int>(kUnder.y + 5), {1, 0, 0, 1}},
        {o.x, o.y, {0, 0, 1, 1}},  // the later canvas draws on top
    };
}

}  // namespace probe
