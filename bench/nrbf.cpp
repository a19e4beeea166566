// The save file through the MS-NRBF reader and writer: the game's saved-progress record as a
// started game holds it (2 chapters of 5 mission slots, 3 careers of 2 characters). Budgets (the
// counter budget_us): the whole read (bytes to record, BM_SaveFileLoad) under 12 us, of which
// BM_SaveFileParse is the reader's share; the encode (BM_SaveFileSave), the main thread's largest
// part of a save change, well under the change's 100 us (BM_SaveFileChangeInFrame).
#include <benchmark/benchmark.h>

#include "data/SaveDataInfo.h"
#include "platform/nrbf/Archive.h"
#include "platform/nrbf/Reader.h"

namespace {

using engine::nrbf::Archive;

dt::SaveDataInfo StartedGame() {
    dt::SaveDataInfo s;
    s.chaptersUnlocked = 2;
    s.gameXP = 1234;
    s.inGameCurrency = 5400;
    s.premiumCurrency = 12;
    s.lastChapterPlayed.clear();
    for (int c = 0; c < 2; ++c) {
        dt::LastChapterPlayedStructure chapter;
        chapter.missionsTypesPlayed.resize(5);
        for (int m = 0; m < 5; ++m) chapter.missionsTypesPlayed[m].maxMissionsPlayed = c * 5 + m;
        s.lastChapterPlayed.emplace_back(chapter);
    }
    s.characterRoles.emplace(3);
    for (auto& role : *s.characterRoles) {
        for (auto& ch : role.characterList) {
            ch.gunPower = 10;
            ch.gunRange = 20;
            ch.availabilityState = 1;
            for (int u = 0; u < 6; ++u) ch.upgrades[u].upgradeLevel = u;
        }
    }
    return s;
}

const std::vector<uint8_t>& SaveBytes() {
    static const std::vector<uint8_t> bytes = Archive::Save(StartedGame()).bytes;
    return bytes;
}

void BM_SaveFileLoad(benchmark::State& state) {
    const auto& bytes = SaveBytes();
    for (auto _ : state) {
        dt::SaveDataInfo out;
        std::string error = Archive::Load(bytes, out);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["budget_us"] = 12;
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_SaveFileLoad);

void BM_SaveFileParse(benchmark::State& state) {
    const auto& bytes = SaveBytes();
    engine::nrbf::ReadOptions options;
    options.allowedClasses = Archive::AllowedClasses<dt::SaveDataInfo>();
    for (auto _ : state) {
        auto r = engine::nrbf::Reader::Read(bytes, options);
        benchmark::DoNotOptimize(r);
    }
    state.counters["budget_us"] = 12;
}
BENCHMARK(BM_SaveFileParse);

void BM_SaveFileSave(benchmark::State& state) {
    const dt::SaveDataInfo s = StartedGame();
    for (auto _ : state) {
        auto r = Archive::Save(s);
        benchmark::DoNotOptimize(r);
    }
    state.counters["budget_us"] = 100;
}
BENCHMARK(BM_SaveFileSave);

}  // namespace
