// dorvan: the game executable. Opens the "StartUp" scene from the content folder and runs frames,
// in a window (platform/render) unless --headless.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MissionScreenshot.h"
#include "app/setup/GameSetup.h"
#include "core/DebugUtilityManager.h"
#include "core/UIScreenState.h"
#include "core/UIStartUp.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/app/SharedLibrary.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/Settings.h"
#include "platform/render/SceneExtractor.h"
#include "platform/render/WindowRunner.h"
#include "platform/sdk/StandIns.h"

namespace {

std::atomic<bool> gStop{false};
constexpr float kHeadlessStep = 1.f / 60.f;
long gHeadlessFrames = 0;
// A screenshot run steps fixed frames at the game's own rate (35 a second), so the picture after N
// frames is what a player sees after N/35 seconds, however fast the machine draws.
constexpr float kScreenshotStep = 1.f / 35.f;
long gScreenshotFrames = 0;

void OnSignal(int) {
    gStop = true;
}

constexpr const char* kUsage =
    "usage: dorvan [--headless] [--frames N] [--screenshot FILE] [--data-dir DIR] [--content-dir DIR] "
    "[--scene NAME] [--help]\n"
    "  --headless         run without a window, at a fixed step and no pacing\n"
    "  --frames N         run N frames, then exit (default: until interrupted or closed)\n"
    "  --screenshot FILE  write a PNG of the window after the last frame (one frame without --frames);\n"
    "                     frames are fixed steps of 1/35 s\n"
    "  --data-dir DIR     folder for preferences and save files\n"
    "  --content-dir DIR  folder of scenes and templates (default: the source tree's content/)\n"
    "  --scene NAME       start from content/scenes/NAME.json instead of StartUp (demos)\n";

bool ParseInt(const char* s, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end && *end == '\0' && out >= 0;
}

// Writes one line when the main home screen is first entered, so runs and scripts can see it.
void WatchMainHome(bool& seen) {
    if (seen) return;
    dt::StateController* controller = dt::StateController::Instance();
    if (controller && controller->CurrentState() == &dt::UIScreenState::MainHome) {
        seen = true;
        engine::Log::Info("dorvan: main home screen shown");
    }
}

// A developer aid for timing start-up, off unless the setting kDevExitAtMainHome is true: the run
// ends on the frame the main home screen is first shown, with a line of the frames, the time in
// main and the shared libraries loaded (bench_startup times the start to this line and reads it).
constexpr const char* kDevExitAtMainHome = "dev.exit_at_main_home";
std::chrono::steady_clock::time_point gMainEntered;
int gLibrariesAtStart = 0;
void LogStartUpTime(long frames) {
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - gMainEntered;
    engine::Log::Info(
        fmt::format("dorvan: main home after {} frames, {:.1f} ms in main, {} shared libraries "
                    "at start, {} now",
                    frames, ms.count(), gLibrariesAtStart, engine::SharedLibrary::LoadedCount()));
}

// A developer aid, off unless the setting kDevAcceptConsent is true: a headless run has no player
// to answer the first start's consent panel, so it accepts it as a tap on the accept button would.
constexpr const char* kDevAcceptConsent = "dev.headless_accepts_consent";
// The start-up screen is looked for until it is found, not searched for on every frame; once it
// has gone there is no panel left to answer.
void AcceptConsentHeadless() {
    static engine::Ref<dt::UIStartUp> found;
    static bool wasFound = false;
    dt::UIStartUp* startUp = found.Get();
    if (!startUp) {
        if (wasFound) return;
        startUp = engine::FindObjectOfType<dt::UIStartUp>();
        found = startUp;
        wasFound = startUp != nullptr;
    }
    engine::Transform* panel = startUp ? startUp->consentScreen.Get() : nullptr;
    if (!panel || !panel->gameObject()->activeInHierarchy()) return;
    engine::Log::Info("dorvan: headless run accepts the consent panel");
    startUp->ConsentButtonClicked();
}

}  // namespace

