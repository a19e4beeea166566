/*
 * Draws a RenderFrame with OpenGL: cameras in depth order, then screen canvases, then overlay
 * cards on top. Solid meshes are uploaded as one instance stream and drawn group by group.
 * Sprites, texts, trails, particles and canvases become coloured, textured triangles collected in
 * one batch, which Flush draws under a single matrix, so the batch has to be flushed before the
 * matrix, the depth test or the shader program changes. Pictures and content meshes are uploaded
 * on first use and cached. Init comes before drawing, and Init, Draw and Shutdown need the GL
 * context to be current.
 */
#include "platform/render/GlRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/ImageFill.h"
#include "platform/render/PngImage.h"
#include "platform/render/Primitives.h"
#include "platform/render/RichText.h"
#include "platform/render/StandInOverlays.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiGeometry.h"
#include "platform/render/WindowLibraries.h"

namespace engine::render {

namespace {

// Lit meshes are drawn instanced: each instance brings its clip matrix (the camera's view and
// projection times the world matrix, multiplied once per instance, not per vertex), its world
// normal matrix and its colour. Lighting is per vertex: a software rasteriser pays for every
// instruction per pixel, and the primitives are fine enough for it.
const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iClip;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uLit;
out vec4 vColor;
void main() {
    vec3 c = iColor.rgb;
    if (uLit != 0) {
        vec3 n = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
        float l = length(n);
        float d = l > 0.0 ? max(dot(n / l, -uLightDir), 0.0) : 0.0;
        c *= uAmbient + uLightColor * d;
    }
    vColor = vec4(c, iColor.w);
    gl_Position = iClip * vec4(aPos, 1.0);
})";

// Lighting is finished in the vertex shader, so a pixel costs no more than the interpolated
// colour.
const char* kLitFs = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
})";

// The batch's vertices already share one space, so a single matrix serves the whole draw; greyness
// travels per vertex to let grey and coloured elements share a run.
const char* kTexVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGrey;
uniform mat4 uMVP;
out vec2 vUV;
out vec4 vColor;
out float vGrey;
void main() {
    vUV = aUV;
    vColor = aColor;
    vGrey = aGrey;
    gl_Position = uMVP * vec4(aPos, 1.0);
})";

// The picture is greyed before the tint is applied, so a grey element still takes on its vertex
// colour.
const char* kTexFs = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in float vGrey;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUV);
    t.rgb = mix(t.rgb, vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114))), vGrey);
    oColor = t * vColor;
})";

// The attribute offsets set up in Init follow this layout; a changed or added field needs its
// pointer changed there too.
struct TexVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
    float grey = 0;
};

// Handles of 0 mean nothing is uploaded, which FreeMesh relies on.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;  // indices
};

struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
};

// Returns 0 after logging the compiler's message, cut to the buffer's size, so callers can test
// the handle.
GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        DT_LOG_ERROR("render: shader does not compile: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are merely marked here; GL keeps them until the program itself is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        DT_LOG_ERROR("render: shader program does not link");
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// rgba must hold w * h * 4 bytes. The new texture stays bound to the active unit.
Texture Upload(int w, int h, const uint8_t* rgba, bool mipmaps) {
    Texture t{0, w, h};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Clamping keeps linear filtering at an edge from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

// The mesh's vertices and indices, with the instance attributes read from instances.
GpuMesh UploadMesh(const IndexedMesh& mesh, GLuint instances) {
    GpuMesh m;
    m.count = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(LitVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex),
                          reinterpret_cast<void*>(offsetof(LitVertex, normal)));
    // The index buffer binding is recorded in the vertex array, so it has to be made while that
    // array is bound; drawing later needs just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // Divisor 1 advances these attributes once per instance instead of once per vertex. Their
    // pointers are left to PointInstances, since the starting instance differs from draw to draw.
    for (GLuint a = 2; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return m;
}

// Points the instance attributes of the bound mesh at the instance buffer from `first` on.
void PointInstances(size_t first) {
    const size_t base = first * sizeof(MeshInstance);
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    // A matrix attribute takes one location per column, so the world matrix fills locations 2 to
    // 5.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              at(offsetof(MeshInstance, world) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          at(offsetof(MeshInstance, normal0)));
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          at(offsetof(MeshInstance, normal1)));
    glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          at(offsetof(MeshInstance, normal2)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), at(offsetof(MeshInstance, color)));
}

// Clearing the handles makes a repeated call do nothing.
void FreeMesh(GpuMesh& m) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = {};
}

// A soft round dot, the picture of particles without a sprite.
std::vector<uint8_t> DotPixels(int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Opaque up to 0.65 of the radius, then a linear fade to nothing at the rim: at
            // distance 0.825 the alpha is 0.175 / 0.35 = 0.5, stored as 128.
            float a = std::clamp((1.0f - d) / 0.35f, 0.0f, 1.0f);
            rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return rgba;
}

// The same weights as the greyscale in the texture shader; they add up to 1, so white gives 1.
// Used to choose dark or light ink.
float Luminance(glm::vec4 c) {
    return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
}

}  // namespace

