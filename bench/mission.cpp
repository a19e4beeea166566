// A mission of the whole game run headless in this process (GameRun, as the e2e tests drive it),
// from the main menu's PLAY through the loading screen into "HeroScene" + "Mission_Fixture" with
// the in-mission HUD showing. The fixture holds two NPCs, so the frame benchmarks fill the mission
// with a city crowd built in code (bench/MissionCrowd.h: NPCs with animators, nav agents, bodies
// and colliders; vehicle lanes with their triggers and 3D sound; pigeon flocks with 3D sound).
// Frames are the game's own 1/35 s; a frame's budget is 28.6 ms, and what is timed here is the
// game logic of a frame (nothing is drawn).
//
// Budgets:
//   BM_CrowdedMissionFrame   game logic p50 under 0.5 ms, p99 under 1 ms (150 and 300 NPCs)
//   BM_StartUpToMainMenu     in-process part of process start to the main home screen, under 30 ms
//   BM_MissionWinSaves       main thread's share per save change under 0.1 ms (the writer thread's
//                            share is the counter writer_ms)
//   BM_MissionRound/load|unload, BM_MissionPeakMemory: reported, no budget yet.
// The save file's write and read alone are bench_persistence (BM_SaveFileChangeInFrame, atomic
// write) and bench_nrbf (BM_SaveFileLoad, under 12 us).
//
// Peak memory runs each mission in a child process of its own (the bench re-run with a filter) and
// reads its ru_maxrss; the window variant needs a display: xvfb-run -a bench_mission.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/MissionCrowd.h"
#include "core/SavedData.h"
#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "data/ChapterDBManager.h"
#include "data/CurrencyManager.h"
#include "data/EnergyManager.h"
#include "data/XPManager.h"
#include "gameplay/MissionManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/SceneExtractor.h"
#include "platform/render/WindowRunner.h"
#include "tests/e2e/GameRun.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using dt::UIScreenState;

constexpr float kFrame = 1.f / 35.f;
constexpr double kFrameBudgetMs = 1000.0 / 35.0;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The game over a fresh data folder (TestEnv: fixed clock, seeded random, captured log).
class Game {
public:
    dttest::Driver& driver() { return game.driver(); }
    const dt::StateInfo* State() const { return game.State(); }

    bool Launch() {
        if (!game.Launch()) return false;
        game.driver().SetDelta(kFrame);
        return true;
    }
    bool ToMainMenu() { return game.ToMainHome(); }
    // PLAY, then frames until the HUD takes input; `atHud` runs once in the first HUD frame, before
    // the mission's quick start raises Play (so what it adds starts with the mission).
    bool PlayToHud(const std::function<void()>& atHud = {}) {
        UIScreenState::SceneInGame.FlushScenes();
        if (driver().Tap("UIMainMenu(Clone)/InGame") != dttest::TapResult::Tapped) return false;
        if (!driver().StepUntil([&] { return State() == &UIScreenState::HUD; }, 2000)) return false;
        if (atHud) atHud();
        return driver().StepUntil([&] { return game.ScreenReady("InGameHud"); }, 600);
    }
    // The mission's clock runs out (its own losing path), then the loss screen.
    bool LoseToResult() {
        dt::MissionManager* rules = dt::MissionManager::Instance();
        if (!rules) return false;
        rules->_Time = 0;
        return driver().StepUntil([&] { return game.ScreenReady("UIMissionLose"); }, 600);
    }
    // The result screen's Menu button, through the loading screen, to the main menu taking input.
    bool ResultToMenu() {
        if (driver().Tap("UIMissionLose(Clone)/Menu") != dttest::TapResult::Tapped) return false;
        return driver().StepUntil(
            [&] { return State() == &UIScreenState::MainHome && game.ScreenReady("UIMainMenu"); }, 2000);
    }
    void Quit() { game.Quit(); }
    size_t LogLines() { return env.LogSink().Lines().size(); }

private:
    dttest::TestEnv env;
    dttest::GameRun game;
};

// The crowd of `npcs` behind the fixture's far floor, its clock long enough for every frame.
bench::CrowdCounts FillMission(int npcs) {
    engine::Random::InitState(42);
    bench::CrowdCounts counts = bench::MakeMissionCrowd(
        {.npcs = npcs, .busy = true, .origin = {0, 0, 60}, .withMissionObjects = false, .health = 1e9f});
    if (dt::MissionManager* rules = dt::MissionManager::Instance()) rules->_Time = 3600;
    return counts;
}