int main(int argc, char** argv) {
    gMainEntered = std::chrono::steady_clock::now();
    gLibrariesAtStart = engine::SharedLibrary::LoadedCount();
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    std::string firstScene = "StartUp";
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
        } else if (a == "--screenshot") {
            screenshot = value("--screenshot");
        } else if (a == "--scene") {
            firstScene = value("--scene");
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
    dt::SetUpGame();
    engine::sdk::StandIns::Install();

    // Headless, real time is frames × step, so real-time waits (the start video) pass with the frames.
    if (headless) engine::Clock::SetRealSource([] { return double(gHeadlessFrames) * kHeadlessStep; });
    // In a screenshot run real time is frames × step too, and the window is not paced: the frame
    // clock moves by a whole step a frame, more than any wait of the pacer at its top rate.
    const bool fixedSteps = !headless && !screenshot.empty();
    if (fixedSteps) engine::Clock::SetRealSource([] { return double(gScreenshotFrames) * kScreenshotStep; });
    engine::World world;
    if (!engine::SceneManager::LoadSceneNow(firstScene)) {
        engine::Log::Error("dorvan: the " + firstScene + " scene could not be loaded");
        return 1;
    }
    engine::Log::Info("dorvan: " + firstScene + " loaded");
    dt::DebugUtilityManager::OpenWhenEnabled();  // a developer setting, off by default

    if (headless) {
        if (!screenshot.empty()) engine::Log::Warning("dorvan: no screenshot without a window");
        bool mainHomeSeen = false;
        const bool acceptConsent = engine::Settings::GetBool(kDevAcceptConsent);
        const bool exitAtMainHome = engine::Settings::GetBool(kDevExitAtMainHome);
        for (long n = 0; !gStop && !engine::Application::quitRequested() && (frames < 0 || n < frames); ++n) {
            world.Step(kHeadlessStep);
            ++gHeadlessFrames;
            if (acceptConsent) AcceptConsentHeadless();
            WatchMainHome(mainHomeSeen);
            if (exitAtMainHome && mainHomeSeen) {
                LogStartUpTime(n + 1);
                break;
            }
        }
        world.SendApplicationQuit();
        return 0;
    }
    // The window: paced to the target frame rate, stepping by the real time that passed.
    if (frames == 0) return 0;
    engine::render::RunOptions run;
    run.frames = frames > 0 ? int(std::min(frames, long(1) << 30)) : (screenshot.empty() ? 0 : 1);
    run.screenshotPath = screenshot;
    engine::render::RunHooks hooks;
    bool mainHomeSeen = false;
    const bool acceptConsent = engine::Settings::GetBool(kDevAcceptConsent);
    const bool exitAtMainHome = engine::Settings::GetBool(kDevExitAtMainHome);
    dt::dev::MissionScreenshot missionShot(engine::Settings::GetString(dt::dev::MissionScreenshot::kSetting));
    long windowFrames = 0;
    hooks.step = [&, fixedSteps](float dt) {
        // A held picture's world stands still; the frame clock goes on.
        if (fixedSteps) {
            if (!missionShot.Frozen()) world.Step(kScreenshotStep);
            ++gScreenshotFrames;
        } else if (!missionShot.Frozen()) {
            world.Step(dt);
        }
        if (acceptConsent) AcceptConsentHeadless();
        missionShot.AfterFrame();
        ++windowFrames;
        if (!mainHomeSeen) {
            WatchMainHome(mainHomeSeen);
            if (exitAtMainHome && mainHomeSeen) LogStartUpTime(windowFrames);
        }
    };
    hooks.extract = [](engine::render::RenderFrame& f) { engine::render::SceneExtractor::Extract(f); };
    hooks.shouldStop = [&] {
        return gStop.load() || engine::Application::quitRequested() || (exitAtMainHome && mainHomeSeen);
    };
    hooks.targetFrameRate = [fixedSteps] {
        if (fixedSteps) return 1000;
        return engine::Application::targetFrameRate > 0 ? engine::Application::targetFrameRate : 60;
    };
    hooks.installAudio = [](std::unique_ptr<engine::audio::AudioOutput> out) {
        engine::AudioService::SetOutput(std::move(out));
    };
    return engine::render::WindowRunner::Run(run, hooks);  // sends the quit hook when it ends
}
