/*
 * Copies the live scene into a RenderFrame, one kind of object after another: cameras, renderers,
 * particle systems, then canvases. Extract drives the pass, and the Add helpers each turn one
 * component into frame items, skipping those with nothing to draw. Cameras have to come before
 * canvases, because a camera canvas refers to its camera by position in the list built here.
 * Canvas trees are walked recursively, carrying the clip rectangle down by value. Only the mesh
 * data cache and the table of primitive meshes outlive a call.
 */
#include "platform/render/SceneExtractor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/fx/TrailRenderer.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/engine/graphics/SpriteRenderer.h"
#include "platform/engine/graphics/TextMesh.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiMaterial.h"

namespace engine::render {

namespace {

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// A value outside the enumerators falls out of the switch and gives no kind.
std::optional<PrimitiveKind> KindOf(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Cube:
            return PrimitiveKind::Cube;
        case PrimitiveType::Sphere:
            return PrimitiveKind::Sphere;
        case PrimitiveType::Capsule:
            return PrimitiveKind::Capsule;
        case PrimitiveType::Cylinder:
            return PrimitiveKind::Cylinder;
        case PrimitiveType::Plane:
            return PrimitiveKind::Plane;
        case PrimitiveType::Quad:
            return PrimitiveKind::Quad;
    }
    return std::nullopt;
}

// Content meshes keep one MeshData per engine mesh, so the backend's GPU copy is made once.
std::shared_ptr<const MeshData> DataFor(const std::shared_ptr<const Mesh>& mesh) {
    // The weak pointer lets the cache notice that a mesh is gone without keeping it alive, while
    // the data stays shared with the frames that use it.
    struct Entry {
        std::weak_ptr<const Mesh> source;
        std::shared_ptr<const MeshData> data;
    };
    static std::map<const Mesh*, Entry> cache;
    // Dropping dead entries on every call keeps the map from growing, and stops a new mesh at a
    // reused address from finding the old one's data. erase returns the next iterator, so the loop
    // must not advance again.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.source.expired() ? cache.erase(it) : ++it;
    auto& e = cache[mesh.get()];
    // A newly made entry has an empty source and no data, so it is filled here; later calls for
    // the same mesh return the same pointer.
    if (e.source.lock() != mesh || !e.data) {
        auto d = std::make_shared<MeshData>();
        d->positions = mesh->vertices;
        d->normals = mesh->normals;
        d->indices = mesh->triangles;
        e = {mesh, d};
    }
    return e.data;
}

// The engine's primitive meshes (they live for the whole run), to tell them from content meshes.
std::optional<PrimitiveKind> PrimitiveOf(const Mesh* mesh) {
    // Built once, on first use. It relies on the PrimitiveType values running from 0 to 5, as the
    // index is cast to the type here and again in the search below.
    static const std::array<const Mesh*, 6> primitives = [] {
        std::array<const Mesh*, 6> p{};
        for (int i = 0; i < 6; ++i) p[i] = Mesh::Primitive(PrimitiveType(i)).get();
        return p;
    }();
    for (int i = 0; i < 6; ++i)
        if (primitives[i] == mesh) return KindOf(PrimitiveType(i));
    return std::nullopt;
}

// The first component of each kind in one pass, by type record instead of dynamic_cast.
template <class T>
bool Is(const Component& c) {
    return c.GetType().IsA(T::StaticType());
}

// A TextMesh on the object takes precedence over its MeshFilter: the object then yields a 3D text
// or nothing, but no mesh.
void AddMesh(RenderFrame& f, const MeshRenderer& r) {
    GameObject* go = r.gameObject();
    const TextMesh* tm = nullptr;
    const MeshFilter* filter = nullptr;
    for (const auto& c : go->components()) {
        if (!tm && Is<TextMesh>(*c)) tm = static_cast<const TextMesh*>(c.get());
        if (!filter && Is<MeshFilter>(*c)) filter = static_cast<const MeshFilter*>(c.get());
    }
    const glm::mat4 world = r.transform()->localToWorldMatrix();
    if (tm) {
        // Returning here, and not falling through, keeps the mesh of an object with a disabled or
        // empty text from being drawn in its place.
        if (!tm->isActiveAndEnabled() || tm->text.empty()) return;
        Text3DItem t;
        t.text = tm->text;
        t.world = world;
        const int size = tm->fontSize > 0 ? tm->fontSize : SceneExtractor::kTextMeshDefaultFontSize;
        // With a character size of 1 and a font size of 0, the default of 13 applies and the line
        // is 13 * 0.1 = 1.3 units high, before the world matrix scales it.
        t.lineHeight = tm->characterSize * static_cast<float>(size) * SceneExtractor::kTextMeshUnitsPerPoint;
        t.anchor = tm->anchor;
        t.color = ToVec(tm->color);
        t.layer = r.layer();
        t.sortingOrder = r.sortingOrder;
        f.texts.push_back(t);
        return;
    }
    std::shared_ptr<const Mesh> mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh) return;
    MeshItem m;
    m.world = world;
    m.layer = r.layer();
    m.sortingOrder = r.sortingOrder;
    // The shared material's colour replaces the renderer's own; the two are not multiplied.
    m.color = r.sharedMaterial() ? ToVec(r.sharedMaterial()->color) : ToVec(r.color);
    // A primitive is sent as a kind only, so no MeshData is made or cached for it.
    if (auto kind = PrimitiveOf(mesh.get())) {
        m.primitive = *kind;
    } else {
        m.mesh = DataFor(mesh);
    }
    f.meshes.push_back(m);
}

