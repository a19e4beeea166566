/*
 * Answers questions about chapters, mission slots and missions, tracks how far the player got, and
 * prepares the scene group for the chosen mission. Lookups go down one path, from Chapter to Slot
 * to Mission; a missing step yields null, which the getters turn into a default such as an empty
 * text or 0. They depend on allChaptersRef, which the built-in start fills with two templates and
 * downloads extend. Progress is held apart in chaptersPlayed and exchanged with the save manager.
 * chargeEnergyAndLoadGame comes last and works on the current chapter, slot and mission.
 */
#include "data/ChapterDBManager.h"

#include <algorithm>
#include <cstdint>

#include "core/UIScreenState.h"
#include "data/EnergyManager.h"
#include "data/MissionDBManager.h"
#include "data/SaveDBManager.h"
#include "platform/engine/Checked.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/io/NumberFormat.h"

namespace dt {

using engine::CheckedAt;
using engine::CheckedParseInt;

namespace {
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
    // Uses find, so asking for a missing key adds no entry; the answer is then -1, which a caller
    // must not use as an index.
    auto outer = mMap.find(dictionaryKey);
    if (outer != mMap.end()) {
        auto inner = outer->second.find(key);
        if (inner != outer->second.end()) return inner->second;
    }
    DT_LOG_ERROR("DictionaryCollection: no entry for {} / {}", dictionaryKey, int(key));
    return -1;
}
// The body of Get lives in this source, so other sources can link it just for the types named
// here; a new key type needs its own line.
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

void ChapterDBManager::Awake() {
    ClaimInstance();
    // The save manager handed its values out before this hook ran.
    if (SaveDBManager* save = SaveDBManager::Instance())
        chaptersUnlocked = save->getChapterUnlockedFromSaveDB();
}

void ChapterDBManager::OnDestroy() {
    ReleaseInstance();
}

// --- lookups ------------------------------------------------------------------------------------

const ChapterDBInfo* ChapterDBManager::Chapter(int chapterNo) const {
    // Two failures give null: a number outside the list, and an entry that is empty or holds an
    // object without the component. The second is logged here as a database that is not there yet.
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

// A language without an entry in the list gives an empty text rather than another language's.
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
// A missing slot also answers AGENT; a caller that must tell the two apart has to check the slot
// count first.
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
// The first match wins. An unknown name returns 0, the same as a match in the first slot.
int ChapterDBManager::GetNameIndexByMissionTypeName(const std::string& missionTypeName_,
                                                    int chapterNo) const {
    const ChapterDBInfo* c = Chapter(chapterNo);
    if (c)
        for (size_t i = 0; i < c->MissionTypes.size(); ++i)
            if (c->MissionTypes[i].name == missionTypeName_) return int(i);
    return 0;
}
// The last match wins, since the loop runs on: for slots AGENT, DAILY, AGENT the answer for AGENT
// is 2. No match gives -1.
int ChapterDBManager::GetMissionIndex(int chapterNo_, MissionType missionType_) const {
    int found = -1;
    if (const ChapterDBInfo* c = Chapter(chapterNo_))
        for (size_t i = 0; i < c->MissionTypes.size(); ++i)
            if (c->MissionTypes[i].missionName == missionType_) found = int(i);
    if (found < 0) DT_LOG_ERROR("MissionType Is Not There");
    return found;
}
// Reads what populateMissionIndexes stored, so that has to run for the chapter first; otherwise
// the answer is -1.
int ChapterDBManager::getMissionIndexFromDict(int chapter, MissionType type) const {
    return missionDicCollection.Get(chapter, type);
}
// Does nothing while the database is missing, so a call made too early has to be repeated.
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
// Takes the localised list, not the plain Title; the objective, description, win, lost and target
// texts below work the same way.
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
// Counts the current language's tips, so tipNo for getMissionLostTip runs from 0 to this number
// less 1.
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
// A cost of 0 is a valid answer, so failure is told by the return value: false for a missing
// mission or a text that does not parse.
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
// Logs when the database is missing; EnvironmentIfKnown is the quiet way for callers that ask
// before it has arrived.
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
    // maxMissionsPlayed is an index, so with 5 missions it stops at 4. If the database is missing,
    // the count is 0, the limit is -1 and the value stays as it is.
    if (p->maxMissionsPlayed < getNoofMissionsInAMissionType(chapter, missionIndex) - 1)
        ++p->maxMissionsPlayed;
    if (auto* save = SaveDBManager::Instance())
        save->updateLastPlayedChapterMissionsPlayed(chapter, missionIndex, p->maxMissionsPlayed);
}

// chaptersUnlocked is an index as well: with 6 chapters it ends at 5. Without the chapter list the
// limit is -1, so nothing is unlocked, though the save call is still made.
void ChapterDBManager::incrementChapters() {
    MissionDBManager* list = MissionDBManager::Instance();
    int chapters = list ? list->getNoOfChapters() : 0;
    if (chaptersUnlocked < chapters - 1) ++chaptersUnlocked;
    if (auto* save = SaveDBManager::Instance()) save->updateChaptersUnlockedInSaveDB();
}

// Returns -1 for a count not yet known and 0 for a slot without missions; updateMaxMissionPlayed
// treats the two differently. Bounds are tested by hand, so a chapter still downloading leaves no
// log line.
int ChapterDBManager::KnownMissionCount(int chapter, int missionIndex) const {
    if (chapter < 0 || size_t(chapter) >= allChaptersRef.size() || !allChaptersRef[size_t(chapter)])
        return -1;
    const auto* info = allChaptersRef[size_t(chapter)]->GetComponent<ChapterDBInfo>();
    if (!info || missionIndex < 0 || size_t(missionIndex) >= info->MissionTypes.size()) return -1;
    return int(info->MissionTypes[size_t(missionIndex)].missions.size());
}

void ChapterDBManager::updateMaxMissionPlayed(int chapter, int missionIndex) {
    // The editor data may list fewer chapters than the server does: grow to fit, up to what the
    // saved record can hold.
    if (chapter >= 0 && missionIndex >= 0 && chapter < SaveDBManager::kMaxChapters &&
        missionIndex < SaveDBManager::kMaxSlots) {
        if (size_t(chapter) >= chaptersPlayed.size()) chaptersPlayed.resize(size_t(chapter) + 1);
        auto& slots = chaptersPlayed[size_t(chapter)].missionsTypesPlayed;
        if (size_t(missionIndex) >= slots.size()) slots.resize(size_t(missionIndex) + 1);
    }
    // The lists were not grown for indexes beyond the saved limits, so those come back null here
    // unless the lists already had them.
    auto* p = Progress(chapter, missionIndex, "updateMaxMissionPlayed");
    SaveDBManager* save = SaveDBManager::Instance();
    if (!p || !save) return;
    const int saved = save->getMaxMissionPlayedFromSaveDB(chapter, missionIndex);
    // A chapter whose database has not arrived is checked again when it does.
    const int missions = KnownMissionCount(chapter, missionIndex);
    // 5 missions give 4, so a saved 9 becomes 4. No missions give 0 rather than -1, because clamp
    // needs an upper bound that is not below the lower one. An unknown count leaves the top open,
    // so just negative values are corrected.
    const int highest = missions > 0 ? missions - 1 : (missions == 0 ? 0 : INT32_MAX);
    const int value = std::clamp(saved, 0, highest);
    if (value != saved)
        DT_LOG_ERROR("ChapterDBManager: saved progress {} of chapter {} slot {} out of range 0..{}; {} used",
                     saved, chapter, missionIndex, highest, value);
    p->maxMissionsPlayed = value;
}

// Raises the values in the save record, not those in chaptersPlayed, which updateMaxMissionPlayed
// fills from saved progress. A chapter without a saved entry is left alone.
void ChapterDBManager::UnlockLevels(int chapter) {
    if (!unlockLevelsCheat) return;
    SaveDBManager* save = SaveDBManager::Instance();
    if (!save) return;
    auto* entry = CheckedAt(save->saveDBRef.lastChapterPlayed, chapter, "UnlockLevels");
    if (!entry || !entry->has_value()) return;
    for (int s = 0; s < 4; ++s) {
        auto* slot = CheckedAt((*entry)->missionsTypesPlayed, s, "UnlockLevels slot");
        // The highest index: 3 missions give 2.
        if (slot) slot->maxMissionsPlayed = getNoofMissionsInAMissionType(chapter, s) - 1;
    }
}

// --- tutorial -----------------------------------------------------------------------------------

int ChapterDBManager::TutorialSlot() const {
    // Finds the AGENT slot of chapter 0, the last one if there are several. It stays 0 when the
    // chapter or its database is absent, so the tutorial tests still have a slot to ask about.
    int slot = 0;
    if (!allChaptersRef.empty() && allChaptersRef[0])
        if (const auto* c = allChaptersRef[0]->GetComponent<ChapterDBInfo>())
            for (size_t i = 0; i < c->MissionTypes.size(); ++i)
                if (c->MissionTypes[i].missionName == MissionType::AGENT) slot = int(i);
    return slot;
}

// Works without an instance, and then reports the tutorial as running. Otherwise a progress of 0
// or 1 gives true, and 2 ends it.
bool ChapterDBManager::ISFTUE() {
    ChapterDBManager* m = Instance();
    return !m || m->getMaxMissionPlayed(0, m->TutorialSlot()) <= 1;
}
bool ChapterDBManager::IsAgentFirstFTUECompleted() const {
    return getMaxMissionPlayed(0, TutorialSlot()) > 0;
}
// Needs a progress of 3 or more; at 2, ISFTUE has already turned false while this is not yet true.
bool ChapterDBManager::IsAgentFTUECompleted() const {
    return getMaxMissionPlayed(0, TutorialSlot()) > 2;
}
// Looks at the mission now selected, not at progress: missions 0 and 1 of the tutorial slot, so a
// replay counts as well.
bool ChapterDBManager::ISFTUEMission() const {
    return currentChapter == 0 && currentMissionIndex == TutorialSlot() && currentMission <= 1;
}
bool ChapterDBManager::IsUpgradeFTUE() const {
    return currentChapter == 0 && currentMissionIndex == TutorialSlot() && currentMission == 1;
}

// --- built-in start and the in-game group -------------------------------------------------------

void ChapterDBManager::loadSingleChapter() {
    // Sets the list to the two built-in chapters, dropping entries added before. The daily draw
    // comes last because it reads the databases just placed.
    allChaptersRef.assign(2, nullptr);
    allChaptersRef[0] = engine::Templates::Get(firstChapterDB.name);
    allChaptersRef[1] = engine::Templates::Get(secondChapterDB.name);
    loadDailyMissionIndexForFirstChapter();
}

// Callers must size dailyMissionIndex first, as it is indexed unchecked. The first DAILY slot
// alone is drawn; without one, or without a database, the 0 set by the caller stays.
void ChapterDBManager::DrawDaily(int chapter) {
    const ChapterDBInfo* c = allChaptersRef[size_t(chapter)]
                                 ? allChaptersRef[size_t(chapter)]->GetComponent<ChapterDBInfo>()
                                 : nullptr;
    if (!c) return;
    for (auto& s : c->MissionTypes) {
        if (s.missionName != MissionType::DAILY) continue;
        int n = int(s.missions.size());
        // The upper end of Range is excluded, so 4 missions give 0 to 3; an empty slot gets 0
        // without a draw.
        dailyMissionIndex[size_t(chapter)] = n > 0 ? engine::Random::Range(0, n) : 0;
        return;
    }
}

void ChapterDBManager::loadDailyMissionIndexForFirstChapter() {
    dailyMissionIndex.assign(2, 0);
    for (int c = 0; c < 2 && c < int(allChaptersRef.size()); ++c) DrawDaily(c);
}

// Draws for chapters 0 and 1 again too, so their daily mission can differ from the one drawn at
// the built-in start.
void ChapterDBManager::loadDailyMissionIndex() {
    dailyMissionIndex.assign(allChaptersRef.size(), 0);
    for (int c = 0; c < int(allChaptersRef.size()); ++c) DrawDaily(c);
}

std::vector<InGameScene> ChapterDBManager::getInGameScenes() const {
    std::string env = getEnvironmentAssetBundleNameInChapter(currentChapter);
    std::string mission =
        getMissionAssetBundleNameInChapter(currentChapter, currentMissionIndex, currentMission);
    // For chapters 0 and 1 the stored bundle name serves as the name of a build scene; later
    // chapters pass it as the bundle to load from. The hero scene is a build scene in both cases,
    // and the order is environment, hero, mission.
    if (currentChapter < 2) return {{env, false, ""}, {kHeroScene, false, ""}, {mission, false, ""}};
    return {{"", true, env}, {kHeroScene, false, ""}, {"", true, mission}};
}

void ChapterDBManager::LoadGame() {
    SceneInfo& group = UIScreenState::SceneInGame;
    // The group is shared, so scenes added for an earlier mission would remain in it without the
    // flush.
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
    // The cost is read before anything changes: on failure no energy is taken and the scene group
    // stays as it was.
    if (!tryGetMissionEnergy(currentChapter, currentMissionIndex, currentMission, cost)) {
        DT_LOG_ERROR("ChapterDBManager: mission {}/{}/{} has no energy cost; not started", currentChapter,
                     currentMissionIndex, currentMission);
        return false;
    }
    // Without an energy manager the mission starts at no charge.
    if (EnergyManager* energy = EnergyManager::Instance()) energy->decrementEnenrgy(cost);
    LoadGame();
    return true;
}

}  // namespace dt
