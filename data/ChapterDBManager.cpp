#include "data/ChapterDBManager.h"

#include <algorithm>

#include "core/UIScreenState.h"
#include "core/UIStartUp.h"
#include "core/lumaro/BundleManager.h"
#include "data/Checked.h"
#include "data/EnergyManager.h"
#include "data/MissionDBManager.h"
#include "data/SaveDBManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/io/NumberFormat.h"

namespace dt {

namespace {
constexpr int kBundlePriority = 2;  // normal
constexpr const char* kHeroScene = "HeroScene";
}  // namespace

void ChaptersUnlockedSubCategory::Reflect(engine::RecordBuilder<ChaptersUnlockedSubCategory>& r) {
    r.Field("lastMissionPlayed", &ChaptersUnlockedSubCategory::lastMissionPlayed)
        .Field("maxMissionsPlayed", &ChaptersUnlockedSubCategory::maxMissionsPlayed);
}
void ChaptersUnlockedStructrue::Reflect(engine::RecordBuilder<ChaptersUnlockedStructrue>& r) {
    r.Field("missionsTypesPlayed", &ChaptersUnlockedStructrue::missionsTypesPlayed);
}

template <class T>
int ChapterDBManager::DictionaryCollection<T>::Get(int dictionaryKey, T key) const {
    auto outer = mMap.find(dictionaryKey);
    if (outer != mMap.end()) {
        auto inner = outer->second.find(key);
        if (inner != outer->second.end()) return inner->second;
    }
    DT_LOG_ERROR("DictionaryCollection: no entry for {} / {}", dictionaryKey, int(key));
    return -1;
}
template class ChapterDBManager::DictionaryCollection<MissionType>;

void ChapterDBManager::Reflect(engine::TypeBuilder<ChapterDBManager>& t) {
    t.Field("currentChapter", &ChapterDBManager::currentChapter)
        .Field("currentMissionIndex", &ChapterDBManager::currentMissionIndex)
        .Field("currentMission", &ChapterDBManager::currentMission)
        .Field("chaptersUnlocked", &ChapterDBManager::chaptersUnlocked)
        .Field("lastPlayedChapter", &ChapterDBManager::lastPlayedChapter)
        .Field("langId", &ChapterDBManager::langId)
        .Field("chaptersPlayed", &ChapterDBManager::chaptersPlayed)
        .Field("firstChapterDB", &ChapterDBManager::firstChapterDB)
        .Field("secondChapterDB", &ChapterDBManager::secondChapterDB)
        .Field("unlockLevelsCheat", &ChapterDBManager::unlockLevelsCheat);
}

ChapterDBManager* ChapterDBManager::Instance() {
    if (!sInstance) {
        sInstance = engine::FindObjectOfType<ChapterDBManager>(true);
        // Found before its own creation hook (the chapter list sets up first): link it now, so the
        // save manager's reshapes reach it.
        if (sInstance) InstallLinks();
    }
    return sInstance.Get();
}

void ChapterDBManager::Awake() {
    if (!sInstance) sInstance = this;
    InstallLinks();
    // The save manager handed its values out before this hook ran.
    if (SaveDBManager* save = SaveDBManager::Instance())
        chaptersUnlocked = save->getChapterUnlockedFromSaveDB();
}

void ChapterDBManager::InstallLinks() {
    // The start-up screen plays the start video while the first agent mission is unplayed.
    UIStartUp::sIsAgentFirstFTUECompleted = []() -> std::optional<bool> {
        if (ChapterDBManager* m = Instance()) return m->IsAgentFirstFTUECompleted();
        return std::nullopt;
    };
    auto& links = SaveDBManager::sLinks;
    links.getChaptersUnlocked = [] { return Instance() ? Instance()->chaptersUnlocked : 0; };
    links.setChaptersUnlocked = [](int v) {
        if (Instance()) Instance()->chaptersUnlocked = v;
    };
    links.updateMaxMissionPlayed = [](int c, int s) {
        if (Instance()) Instance()->updateMaxMissionPlayed(c, s);
    };
    links.UnlockLevels = [](int c) {
        if (Instance()) Instance()->UnlockLevels(c);
    };
}

void ChapterDBManager::OnDestroy() {
    if (sInstance.Get() == this) {
        sInstance = nullptr;
        UIStartUp::sIsAgentFirstFTUECompleted = nullptr;
        auto& links = SaveDBManager::sLinks;
        links.getChaptersUnlocked = nullptr;
        links.setChaptersUnlocked = nullptr;
        links.updateMaxMissionPlayed = nullptr;
        links.UnlockLevels = nullptr;
    }
}

// --- lookups ------------------------------------------------------------------------------------

const ChapterDBInfo* ChapterDBManager::Chapter(int chapterNo) const {
    auto* ref = CheckedAt(allChaptersRef, chapterNo, "ChapterDBManager chapter");
    if (!ref) return nullptr;
    engine::GameObject* go = ref->Get();
    const ChapterDBInfo* info = go ? go->GetComponent<ChapterDBInfo>() : nullptr;
    if (!info) DT_LOG_ERROR("ChapterDBManager: chapter {} has no database yet", chapterNo);
    return info;
}

const ChapterDBStructure::MissionStructure* ChapterDBManager::Slot(int chapterNo, int missionIndex) const {
    const ChapterDBInfo* c = Chapter(chapterNo);
    return c ? CheckedAt(c->MissionTypes, missionIndex, "ChapterDBManager slot") : nullptr;
}

const ChapterDBStructure::Missions* ChapterDBManager::Mission(int chapterNo, int missionIndex,
                                                              int missionNo) const {
    const auto* s = Slot(chapterNo, missionIndex);
    return s ? CheckedAt(s->missions, missionNo, "ChapterDBManager mission") : nullptr;
}

std::string ChapterDBManager::Text(const std::vector<std::string>& list, const char* what) const {
    const std::string* t = CheckedAt(list, langId, what);
    return t ? *t : std::string();
}

int ChapterDBManager::getNoOfMissionTypesinChapter(int chapterNo) const {
    const ChapterDBInfo* c = Chapter(chapterNo);
    return c ? int(c->MissionTypes.size()) : 0;
}
std::string ChapterDBManager::getMissionTypeNameInChapter(int chapterNo, int missionIndex) const {
    const auto* s = Slot(chapterNo, missionIndex);
    return s ? s->name : std::string();
}
MissionType ChapterDBManager::getMissionNameInAMissionCategory(int chapterNo, int missionIndex) const {
    const auto* s = Slot(chapterNo, missionIndex);
    return s ? s->missionName : MissionType::AGENT;
}
std::string ChapterDBManager::getActualMissionTypeName(int chapter, int missionIndex) const {
    const auto* s = Slot(chapter, missionIndex);
    return s ? s->actualMissionTypeName : std::string();
}
int ChapterDBManager::getNoofMissionsInAMissionType(int chapterNo, int missionIndex) const {
    const auto* s = Slot(chapterNo, missionIndex);
    return s ? int(s->missions.size()) : 0;
}
int ChapterDBManager::getMaxMissionsPerMissionTypeInChapter(int chapterNo, int missionIndex) const {
    return getNoofMissionsInAMissionType(chapterNo, missionIndex);
}
int ChapterDBManager::getTotalMissionsInAChapter(int chapterNo) const {
    const ChapterDBInfo* c = Chapter(chapterNo);
    int n = 0;
    if (c)
        for (auto& s : c->MissionTypes) n += int(s.missions.size());
    return n;
}
int ChapterDBManager::GetNameIndexByMissionTypeName(const std::string& missionTypeName_,
                                                    int chapterNo) const {
    const ChapterDBInfo* c = Chapter(chapterNo);
    if (c)
        for (size_t i = 0; i < c->MissionTypes.size(); ++i)
            if (c->MissionTypes[i].name == missionTypeName_) return int(i);
    return 0;
}
int ChapterDBManager::GetMissionIndex(int chapterNo_, MissionType missionType_) const {
    int found = -1;
    if (const ChapterDBInfo* c = Chapter(chapterNo_))
        for (size_t i = 0; i < c->MissionTypes.size(); ++i)
            if (c->MissionTypes[i].missionName == missionType_) found = int(i);
    if (found < 0) DT_LOG_ERROR("MissionType Is Not There");
    return found;
}
int ChapterDBManager::getMissionIndexFromDict(int chapter, MissionType type) const {
    return missionDicCollection.Get(chapter, type);
}
void ChapterDBManager::populateMissionIndexes(int chapter) {
    const ChapterDBInfo* c = Chapter(chapter);
    if (!c) return;
    for (size_t i = 0; i < c->MissionTypes.size(); ++i)
        missionDicCollection.Add(chapter, c->MissionTypes[i].missionName, int(i));
}

std::string ChapterDBManager::getMissionNameInChapter(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? x->name : std::string();
}
std::string ChapterDBManager::getMissionTitleInChapter(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? Text(x->Loc_title, "Loc_title language") : std::string();
}
std::string ChapterDBManager::getMissionObjectiveInChapter(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? Text(x->Loc_objective, "Loc_objective language") : std::string();
}
std::string ChapterDBManager::getMissionDescInChapter(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? Text(x->Loc_description, "Loc_description language") : std::string();
}
std::string ChapterDBManager::getMissionWinText(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? Text(x->Loc_missionWinText, "Loc_missionWinText language") : std::string();
}
std::string ChapterDBManager::getMissionLostText(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? Text(x->Loc_missionLostText, "Loc_missionLostText language") : std::string();
}
std::string ChapterDBManager::getTargetText(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? Text(x->Loc_missionTargetText, "Loc_missionTargetText language") : std::string();
}
int ChapterDBManager::getNoOfLostTips(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    const auto* tips = x ? CheckedAt(x->Loc_lostTips, langId, "Loc_lostTips language") : nullptr;
    return tips ? int(tips->lostText.size()) : 0;
}
std::string ChapterDBManager::getMissionLostTip(int c, int s, int m, int tipNo) const {
    const auto* x = Mission(c, s, m);
    const auto* tips = x ? CheckedAt(x->Loc_lostTips, langId, "Loc_lostTips language") : nullptr;
    const std::string* tip = tips ? CheckedAt(tips->lostText, tipNo, "lost tip") : nullptr;
    return tip ? *tip : std::string();
}
bool ChapterDBManager::tryGetMissionEnergy(int c, int s, int m, int& energy) const {
    energy = 0;
    const auto* x = Mission(c, s, m);
    return x && CheckedParseInt(x->CostInEnergy, energy, "CostInEnergy");
}
bool ChapterDBManager::tryGetMissionCoin(int c, int s, int m, int& coins) const {
    coins = 0;
    const auto* x = Mission(c, s, m);
    return x && CheckedParseInt(x->CompletionRewards, coins, "CompletionRewards");
}
int ChapterDBManager::getMissionEnergy(int c, int s, int m) const {
    int v = 0;
    tryGetMissionEnergy(c, s, m, v);
    return v;
}
int ChapterDBManager::getMissionCoin(int c, int s, int m) const {
    int v = 0;
    tryGetMissionCoin(c, s, m, v);
    return v;
}
int ChapterDBManager::getMissionXP(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? x->CompletionRewardsInXP : 0;
}
int ChapterDBManager::noOfRecommendationsPerMission(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? int(x->recommendations.size()) : 0;
}
int ChapterDBManager::getRecommendationElement(int c, int s, int m, int n) const {
    const auto* x = Mission(c, s, m);
    const auto* r = x ? CheckedAt(x->recommendations, n, "recommendation") : nullptr;
    return r ? int(r->conditionElement) : 0;
}
float ChapterDBManager::getRecommendationElementValue(int c, int s, int m, int n) const {
    const auto* x = Mission(c, s, m);
    const auto* r = x ? CheckedAt(x->recommendations, n, "recommendation") : nullptr;
    return r ? r->conditionValue : 0.f;
}
bool ChapterDBManager::isMissionBlocked(int c, int s, int m, int n) const {
    const auto* x = Mission(c, s, m);
    const auto* r = x ? CheckedAt(x->recommendations, n, "recommendation") : nullptr;
    return r && r->blockMission;
}
Roles ChapterDBManager::getCharCondition(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? x->charCondition : Roles::NONE;
}
std::string ChapterDBManager::getMissionAssetBundleNameInChapter(int c, int s, int m) const {
    const auto* x = Mission(c, s, m);
    return x ? x->missionSceneAssetBundleName : std::string();
}
std::string ChapterDBManager::getEnvironmentAssetBundleNameInChapter(int chapterNo) const {
    const ChapterDBInfo* c = Chapter(chapterNo);
    return c ? c->environmentSceneAssetBundleName : std::string();
}

// --- progress -----------------------------------------------------------------------------------

ChaptersUnlockedSubCategory* ChapterDBManager::Progress(int chapter, int missionIndex, const char* what) {
    auto* c = CheckedAt(chaptersPlayed, chapter, what);
    return c ? CheckedAt(c->missionsTypesPlayed, missionIndex, what) : nullptr;
}
const ChaptersUnlockedSubCategory* ChapterDBManager::Progress(int chapter, int missionIndex,
                                                              const char* what) const {
    return const_cast<ChapterDBManager*>(this)->Progress(chapter, missionIndex, what);
}

int ChapterDBManager::getMaxMissionPlayed(int chapter, int missionIndex) const {
    const auto* p = Progress(chapter, missionIndex, "getMaxMissionPlayed");
    return p ? p->maxMissionsPlayed : 0;
}
int ChapterDBManager::getLastMissionPlayed(int chapter, int missionIndex) const {
    const auto* p = Progress(chapter, missionIndex, "getLastMissionPlayed");
    return p ? p->lastMissionPlayed : 0;
}

void ChapterDBManager::incrementMissions(int chapter, int missionIndex) {
    auto* p = Progress(chapter, missionIndex, "incrementMissions");
    if (!p) return;
    if (p->maxMissionsPlayed < getNoofMissionsInAMissionType(chapter, missionIndex) - 1)
        ++p->maxMissionsPlayed;
    if (auto* save = SaveDBManager::Instance())
        save->updateLastPlayedChapterMissionsPlayed(chapter, missionIndex, p->maxMissionsPlayed);
}

void ChapterDBManager::incrementChapters() {
    MissionDBManager* list = MissionDBManager::Instance();
    int chapters = list ? list->getNoOfChapters() : 0;
    if (chaptersUnlocked < chapters - 1) ++chaptersUnlocked;
    if (auto* save = SaveDBManager::Instance()) save->updateChaptersUnlockedInSaveDB();
}

void ChapterDBManager::updateMaxMissionPlayed(int chapter, int missionIndex) {
    // The editor data may list fewer chapters than the server does: grow to fit.
    if (chapter >= 0 && missionIndex >= 0 && chapter < 1000 && missionIndex < 1000) {
        if (size_t(chapter) >= chaptersPlayed.size()) chaptersPlayed.resize(size_t(chapter) + 1);
        auto& slots = chaptersPlayed[size_t(chapter)].missionsTypesPlayed;
        if (size_t(missionIndex) >= slots.size()) slots.resize(size_t(missionIndex) + 1);
    }
    auto* p = Progress(chapter, missionIndex, "updateMaxMissionPlayed");
    SaveDBManager* save = SaveDBManager::Instance();
    if (p && save) p->maxMissionsPlayed = save->getMaxMissionPlayedFromSaveDB(chapter, missionIndex);
}

void ChapterDBManager::UnlockLevels(int chapter) {
    if (!unlockLevelsCheat) return;
    SaveDBManager* save = SaveDBManager::Instance();
    if (!save) return;
    auto* entry = CheckedAt(save->saveDBRef.lastChapterPlayed, chapter, "UnlockLevels");
    if (!entry || !entry->has_value()) return;
    for (int s = 0; s < 4; ++s) {
        auto* slot = CheckedAt((*entry)->missionsTypesPlayed, s, "UnlockLevels slot");
        if (slot) slot->maxMissionsPlayed = getNoofMissionsInAMissionType(chapter, s) - 1;
    }
}

// --- tutorial -----------------------------------------------------------------------------------

int ChapterDBManager::TutorialSlot() const {
    int slot = 0;
    if (!allChaptersRef.empty() && allChaptersRef[0])
        if (const auto* c = allChaptersRef[0]->GetComponent<ChapterDBInfo>())
            for (size_t i = 0; i < c->MissionTypes.size(); ++i)
                if (c->MissionTypes[i].missionName == MissionType::AGENT) slot = int(i);
    return slot;
}

bool ChapterDBManager::ISFTUE() {
    ChapterDBManager* m = Instance();
    return !m || m->getMaxMissionPlayed(0, m->TutorialSlot()) <= 1;
}
bool ChapterDBManager::IsAgentFirstFTUECompleted() const {
    return getMaxMissionPlayed(0, TutorialSlot()) > 0;
}
bool ChapterDBManager::IsAgentFTUECompleted() const {
    return getMaxMissionPlayed(0, TutorialSlot()) > 2;
}
bool ChapterDBManager::ISFTUEMission() const {
    return currentChapter == 0 && currentMissionIndex == TutorialSlot() && currentMission <= 1;
}
bool ChapterDBManager::IsUpgradeFTUE() const {
    return currentChapter == 0 && currentMissionIndex == TutorialSlot() && currentMission == 1;
}

// --- built-in start and the in-game group -------------------------------------------------------

void ChapterDBManager::loadSingleChapter() {
    allChaptersRef.assign(2, nullptr);
    allChaptersRef[0] = engine::Templates::Get(firstChapterDB.name);
    allChaptersRef[1] = engine::Templates::Get(secondChapterDB.name);
    loadDailyMissionIndexForFirstChapter();
}

void ChapterDBManager::DrawDaily(int chapter) {
    const ChapterDBInfo* c = allChaptersRef[size_t(chapter)]
                                 ? allChaptersRef[size_t(chapter)]->GetComponent<ChapterDBInfo>()
                                 : nullptr;
    if (!c) return;
    for (auto& s : c->MissionTypes) {
        if (s.missionName != MissionType::DAILY) continue;
        int n = int(s.missions.size());
        dailyMissionIndex[size_t(chapter)] = n > 0 ? engine::Random::Range(0, n) : 0;
        return;
    }
}

void ChapterDBManager::loadDailyMissionIndexForFirstChapter() {
    dailyMissionIndex.assign(2, 0);
    for (int c = 0; c < 2 && c < int(allChaptersRef.size()); ++c) DrawDaily(c);
}

void ChapterDBManager::loadDailyMissionIndex() {
    dailyMissionIndex.assign(allChaptersRef.size(), 0);
    for (int c = 0; c < int(allChaptersRef.size()); ++c) DrawDaily(c);
}

std::vector<InGameScene> ChapterDBManager::getInGameScenes() const {
    std::string env = getEnvironmentAssetBundleNameInChapter(currentChapter);
    std::string mission =
        getMissionAssetBundleNameInChapter(currentChapter, currentMissionIndex, currentMission);
    if (currentChapter < 2) return {{env, false, ""}, {kHeroScene, false, ""}, {mission, false, ""}};
    return {{"", true, env}, {kHeroScene, false, ""}, {"", true, mission}};
}

void ChapterDBManager::LoadGame() {
    SceneInfo& group = UIScreenState::SceneInGame;
    group.FlushScenes();
    for (const InGameScene& s : getInGameScenes()) {
        if (s.isBundleScene)
            group.AddBundleScene(s.bundleName, s.sceneName);
        else
            group.AddBuildScene(s.sceneName);
    }
}

bool ChapterDBManager::chargeEnergyAndLoadGame() {
    int cost = 0;
    if (!tryGetMissionEnergy(currentChapter, currentMissionIndex, currentMission, cost)) {
        DT_LOG_ERROR("ChapterDBManager: mission {}/{}/{} has no energy cost; not started", currentChapter,
                     currentMissionIndex, currentMission);
        return false;
    }
    if (EnergyManager* energy = EnergyManager::Instance()) energy->decrementEnenrgy(cost);
    LoadGame();
    return true;
}

// --- content download chain ---------------------------------------------------------------------

void ChapterDBManager::setChapterDBAssetBundleNames(const std::string& assetBundleName) {
    chapterAssetBundleName.push_back(assetBundleName);
}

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
    std::string name = chapterAssetBundleName[size_t(chapterNo)];
    while (!BundleManager::Instance() || !BundleManager::Instance()->IsBundleLoaded(name, true))
        co_await engine::NextFrame{};
    auto proc = BundleManager::Instance()->GetLoadAssetProcess(name, "", std::nullopt);
    proc->Start();
    while (!proc->IsDone()) co_await engine::NextFrame{};
    engine::GameObject* db = proc->GetGameObjectFromAsset();
    ++chapterInfoObjsDownloaded;
    if (db && db->GetComponent<ChapterDBInfo>() && chapterNo < int(allChaptersRef.size())) {
        if (engine::GameObject* placeholder = allChaptersRef[size_t(chapterNo)].Get();
            placeholder && !placeholder->GetComponent<ChapterDBInfo>())
            engine::Destroy(placeholder);
        allChaptersRef[size_t(chapterNo)] = db;
        UnlockLevels(chapterNo);
    } else {
        DT_LOG_ERROR("ChapterDBManager: bundle {} holds no chapter database", name);
        if (db) engine::Destroy(db);
    }
    if (chapterInfoObjsDownloaded == mChapterRoutinesStarted) {
        loadDailyMissionIndex();
        chapterInfoObjsDownloaded = 0;
        callOnceAfterscenesDownloaded = false;
        loadEnvironmentScene(chaptersDownloaded);
    }
}