void AddSprite(RenderFrame& f, const SpriteRenderer& s) {
    if (s.sprite.empty()) return;
    SpriteItem item;
    item.sprite = s.sprite.name;
    item.world = s.transform()->localToWorldMatrix();
    item.size = {0, 0};  // from the picture, at 100 pixels per unit
    item.color = ToVec(s.color);
    item.flipX = s.flipX;
    item.flipY = s.flipY;
    item.layer = s.layer();
    item.sortingOrder = s.sortingOrder;
    f.sprites.push_back(item);
}

void AddTrail(RenderFrame& f, const TrailRenderer& t) {
    // A strip needs two points to have any length.
    if (t.positionCount() < 2) return;
    TrailItem item = SceneExtractor::FromTrail(t.trail(), ToVec(t.startColor), ToVec(t.endColor), t.layer());
    item.sortingOrder = t.sortingOrder;
    // Checked again because FromTrail returns no points for a disabled trail, even when the trail
    // still holds some.
    if (item.points.size() >= 2) f.trails.push_back(std::move(item));
}

// The element's rectangle in the space that `toSpace` maps world points into (screen pixels for
// screen-space canvases, the canvas's own space for world-space ones).
Rect RectOf(const ui::RectTransform& rt, const glm::mat4& toSpace) {
    glm::vec3 c[4];
    rt.GetWorldCorners(c);
    // Starting inside out lets the first corner set both bounds.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto& p : c) {
        // There is no division by w, so toSpace has to be an affine matrix.
        glm::vec2 q = glm::vec2(toSpace * glm::vec4(p, 1));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The element's rectangle before its turn, and the turn, from its corners in `toSpace`. A
// mirrored element keeps its bounding rectangle unturned.
Rect PlacedRect(const ui::RectTransform& rt, const glm::mat4& toSpace, UiPlacement& place) {
    glm::vec3 w[4];
    rt.GetWorldCorners(w);
    glm::vec2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = glm::vec2(toSpace * glm::vec4(w[i], 1));
    // Corners run round the rectangle from the lower left: 1 is up from it, 2 is opposite, 3 is to
    // the right.
    const glm::vec2 right = c[3] - c[0], up = c[1] - c[0];
    const float cross = right.x * up.y - right.y * up.x;
    // A cross product that isn't positive means a mirrored or flat element; written as a negation,
    // the test catches NaN too. Edges within one part in ten thousand of the axes also take the
    // bounding box, so rounding noise doesn't produce a tiny rotation.
    if (!(cross > 0) ||
        (std::abs(right.y) < 1e-4f * std::abs(right.x) && std::abs(up.x) < 1e-4f * std::abs(up.y))) {
        place.rotation = 0;
        return RectOf(rt, toSpace);
    }
    // With right = (0, 100) and up = (-50, 0), the cross product is 5000 and the rotation a
    // quarter turn; the rectangle is 100 wide and 50 high.
    place.rotation = std::atan2(right.y, right.x);
    // The middle of the diagonal doesn't move when the element turns about it, so the unturned
    // rectangle is laid out around that point.
    const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
    const float width = glm::length(right), height = glm::length(up);
    return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that don't meet give a zero size, not a negative one: spans 0..10 and 20..30 give
    // x0 = 20, x1 = 10 and a width of 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// clip: the rectangle the element is cut at, when below a scroll view's viewport; clipNodes: the
// viewports met on the way down whose own rectangle starts a clip.
void AddElements(CanvasItem& canvas, const Transform* t, const glm::mat4& toSpace, float spaceScale,
                 std::optional<Rect> clip, std::vector<const Transform*>& clipNodes) {
    GameObject* go = t->gameObject();
    // An inactive object ends the walk here, so its children are left out as well.
    if (!go->activeInHierarchy()) return;
    if (auto* scroll = go->GetComponent<ui::ScrollRect>(); scroll && scroll->isActiveAndEnabled()) {
        const Transform* view = scroll->viewport.Get();
        // Without a viewport the scroll view clips at its own rectangle. The push must come before
        // the search below, which may look for this very node.
        clipNodes.push_back(view ? view : t);
    }
    auto* rt = dynamic_cast<const ui::RectTransform*>(t);
    if (rt && std::find(clipNodes.begin(), clipNodes.end(), t) != clipNodes.end()) {
        Rect own = RectOf(*rt, toSpace);
        // Nested scroll views narrow the clip step by step. The parameter is a copy, so the change
        // reaches this element and its descendants but not its siblings.
        clip = clip ? Intersect(*clip, own) : own;
    }
    // Shared start for the image and the text; each copies it, and PlacedRect then writes the
    // rotation into that copy.
    UiPlacement place;
    if (clip) {
        place.clipped = true;
        place.clip = *clip;
    }
    if (rt) {
        if (auto* img = go->GetComponent<ui::Image>(); img && img->isActiveAndEnabled()) {
            UiQuad q;
            q.place = place;
            q.rect = PlacedRect(*rt, toSpace, q.place);
            q.preserveAspect = img->preserveAspect;
            if (const auto* material = img->GetMaterial()) q.greyscale = material->GetFloat("_EffectAmount");
            q.color = ToVec(img->displayedColor());
            q.sprite = img->sprite.name;
            if (img->type == ui::Image::Type::Filled) {
                // Shifted by one: the component's method 0 becomes FillMethod 1. Images of other
                // types leave the fill fields at their defaults.
                q.fill = static_cast<FillMethod>(static_cast<int>(img->fillMethod) + 1);
                q.fillOrigin = img->fillOrigin;
                q.fillAmount = img->fillAmount();
                q.fillClockwise = img->fillClockwise;
            }
            canvas.elements.push_back(MakeQuad(q));
        }
        // Not an alternative to the image: an object with both adds the image first, then the
        // text.
        if (auto* txt = go->GetComponent<ui::Text>();
            txt && txt->isActiveAndEnabled() && !txt->text.empty()) {
            UiText x;
            x.text = txt->text;
            x.place = place;
            x.rect = PlacedRect(*rt, toSpace, x.place);
            // Brings the font size into the units of the rectangle. In a world-space canvas scaled
            // by 0.01, spaceScale is 100, so an unscaled child's size 20 stays 20 * 0.01 * 100 =
            // 20. abs keeps the size positive under a mirrored scale.
            x.fontSize = static_cast<float>(txt->fontSize) * std::abs(t->lossyScale().y) * spaceScale;
            x.alignment = txt->alignment;
            x.color = ToVec(txt->displayedColor());
            x.richText = txt->supportRichText;
            x.lineSpacing = txt->lineSpacing;
            canvas.elements.push_back(MakeText(x));
        }
    }
    // Children follow their parent in the list, which gives the elements their hierarchy order.
    for (int i = 0; i < t->childCount(); ++i)
        if (const Transform* child = t->GetChild(i))
            AddElements(canvas, child, toSpace, spaceScale, clip, clipNodes);
}

void AddParticles(RenderFrame& f, const ParticleSystem& p) {
    const fx::ParticleEmitter& e = p.emitter();
    if (e.particles().empty()) return;
    ParticleItem item;
    item.layer = p.gameObject()->layer();
    item.sprite = p.sprite.name;
    const bool local = e.modules.simulationSpace == fx::SimulationSpace::Local;
    const glm::mat4 world = p.transform()->localToWorldMatrix();
    item.particles.reserve(e.particles().size());
    for (const fx::Particle& q : e.particles()) {
        Billboard b;
        // Particles simulated in local space move with their object, so they need its matrix; the
        // others already hold world positions.
        b.position = local ? glm::vec3(world * glm::vec4(q.position, 1)) : q.position;
        b.size = e.modules.SizeOf(q);
        b.color = e.modules.ColorOf(q);
        item.particles.push_back(b);
    }
    f.particles.push_back(std::move(item));
}

}  // namespace

CameraItem SceneExtractor::FromCamera(const Camera& camera) {
    CameraItem c;
    c.projection = camera.projection();
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            c.clear = CameraClear::SolidColor;
            break;
        case CameraClearFlags::Depth:
            c.clear = CameraClear::DepthOnly;
            break;
        case CameraClearFlags::Nothing:
            c.clear = CameraClear::Nothing;
            break;
    }
    const Color& b = camera.backgroundColor;
    // The background's own alpha is dropped, so the clear colour is opaque.
    c.background = {b.r, b.g, b.b, 1.0f};
    c.depth = camera.depth;
    // The cast keeps the bits: -1 becomes 0xFFFFFFFF, with every layer bit set.
    c.cullingMask = static_cast<uint32_t>(camera.cullingMask);
    return c;
}

