// RenderFrame: everything the window backend draws in one frame, as plain data, independent of
// the scene graph. The engine's extractor fills it from the loaded scenes; tests and tools fill it
// by hand. World space follows the engine: +X right, +Y up, +Z forward. Screen space is pixels of
// the drawable from its bottom-left corner. Colours are linear 0..1 RGBA.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/TextAnchor.h"
#include "platform/engine/graphics/CameraProjection.h"

namespace engine::render {

enum class CameraClear { SolidColor, DepthOnly, Nothing };

struct CameraItem {
    CameraProjection projection;  // pixel size overrides are ignored: the viewport decides aspect
    CameraClear clear = CameraClear::SolidColor;
    glm::vec4 background{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0;                     // drawn in increasing depth order
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: layer n is drawn
    glm::vec4 viewport{0, 0, 1, 1};      // x, y, width, height as fractions of the screen
};

struct DirectionalLight {
    glm::vec3 direction{-0.3f, -1.0f, 0.45f};  // the way the light travels (world)
    glm::vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.37f, 0.42f};
};

// Primitive sizes match the engine's primitives: cube 1, sphere diameter 1, capsule and cylinder
// height 2 and radius 0.5 along Y, plane 10x10 in XZ facing +Y, quad 1x1 in XY facing -Z.
enum class PrimitiveKind { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// A content mesh. Normals may be empty (then they are computed per face). Indices are triangles;
// out-of-range indices drop their triangle. Kept by shared_ptr so the GPU copy is cached per mesh.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;
};

struct MeshItem {
    PrimitiveKind primitive = PrimitiveKind::Cube;
    std::shared_ptr<const MeshData> mesh;  // when set, drawn instead of the primitive
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};  // the instance's material colour
    int layer = 0;
    bool lit = true;
    int sortingOrder = 0;  // see-through meshes only
};

struct SpriteItem {
    std::string sprite;  // content/sprites/<sprite>.png; without a picture: colour and name
    glm::mat4 world{1.0f};
    glm::vec2 size{1.0f, 1.0f};  // world units, centred on world's origin; 0: from the picture
    glm::vec4 color{1.0f};
    bool flipX = false, flipY = false;
    int layer = 0;
    int sortingOrder = 0;
};

struct Text3DItem {
    std::string text;  // "\n" breaks lines; rich-text colour spans when richText
    glm::mat4 world{1.0f};
    float lineHeight = 1.0f;  // world units per line
    TextAnchor anchor = TextAnchor::MiddleCenter;
    glm::vec4 color{1.0f};
    bool richText = true;
    int layer = 0;
    int sortingOrder = 0;
};

// A trail as a camera-facing ribbon along its points, from the head (the newest point, at the
// moving object) to the tail, as the engine's trails keep start width and colour at the head.
struct TrailItem {
    std::vector<glm::vec3> points;
    float startWidth = 0.1f, endWidth = 0.0f;
    glm::vec4 startColor{1.0f}, endColor{1.0f, 1.0f, 1.0f, 0.0f};
    int layer = 0;
    int sortingOrder = 0;
};

// One particle system's live particles as camera-facing squares in world space, batched by the
// backend. Without a sprite each particle is a soft round dot.
struct Billboard {
    glm::vec3 position{0.0f};
    float size = 1.0f;  // world units, edge length
    glm::vec4 color{1.0f};
};

struct ParticleItem {
    std::vector<Billboard> particles;
    std::string sprite;
    int layer = 0;
    int sortingOrder = 0;
};

// UI image fill. Origins by method, as the engine numbers them:
// Horizontal 0 Left 1 Right; Vertical 0 Bottom 1 Top; Radial90 0 BottomLeft 1 TopLeft 2 TopRight
// 3 BottomRight; Radial180 and Radial360 0 Bottom 1 Left 2 Top 3 Right.
enum class FillMethod { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
};

// Shared by UI quads and texts: a turn about the rect's centre and a clip rectangle (a scroll
// view's viewport) in the same space as the rect.
struct UiPlacement {
    float rotation = 0;  // radians, counter-clockwise
    bool clipped = false;
    Rect clip;
};

struct UiQuad {
    Rect rect;
    glm::vec4 color{1.0f};  // alpha already multiplied by the canvas groups above it
    std::string sprite;     // empty: a plain coloured quad
    FillMethod fill = FillMethod::None;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;  // the picture fits inside the rect, centred, keeping its shape
    float greyscale = 0;          // 0 the picture's colours .. 1 fully grey
    UiPlacement place;
};

struct UiText {
    std::string text;
    Rect rect;
    float fontSize = 14;  // pixels per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    glm::vec4 color{0.196f, 0.196f, 0.196f, 1.0f};
    bool richText = true;
    bool wrap = true;  // word-wrap at the rect width
    float lineSpacing = 1.0f;
    UiPlacement place;
};

// One canvas element, kept in drawing order so images and texts interleave as in the hierarchy.
struct UiElement {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    UiQuad quad;
    UiText text;
};

struct CanvasItem {
    int sortingOrder = 0;  // drawn in increasing order; ties keep list order
    std::vector<UiElement> elements;
    // A camera canvas: drawn in that camera's turn (index into RenderFrame::cameras), at
    // planeDistance in front of it, so nearer 3D items of the camera cover it. -1: an overlay.
    int camera = -1;
    float planeDistance = 100.0f;
    // A world-space canvas: rects are in canvas units mapped by world, drawn by every camera
    // that sees layer, depth-tested with the 3D items.
    bool worldSpace = false;
    glm::mat4 world{1.0f};
    int layer = 5;
};

// The platform stand-ins' full-screen cards and toasts, drawn above everything.
struct OverlayCard {
    enum class Kind { Toast, Video, RewardedVideo, Interstitial, GameServicesView } kind = Kind::Toast;
    std::string title;
    std::string text;
    glm::vec4 background{0, 0, 0, 1};
    double remainingSeconds = 0;
    bool closable = true;  // shows a close control (the video's Full and Minimal modes)
};

struct RenderFrame {
    std::vector<CameraItem> cameras;
    DirectionalLight light;
    std::vector<MeshItem> meshes;
    std::vector<SpriteItem> sprites;
    std::vector<Text3DItem> texts;
    std::vector<TrailItem> trails;
    std::vector<ParticleItem> particles;
    std::vector<CanvasItem> canvases;
    std::vector<OverlayCard> overlays;
    glm::vec4 emptyColor{0, 0, 0, 1};  // the clear colour when no camera draws
};

// Helpers that make a frame easy to build by hand.
UiElement MakeQuad(const UiQuad& quad);
UiElement MakeText(const UiText& text);

}  // namespace engine::render
