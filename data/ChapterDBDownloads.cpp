// The content download chain of ChapterDBManager: the chapter databases of the manifest, then per
// chapter its environment scene and its missions' scenes, and the download shares the cards show.
#include <algorithm>
#include <optional>

#include "core/lumaro/BundleManager.h"
#include "data/ChapterDBManager.h"
#include "data/MissionDBManager.h"
#include "data/SaveDBManager.h"
#include "platform/engine/Checked.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/io/NumberFormat.h"

namespace dt {

using engine::CheckedAt;

namespace {
constexpr int kBundlePriority = 2;  // normal
}  // namespace

// Position carries meaning here: loadAllChapterDbs looks a name up by chapter number, so names
// must be added in chapter order, starting with chapter 0.
void ChapterDBManager::setChapterDBAssetBundleNames(const std::string& assetBundleName) {
    chapterAssetBundleName.push_back(assetBundleName);
}

// Chapters 0 and 1 come from built-in templates, so downloading starts at 2: with 5 chapters,
// routines handle 2, 3 and 4. Their number is set before the loop because the routines compare
// their finished count with it.
void ChapterDBManager::loadAllChapterDbs() {
    BundleManager* bm = BundleManager::Instance();
    int n = int(allChaptersRef.size());
    mChapterRoutinesStarted = std::max(0, n - 2);
    if (!bm) return;
    for (int c = 2; c < n; ++c) {
        const std::string* name = CheckedAt(chapterAssetBundleName, c, "loadAllChapterDbs");
        if (!name) continue;
        bm->DownloadAndLoadBundle(*name, kBundlePriority, true);
        StartCoroutine(checkBundleDownload(c));
    }
}

engine::Routine ChapterDBManager::checkBundleDownload(int chapterNo) {
    // A copy, because a reference would dangle if chapterAssetBundleName grew while the routine is
    // suspended.
    std::string name = chapterAssetBundleName[size_t(chapterNo)];
    while (!BundleManager::Instance() || !BundleManager::Instance()->IsBundleLoaded(name, true))
        co_await engine::NextFrame{};
    auto proc = BundleManager::Instance()->GetLoadAssetProcess(name, "", std::nullopt);
    proc->Start();
    while (!proc->IsDone()) co_await engine::NextFrame{};
    engine::GameObject* db = proc->GetGameObjectFromAsset();
    // Counted before the result is judged, so a bundle without a database still lets the last
    // routine go on to the scenes.
    ++chapterInfoObjsDownloaded;
    if (db && db->GetComponent<ChapterDBInfo>() && chapterNo < int(allChaptersRef.size())) {
        // An object that already carries a database is left alive; a bare placeholder is
        // destroyed.
        if (engine::GameObject* placeholder = allChaptersRef[size_t(chapterNo)].Get();
            placeholder && !placeholder->GetComponent<ChapterDBInfo>())
            engine::Destroy(placeholder);
        allChaptersRef[size_t(chapterNo)] = db;
        // Needs the new database in allChaptersRef for its mission counts and writes to the save
        // record, so it stands between the assignment above and the second reading of the saved
        // progress.
        UnlockLevels(chapterNo);
        // The saved progress again, now checked against the chapter's missions.
        if (SaveDBManager* save = SaveDBManager::Instance()) save->updateChapterDBFromSaveDB(chapterNo);
    } else {
        DT_LOG_ERROR("ChapterDBManager: bundle {} holds no chapter database", name);
        if (db) engine::Destroy(db);
    }
    // Reached by the last routine to finish: the daily missions are drawn now that the databases
    // have been handled, then the environment download opens the scene chain.
    if (chapterInfoObjsDownloaded == mChapterRoutinesStarted) {
        loadDailyMissionIndex();
        chapterInfoObjsDownloaded = 0;
        callOnceAfterscenesDownloaded = false;
        loadEnvironmentScene(chaptersDownloaded);
    }
}

// An unknown environment name ends the chain here, and no routine is left waiting for it.
void ChapterDBManager::loadEnvironmentScene(int chapterNo) {
    downloadSceneType = AssetType::ENVIRONMENT_SCENE;
    BundleManager* bm = BundleManager::Instance();
    std::string env = getEnvironmentAssetBundleNameInChapter(chapterNo);
    if (!bm || env.empty()) return;
    bm->DownloadAndLoadBundle(env, kBundlePriority, true);
    StartCoroutine(checkSceneBundleDownload(chapterNo));
}

// Clears the latch so that missions can be started again once this chapter's environment is in.
void ChapterDBManager::startChapterSceneDownload(int chaptersDownloaded_) {
    callOnceAfterscenesDownloaded = false;
    loadEnvironmentScene(chaptersDownloaded_);
}

engine::Routine ChapterDBManager::checkSceneBundleDownload(int chapterNo) {
    std::string env = getEnvironmentAssetBundleNameInChapter(chapterNo);
    while (!BundleManager::Instance() || !BundleManager::Instance()->IsBundleLoaded(env, true))
        co_await engine::NextFrame{};
    // Two waiting routines may see the same bundle arrive; the latch lets just one of them start
    // the missions.
    if (isReadyToDownloadMissions(chapterNo) && !callOnceAfterscenesDownloaded) {
        callOnceAfterscenesDownloaded = true;
        if (!SceneDownloadEventReceiver.IsEmpty()) SceneDownloadEventReceiver.Raise(chapterNo);
        loadAllMissionTypesInParallel(chaptersDownloaded);
    }
}

// Gives each mission-type slot its own counter at 0 and its own chain: slots download side by
// side, missions within a slot one after another.
void ChapterDBManager::loadAllMissionTypesInParallel(int chapterNo) {
    downloadSceneType = AssetType::MISSION_SCENE;
    missionDownloadCount.assign(size_t(getNoOfMissionTypesinChapter(chapterNo)), 0);
    for (int s = 0; s < int(missionDownloadCount.size()); ++s) loadMissionBundles(chapterNo, s);
}

// An ordinary slot asks for the mission its counter points at; a daily slot asks for the mission
// drawn for the chapter, whatever the counter says.
void ChapterDBManager::loadMissionBundles(int chapterNo, int missionIndex) {
    BundleManager* bm = BundleManager::Instance();
    int* count = CheckedAt(missionDownloadCount, missionIndex, "loadMissionBundles");
    if (!bm || !count) return;
    int mission = *count;
    if (getMissionNameInAMissionCategory(chapterNo, missionIndex) == MissionType::DAILY) {
        const int* daily = CheckedAt(dailyMissionIndex, chapterNo, "loadMissionBundles daily");
        mission = daily ? *daily : 0;
    }
    std::string name = getMissionAssetBundleNameInChapter(chapterNo, missionIndex, mission);
    if (name.empty()) return;
    bm->DownloadAndLoadBundle(name, kBundlePriority, true);
    StartCoroutine(checkMissionBundleDownloadParallel(chapterNo, missionIndex));
}

engine::Routine ChapterDBManager::checkMissionBundleDownloadParallel(int chapterNo, int missionIndex) {
    bool daily = getMissionNameInAMissionCategory(chapterNo, missionIndex) == MissionType::DAILY;
    // The index must come out as it did in loadMissionBundles, or the wait below would watch
    // another bundle than the one requested.
    int mission = missionDownloadCount[size_t(missionIndex)];
    if (daily) mission = chapterNo < int(dailyMissionIndex.size()) ? dailyMissionIndex[size_t(chapterNo)] : 0;
    std::string name = getMissionAssetBundleNameInChapter(chapterNo, missionIndex, mission);
    while (!BundleManager::Instance() || !BundleManager::Instance()->IsBundleLoaded(name, true))
        co_await engine::NextFrame{};
    int limit = daily ? 1 : getNoofMissionsInAMissionType(chapterNo, missionIndex);
    // With 3 missions the counter goes 0, 1, 2 and stops, three bundles having been requested; a
    // daily slot has limit 1 and stops after one. The size is tested again because the list may
    // have been reassigned during the wait.
    if (missionIndex < int(missionDownloadCount.size()) &&
        missionDownloadCount[size_t(missionIndex)] < limit - 1) {
        ++missionDownloadCount[size_t(missionIndex)];
        loadMissionBundles(chapterNo, missionIndex);
    }
}

bool ChapterDBManager::isReadyToDownloadMissions(int chapterNo) const {
    return chapterNo == 0 || checkifScenesDownloaded(chapterNo);
}

// The environment bundle of a chapter whose database may still be on its way: asked by the menus
// every frame for a downloading chapter, so no log line.
std::string ChapterDBManager::EnvironmentIfKnown(int chapterNo) const {
    if (chapterNo < 0 || size_t(chapterNo) >= allChaptersRef.size() || !allChaptersRef[size_t(chapterNo)])
        return {};
    const auto* info = allChaptersRef[size_t(chapterNo)]->GetComponent<ChapterDBInfo>();
    return info ? info->environmentSceneAssetBundleName : std::string();
}

bool ChapterDBManager::checkifScenesDownloaded(int chapterNo) const {
    BundleManager* bm = BundleManager::Instance();
    std::string env = EnvironmentIfKnown(chapterNo);
    return bm && !env.empty() && bm->IsBundleLoaded(env, true);
}

bool ChapterDBManager::isReadyTostartNextChapterDownload(int chapterNo) const {
    int sum = 0;
    for (int v : missionDownloadCount) sum += v;
    return sum == getTotalMissionsInAChapter(chapterNo);
}

// Halves go to the even neighbour: a share of 0.125 is 12.5 and gives 12, while 0.375 is 37.5 and
// gives 38.
float ChapterDBManager::ProgressPercent(float share) {
    return engine::NumberFormat::RoundToEven(share * 100.0f);
}

namespace {
// The bundle's download share with its dependencies, or nothing when the manager knows none.
std::optional<float> Share(const std::string& bundle) {
    BundleManager* bm = BundleManager::Instance();
    if (!bm) return std::nullopt;
    int files = 0, total = 0;
    int64_t bytes = 0, totalBytes = 0;
    float progress = 0;
    if (!bm->TryGetProgress(bundle, files, total, bytes, totalBytes, progress, true)) return std::nullopt;
    return progress;
}
}  // namespace

// A result of -1 means that no progress is known for the bundle, which is different from 0
// percent.
float ChapterDBManager::getDownloadStatusString(const std::string& assetbundlename) const {
    std::optional<float> share = Share(assetbundlename);
    return share ? ProgressPercent(*share) : -1.f;
}

float ChapterDBManager::getCombinedDownloadProgress(int chapterNo) const {
    MissionDBManager* list = MissionDBManager::Instance();
    std::string db = list ? list->getChapterAssetBundleName(chapterNo) : std::string();
    // A card asks every frame, also before the chapter's database (which names the environment)
    // has arrived: that spell is logged once, and the environment counts 0 meanwhile.
    std::string env = EnvironmentIfKnown(chapterNo);
    if (env.empty()) {
        // insert reports true just for a new number, so the warning comes once per spell; the
        // erase below arms it again.
        if (mProgressWithoutDatabase.insert(chapterNo).second)
            DT_LOG_WARNING(
                "ChapterDBManager: download progress of chapter {} asked before its database "
                "arrived",
                chapterNo);
    } else {
        mProgressWithoutDatabase.erase(chapterNo);
    }
    // Database and environment weigh half each: shares of 1.0 and 0.5 give 75, and while the
    // environment is unknown a finished database gives 50.
    float sum = Share(db).value_or(0.f) + (env.empty() ? 0.f : Share(env).value_or(0.f));
    return engine::NumberFormat::RoundToEven(sum * 100.0f / 2.0f);
}

}  // namespace dt
