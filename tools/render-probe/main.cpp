// render-probe: opens the window backend, draws a fixed test frame (or, with --showcase, one
// with every kind of item) for a few frames and writes
// a screenshot. Exit status 0 on success, 2 for bad arguments, 3 when no window or GL could be
// opened (the message says why), 4 when the screenshot could not be written.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/RenderBackend.h"
#include "tools/render-probe/ProbeFixture.h"
#include "tools/render-probe/Showcase.h"

int main(int argc, char** argv) {
    std::string out, sprites;
    int frames = 3;
    bool showcase = false;
    int width = probe::kWidth, height = probe::kHeight;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--sprites" && i + 1 < argc) {
            sprites = argv[++i];
        } else if (a == "--showcase") {
            showcase = true;
            width = 1280;
            height = 720;
        } else if (a == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: render-probe --out FILE.png [--frames N] [--sprites DIR] [--showcase]\n");
            return 2;
        }
    }
    if (out.empty() || frames < 1) {
        std::fprintf(stderr,
                     "usage: render-probe --out FILE.png [--frames N] [--sprites DIR] [--showcase]\n");
        return 2;
    }
    engine::render::RenderBackend window;
    engine::render::BackendOptions options;
    options.width = width;
    options.height = height;
    options.title = "render-probe";
    options.spriteDir = sprites;
    options.audio = false;
    options.targetFrameRate = 1000;
    auto status = window.Init(options);
    if (!status.ok) {
        std::fprintf(stderr, "render-probe: %s\n", status.message.c_str());
        return 3;
    }
    engine::render::RenderFrame frame = showcase ? probe::MakeShowcase() : probe::MakeFrame();
    bool saved = false;
    for (int i = 0; i < frames && window.PumpEvents(); ++i) {
        window.Draw(frame);
        if (i == frames - 1) saved = window.SaveScreenshot(out);
        window.Present();
    }
    window.Shutdown();
    return saved ? 0 : 4;
}