// FNV-1a over the bits of every transform's world matrix, in hierarchy order: a change meant to
// keep behaviour must leave it as it was after the same frames.
uint64_t HashWorldPoses(engine::World& world) {
    uint64_t h = 1469598103934665603ull;
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        const glm::mat4 m = t->localToWorldMatrix();
        const auto* bytes = reinterpret_cast<const unsigned char*>(&m);
        for (size_t i = 0; i < sizeof m; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
    };
    std::vector<engine::Scene*> scenes = world.LoadedScenes();
    scenes.push_back(world.PersistentScene());
    for (engine::Scene* scene : scenes)
        for (engine::GameObject* root : scene->GetRootGameObjects()) walk(root->transform());
    return h;
}

// One measured frame, out of line so a profiler can collect just these:
// --toggle-collect='*MeasuredFrame*' counts the measured frames and none of the load.
[[gnu::noipa]] void MeasuredFrame(engine::World& world) {
    world.Step(kFrame);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = size_t(std::ceil(p / 100.0 * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// The busiest mission's game-logic frame: the fixture mission with the HUD up and a crowd of
// 150 or 300 NPCs (with 8 or 16 vehicles, 4 or 8 flocks), 3 s after Play, then 2,000 frames each
// timed. Budget: p50 under 0.5 ms and p99 under 1 ms (of the 28.6 ms frame). 300 NPCs now: 2.02 M
// instructions and 30 k L2 read misses a frame (callgrind, measured frames only); p50 about 0.4 ms
// on a quiet core, 0.6-0.7 ms with the machine loaded (the misses set it).
void BM_CrowdedMissionFrame(benchmark::State& state) {
    const int npcs = int(state.range(0));
    Game game;
    bench::CrowdCounts counts;
    if (!game.Launch() || !game.ToMainMenu() || !game.PlayToHud([&] { counts = FillMission(npcs); })) {
        state.SkipWithError("the mission did not reach its HUD");
        return;
    }
    game.driver().Step(105);
    engine::World& world = engine::World::Current();
    std::vector<double> frames;
    frames.reserve(size_t(state.max_iterations));
    const size_t logBefore = game.LogLines();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        MeasuredFrame(world);
        const double ms = Ms(Clock::now() - t0);
        state.SetIterationTime(ms / 1000);
        frames.push_back(ms);
    }
    if (const char* path = std::getenv("DT_BENCH_FRAME_LOG"))
        if (FILE* f = std::fopen(path, "a")) {
            for (double ms : frames) std::fprintf(f, "%.4f\n", ms);
            std::fprintf(f, "-\n");
            std::fclose(f);
        }
    if (std::getenv("DT_BENCH_POSE_HASH"))
        std::fprintf(stderr, "pose hash %d NPCs, %zu frames: %016llx\n", npcs, frames.size(),
                     (unsigned long long)HashWorldPoses(world));
    if (game.State() != &UIScreenState::HUD || engine::Time::timeScale != 1.f) {
        state.SkipWithError("the mission left its HUD while measured");
        return;
    }
    const double p50 = Percentile(frames, 50), p99 = Percentile(frames, 99);
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = Percentile(frames, 100);
    state.counters["p50_pct_frame"] = 100 * p50 / kFrameBudgetMs;
    state.counters["p99_pct_frame"] = 100 * p99 / kFrameBudgetMs;
    state.counters["npcs"] = counts.npcs;
    state.counters["vehicles"] = counts.vehicles;
    state.counters["pigeons"] = counts.pigeons;
    state.counters["log_lines_per_frame"] = double(game.LogLines() - logBefore) / double(frames.size());
    state.SetLabel("budget p50 < 0.5 ms, p99 < 1 ms");
}
// DT_BENCH_MISSION_FRAMES sets fewer frames for a profiler run (callgrind); DT_BENCH_POSE_HASH
// prints the world poses' hash after the frames; DT_BENCH_FRAME_LOG=file appends each frame's
// milliseconds (a "-" line after each run).
[[maybe_unused]] const bool gFrameRegistered = [] {
    const char* frames = std::getenv("DT_BENCH_MISSION_FRAMES");
    benchmark::RegisterBenchmark("BM_CrowdedMissionFrame", BM_CrowdedMissionFrame)
        ->Arg(150)
        ->Arg(300)
        ->Iterations(frames ? std::max(1, std::atoi(frames)) : 2000)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

// One round of the fixture mission from the main menu: PLAY to the HUD taking input (load), the
// clock run out, the loss screen's Menu to the main menu taking input (unload).
struct Round {
    double loadMs = 0, unloadMs = 0, longestLoadFrameMs = 0;
    int loadFrames = 0, unloadFrames = 0;
};

bool PlayRound(Game& game, Round& r) {
    const int f0 = engine::Time::frameCount;
    const auto t0 = Clock::now();
    if (!game.PlayToHud()) return false;
    r.loadMs = Ms(Clock::now() - t0);
    r.loadFrames = engine::Time::frameCount - f0;
    if (!game.LoseToResult()) return false;
    const int f1 = engine::Time::frameCount;
    const auto t1 = Clock::now();
    if (!game.ResultToMenu()) return false;
    r.unloadMs = Ms(Clock::now() - t1);
    r.unloadFrames = engine::Time::frameCount - f1;
    return true;
}

// One half of a round timed: PLAY to the HUD showing (load: the loading screen, the group's scenes
// read and activated, the hero and HUD built), or the loss screen's Menu to the main menu taking
// input (unload: the mission group unloaded, the menu group loaded). Reported, no budget yet.
void BM_MissionRound(benchmark::State& state, bool unload) {
    Game game;
    if (!game.Launch() || !game.ToMainMenu()) return state.SkipWithError("no main menu");
    Round r;
    for (auto _ : state) {
        if (!PlayRound(game, r)) return state.SkipWithError("the round did not complete");
        state.SetIterationTime((unload ? r.unloadMs : r.loadMs) / 1000);
    }
    const int frames = unload ? r.unloadFrames : r.loadFrames;
    state.counters["frames"] = frames;
    state.counters["ms_per_frame"] = (unload ? r.unloadMs : r.loadMs) / frames;
    state.SetLabel("no budget yet");
}
BENCHMARK_CAPTURE(BM_MissionRound, load, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_MissionRound, unload, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Start-up to the main menu taking input, in this process: a new World, the game set up, the
// StartUp scene, the splash and loading screens, and (fresh install, Arg 0) the consent panel
// accepted, or (Arg 1) a returning player's launch. Frames at 1/35 s as fast as they run; the
// start video's time is let pass. Budget: within the 30 ms of process start to the main home screen.
void BM_StartUpToMainMenu(benchmark::State& state) {
    const bool returning = state.range(0) == 1;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Game game;
            if (returning && (!game.Launch() || !game.ToMainMenu()))
                return state.SkipWithError("no first launch");
            if (returning) game.Quit();
            state.ResumeTiming();
            const bool ok = game.Launch() && game.ToMainMenu();
            state.PauseTiming();
            if (!ok) return state.SkipWithError("no main menu");
            frames = engine::Time::frameCount;  // a new World counts from 0
            game.Quit();
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["budget_ms"] = 30;
    state.SetLabel("budget: within 30 ms of process start to the main home screen");
}
BENCHMARK(BM_StartUpToMainMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The win's saves in one frame, through the game's managers in the order the win screen makes
// them: the coins with the head-shot bonus, the experience, the success counter, the next mission
// unlocked, the win counters, and the level-up's collect (diamonds, energy filled with its time
// stamp). Main-thread time of the frame's writes, per change; writer_ms is the writer thread's
// flush after the frame. Budget: under 0.1 ms of the main thread per change.
void BM_MissionWinSaves(benchmark::State& state) {
    using P = dt::SavedData::INT_PREF;
    Game game;
    if (!game.Launch() || !game.ToMainMenu() || !game.PlayToHud()) return state.SkipWithError("no mission");
    auto* coins = dt::CurrencyManager::Instance();
    auto* xp = dt::XPManager::Instance();
    auto* chapters = dt::ChapterDBManager::Instance();
    auto* energy = dt::EnergyManager::Instance();
    if (!coins || !xp || !chapters || !energy) return state.SkipWithError("a data manager is missing");
    constexpr int kChanges = 9;
    double mainMs = 0, writerMs = 0;
    int rounds = 0;
    engine::World::AddPhaseHook(engine::Phase::PreUpdate, "bench.win", [&] {
        const auto t0 = Clock::now();
        const int ch = chapters->currentChapter, slot = chapters->currentMissionIndex,
                  m = chapters->currentMission;
        const int reward = chapters->getMissionCoin(ch, slot, m);
        coins->incrementInGameCurrency(reward + 2 * int(std::ceil(float(reward) * 0.1f)));
        xp->incrementXP(chapters->getMissionXP(ch, slot, m));
        dt::SavedData::StoreData(P::PREF_NORMAL_SUCCESS, dt::SavedData::GetData(P::PREF_NORMAL_SUCCESS) + 1);
        chapters->incrementMissions(ch, slot);
        dt::SavedData::StoreData(P::PREF_MISSIONWIN_COUNT,
                                 dt::SavedData::GetData(P::PREF_MISSIONWIN_COUNT) + 1);
        dt::SavedData::StoreData(P::PREF_WINCOUNT_DAIMONDBONUS,
                                 dt::SavedData::GetData(P::PREF_WINCOUNT_DAIMONDBONUS) + 1);
        coins->incrementPremiumCurrency(1);
        energy->setEnergyVal(energy->getMaxEnergy());
        mainMs = Ms(Clock::now() - t0);
    });
    for (auto _ : state) {
        game.driver().Step();
        state.SetIterationTime(mainMs / 1000 / kChanges);
        const auto t0 = Clock::now();
        dt::SavedData::Flush();
        writerMs += Ms(Clock::now() - t0);
        ++rounds;
    }
    state.counters["writer_ms"] = rounds ? writerMs / rounds : 0;
    engine::World::RemovePhaseHook("bench.win");
    state.counters["changes"] = kChanges;
    state.counters["frame_ms"] = mainMs;
    state.counters["budget_ms"] = 0.1;
    state.SetLabel("budget 0.1 ms of the main thread per change");
}
// A fixed count: the main thread's share is small, and an open count would run it (and the
// writer's flush with its syncs) tens of thousands of times.
BENCHMARK(BM_MissionWinSaves)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// --- peak memory ---------------------------------------------------------------------------------

constexpr const char* kChildEnv = "DT_BENCH_MISSION_CHILD";
constexpr int kMemoryNpcs = 300;
constexpr int kMemoryFrames = 2000;
constexpr int kWindowFrames = 300;
constexpr int kChildRan = 42;  // not the harness's own 0, which it also returns when nothing ran

// In the child: a whole mission run, headless or in the window, then the process ends (its
// resident peak is what the parent reads). Exit kChildRan when the run went through.
void RunMissionChild(bool window) {
    Game game;
    bool ok = game.Launch() && game.ToMainMenu();
    if (ok && !window) {
        ok = game.PlayToHud([] { FillMission(kMemoryNpcs); });
        game.driver().Step(kMemoryFrames);
        ok = ok && game.LoseToResult() && game.ResultToMenu();
        std::_Exit(ok ? kChildRan : 3);
    }
    if (!ok) std::_Exit(3);
    // The window: the same run drawn, each of its frames one fixed step; the pacer's clock moves by
    // a step a frame (more than any wait at its top rate), as in a screenshot run.
    int phase = 0, drawn = 0;
    long windowFrames = 0;
    const int64_t now = engine::Clock::NowUnixMicros();
    engine::Clock::Reset();  // the fixed clock would hold the pacer's wait for ever
    engine::Clock::SetRealSource([&] { return double(windowFrames) * kFrame; });
    engine::Clock::SetNowSource([&] { return now + int64_t(double(windowFrames) * kFrame * 1e6); });
    engine::render::RunOptions run;
    engine::render::RunHooks hooks;
    hooks.step = [&](float) {
        ++windowFrames;
        if (phase == 0) {
            ok = game.PlayToHud([] { FillMission(kMemoryNpcs); });
            phase = ok ? 1 : 3;
        } else if (phase == 1) {
            game.driver().Step();
            if (++drawn >= kWindowFrames) phase = 2;
        } else if (phase == 2) {
            ok = game.LoseToResult() && game.ResultToMenu();
            phase = 3;
        }
    };
    hooks.extract = [](engine::render::RenderFrame& f) { engine::render::SceneExtractor::Extract(f); };
    hooks.targetFrameRate = [] { return 1000; };
    hooks.shouldStop = [&] { return phase == 3; };
    const int rc = engine::render::WindowRunner::Run(run, hooks);
    std::_Exit(ok && rc == 0 ? kChildRan : 4);
}

void BM_MissionRunChild(benchmark::State& state) {
    for (auto _ : state) RunMissionChild(state.range(0) == 1);
}

// The child's benchmark exists only in the child.
[[maybe_unused]] const bool gChildRegistered = [] {
    if (std::getenv(kChildEnv))
        benchmark::RegisterBenchmark("BM_MissionRunChild", BM_MissionRunChild)->Arg(0)->Arg(1)->Iterations(1);
    return true;
}();

// Peak resident memory (ru_maxrss) of a whole headless mission run with 300 NPCs in a process of
// its own: start-up, main menu, PLAY, 2,000 frames, the loss and back to the menu. Arg 1 is the
// same run in the window, 300 frames drawn (needs a display: xvfb-run). Reported, no budget yet.
void BM_MissionPeakMemory(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    if (window && !std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run -a");
    const std::string filter =
        "--benchmark_filter=^BM_MissionRunChild/" + std::to_string(window ? 1 : 0) + "/";
    std::string self = "/proc/self/exe";
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    envs.push_back(std::string(kChildEnv) + "=1");
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    long peakKb = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
        pid_t pid = 0;
        const int err = posix_spawn(&pid, self.c_str(), &io, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&io);
        if (err != 0) return state.SkipWithError("the child did not start");
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != kChildRan)
            return state.SkipWithError("the child's mission run failed");
        peakKb = usage.ru_maxrss;
    }
    state.counters["peak_rss_mb"] = double(peakKb) / 1024.0;
    state.counters["npcs"] = kMemoryNpcs;
    state.counters["frames"] = window ? kWindowFrames : kMemoryFrames;
    state.SetLabel("no budget yet");
}
BENCHMARK(BM_MissionPeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