// The GL objects and caches behind the renderer, together with scratch buffers that keep their
// capacity from frame to frame.
struct GlRenderer::Impl {
    GLuint litProgram = 0, texProgram = 0;
    GLint litLightDir = -1, litLightColor = -1, litAmbient = -1, litLit = -1, texMvp = -1, texSampler = -1;
    // Indexed by the primitive kind's number and the detail level; a new kind needs a larger first
    // dimension and a wider loop in Init.
    GpuMesh primitives[6][DrawList::kDetailLevels];
    struct CachedMesh {
        std::weak_ptr<const MeshData> owner;
        GpuMesh gpu;
    };
    // The key is a bare address and the owner a weak pointer, so the cache does not keep a mesh
    // alive. GpuFor and Draw use the owner to spot entries whose mesh is gone.
    std::unordered_map<const MeshData*, CachedMesh> meshes;
    GLuint instanceVbo = 0;
    size_t instanceBytes = 0, texBytes = 0;  // the stream buffers' storage
    bool viewMirrored = false;               // the camera being drawn sees the world mirrored
    std::vector<MeshInstance> instances;
    DrawList list;
    GLuint texVao = 0, texVbo = 0;
    Texture white, font, dot;
    FontAtlas atlas;
    std::string spriteDir;
    // Map nodes do not move on insertion, so a pointer returned by Sprite stays good while further
    // pictures are loaded.
    std::map<std::string, Texture> sprites;  // id 0: no picture

    // Textured geometry waiting for one draw call per texture run.
    std::vector<TexVertex> batch;
    // A stretch of consecutive batch vertices with the same texture. Runs follow each other
    // without gaps and keep the order of queueing, which is what makes later items cover earlier
    // ones.
    struct Run {
        GLuint texture;
        size_t first, count;
    };
    std::vector<Run> runs;
    std::vector<UiVertex> ui;  // scratch of one UI element

