// render-probe: opens the window backend, draws a fixed test frame for a few frames and writes
// a screenshot. Exit status 0 on success, 2 for bad arguments, 3 when no window or GL could be
// opened (the message says why), 4 when the screenshot could not be written.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/RenderBackend.h"
#include "tools/render-probe/ProbeFixture.h"

int main(int argc, char** argv) {
    std::string out, sprites;
    int frames = 3;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--sprites" && i + 1 < argc) {
            sprites = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: render-probe --out FILE.png [--frames N] [--sprites DIR]\n");
            return 2;
        }
    }
    if (out.empty() || frames < 1) {
        std::fprintf(stderr, "usage: render-probe --out FILE.png [--frames N] [--sprites DIR]\n");
        return 2;
    }
    engine::render::RenderBackend window;
    engine::render::BackendOptions options;
    options.width = probe::kWidth;
    options.height = probe::kHeight;
    options.title = "render-probe";
    options.spriteDir = sprites;
    options.audio = false;
    options.targetFrameRate = 1000;
    auto status = window.Init(options);
    if (!status.ok) {
        std::fprintf(stderr, "render-probe: %s\n", status.message.c_str());
        return 3;
    }
    engine::render::RenderFrame frame = probe::MakeFrame();
    bool saved = false;
    for (int i = 0; i < frames && window.PumpEvents(); ++i) {
        window.Draw(frame);
        if (i == frames - 1) saved = window.SaveScreenshot(out);
        window.Present();
    }
    window.Shutdown();
    return saved ? 0 : 4;
}
