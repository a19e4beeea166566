// render-probe: draws a fixed test frame (or, with --showcase, one with every kind of item)
// through the window runner and writes a screenshot:
//   render-probe --screenshot FILE.png [--frames N] [--sprites DIR] [--showcase]
// Exit status 0 on success, 2 for bad arguments, 3 when no window or GL could be opened (the
// message says why), 4 when the screenshot could not be written.
#include <cstdio>
#include <string>

#include "platform/render/WindowRunner.h"
#include "tools/render-probe/ProbeFixture.h"
#include "tools/render-probe/Showcase.h"

int main(int argc, char** argv) {
    engine::render::RunOptions options;
    options.frames = 3;
    std::string error;
    if (!engine::render::WindowRunner::ParseArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "render-probe: %s\n", error.c_str());
        return 2;
    }
    bool showcase = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--showcase") {
            showcase = true;
        } else if (a == "--sprites" && i + 1 < argc) {
            options.window.spriteDir = argv[++i];
        } else if (a == "--screenshot" || a == "--frames") {
            ++i;
        } else {
            std::fprintf(
                stderr,
                "usage: render-probe --screenshot FILE.png [--frames N] [--sprites DIR] [--showcase]\n");
            return 2;
        }
    }
    if (options.screenshotPath.empty()) {
        std::fprintf(stderr,
                     "usage: render-probe --screenshot FILE.png [--frames N] [--sprites DIR] [--showcase]\n");
        return 2;
    }
    options.window.width = showcase ? 1280 : probe::kWidth;
    options.window.height = showcase ? 720 : probe::kHeight;
    options.window.title = "render-probe";
    options.window.audio = false;
    options.window.targetFrameRate = 1000;
    engine::render::RunHooks hooks;
    hooks.connectEngine = false;
    hooks.extract = [showcase](engine::render::RenderFrame& f) {
        f = showcase ? probe::MakeShowcase() : probe::MakeFrame();
    };
    return engine::render::WindowRunner::Run(options, hooks);
}