    // Two quads in texture 5 and then one in texture 7 give the runs (5, 0, 12) and (7, 12, 6).
    // Going back to 5 opens a third run, because merging it into the first would change the
    // drawing order.
    void Add(GLuint tex, const TexVertex* v, size_t n) {
        if (runs.empty() || runs.back().texture != tex) runs.push_back({tex, batch.size(), 0});
        batch.insert(batch.end(), v, v + n);
        runs.back().count += n;
    }
    void AddQuad(GLuint tex, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvA, glm::vec2 uvC,
                 glm::vec4 color) {
        // a, b, c, d counter-clockwise from the bottom-left; uvA at a, uvC at c.
        TexVertex v[6] = {{a, uvA, color}, {b, {uvC.x, uvA.y}, color}, {c, uvC, color}, {a, uvA, color},
                          {c, uvC, color}, {d, {uvA.x, uvC.y}, color}};
        Add(tex, v, 6);
    }
    // The UI scratch triangles, turned and clipped, through transform into the batch.
    void AddUi(GLuint tex, const UiPlacement& place, glm::vec2 centre, const glm::mat4& t, float grey) {
        // Works on the scratch list in place and may leave it empty; that is checked before a run
        // is opened. The turn and clip happen in the element's own plane, ahead of the transform.
        UiGeometry::Place(ui, place, centre);
        if (ui.empty()) return;
        if (runs.empty() || runs.back().texture != tex) runs.push_back({tex, batch.size(), 0});
        for (const UiVertex& v : ui)
            batch.push_back({glm::vec3(t * glm::vec4(v.position, 0, 1)), v.uv, v.color, grey});
        runs.back().count += ui.size();
    }
    // Draws and empties the batch. The matrix applies to everything queued, and the depth and
    // blend state in force now counts, not that at queueing time.
    void Flush(const glm::mat4& mvp) {
        if (batch.empty()) return;
        glUseProgram(texProgram);
        glUniformMatrix4fv(texMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform1i(texSampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(texVao);
        Stream(texVbo, texBytes, batch.data(), batch.size() * sizeof(TexVertex));
        for (const Run& r : runs) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        }
        glBindVertexArray(0);
        batch.clear();
        runs.clear();
    }

    // Null means there is no picture, and the caller substitutes a plain texture. Failures are
    // cached as well, with id 0, so the disk is asked once per name and a picture added later goes
    // unnoticed until Shutdown clears the cache.
    const Texture* Sprite(const std::string& name) {
        if (name.empty()) return nullptr;
        auto it = sprites.find(name);
        if (it == sprites.end()) {
            Texture t;
            if (IsSafeSpriteName(name)) {
                // A sprite without its picture yet is normal while art is being made: no warning.
                std::string path = spriteDir + "/" + name + ".png";
                // With an error code the check does not throw; a path that cannot be examined
                // counts as missing.
                std::error_code ec;
                if (std::filesystem::exists(path, ec)) {
                    if (auto img = PngImage::Load(path))
                        t = Upload(img->width, img->height, img->rgba.data(), true);
                } else {
                    DT_LOG_DEBUG("render: sprite {} has no picture, drawn as its colour and name", name);
                }
            } else {
                DT_LOG_WARNING("render: sprite name '{}' refused", name);
            }
            it = sprites.emplace(name, t).first;
        }
        return it->second.id ? &it->second : nullptr;
    }

    // Glyphs of a text in a y-up plane at z = 0, placed (turned about its rect's centre, clipped),
    // then added to the batch through transform.
    void AddText(const std::string& text, glm::vec4 color, bool rich, const TextBlock& shape,
                 const glm::mat4& transform, const UiPlacement& place = {}) {
        if (atlas.Empty() || text.empty()) return;
        auto chars = RichText::Parse(text, color, rich);
        // The copy points at the local character list, so the layout has to be used up before this
        // method returns.
        TextBlock b = shape;
        b.chars = &chars;
        ui.clear();
        for (const GlyphQuad& g : TextLayout::Layout(atlas, b)) {
            UiVertex a{{g.x0, g.y0}, {g.u0, g.v0}, g.color}, c{{g.x1, g.y1}, {g.u1, g.v1}, g.color};
            UiVertex br{{g.x1, g.y0}, {g.u1, g.v0}, g.color}, tl{{g.x0, g.y1}, {g.u0, g.v1}, g.color};
            ui.insert(ui.end(), {a, br, c, a, c, tl});
        }
        const Rect& r = shape.rect;
        // Text turns about the middle of its rect rather than of its glyphs, so it stays aligned
        // with a quad that has the same rect and placement.
        AddUi(font.id, place, {r.x + r.width * 0.5f, r.y + r.height * 0.5f}, transform, 0.0f);
    }

    // The name of a sprite without a picture, legible on its colour, sized to fit its rect (at
    // most maxSize, in the rect's units).
    void AddPlaceholderName(const std::string& name, const Rect& r, glm::vec4 color, const glm::mat4& t,
                            float maxSize, const UiPlacement& place = {}) {
        // Black ink on light colours, white on dark ones, with the element's own opacity so the
        // name fades along with it.
        glm::vec4 ink = Luminance(color) > 0.5f ? glm::vec4(0, 0, 0, color.w) : glm::vec4(1, 1, 1, color.w);
        TextBlock b;
        b.rect = r;
        // The name's width at one unit per em, from the glyph advances.
        float width = 0;
        for (char32_t c : RichText::DecodeUtf8(name))
            if (const Glyph* g = atlas.Find(c)) width += g->advance / static_cast<float>(atlas.pixelSize());
        // The tightest limit wins: in a rect of 200 by 50, a name 4 em wide allows 20 by height
        // and 45 by width, so with maxSize 28 it gets 20. Counting at least 1 em avoids dividing
        // by zero for a name without glyphs.
        b.fontSize = std::min({r.height * 0.4f, r.width * 0.9f / std::max(width, 1.0f), maxSize});
        b.wrap = false;
        b.alignment = TextAnchor::MiddleCenter;
        AddText(name, ink, false, b, t, place);
    }

    // Elements are queued in list order, so a later one covers an earlier one.
    void AddUiElements(const CanvasItem& canvas, const glm::mat4& t) {
        for (const UiElement& e : canvas.elements) {
            if (e.kind == UiElement::Kind::Quad) {
                const UiQuad& q = e.quad;
                // A fully transparent quad is dropped before the sprite lookup, so it neither
                // loads a picture nor shows a name.
                if (q.color.w <= 0.0f) continue;
                const Texture* tex = Sprite(q.sprite);
                GLuint id = tex ? tex->id : white.id;
                // Taken from the full rect before the aspect fit, so picture and placeholder name
                // turn about the same point.
                const glm::vec2 centre{q.rect.x + q.rect.width * 0.5f, q.rect.y + q.rect.height * 0.5f};
                UiQuad shaped = q;
                if (q.preserveAspect && tex && tex->height > 0)
                    shaped.rect = UiGeometry::FitAspect(q.rect, static_cast<float>(tex->width) / tex->height);
                ui.clear();
                // The fill's v runs upward while v 0 is the top of a picture here, hence the flip:
                // 0.25 becomes 0.75.
                for (const FillVertex& f : ImageFill::Triangles(shaped))
                    ui.push_back({f.position, {f.uv.x, 1.0f - f.uv.y}, q.color});
                // Outside 0 to 1 the shader's mix would extrapolate and distort the colours.
                AddUi(id, q.place, centre, t, std::clamp(q.greyscale, 0.0f, 1.0f));
                if (!tex && !q.sprite.empty())
                    AddPlaceholderName(q.sprite, q.rect, q.color, t, 28.0f, q.place);
            } else {
                const UiText& x = e.text;
                TextBlock b;
                b.rect = x.rect;
                b.fontSize = x.fontSize;
                b.alignment = x.alignment;
                b.wrap = x.wrap;
                b.lineSpacing = x.lineSpacing;
                AddText(x.text, x.color, x.richText, b, t, x.place);
            }
        }
    }

    // Returns the buffers for a group, uploading a content mesh on first sight. UploadMesh changes
    // the bound vertex array, so this has to come before the group's own array is bound.
    const GpuMesh* GpuFor(const MeshGroup& g) {
        if (!g.mesh)
            return &primitives[static_cast<int>(g.primitive)]
                              [std::clamp(g.detail, 0, DrawList::kDetailLevels - 1)];
        auto it = meshes.find(g.mesh.get());
        // A freed mesh's address can be reused by a new one. The old entry's owner then no longer
        // locks to this mesh, so its buffers are released and replaced instead of drawing the old
        // shape.
        if (it == meshes.end() || it->second.owner.lock() != g.mesh) {
            if (it != meshes.end()) FreeMesh(it->second.gpu);
            CachedMesh c{g.mesh, UploadMesh(Primitives::Index(Primitives::Prepare(*g.mesh)), instanceVbo)};
            it = meshes.insert_or_assign(g.mesh.get(), c).first;
        }
        return &it->second.gpu;
    }

    // A direction of almost zero length cannot be normalised, so the light then shines straight
    // down. Intensity scales the light's colour but not the ambient part.
    void UseLit(const DirectionalLight& light) {
        glUseProgram(litProgram);
        glm::vec3 dir =
            glm::length(light.direction) > 1e-6f ? glm::normalize(light.direction) : glm::vec3(0, -1, 0);
        glUniform3fv(litLightDir, 1, glm::value_ptr(dir));
        glm::vec3 lc = light.color * light.intensity;
        glUniform3fv(litLightColor, 1, glm::value_ptr(lc));
        glUniform3fv(litAmbient, 1, glm::value_ptr(light.ambient));
    }

    // The groups' instances in one upload, then one instanced draw per group.
    void DrawGroups(const std::vector<MeshGroup>& groups, const glm::mat4& vp,
                    const DirectionalLight& light) {
        instances.clear();
        for (const MeshGroup& g : groups)
            for (const MeshInstance& i : g.instances) {
                instances.push_back(i);
                instances.back().world = vp * i.world;  // the shader reads it as the clip matrix
            }
        // Leaves before any GL state is touched when there is nothing to draw.
        if (instances.empty()) return;
        UseLit(light);
        Stream(instanceVbo, instanceBytes, instances.data(), instances.size() * sizeof(MeshInstance));
        size_t first = 0;
        // The value -1 matches no real state, so the first group drawn sets both.
        int lit = -1, cull = -1;  // 0 both sides, 1 counter-clockwise fronts, 2 clockwise fronts
        for (const MeshGroup& g : groups) {
            const GpuMesh* gpu = GpuFor(g);
            if (gpu->count > 0 && !g.instances.empty()) {
                if (lit != (g.lit ? 1 : 0)) {
                    lit = g.lit ? 1 : 0;
                    glUniform1i(litLit, lit);
                }
                // A view matrix that mirrors (the engine's cameras do) turns fronts clockwise.
                const int wantCull = g.mesh || !DrawList::OneSided(g.primitive) ? 0
                                     : g.mirrored != viewMirrored               ? 2
                                                                                : 1;
                // Two mirrorings cancel: a mirrored primitive seen through a mirroring view has
                // counter-clockwise fronts again. Culling state is touched only when it differs
                // from the previous group's.
                if (wantCull != cull) {
                    if (wantCull == 0) {
                        glDisable(GL_CULL_FACE);
                    } else {
                        glEnable(GL_CULL_FACE);
                        glCullFace(GL_BACK);
                        glFrontFace(wantCull == 1 ? GL_CCW : GL_CW);
                    }
                    cull = wantCull;
                }
                // The order matters: attribute pointers are stored in the bound vertex array and
                // refer to the buffer bound at that moment.
                glBindVertexArray(gpu->vao);
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                // The pointers move to the group's first instance because OpenGL 3.3 has no base
                // instance argument. After a group of 3, the next one starts at instance 3.
                PointInstances(first);
                glDrawElementsInstanced(GL_TRIANGLES, gpu->count, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(g.instances.size()));
            }
            // Also advances past groups that were not drawn, as their instances are in the upload
            // too.
            first += g.instances.size();
        }
        glBindVertexArray(0);
        // Back to both sides visible, which the batched triangles rely on: flipped or mirrored
        // quads may face either way.
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }

    // Fills a stream buffer; its storage only grows, so a steady frame reallocates nothing.
    static void Stream(GLuint vbo, size_t& capacity, const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (bytes > capacity) {
            // At least doubling keeps reallocations rare: with 1000 bytes of storage, a need of
            // 1200 gives 2000 and a need of 5000 gives 5000.
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        // Writes from the start again. GL executes commands in order, so draws issued earlier
        // still see the data they were given.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    // Builds a ribbon turned towards the eye, one quad per pair of neighbouring points. With fewer
    // than two points the loop does not run, so the divisions by n - 1 are not reached with n = 1.
    void AddTrail(const TrailItem& tr, glm::vec3 eye) {
        const size_t n = tr.points.size();
        std::vector<TexVertex> strip;
        strip.reserve(n * 6);
        for (size_t i = 0; i + 1 < n; ++i) {
            auto side = [&](size_t k) {
                // The direction at a point runs from its previous to its next neighbour; at the
                // ends the point itself stands in for the missing one. Both quads meeting at a
                // point compute the same side vector, so they join without a gap.
                glm::vec3 along = tr.points[std::min(k + 1, n - 1)] - tr.points[k > 0 ? k - 1 : 0];
                // Perpendicular to both the trail and the line of sight, so the ribbon shows its
                // full width to the camera.
                glm::vec3 s = glm::cross(along, eye - tr.points[k]);
                float l = glm::length(s);
                float tk = static_cast<float>(k) / static_cast<float>(n - 1);
                // Width by point number, not by length: with 5 points going from width 2 to 0,
                // point 1 is 1.5 wide, 0.75 to each side.
                float w = glm::mix(tr.startWidth, tr.endWidth, tk) * 0.5f;
                // Where the trail runs straight at the eye there is no sideways direction, so the
                // width drops to zero instead of dividing by zero.
                return l > 1e-6f ? s / l * w : glm::vec3(0);
            };
            float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
            float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            glm::vec4 c0 = glm::mix(tr.startColor, tr.endColor, t0);
            glm::vec4 c1 = glm::mix(tr.startColor, tr.endColor, t1);
            glm::vec3 p0 = tr.points[i], p1 = tr.points[i + 1], s0 = side(i), s1 = side(i + 1);
            TexVertex q[6] = {{p0 - s0, {0, 0}, c0}, {p0 + s0, {0, 0}, c0}, {p1 + s1, {0, 0}, c1},
                              {p0 - s0, {0, 0}, c0}, {p1 + s1, {0, 0}, c1}, {p1 - s1, {0, 0}, c1}};
            strip.insert(strip.end(), q, q + 6);
        }
        Add(white.id, strip.data(), strip.size());
    }

    // Camera-facing squares, one batch per system.
    void AddParticles(const ParticleItem& p, glm::vec3 right, glm::vec3 up) {
        const Texture* tex = Sprite(p.sprite);
        const GLuint id = tex ? tex->id : dot.id;
        for (const Billboard& b : p.particles) {
            // Written as a negation so that a NaN size is dropped as well.
            if (!(b.size > 0) || b.color.w <= 0.0f) continue;
            const glm::vec3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
            AddQuad(id, b.position - r - u, b.position + r - u, b.position + r + u, b.position - r + u,
                    {0, 1}, {1, 0}, b.color);
        }
    }

    void DrawSeeThrough(const RenderFrame& f, const SeeThroughItem& t, const glm::mat4& vp,
                        const CameraProjection& proj);
    // Expects an empty batch, since anything still queued would be drawn with this matrix. The
    // canvases share one flush, later ones covering earlier ones.
    void DrawCanvases(const std::vector<const CanvasItem*>& canvases, const glm::mat4& m) {
        for (const CanvasItem* c : canvases) AddUiElements(*c, glm::mat4(1.0f));
        Flush(m);
    }
    void DrawCamera(const RenderFrame& f, size_t index, int width, int height, bool cleared);
    void DrawOverlays(const std::vector<OverlayCard>& cards, int width, int height);
};

GlRenderer::GlRenderer() : mImpl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

// Accepts a relative path of letters, digits, underscore, hyphen, dot and space, with single
// slashes between parts. "ui/icon_1" passes; "/a", "a//b" and "../a" do not. Sprite puts an
// accepted name into a file path, so refusing "." and ".." parts keeps the path from climbing out
// of the sprite folder.
bool GlRenderer::IsSafeSpriteName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // The last part ends at the name's length, which puts start one past it and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.' || c == ' ' || c == '/';
        if (!ok) return false;
    }
    return true;
}

// Returns false when a shader program cannot be built. A missing font is merely logged, and
// drawing then goes on without text.
bool GlRenderer::Init(const std::string& fontPath, const std::string& spriteDir) {
    Impl& d = *mImpl;
    d.spriteDir = spriteDir;
    d.litProgram = Link(kLitVs, kLitFs);
    d.texProgram = Link(kTexVs, kTexFs);
    if (!d.litProgram || !d.texProgram) return false;
    d.litLightDir = glGetUniformLocation(d.litProgram, "uLightDir");
    d.litLightColor = glGetUniformLocation(d.litProgram, "uLightColor");
    d.litAmbient = glGetUniformLocation(d.litProgram, "uAmbient");
    d.litLit = glGetUniformLocation(d.litProgram, "uLit");
    d.texMvp = glGetUniformLocation(d.texProgram, "uMVP");
    d.texSampler = glGetUniformLocation(d.texProgram, "uTex");
    // Must exist before the first UploadMesh, which binds it while setting up a mesh's vertex
    // array.
    glGenBuffers(1, &d.instanceVbo);
    for (int k = 0; k < 6; ++k)
        for (int detail = 0; detail < DrawList::kDetailLevels; ++detail)
            d.primitives[k][detail] = UploadMesh(
                Primitives::Index(Primitives::Build(static_cast<PrimitiveKind>(k), detail)), d.instanceVbo);

    // The textured layout is recorded once. Stream may later give the buffer new storage, but
    // under the same buffer name, so these pointers stay valid.
    glGenVertexArrays(1, &d.texVao);
    glGenBuffers(1, &d.texVbo);
    glBindVertexArray(d.texVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.texVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TexVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TexVertex),
                          reinterpret_cast<void*>(offsetof(TexVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(TexVertex),
                          reinterpret_cast<void*>(offsetof(TexVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(TexVertex),
                          reinterpret_cast<void*>(offsetof(TexVertex, grey)));
    glBindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    // Lets plain colours use the texture shader: white times the vertex colour is that colour.
    d.white = Upload(1, 1, whitePixel, false);
    const std::vector<uint8_t> dot = DotPixels(32);
    d.dot = Upload(32, 32, dot.data(), true);
    if (d.atlas.Build(fontPath)) {
        // White texels with the coverage as alpha, so the vertex colour decides the ink and glyph
        // edges blend smoothly.
        std::vector<uint8_t> rgba(d.atlas.coverage().size() * 4, 255);
        for (size_t i = 0; i < d.atlas.coverage().size(); ++i) rgba[i * 4 + 3] = d.atlas.coverage()[i];
        d.font = Upload(d.atlas.width(), d.atlas.height(), rgba.data(), true);
    } else {
        DT_LOG_ERROR("render: no font, texts will not be drawn");
    }
    return true;
}

// Releases the GL objects while the context still exists; the destructor does not do it. Handles
// are zeroed and caches emptied, so a second call deletes nothing.
void GlRenderer::Shutdown() {
    Impl& d = *mImpl;
    for (auto& kind : d.primitives)
        for (auto& m : kind) FreeMesh(m);
    for (auto& [k, m] : d.meshes) FreeMesh(m.gpu);
    d.meshes.clear();
    for (auto& [k, t] : d.sprites)
        if (t.id) glDeleteTextures(1, &t.id);
    d.sprites.clear();
    for (Texture* t : {&d.white, &d.font, &d.dot}) {
        if (t->id) glDeleteTextures(1, &t->id);
        *t = {};
    }
    if (d.instanceVbo) glDeleteBuffers(1, &d.instanceVbo);
    // The recorded sizes belong to the deleted buffers; left standing, they would make Stream
    // write into new buffers that have no storage yet.
    d.instanceBytes = d.texBytes = 0;
    if (d.texVbo) glDeleteBuffers(1, &d.texVbo);
    if (d.texVao) glDeleteVertexArrays(1, &d.texVao);
    d.instanceVbo = d.texVbo = d.texVao = 0;
    if (d.litProgram) glDeleteProgram(d.litProgram);
    if (d.texProgram) glDeleteProgram(d.texProgram);
    d.litProgram = d.texProgram = 0;
}

// Queues one item in world space for a later flush. Meshes are the exception and are drawn at
// once, since they use another shader program.
void GlRenderer::Impl::DrawSeeThrough(const RenderFrame& f, const SeeThroughItem& t, const glm::mat4& vp,
                                      const CameraProjection& proj) {
    const glm::vec3 eye = proj.position;
    switch (t.kind) {
        case SeeThroughItem::Kind::Mesh: {
            const MeshItem& m = f.meshes[t.index];
            std::vector<MeshGroup> one(1);
            // A negative determinant means the matrix turns the shape inside out and reverses its
            // winding. Content meshes and flat primitives show both sides, so it does not matter
            // for them.
            const bool mirrored =
                !m.mesh && DrawList::OneSided(m.primitive) && glm::determinant(glm::mat3(m.world)) < 0.0f;
            one[0] = {m.mesh, m.primitive, t.detail,
                      m.lit,  mirrored,    {DrawList::InstanceOf(m.world, m.color)}};
            // What was queued lies farther away or sorts lower, so it has to reach the screen
            // before this mesh blends over it.
            Flush(vp);
            DrawGroups(one, vp, f.light);
            break;
        }
        case SeeThroughItem::Kind::Sprite: {
            const SpriteItem& s = f.sprites[t.index];
            const Texture* tex = Sprite(s.sprite);
            // No size given: the picture's at 100 pixels per unit, or one unit without one.
            glm::vec2 size = s.size;
            // If either side is not positive, both are replaced: a picture of 256 by 128 becomes
            // 2.56 by 1.28 units.
            if (!(size.x > 0 && size.y > 0))
                size = tex ? glm::vec2(tex->width, tex->height) / 100.0f : glm::vec2(1.0f);
            float hx = size.x * 0.5f, hy = size.y * 0.5f;
            auto at = [&](float x, float y) { return glm::vec3(s.world * glm::vec4(x, y, 0, 1)); };
            // uvA belongs to the bottom-left corner, where an unflipped picture has v 1. Flipping
            // swaps the coordinates and leaves the corners in place.
            glm::vec2 uvA{s.flipX ? 1.0f : 0.0f, s.flipY ? 0.0f : 1.0f};
            glm::vec2 uvC{s.flipX ? 0.0f : 1.0f, s.flipY ? 1.0f : 0.0f};
            AddQuad(tex ? tex->id : white.id, at(-hx, -hy), at(hx, -hy), at(hx, hy), at(-hx, hy), uvA, uvC,
                    s.color);
            // The huge limit leaves the sprite's rect to decide the name's size.
            if (!tex && !s.sprite.empty())
                AddPlaceholderName(s.sprite, {-hx, -hy, 2 * hx, 2 * hy}, s.color, s.world, 1e9f);
            break;
        }
        case SeeThroughItem::Kind::Text: {
            const Text3DItem& x = f.texts[t.index];
            TextBlock b;
            // Scales the font so that one line is lineHeight world units tall: 0.5 with a 40 pixel
            // atlas whose lines are 47 high gives about 0.43. The lower bound of 1 covers an atlas
            // that was not built and has line height 0.
            b.fontSize =
                x.lineHeight * static_cast<float>(atlas.pixelSize()) / std::max(1.0f, atlas.lineHeight());
            b.alignment = x.anchor;
            b.wrap = false;
            AddText(x.text, x.color, x.richText, b, x.world);
            break;
        }
        case SeeThroughItem::Kind::Trail:
            AddTrail(f.trails[t.index], eye);
            break;
        case SeeThroughItem::Kind::Particles: {
            // The rotation's first two columns are the camera's right and up directions, so the
            // squares lie parallel to the screen.
            const glm::mat3 r = glm::mat3_cast(proj.rotation);
            AddParticles(f.particles[t.index], r[0], r[1]);
            break;
        }
        case SeeThroughItem::Kind::Canvas:
            AddUiElements(f.canvases[t.index], f.canvases[t.index].world);
            break;
    }
}

// Draws one camera in a fixed order: clear, solid groups with depth writing, the camera's own
// canvases, then see-through items that test depth without writing it. The index is the position
// in the frame's list, which canvases use to name their camera.
void GlRenderer::Impl::DrawCamera(const RenderFrame& f, size_t index, int width, int height, bool cleared) {
    const CameraItem& cam = f.cameras[index];
    const glm::vec4 v = glm::clamp(cam.viewport, glm::vec4(0), glm::vec4(1));
    const int vx = static_cast<int>(std::lround(v.x * width)),
              vy = static_cast<int>(std::lround(v.y * height));
    // The size is cut to what remains right of the origin: x 0.5 with width 0.8 on 1000 pixels
    // gives 500. At least one pixel is kept, so the projection has a usable size.
    const int vw = std::max(1, static_cast<int>(std::lround(std::min(v.z, 1 - v.x) * width)));
    const int vh = std::max(1, static_cast<int>(std::lround(std::min(v.w, 1 - v.y) * height)));
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport; without the scissor this camera's clear would wipe the whole
    // target.
    if (vx > 0 || vy > 0 || vw < width || vh < height) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (cleared) {
        // The frame's clear already gave this camera its background.
    } else if (cam.clear == CameraClear::SolidColor) {
        glClearColor(cam.background.x, cam.background.y, cam.background.z, 1.0f);
        // Depth is cleared only while depth writing is on.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear == CameraClear::DepthOnly) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // A copy carrying this viewport's pixel size, on which both the projection matrix and the draw
    // list's detail levels depend.
    CameraProjection proj = cam.projection;
    proj.pixelWidthOverride = vw;
    proj.pixelHeightOverride = vh;
    const glm::mat4 view = proj.worldToCameraMatrix();
    const glm::mat4 vp = proj.projectionMatrix() * view;
    // Read by DrawGroups to decide which winding is the front, so it has to be set before the
    // first group is drawn.
    viewMirrored = glm::determinant(glm::mat3(view)) < 0.0f;

    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so elements of one canvas, which share a single depth, can cover each
    // other in order.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // groups of closed primitives turn it on for themselves

    list.Build(f, cam, proj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);  // solid: no read-back of the target per pixel
    DrawGroups(list.opaque, vp, f.light);
    glEnable(GL_BLEND);

    // This camera's canvases, at their plane distance in front of it, so nearer 3D items cover
    // them; they write depth so see-through items behind them stay hidden.
    std::vector<const CanvasItem*> own;
    for (const CanvasItem& c : f.canvases)
        if (!c.worldSpace && c.camera == static_cast<int>(index)) own.push_back(&c);
    if (!own.empty()) {
        std::stable_sort(own.begin(), own.end(),
                         [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
        // Canvas positions are pixels of the whole target, so the full viewport is used. The
        // scissor stays as it was and still cuts the canvas to the camera's part of the screen.
        glViewport(0, 0, width, height);
        const glm::mat4 ortho =
            glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
        for (const CanvasItem* c : own) {
            const float distance = std::clamp(c->planeDistance, proj.nearClipPlane, proj.farClipPlane);
            // Projects the point straight ahead at the plane distance to find its depth. If that
            // point has no usable w, the canvas goes to the far end.
            glm::vec4 clip = vp * glm::vec4(proj.position + proj.forward() * distance, 1);
            const float z = std::clamp(clip.w > 1e-6f ? clip.z / clip.w : 1.0f, -1.0f, 1.0f);
            // Canvas vertices have z 0 and come out of the ortho matrix at depth 0; the
            // translation then moves them to z. Each canvas has its own depth and so its own
            // flush.
            DrawCanvases({c}, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z)) * ortho);
        }
        glViewport(vx, vy, vw, vh);
    }

    // See-through items by sorting order, then far to near; a positive sorting order draws over
    // the camera's solid items (speech bubbles and health bars over the crowd).
    glDepthMask(GL_FALSE);
    bool depthTest = true;
    for (const SeeThroughItem& t : list.seeThrough) {
        const bool wantTest = t.sortingOrder <= 0;
        if (wantTest != depthTest) {
            Flush(vp);  // what is batched keeps the depth test it was queued under
            depthTest = wantTest;
            if (depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
        }
        DrawSeeThrough(f, t, vp, proj);
    }
    // The rest must go out under the current depth test, before the state is restored for the next
    // camera.
    Flush(vp);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

// Queues cards in pixels with the origin at the bottom left and draws them in one flush, so a
// later card covers an earlier one.
void GlRenderer::Impl::DrawOverlays(const std::vector<OverlayCard>& cards, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const glm::mat4 ortho = glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f);
    const glm::mat4 id(1.0f);
    auto box = [&](Rect r, glm::vec4 c) {
        AddQuad(white.id, {r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0},
                {r.x, r.y + r.height, 0}, {0, 0}, {1, 1}, c);
    };
    auto text = [&](const std::string& s, Rect r, float size, TextAnchor a, glm::vec4 c) {
        TextBlock b;
        b.rect = r;
        b.fontSize = size;
        b.alignment = a;
        AddText(s, c, false, b, id);
    };
    const float unit = std::min(w, h);
    for (const OverlayCard& c : cards) {
        if (c.kind == OverlayCard::Kind::Toast) {
            float size = std::max(12.0f, unit / 28.0f);
            // The width is estimated at 0.6 of the font size per byte of text plus one size of
            // margin at each side: size 20 and 10 bytes give 160. It is capped at 80 percent of
            // the screen.
            float boxW = std::min(w * 0.8f, size * 0.6f * static_cast<float>(c.text.size()) + size * 2);
            Rect r{(w - boxW) * 0.5f, h * 0.1f, boxW, size * 2.2f};
            box(r, c.background);
            text(c.text, r, size, TextAnchor::MiddleCenter, {1, 1, 1, 1});
            continue;
        }
        box({0, 0, w, h}, c.background);
        // The text stays opaque even when the card's background is not.
        glm::vec4 ink = Luminance(c.background) > 0.5f ? glm::vec4(0, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
        text(c.title, {0, h * 0.55f, w, h * 0.2f}, unit / 12.0f, TextAnchor::LowerCenter, ink);
        text(c.text, {w * 0.1f, h * 0.1f, w * 0.8f, h * 0.42f}, unit / 26.0f, TextAnchor::UpperCenter, ink);
        if (c.closable) {
            Rect x = StandInOverlays::CloseButton(width, height);
            // The button is a quarter-strength tint of the ink, so it stands out on light and dark
            // cards alike.
            box(x, ink * glm::vec4(1, 1, 1, 0.25f));
            text("X", x, x.height * 0.7f, TextAnchor::MiddleCenter, ink);
        }
    }
    Flush(ortho);
}

// Draws one frame into the current target without presenting it. Sizes below 1 are raised to 1,
// which keeps the projections from dividing by zero.
void GlRenderer::Draw(const RenderFrame& f, int width, int height) {
    Impl& d = *mImpl;
    width = std::max(1, width);
    height = std::max(1, height);
    // Content meshes no longer referenced by anyone give their buffers back.
    for (auto it = d.meshes.begin(); it != d.meshes.end();) {
        // Done here because deleting buffers needs the current context, whereas the last reference
        // to a mesh may be dropped anywhere.
        if (it->second.owner.expired()) {
            FreeMesh(it->second.gpu);
            it = d.meshes.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<size_t> cams;
    // Indices are sorted instead of cameras, since canvases refer to a camera by its place in the
    // frame. Cameras of equal depth keep their frame order.
    for (size_t i = 0; i < f.cameras.size(); ++i) cams.push_back(i);
    std::stable_sort(cams.begin(), cams.end(),
                     [&](size_t a, size_t b) { return f.cameras[a].depth < f.cameras[b].depth; });
    // A first camera clearing the whole screen to its colour makes the frame's own clear its clear:
    // a software rasteriser pays for every cleared pixel.
    const CameraItem* first = cams.empty() ? nullptr : &f.cameras[cams.front()];
    const bool firstClears = first && first->clear == CameraClear::SolidColor &&
                             glm::clamp(first->viewport, glm::vec4(0), glm::vec4(1)) == glm::vec4(0, 0, 1, 1);
    const glm::vec3 background = firstClears ? glm::vec3(first->background) : glm::vec3(f.emptyColor);
    glViewport(0, 0, width, height);
    // An earlier scissor or a closed depth mask would restrict the clear below.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
    // whereas the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (size_t i = 0; i < cams.size(); ++i) d.DrawCamera(f, cams[i], width, height, i == 0 && firstClears);

    glViewport(0, 0, width, height);
    // From here on order alone decides what covers what, so canvases and cards ignore the depth
    // the cameras left.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    std::vector<const CanvasItem*> canvases;
    // Overlays, and camera canvases whose camera is not in the frame.
    for (const auto& c : f.canvases)
        if (!c.worldSpace && (c.camera < 0 || static_cast<size_t>(c.camera) >= f.cameras.size()))
            canvases.push_back(&c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    const glm::mat4 ortho =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    d.DrawCanvases(canvases, ortho);
    d.DrawOverlays(f.overlays, width, height);
    glDepthMask(GL_TRUE);
}

// Reads the back buffer, so it has to be called after Draw and before the buffers are swapped,
// when the contents become undefined.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> out(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first, so the rows are turned over: with height 3, output row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    out.data() + static_cast<size_t>(y) * row);
    // The target's alpha is a by-product of blending; the picture is returned fully opaque.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace engine::render
