// dorvan: the game executable. With a display it runs in a window (scripts/play); with
// --headless it steps frames at a fixed time step without one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/World.h"
#include "platform/render/WindowRunner.h"
#include "platform/sdk/StandIns.h"

namespace {

constexpr const char* kUsage =
    "usage: dorvan [--headless] [--frames N] [--screenshot FILE.png] [--data-dir DIR]\n"
    "  --headless        run without a window (at a fixed 1/60 s step)\n"
    "  --frames N        stop after N frames\n"
    "  --screenshot FILE write a PNG of the window after the last frame (default 1 frame)\n"
    "  --data-dir DIR    folder for preferences and save files\n";

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s", kUsage);
            return 0;
        }
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        if (std::strcmp(argv[i], "--data-dir") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "dorvan: --data-dir needs a folder\n%s", kUsage);
                return 2;
            }
            engine::Paths::SetPersistentDataDir(argv[++i]);
        }
    }
    engine::render::RunOptions run;
    std::string error;
    if (!engine::render::WindowRunner::ParseArgs(argc, argv, run, error)) {
        std::fprintf(stderr, "dorvan: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    engine::Log::Info("dorvan: starting");
    engine::World world;
    engine::Input::Install();
    engine::sdk::StandIns::Install();
    if (headless) {
        if (!run.screenshotPath.empty()) engine::Log::Warning("dorvan: no screenshot without a window");
        for (int i = 0; i < run.frames; ++i) world.Step(1.0f / 60.0f);
        return 0;
    }
    engine::render::RunHooks hooks;
    hooks.step = [&world](float dt) { world.Step(dt); };
    return engine::render::WindowRunner::Run(run, hooks);
}