TrailItem SceneExtractor::FromTrail(const fx::Trail& trail, glm::vec4 startColor, glm::vec4 endColor,
                                    int layer) {
    TrailItem t;
    t.startWidth = trail.WidthAt(0.0f);
    t.endWidth = trail.WidthAt(1.0f);
    t.startColor = startColor;
    t.endColor = endColor;
    t.layer = layer;
    // Widths, colours and layer are already set, so a disabled trail differs only in having no
    // points.
    if (!trail.enabled) return t;
    const auto& pts = trail.points();
    t.points.reserve(pts.size());
    // Read backwards to put the head first, where the start width and start colour belong.
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) t.points.push_back(it->position);
    return t;
}

void SceneExtractor::Extract(RenderFrame& frame) {
    // Runs before anything is read, so changes it makes to the scene still reach this frame.
    Renderer::RunBeforeDraw();
    std::vector<const Camera*> drawn;
    for (Camera* cam : Camera::allCameras()) {
        if (cam && cam->isActiveAndEnabled()) {
            frame.cameras.push_back(FromCamera(*cam));
            // Grows in step with frame.cameras, so an index into drawn is also the camera's index
            // in a frame that came in without cameras.
            drawn.push_back(cam);
        }
    }
    for (Renderer* r : Renderer::Enabled()) {
        if (!r || !r->isVisible()) continue;
        // The static_casts in this chain rest on the type test just before each; a renderer of
        // another type adds nothing.
        if (Is<MeshRenderer>(*r))
            AddMesh(frame, *static_cast<MeshRenderer*>(r));
        else if (Is<SpriteRenderer>(*r))
            AddSprite(frame, *static_cast<SpriteRenderer*>(r));
        else if (Is<TrailRenderer>(*r))
            AddTrail(frame, *static_cast<TrailRenderer*>(r));
    }
    for (ParticleSystem* p : ParticleSystem::All())
        if (p && p->gameObject() && p->isActiveAndEnabled()) AddParticles(frame, *p);
    // Has to come before the walk below, which reads the corners of the canvas elements.
    ui::Canvas::ForceUpdateCanvases();
    for (ui::Canvas* c : ui::Canvas::RootCanvasesInOrder()) {
        if (!c || !c->isActiveAndEnabled()) continue;
        CanvasItem item;
        // Kept for world-space canvases. Of the screen-space ones, those that aren't overlays are
        // lowered by 1 << 20, so order 5 becomes -1048571 and stays under overlays of ordinary
        // order.
        item.sortingOrder = c->sortingOrder;
        const Transform* root = c->transform();
        // One list per canvas, shared by reference through its whole walk.
        std::vector<const Transform*> clipNodes;
        if (c->renderMode == ui::RenderMode::WorldSpace) {
            item.worldSpace = true;
            item.world = root->localToWorldMatrix();
            item.layer = c->gameObject()->layer();
            // Elements are stored in the canvas's own space and item.world places them. The last
            // factor undoes the root's vertical scale for font sizes; its lower bound avoids
            // dividing by zero.
            AddElements(item, root, root->worldToLocalMatrix(),
                        1.0f / std::max(1e-6f, std::abs(root->lossyScale().y)), std::nullopt, clipNodes);
        } else {
            // Overlays draw above camera canvases, then by sorting order.
            item.sortingOrder =
                c->sortingOrder + (c->renderMode == ui::RenderMode::ScreenSpaceOverlay ? 0 : -(1 << 20));
            // A camera canvas is drawn in its camera's turn.
            if (c->renderMode == ui::RenderMode::ScreenSpaceCamera) {
                // A canvas whose camera is unset or not among those drawn keeps the item's default
                // camera and plane distance.
                auto at = std::find(drawn.begin(), drawn.end(), c->worldCamera.Get());
                if (c->worldCamera.Get() && at != drawn.end()) {
                    item.camera = static_cast<int>(at - drawn.begin());
                    item.planeDistance = c->planeDistance;
                }
            }
            // The identity matrix leaves corners as they are, since these canvases are laid out in
            // screen pixels.
            AddElements(item, root, glm::mat4(1.0f), 1.0f, std::nullopt, clipNodes);
        }
        frame.canvases.push_back(std::move(item));
    }
}

}  // namespace engine::render
