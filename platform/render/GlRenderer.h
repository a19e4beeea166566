// GlRenderer: draws a RenderFrame with OpenGL 3.3 core into the current context. Owns the
// shaders, the primitive and content-mesh buffers, the font atlas texture and the sprite
// textures (content/sprites/<name>.png, loaded on first use, missing ones remembered).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/RenderFrame.h"

namespace engine::render {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL 3.3 context. False with a log line when a shader does not build.
    bool Init(const std::string& fontPath, const std::string& spriteDir);
    void Shutdown();

    void Draw(const RenderFrame& frame, int width, int height);
    // The default framebuffer as RGBA, top row first; alpha forced opaque.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    // A name is used as a file name only when it stays inside the sprite folder.
    static bool IsSafeSpriteName(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::render
