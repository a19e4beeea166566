// Cost of the persistence calls the game makes often: a preference save after every integer write,
// and a whole save-file rewrite after every progress change. BM_SaveFileChangeInFrame is the main
// thread's share of a progress change inside a frame (encode and stage; the disk write is the
// writer thread's). Budget: under 0.1 ms (the counter budget_us).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SavedData.h"
#include "data/SaveDataInfo.h"
#include "platform/engine/World.h"

#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/PlayerPrefs.h"

namespace {

std::string BenchFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("dt-bench-" + std::to_string(::getpid())) / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_PrefsSetIntAndSave(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::Paths::SetPersistentDataDir(BenchFolder("prefs"));
    for (int i = 0; i < state.range(0); ++i) engine::PlayerPrefs::SetInt("PREF_KEY_" + std::to_string(i), i);
    int n = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::SetInt("PREF_KEY_0", ++n);
        benchmark::DoNotOptimize(engine::PlayerPrefs::Save());
    }
    engine::PlayerPrefs::Close();
}
BENCHMARK(BM_PrefsSetIntAndSave)->Arg(10)->Arg(60);

void BM_AtomicWrite(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::Paths::SetPersistentDataDir(BenchFolder("files"));
    const std::string path = *engine::Files::DataFilePath("LOCAL_SAVEDB.bin");
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 0x5a);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Files::WriteAllBytes(path, data));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AtomicWrite)->Arg(4 * 1024)->Arg(64 * 1024);

// The saved-progress record of a started game (2.8 KB in the file).
dt::SaveDataInfo StartedGame() {
    dt::SaveDataInfo s;
    s.lastChapterPlayed.clear();
    for (int c = 0; c < 2; ++c) {
        dt::LastChapterPlayedStructure chapter;
        chapter.missionsTypesPlayed.resize(5);
        s.lastChapterPlayed.emplace_back(chapter);
    }
    s.characterRoles.emplace(3);
    return s;
}

void BM_SaveFileChangeInFrame(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::Paths::SetPersistentDataDir(BenchFolder("frames"));
    engine::World world;
    dt::SaveDataInfo save = StartedGame();
    const int changes = int(state.range(0));
    double seconds = 0;
    engine::World::AddPhaseHook(engine::Phase::PreUpdate, "bench.save", [&] {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < changes; ++i) {
            ++save.inGameCurrency;
            benchmark::DoNotOptimize(
                dt::SavedData::StoreData(dt::SavedData::LOCAL_DISK_DATA::LOCAL_SAVEDB, save));
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    });
    for (auto _ : state) {
        world.Step(1.f / 35);
        state.SetIterationTime(seconds / changes);
        dt::SavedData::Flush();  // the writer's share, between frames
    }
    engine::World::RemovePhaseHook("bench.save");
    state.counters["budget_us"] = 100;
}
// Per change: one change a frame, and five in one frame (the end of a mission). Each iteration's
// wall time is mostly the writer's fsync, far above the measured share, so the run is bounded by
// a short minimum of measured time.
BENCHMARK(BM_SaveFileChangeInFrame)->Arg(1)->Arg(5)->UseManualTime()->MinTime(0.05);

}  // namespace
