// The game's save files as the game reads them: bytes decoded through the archive into the saved
// progress (SaveDataInfo), the countdown records (SaveLastTime, Timer+SaveLastTime), the
// notification list and the boxed integers, with the save files' own limits. What loads must save
// and load back to the same bytes. With DT_FUZZ_WRITE_SEEDS=<folder> it writes seed files of each record and
// ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/SavedData.h"
#include "data/SaveDataInfo.h"
#include "data/Timer.h"
#include "data/TimerObj.h"
#include "fuzz/engine/Fuzz.h"
#include "services/adapters/LocalNotificationManager.h"

namespace {

namespace nrbf = engine::nrbf;
using Notifications = dt::LocalNotificationManager::NotificationData;

template <class T>
void LoadAndSaveBack(std::span<const uint8_t> bytes) {
    T value{};
    std::string error;
    try {  // as SavedData reads
        error = nrbf::Archive::Load(bytes, value, dt::SavedData::FileLimits());
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return;
    nrbf::WriteResult written = nrbf::Archive::Save(value);
    if (!written.ok()) {
        std::fprintf(stderr, "a loaded %s does not save: %s\n", T::kClassName.data(), written.error.c_str());
        std::abort();
    }
    T again{};
    error = nrbf::Archive::Load(written.bytes, again, dt::SavedData::FileLimits());
    // Compared as bytes, so a NaN read from the file compares equal to itself.
    if (!error.empty() || nrbf::Archive::Save(again).bytes != written.bytes) {
        std::fprintf(stderr, "a saved %s does not load back equal: %s\n", T::kClassName.data(),
                     error.c_str());
        std::abort();
    }
}

dt::SaveDataInfo Progress() {
    dt::SaveDataInfo s;
    s.currentRole = 1;
    s.chaptersUnlocked = 2;
    s.gameXP = 340;
    s.inGameCurrency = 1500;
    s.premiumCurrency = 12;
    s.lastChapterPlayed.clear();
    for (int c = 0; c < 2; ++c) {
        dt::LastChapterPlayedStructure chapter;
        chapter.missionsTypesPlayed.resize(5);
        chapter.missionsTypesPlayed[0].maxMissionsPlayed = c + 3;
        s.lastChapterPlayed.push_back(chapter);
    }
    s.characterRoles.emplace(3);
    for (auto& role : *s.characterRoles)
        for (auto& ch : role.characterList) {
            ch.gunPower = 1.5f;
            ch.availabilityState = 1;
            ch.upgrades[2].upgradeLevel = 3;
        }
    return s;
}

void WriteSeeds(const std::string& dir) {
    Notifications n;
    n.mDictonaryOfNotifications.entries = {{7, Notifications::NotificationType::INACTIVE_3_DAY},
                                           {9, Notifications::NotificationType::UPGRADE_COMPLETED}};
    nrbf::WriteResult files[] = {nrbf::Archive::Save(Progress()),
                                 nrbf::Archive::Save(dt::SaveDataInfo{}),
                                 nrbf::Archive::Save(dt::SaveLastTime{1704067200, 1800}),
                                 nrbf::Archive::Save(dt::Timer::SaveLastTime{1704067200, 60}),
                                 nrbf::Archive::Save(n),
                                 nrbf::Archive::SaveBoxedInt32(3600)};
    int i = 0;
    for (const nrbf::WriteResult& f : files) {
        if (!f.ok()) std::exit(1);
        std::ofstream out(dir + "/record" + std::to_string(i++), std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("DT_FUZZ_WRITE_SEEDS")) {
        WriteSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dtfuzz::Quiet();
    std::span<const uint8_t> bytes(data, size);
    if (size > dt::SavedData::kMaxFileBytes) return 0;  // the game does not read such a file
    LoadAndSaveBack<dt::SaveDataInfo>(bytes);
    LoadAndSaveBack<dt::SaveLastTime>(bytes);
    LoadAndSaveBack<dt::Timer::SaveLastTime>(bytes);
    LoadAndSaveBack<Notifications>(bytes);
    int32_t boxed = 0;
    (void)nrbf::Archive::LoadBoxedInt32(bytes, boxed);
    return 0;
}
