// dorvan: the game executable. Opens the "StartUp" scene from the content folder and runs frames.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/engine/Clock.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/engine/World.h"
#include "platform/sdk/StandIns.h"
#include "platform/tween/DOTween.h"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) {
    gStop = true;
}

constexpr const char* kUsage =
    "usage: dorvan [--headless] [--frames N] [--data-dir DIR] [--content-dir DIR] [--help]\n"
    "  --headless         run without a window, at a fixed step and no pacing\n"
    "  --frames N         run N frames, then exit (default: until interrupted)\n"
    "  --data-dir DIR     folder for preferences and save files\n"
    "  --content-dir DIR  folder of scenes and templates (default: the source tree's content/)\n";

bool ParseInt(const char* s, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* opt) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "dorvan: %s needs a value\n%s", opt, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--frames") {
            if (!ParseInt(value("--frames"), frames)) {
                std::fprintf(stderr, "dorvan: --frames takes a whole number\n");
                return 2;
            }
        } else if (a == "--data-dir") {
            engine::Paths::SetPersistentDataDir(value("--data-dir"));
        } else if (a == "--content-dir") {
            engine::Paths::SetContentDir(value("--content-dir"));
        } else {
            std::fprintf(stderr, "dorvan: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    engine::Settings::LoadFile(engine::Paths::ContentDir() + "/settings.json");
    engine::Settings::LoadFile(engine::Paths::PersistentDataDir() + "/settings.json");
    engine::RegisterEngineComponents();
    engine::tween::RegisterTweenUpdate();
    engine::sdk::StandIns::Install();
    if (!headless) engine::Log::Info("dorvan: no window backend yet; running headless");

    engine::World world;
    if (!engine::SceneManager::LoadSceneNow("StartUp")) {
        engine::Log::Error("dorvan: the StartUp scene could not be loaded");
        return 1;
    }
    engine::Log::Info("dorvan: StartUp loaded");

    const float step = 1.f / 60.f;
    double last = engine::Clock::RealSeconds();
    for (long n = 0; !gStop && (frames < 0 || n < frames); ++n) {
        if (headless) {
            world.Step(step);
            continue;
        }
        // Real runs are paced to the target frame rate and step by the time that passed.
        double now = engine::Clock::RealSeconds();
        world.Step(float(now - last));
        last = now;
        double spent = engine::Clock::RealSeconds() - now;
        if (spent < step) std::this_thread::sleep_for(std::chrono::duration<double>(step - spent));
    }
    world.SendApplicationQuit();
    return 0;
}
