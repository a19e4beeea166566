// Cost of the persistence calls the game makes often: a preference save after every integer write,
// and a whole save-file rewrite after every progress change.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/PlayerPrefs.h"

namespace {

std::string BenchFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "dt-bench" / name;
    std::filesystem::remove_all(dir);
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

}  // namespace