void ChapterDBManager::loadEnvironmentScene(int chapterNo) {
    downloadSceneType = AssetType::ENVIRONMENT_SCENE;
    BundleManager* bm = BundleManager::Instance();
    std::string env = getEnvironmentAssetBundleNameInChapter(chapterNo);
    if (!bm || env.empty()) return;
    bm->DownloadAndLoadBundle(env, kBundlePriority, true);
    StartCoroutine(checkSceneBundleDownload(chapterNo));
}

void ChapterDBManager::startChapterSceneDownload(int chaptersDownloaded_) {
    callOnceAfterscenesDownloaded = false;
    loadEnvironmentScene(chaptersDownloaded_);
}

engine::Routine ChapterDBManager::checkSceneBundleDownload(int chapterNo) {
    std::string env = getEnvironmentAssetBundleNameInChapter(chapterNo);
    while (!BundleManager::Instance() || !BundleManager::Instance()->IsBundleLoaded(env, true))
        co_await engine::NextFrame{};
    if (isReadyToDownloadMissions(chapterNo) && !callOnceAfterscenesDownloaded) {
        callOnceAfterscenesDownloaded = true;
        if (!SceneDownloadEventReceiver.IsEmpty()) SceneDownloadEventReceiver.Raise(chapterNo);
        loadAllMissionTypesInParallel(chaptersDownloaded);
    }
}

