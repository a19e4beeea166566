/*
 * Serves chapter data from a built-in list at first and swaps in a downloaded one when it arrives.
 * Awake sets up the built-in chapters and their saved progress, then starts loadManifest, which
 * waits for the bundle manager and starts loadMissionDB. That routine replaces missionDBRef,
 * resizes the chapter and save tables to the new count and starts loading the chapter databases.
 * The getters read through missionDBRef, so they follow the swap without being told.
 */
#include "data/MissionDBManager.h"

#include <algorithm>

#include "core/lumaro/BundleManager.h"
#include "data/ChapterDBManager.h"
#include "data/CharDBManager.h"
#include "data/MissionDBInfo.h"
#include "data/SaveDBManager.h"
#include "platform/engine/Checked.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"

namespace dt {

using engine::CheckedAt;

namespace {
constexpr int kBundlePriority = 2;
// A bound on downloaded data, far above the game's: what the saved record can keep.
constexpr int kMaxChapters = SaveDBManager::kMaxChapters;
}  // namespace

void MissionDBManager::Reflect(engine::TypeBuilder<MissionDBManager>& t) {
    t.Field("missionDBObjSingleChapter", &MissionDBManager::missionDBObjSingleChapter);
}

// Null while no list is held. The getters below then answer with 0, an empty string or null, and
// do the same for a chapter number outside the list.
const MissionDBInfo* MissionDBManager::Info() const {
    engine::GameObject* go = missionDBRef.Get();
    return go ? go->GetComponent<MissionDBInfo>() : nullptr;
}

int MissionDBManager::getNoOfChapters() const {
    const MissionDBInfo* info = Info();
    return info ? int(info->Chapters.size()) : 0;
}
std::string MissionDBManager::getChapterName(int chapterno) const {
    const MissionDBInfo* info = Info();
    const auto* c = info ? CheckedAt(info->Chapters, chapterno, "getChapterName") : nullptr;
    return c ? c->ChapterName : std::string();
}
std::string MissionDBManager::getChapterAssetBundleName(int chapterno) const {
    const MissionDBInfo* info = Info();
    const auto* c = info ? CheckedAt(info->Chapters, chapterno, "getChapterAssetBundleName") : nullptr;
    return c ? c->ChapterAssetBundle : std::string();
}
engine::GameObject* MissionDBManager::getChapterDownloadBG(int chapterno) const {
    const MissionDBInfo* info = Info();
    const auto* c = info ? CheckedAt(info->Chapters, chapterno, "getChapterDownloadBG") : nullptr;
    return c ? c->chapterDownloadBG.Get() : nullptr;
}

void MissionDBManager::Awake() {
    ClaimInstance();
    // A new start-up: the manifest of an earlier run (a restart in the same process) counts no more.
    isManifestLoaded = false;
    assetUrl = BundleManager::ContentBaseUrl();

    // Gives the getters a list to read from the start, before any download has finished.
    missionDBRef = engine::Instantiate(missionDBObjSingleChapter);
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    SaveDBManager* save = SaveDBManager::Instance();
    if (!chapters) {
        DT_LOG_ERROR("MissionDBManager: no ChapterDBManager in the start-up scene");
    } else {
        chapters->loadSingleChapter();
        // Room for the two built-in chapters; loadMissionDB repeats this with the downloaded
        // count.
        if (save) save->initChapterDataSaving(2, save->_noOfMissionTypes);
        chapters->UnlockLevels(0);
        chapters->UnlockLevels(1);
        // Every chapter the save holds, not only the first: offline no chapter list arrives to do
        // it, and a chapter left at zero would have its next win written over the saved count.
        if (save)
            for (int c = 0; c < int(save->saveDBRef.lastChapterPlayed.size()); ++c)
                save->updateChapterDBFromSaveDB(c);
    }
    StartCoroutine(loadManifest());
}

void MissionDBManager::OnDestroy() {
    ReleaseInstance();
}

void MissionDBManager::startChapterDownloadFlow() {
    StartCoroutine(loadManifest());
}

// Runs from Awake and again from startChapterDownloadFlow. A bundle manager that already exists is
// used as it is, and assetUrl matters just when one has to be created. The wait asks for the
// instance again on each frame instead of holding a pointer across the suspension.
engine::Routine MissionDBManager::loadManifest() {
    BundleManager* bm = BundleManager::Instance();
    if (!bm) {
        bm = BundleManager::CreateInstance();
        bm->Initialize(assetUrl);
    }
    while (!BundleManager::Instance() || !BundleManager::Instance()->IsReady()) co_await engine::NextFrame{};
    isManifestLoaded = true;
    StartCoroutine(loadMissionDB());
    // Both loads run side by side, and neither waits for the other.
    if (CharDBManager* chars = CharDBManager::Instance()) StartCoroutine(chars->LoadCharDB());
}

engine::Routine MissionDBManager::loadMissionDB() {
    BundleManager::Instance()->DownloadAndLoadBundle(infoDbAssetBundleName, kBundlePriority, true);
    while (!BundleManager::Instance() ||
           !BundleManager::Instance()->IsBundleLoaded(infoDbAssetBundleName, true))
        co_await engine::NextFrame{};
    auto proc = BundleManager::Instance()->GetLoadAssetProcess(infoDbAssetBundleName, "", std::nullopt);
    proc->Start();
    while (!proc->IsDone()) co_await engine::NextFrame{};
    engine::GameObject* list = proc->GetGameObjectFromAsset();
    const MissionDBInfo* info = list ? list->GetComponent<MissionDBInfo>() : nullptr;
    // Accepts 2 to kMaxChapters chapters. The lower bound matches the two built-in chapters whose
    // objects are carried over below.
    if (!info || info->Chapters.size() < 2 || info->Chapters.size() > size_t(kMaxChapters)) {
        DT_LOG_ERROR("MissionDBManager: {} holds no usable chapter list; the built-in one stays",
                     infoDbAssetBundleName);
        // The rejected instance belongs to this routine, so it is removed here while missionDBRef
        // still points at the old list.
        if (list) engine::Destroy(list);
        co_return;
    }
    // The old list goes only after the new one has passed the checks. From the next line on the
    // getters read the new list.
    if (engine::GameObject* old = missionDBRef.Get()) engine::Destroy(old);
    missionDBRef = list;
    int n = int(info->Chapters.size());

    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (!chapters) co_return;
    std::vector<engine::Ref<engine::GameObject>> refs(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        if (c < 2 && c < int(chapters->allChaptersRef.size())) {
            refs[size_t(c)] = chapters->allChaptersRef[size_t(c)];
        } else {
            engine::GameObject* placeholder =
                engine::GameObject::Create("ChapterPlaceholder" + std::to_string(c));
            // Placeholders must outlive the current scene, because allChaptersRef is used beyond
            // it.
            engine::DontDestroyOnLoad(placeholder);
            refs[size_t(c)] = placeholder;
        }
    }
    chapters->allChaptersRef = std::move(refs);
    chapters->chapterAssetBundleName.clear();
    // Needs missionDBRef to be the new list already, since the name getter reads through it.
    for (int c = 0; c < n; ++c) chapters->setChapterDBAssetBundleNames(getChapterAssetBundleName(c));

    if (SaveDBManager* save = SaveDBManager::Instance()) {
        save->initChapterDataSaving(n, save->_noOfMissionTypes);
        for (int c = 0; c < n; ++c) save->updateChapterDBFromSaveDB(c);
    }
    // Comes last, when the references, bundle names and save records all cover n chapters.
    chapters->loadAllChapterDbs();
}

}  // namespace dt