void ChapterDBManager::loadAllMissionTypesInParallel(int chapterNo) {
    downloadSceneType = AssetType::MISSION_SCENE;
    missionDownloadCount.assign(size_t(getNoOfMissionTypesinChapter(chapterNo)), 0);
    for (int s = 0; s < int(missionDownloadCount.size()); ++s) loadMissionBundles(chapterNo, s);
}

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
    int mission = missionDownloadCount[size_t(missionIndex)];
    if (daily) mission = chapterNo < int(dailyMissionIndex.size()) ? dailyMissionIndex[size_t(chapterNo)] : 0;
    std::string name = getMissionAssetBundleNameInChapter(chapterNo, missionIndex, mission);
    while (!BundleManager::Instance() || !BundleManager::Instance()->IsBundleLoaded(name, true))
        co_await engine::NextFrame{};
    int limit = daily ? 1 : getNoofMissionsInAMissionType(chapterNo, missionIndex);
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

float ChapterDBManager::getDownloadStatusString(const std::string& assetbundlename) const {
    std::optional<float> share = Share(assetbundlename);
    return share ? ProgressPercent(*share) : -1.f;
}

float ChapterDBManager::getCombinedDownloadProgress(int chapterNo) const {
    MissionDBManager* list = MissionDBManager::Instance();
    std::string db = list ? list->getChapterAssetBundleName(chapterNo) : std::string();
    float sum =
        Share(db).value_or(0.f) + Share(getEnvironmentAssetBundleNameInChapter(chapterNo)).value_or(0.f);
    return engine::NumberFormat::RoundToEven(sum * 100.0f / 2.0f);
}

}  // namespace dt
