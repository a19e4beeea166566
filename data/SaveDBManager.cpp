/*
 * Holds the player's progress as one record in memory and passes it between local storage and the
 * game's managers. Awake loads the record, sets aside a copy of its progress lists and pushes the
 * saved totals out. The two init...Saving methods then rebuild the lists to the announced sizes
 * and carry saved entries over, so indexed access is meaningful only after them. Indexed reads and
 * updates find their entry through Char or Slot, and updates end in Store. An open WriteGroup
 * turns Store into a pending flag, which the last group to close acts on.
 */
#include "data/SaveDBManager.h"

#include <algorithm>

#include "core/SavedData.h"
#include "data/ChapterDBManager.h"
#include "data/CharDBManager.h"
#include "data/CharUpgradeManager.h"
#include "data/CurrencyManager.h"
#include "data/XPManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/NumberFormat.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "services/CommonAnalyticAdapter.h"

namespace dt {
namespace {

using Disk = SavedData::LOCAL_DISK_DATA;
using Pref = SavedData::INT_PREF;

// Characters per career that the record keeps.
constexpr int kCharactersPerCareer = 2;
// Bounds on shapes announced by (possibly downloaded) data, so a bad count cannot balloon the file
// (with the class's kMaxChapters and kMaxSlots).
constexpr int kMaxCareers = 64;

// Logs and clamps instead of refusing, so start-up goes on with a usable size: with max 256, an
// announced 300 becomes 256 and -1 becomes 0.
int Bounded(int n, int max, const char* what) {
    if (n < 0 || n > max) {
        DT_LOG_ERROR("SaveDBManager: {} {} out of range 0..{}", what, n, max);
        return std::clamp(n, 0, max);
    }
    return n;
}

// A null chapter counts as zero slots, so a check of t < ChapterSlots(c) also guards the
// dereference of c that follows it.
int ChapterSlots(const std::optional<LastChapterPlayedStructure>& c) {
    return c ? int(c->missionsTypesPlayed.size()) : 0;
}

}  // namespace

void SaveDBManager::Reflect(engine::TypeBuilder<SaveDBManager>& t) {
    t.Field("_maxUpgrades", &SaveDBManager::_maxUpgrades)
        .Field("_noOfMissionTypes", &SaveDBManager::_noOfMissionTypes);
}

void SaveDBManager::Awake() {
    ClaimInstance();
    loadSaveDB();
}

void SaveDBManager::Start() {
    // The flag is true only when loadSaveDB found no record, and it is cleared here, so code that
    // runs after Start can't use it to recognise a first launch.
    if (!isFirstTimeLaunch) return;
    isFirstTimeLaunch = false;
    // Recorded at once: until the first update nothing is on disk, and an offline player who never
    // changes anything would report a first launch at every start.
    if (engine::PlayerPrefs::HasKey(kFirstLaunchReportedKey)) return;
    // The key is saved before the event goes out, so a run cut off between the two can't report
    // the launch a second time.
    engine::PlayerPrefs::SetInt(kFirstLaunchReportedKey, 1);
    engine::PlayerPrefs::Save();
    if (CommonAnalyticAdapter* a = CommonAnalyticAdapter::Instance())
        a->LogEventWithParams("gameStart", AnalyticParams{{"Game Launch", std::string("First Launch")}});
}

void SaveDBManager::OnDestroy() {
    ReleaseInstance();
}

// ---- start-up and shape -------------------------------------------------------------------------

void SaveDBManager::loadSaveDB() {
    // An empty result is the only sign of a first launch. A record that loads with all totals at
    // zero still takes the first branch.
    std::optional<SaveDataInfo> loaded = SavedData::GetData<SaveDataInfo>(Disk::LOCAL_SAVEDB);
    if (loaded) {
        saveDBRef = std::move(*loaded);
        // Both counts are taken before any reshape, because they are the floor that later reshapes
        // respect. Taken afterwards, they would measure the announced shape instead of the saved
        // one.
        mLoadedChapters = int(saveDBRef.lastChapterPlayed.size());
        mLoadedCareers = saveDBRef.characterRoles ? int(saveDBRef.characterRoles->size()) : 0;
        copyExistingFromSave();
    } else {
        isFirstTimeLaunch = true;
        saveDBRef = SaveDataInfo{};
        mLoadedChapters = 0;
        mLoadedCareers = 0;
        // With no loaded copy, initChapterDataSaving can carry over only what the current record
        // holds.
        tempSaveDBRef.reset();
    }
    // Runs in both cases, so on a first launch the managers receive the zeros of a fresh record.
    initialiseData();
}

// Copies only the chapter and character lists, field by field. The totals, the career names and
// chaptersPlayed stay at their defaults in the copy, so it can't stand in for the whole record. A
// new field that must survive a reshape through this copy has to be added here by hand.
void SaveDBManager::copyExistingFromSave() {
    SaveDataInfo copy;
    // A new SaveDataInfo starts with one null chapter. If it stayed, each copied chapter would
    // land one index too high.
    copy.lastChapterPlayed.clear();
    for (const auto& c : saveDBRef.lastChapterPlayed) {
        // Null chapters are copied as null rather than skipped, since a chapter's position in the
        // list is its number.
        if (!c) {
            copy.lastChapterPlayed.emplace_back(std::nullopt);
            continue;
        }
        LastChapterPlayedStructure chapter;
        for (const auto& s : c->missionsTypesPlayed)
            chapter.missionsTypesPlayed.push_back({s.lastMissionPlayed, s.maxMissionsPlayed});
        copy.lastChapterPlayed.emplace_back(std::move(chapter));
    }
    if (saveDBRef.characterRoles) {
        copy.characterRoles.emplace();
        for (const auto& career : *saveDBRef.characterRoles) {
            SaveDataStructure r;
            // A new career already contains two characters, so without the clear a saved pair
            // would end up as four entries.
            r.characterList.clear();
            for (const auto& ch : career.characterList) {
                SaveCharStructure c;
                c.gunPower = ch.gunPower;
                c.gunRange = ch.gunRange;
                c.gunZoom = ch.gunZoom;
                c.gunStability = ch.gunStability;
                c.gunClipSize = ch.gunClipSize;
                c.gunMeleePower = ch.gunMeleePower;
                c.availabilityState = ch.availabilityState;
                c.upgrades = ch.upgrades;
                r.characterList.push_back(std::move(c));
            }
            copy.characterRoles->push_back(std::move(r));
        }
    }
    tempSaveDBRef = std::move(copy);
    // The null op keeps the lookup silent, because a loaded record may have no careers yet. The
    // log line then ends without a number.
    const SaveCharStructure* first = Char(0, 0, nullptr);
    engine::Log::Info("  saveDBRef.characterRoles [0].characterList [0].gunPower  " +
                      (first ? engine::NumberFormat::ToString(first->gunPower) : std::string()));
}

void SaveDBManager::initialiseData() {
    if (CurrencyManager* c = CurrencyManager::Instance()) {
        c->SetCurrentIngameCurrency(saveDBRef.inGameCurrency);
        c->SetPremiumCurrency(saveDBRef.premiumCurrency);
    } else {
        engine::Log::Error("SaveDBManager.initialiseData: no CurrencyManager");
    }
    if (XPManager* x = XPManager::Instance())
        x->SetCurrentXP(saveDBRef.gameXP);
    else
        engine::Log::Error("SaveDBManager.initialiseData: no XPManager");
    // The chapter database may wake after this one; it then reads getChapterUnlockedFromSaveDB.
    if (ChapterDBManager* chapters = ChapterDBManager::Instance())
        chapters->chaptersUnlocked = saveDBRef.chaptersUnlocked;
    // The test is whether the key exists, not what it holds, so a player who has used a power down
    // to 0 does not get 2 again at the next start.
    for (Pref p : {Pref::PREF_POWER_PRECISION, Pref::PREF_POWER_SLOWTIME, Pref::PREF_POWER_RELOAD,
                   Pref::PREF_POWER_TARGET})
        if (!engine::PlayerPrefs::HasKey(SavedData::Name(p))) SavedData::StoreData(p, 2);
}

// Rebuilds the chapter list in memory and doesn't call Store itself. The floor is the loaded
// shape, not the largest one seen: with 4 chapters loaded, announcing 2 gives 4 and announcing 6
// gives 6, but a later call with 5 gives 5 and drops the sixth.
void SaveDBManager::initChapterDataSaving(int noOfChapters, int noOfMissionTypes) {
    noOfChapters = Bounded(noOfChapters, kMaxChapters, "chapter count");
    noOfMissionTypes = Bounded(noOfMissionTypes, kMaxSlots, "mission type count");
    // Never below the loaded shape: the built-in reshape (two chapters) runs at every start before
    // the downloaded chapter list is known, and must not drop the progress of downloaded chapters.
    const int chapters = std::max(noOfChapters, mLoadedChapters);
    if (chapters != noOfChapters)
        DT_LOG_INFO("SaveDBManager: keeping {} saved chapters ({} announced)", chapters, noOfChapters);
    std::vector<std::optional<LastChapterPlayedStructure>> reshaped;
    reshaped.reserve(size_t(chapters));
    for (int c = 0; c < chapters; ++c) {
        // Null when the current record has no such chapter, which is the normal case for chapters
        // announced for the first time.
        const std::optional<LastChapterPlayedStructure>* now =
            c < int(saveDBRef.lastChapterPlayed.size()) ? &saveDBRef.lastChapterPlayed[size_t(c)] : nullptr;
        const std::optional<LastChapterPlayedStructure>* loaded =
            tempSaveDBRef && c < int(tempSaveDBRef->lastChapterPlayed.size())
                ? &tempSaveDBRef->lastChapterPlayed[size_t(c)]
                : nullptr;
        // The same floor applies to each chapter's slots: 5 announced types and 7 loaded slots
        // give 7. A null or absent loaded chapter adds nothing.
        const int slots = std::max({noOfMissionTypes, loaded ? ChapterSlots(*loaded) : 0});
        LastChapterPlayedStructure chapter;
        chapter.missionsTypesPlayed.resize(size_t(slots));
        for (int t = 0; t < slots; ++t) {
            // The current record comes first because it may have changed since loading. The loaded
            // copy fills only slots the record lacks, and a slot found in neither stays at zero.
            if (now && t < ChapterSlots(*now))
                chapter.missionsTypesPlayed[size_t(t)] = (**now).missionsTypesPlayed[size_t(t)];
            else if (loaded && t < ChapterSlots(*loaded))
                chapter.missionsTypesPlayed[size_t(t)] = (**loaded).missionsTypesPlayed[size_t(t)];
        }
        // Each rebuilt chapter has a value, so a null chapter from the file becomes one with
        // zeroed slots that Slot can return.
        reshaped.emplace_back(std::move(chapter));
    }
    // The pointers used in the loop refer to the old list, so it may be replaced only once the
    // loop is done.
    saveDBRef.lastChapterPlayed = std::move(reshaped);
    // These calls come after the new list is in place, so that any slot lookup they lead to sees
    // the new shape.
    if (ChapterDBManager* chapters = ChapterDBManager::Instance()) {
        chapters->UnlockLevels(0);
        chapters->UnlockLevels(1);
    }
}

// Builds default careers first and then lays the earlier ones over them. With 3 careers loaded and
// 5 announced, indices 0 to 2 keep their data and 3 and 4 start at the defaults.
void SaveDBManager::initCharDataSaving(int maxRoles) {
    maxRoles = Bounded(maxRoles, kMaxCareers, "career count");
    const int upgrades = Bounded(_maxUpgrades, kMaxSlots, "_maxUpgrades");
    const int careers = std::max(maxRoles, mLoadedCareers);  // never below the loaded shape
    // The old careers are moved out before emplace replaces the list, as they would otherwise be
    // lost before they could be copied back.
    std::optional<std::vector<SaveDataStructure>> previous = std::move(saveDBRef.characterRoles);
    saveDBRef.characterRoles.emplace();
    for (int j = 0; j < careers; ++j) {
        // The constant is only logged. The two characters come from the default list of
        // SaveDataStructure, so a change to one number needs the other changed too.
        DT_LOG_INFO("{} subRoles {}", j, kCharactersPerCareer);
        SaveDataStructure career;
        for (SaveCharStructure& c : career.characterList)
            c.upgrades.assign(size_t(upgrades), SaveUpgradeStructure{});
        saveDBRef.characterRoles->push_back(std::move(career));
    }
    updateCharSaveDBFromExisting(previous);
}

void SaveDBManager::updateCharSaveDBFromExisting(
    const std::optional<std::vector<SaveDataStructure>>& previous) {
    // A fresh record has no careers to restore, so the defaults built by the caller stand.
    if (!previous || !saveDBRef.characterRoles) return;
    auto& roles = *saveDBRef.characterRoles;
    // Whole careers are replaced, including their character and upgrade lists. A restored career
    // therefore has the list lengths it was saved with, and _maxUpgrades shapes only the new ones.
    for (size_t j = 0; j < roles.size() && j < previous->size(); ++j) roles[j] = (*previous)[j];
}

void SaveDBManager::updateCharDBFromSaveDB() {
    CharDBManager* chars = CharDBManager::Instance();
    if (!chars) {
        engine::Log::Error("SaveDBManager.updateCharDBFromSaveDB: no character database");
        return;
    }
    const int roles = chars->getNoOfRoles();
    int role = saveDBRef.currentRole, subRole = saveDBRef.subRole;
    // A saved character the database does not have would leave the game without a hero model.
    if (role < 0 || role >= roles || subRole < 0 || subRole >= chars->getNoOfSubRoles(role)) {
        DT_LOG_ERROR(
            "SaveDBManager: saved current character ({}, {}) is not in the character database; "
            "(0, 0) used",
            role, subRole);
        // Only the local values change, so this method leaves the saved role and subRole as they
        // were.
        role = subRole = 0;
    }
    chars->currentRole = role;
    chars->currentSubRole = subRole;
    if (!saveDBRef.characterRoles) return;
    WriteGroup oneWrite(*this);  // every availability below lands in one write
    // Both loops stop at the shorter of database and record, so a career or character known to
    // only one side is passed over without a log.
    for (int r = 0; r < roles && r < int(saveDBRef.characterRoles->size()); ++r) {
        const int subRoles = chars->getNoOfSubRoles(r);
        // This reference points into the record, so nothing called from the inner loop may reshape
        // the careers.
        const auto& list = (*saveDBRef.characterRoles)[size_t(r)].characterList;
        for (int c = 0; c < subRoles && c < int(list.size()); ++c)
            chars->setCharAvailabilityState(r, c, list[size_t(c)].availabilityState);
    }
}

void SaveDBManager::updateChapterDBFromSaveDB(int chapterNo) {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (!chapters) {
        engine::Log::Error("SaveDBManager.updateChapterDBFromSaveDB: no chapter database");
        return;
    }
    // Only indices are handed over, not the saved numbers. The loop runs over the configured
    // number of types, which can be lower than the slots a loaded chapter has.
    for (int t = 0; t < _noOfMissionTypes; ++t) chapters->updateMaxMissionPlayed(chapterNo, t);
}

void SaveDBManager::saveDBinSavedata() {
    // Goes through Store, so even this explicit save waits while a WriteGroup is open.
    Store();
}

// ---- checked access -----------------------------------------------------------------------------

SaveCharStructure* SaveDBManager::Char(int role, int character, const char* op) {
    // The cast only removes the const added on this line, since this overload runs on a non-const
    // manager. Without as_const the call would pick this same overload and recurse without end.
    return const_cast<SaveCharStructure*>(std::as_const(*this).Char(role, character, op));
}

// Returns a pointer into the record's own lists, so it must not be kept across a reshape, which
// replaces them. A null op means that a missing character is an expected answer and isn't logged.
const SaveCharStructure* SaveDBManager::Char(int role, int character, const char* op) const {
    const auto& roles = saveDBRef.characterRoles;
    if (roles && role >= 0 && role < int(roles->size())) {
        const auto& list = (*roles)[size_t(role)].characterList;
        if (character >= 0 && character < int(list.size())) return &list[size_t(character)];
    }
    if (op) DT_LOG_ERROR("SaveDBManager.{}: no character ({}, {}) in the saved record", op, role, character);
    return nullptr;
}

LastChapterPlayedSubCategory* SaveDBManager::Slot(int chapterNo, int missionType, const char* op) {
    return const_cast<LastChapterPlayedSubCategory*>(std::as_const(*this).Slot(chapterNo, missionType, op));
}

// A null chapter is treated like one outside the list. Unlike Char, there is no silent mode, so
// each miss is logged under the caller's name.
const LastChapterPlayedSubCategory* SaveDBManager::Slot(int chapterNo, int missionType,
                                                        const char* op) const {
    const auto& chapters = saveDBRef.lastChapterPlayed;
    if (chapterNo >= 0 && chapterNo < int(chapters.size()) && chapters[size_t(chapterNo)]) {
        const auto& slots = chapters[size_t(chapterNo)]->missionsTypesPlayed;
        if (missionType >= 0 && missionType < int(slots.size())) return &slots[size_t(missionType)];
    }
    DT_LOG_ERROR("SaveDBManager.{}: no mission slot ({}, {}) in the saved record", op, chapterNo,
                 missionType);
    return nullptr;
}

// ---- readers ------------------------------------------------------------------------------------

float SaveDBManager::getGunPowerFromSaveDB(int role, int character) const {
    // A result of 0 can mean a saved zero or a missing character. Callers that need to tell them
    // apart can use SavedChar.
    const SaveCharStructure* c = Char(role, character, "getGunPowerFromSaveDB");
    return c ? c->gunPower : 0.f;
}
float SaveDBManager::getGunRangeFromSaveDB(int role, int character) const {
    const SaveCharStructure* c = Char(role, character, "getGunRangeFromSaveDB");
    return c ? c->gunRange : 0.f;
}
float SaveDBManager::getGunZoomFromSaveDB(int role, int character) const {
    const SaveCharStructure* c = Char(role, character, "getGunZoomFromSaveDB");
    return c ? c->gunZoom : 0.f;
}
float SaveDBManager::getGunStabilityFromSaveDB(int role, int character) const {
    const SaveCharStructure* c = Char(role, character, "getGunStabilityFromSaveDB");
    return c ? c->gunStability : 0.f;
}
float SaveDBManager::getClipSizeFromSaveDB(int role, int character) const {
    const SaveCharStructure* c = Char(role, character, "getClipSizeFromSaveDB");
    return c ? c->gunClipSize : 0.f;
}
float SaveDBManager::getMeleePowerFromSaveDB(int role, int character) const {
    const SaveCharStructure* c = Char(role, character, "getMeleePowerFromSaveDB");
    return c ? c->gunMeleePower : 0.f;
}
int SaveDBManager::getCharAvailabilityfromSaveDB(int role, int character) const {
    // The fallback 0 equals NOT_PURCHASED, so a character missing from the record reads as not
    // bought.
    const SaveCharStructure* c = Char(role, character, "getCharAvailabilityfromSaveDB");
    return c ? c->availabilityState : 0;
}
int SaveDBManager::getUpgradeLevelofItemFromSaveDB(int role, int character, int whichUpgrade) const {
    const SaveCharStructure* c = Char(role, character, "getUpgradeLevelofItemFromSaveDB");
    if (!c) return 0;
    // The limit is this character's own list length, not _maxUpgrades, because restored careers
    // can have a different length.
    if (whichUpgrade < 0 || whichUpgrade >= int(c->upgrades.size())) {
        DT_LOG_ERROR("SaveDBManager.getUpgradeLevelofItemFromSaveDB: no upgrade {} of ({}, {})", whichUpgrade,
                     role, character);
        return 0;
    }
    return c->upgrades[size_t(whichUpgrade)].upgradeLevel;
}
int SaveDBManager::getMaxMissionPlayedFromSaveDB(int chapterNo, int missionType) const {
    const LastChapterPlayedSubCategory* s = Slot(chapterNo, missionType, "getMaxMissionPlayedFromSaveDB");
    return s ? s->maxMissionsPlayed : 0;
}

// ---- write-through updates ----------------------------------------------------------------------

void SaveDBManager::Store() {
    // Several calls inside a group collapse into the one flag. Nothing is queued, since the
    // eventual write takes the whole record as it stands then.
    if (mWriteGroups > 0) {
        mPendingWrite = true;
        return;
    }
    SavedData::StoreData(Disk::LOCAL_SAVEDB, saveDBRef);
}

// Pulls the value from the character database instead of taking it as an argument, so the database
// must already hold the new stat. Both lookups come before the assignment, so a failure leaves
// record and file untouched.
void SaveDBManager::UpdateStat(int role, int character, CharDBStats stat, float SaveCharStructure::*field,
                               const char* op) {
    SaveCharStructure* c = Char(role, character, op);
    if (!c) return;
    CharDBManager* chars = CharDBManager::Instance();
    if (!chars) {
        DT_LOG_ERROR("SaveDBManager.{}: no character database", op);
        return;
    }
    c->*field = chars->GetStat(role, character, stat);
    Store();
}

// In this and the other stat wrappers, the enum value and the member pointer must name the same
// stat. The compiler can't catch a mix-up, because all six fields are floats.
void SaveDBManager::updateGunPowerInSaveDB(int role, int character) {
    UpdateStat(role, character, CharDBStats::GUN_POWER, &SaveCharStructure::gunPower,
               "updateGunPowerInSaveDB");
}
void SaveDBManager::updateGunRangeInSaveDB(int role, int character) {
    UpdateStat(role, character, CharDBStats::GUN_RANGE, &SaveCharStructure::gunRange,
               "updateGunRangeInSaveDB");
}
void SaveDBManager::updateGunZoomInSaveDB(int role, int character) {
    UpdateStat(role, character, CharDBStats::GUN_ZOOM, &SaveCharStructure::gunZoom, "updateGunZoomInSaveDB");
}
void SaveDBManager::updateGunStabilityInSaveDB(int role, int character) {
    UpdateStat(role, character, CharDBStats::GUN_STABILITY, &SaveCharStructure::gunStability,
               "updateGunStabilityInSaveDB");
}
void SaveDBManager::updateClipSizeInSaveDB(int role, int character) {
    UpdateStat(role, character, CharDBStats::GUN_CLIPSIZE, &SaveCharStructure::gunClipSize,
               "updateClipSizeInSaveDB");
}
void SaveDBManager::updateMeleePowerInSaveDB(int role, int character) {
    UpdateStat(role, character, CharDBStats::GUN_MELEE_POWER, &SaveCharStructure::gunMeleePower,
               "updateMeleePowerInSaveDB");
}

void SaveDBManager::updateUpgradeLevelofItemInSaveDB(int role, int character, int whichUpgrade) {
    SaveCharStructure* c = Char(role, character, "updateUpgradeLevelofItemInSaveDB");
    if (!c) return;
    if (whichUpgrade < 0 || whichUpgrade >= int(c->upgrades.size())) {
        DT_LOG_ERROR("SaveDBManager.updateUpgradeLevelofItemInSaveDB: no upgrade {} of ({}, {})",
                     whichUpgrade, role, character);
        return;
    }
    CharUpgradeManager* upgrades = CharUpgradeManager::Instance();
    if (!upgrades) {
        engine::Log::Error("SaveDBManager.updateUpgradeLevelofItemInSaveDB: no upgrade manager");
        return;
    }
    // The level is read back from the upgrade manager, so call this after the manager has raised
    // it. Called earlier, it would save the old level again.
    c->upgrades[size_t(whichUpgrade)].upgradeLevel =
        upgrades->getItemUpgradeLevel(role, character, whichUpgrade);
    Store();
}

void SaveDBManager::updateLastPlayedChapterMissionsPlayed(int chapterNo, int missiontype, int val) {
    LastChapterPlayedSubCategory* s = Slot(chapterNo, missiontype, "updateLastPlayedChapterMissionsPlayed");
    if (!s) return;
    // Stores val as given, without comparing it with the old number, so a lower val lowers the
    // saved maximum. lastMissionPlayed is not touched.
    s->maxMissionsPlayed = val;
    Store();
}

void SaveDBManager::updateXPInSaveDB() {
    XPManager* x = XPManager::Instance();
    if (!x) {
        engine::Log::Error("SaveDBManager.updateXPInSaveDB: no XPManager");
        return;
    }
    // Copies the manager's current total rather than adding to the saved one, so a repeated call
    // does no harm to the value. The two currency updates below work the same way.
    saveDBRef.gameXP = x->CurrentXP();
    Store();
}

void SaveDBManager::updateInGameCurrencyInSaveDB() {
    CurrencyManager* c = CurrencyManager::Instance();
    if (!c) {
        engine::Log::Error("SaveDBManager.updateInGameCurrencyInSaveDB: no CurrencyManager");
        return;
    }
    saveDBRef.inGameCurrency = c->CurrentIngameCurrency();
    Store();
}

void SaveDBManager::updatePremiumCurrencyInSaveDB() {
    CurrencyManager* c = CurrencyManager::Instance();
    if (!c) {
        engine::Log::Error("SaveDBManager.updatePremiumCurrencyInSaveDB: no CurrencyManager");
        return;
    }
    saveDBRef.premiumCurrency = c->PremiumCurrency();
    Store();
}

void SaveDBManager::updateCurrentRoleInSaveDB(int role) {
    // The index isn't checked here; updateCharDBFromSaveDB checks it when it is next pushed out.
    // Role and subRole are stored by separate calls, so put both in one WriteGroup to keep a new
    // role from being written with the old subRole.
    saveDBRef.currentRole = role;
    Store();
}

void SaveDBManager::updateCurrentSubRoleInSaveDB(int subRole) {
    saveDBRef.subRole = subRole;
    Store();
}

void SaveDBManager::updateChaptersUnlockedInSaveDB() {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (!chapters) {
        engine::Log::Error("SaveDBManager.updateChaptersUnlockedInSaveDB: no chapter database");
        return;
    }
    saveDBRef.chaptersUnlocked = chapters->chaptersUnlocked;
    Store();
}

void SaveDBManager::updateCharAvailabilityInSaveDB(int role, int character) {
    SaveCharStructure* c = Char(role, character, "updateCharAvailabilityInSaveDB");
    if (!c) return;
    CharDBManager* chars = CharDBManager::Instance();
    if (!chars) {
        engine::Log::Error("SaveDBManager.updateCharAvailabilityInSaveDB: no character database");
        return;
    }
    // The state is read back from the character database, so the database has to be changed before
    // this is called.
    c->availabilityState = chars->getCharAvailabilityState(role, character);
    Store();
}

// ---- write groups -------------------------------------------------------------------------------

SaveDBManager::WriteGroup::WriteGroup(SaveDBManager& m) : mManager(&m) {
    // A counter rather than a flag lets groups nest. With two open the count is 2; closing the
    // inner one gives 1 and writes nothing, and closing the outer one gives 0 and writes if an
    // update asked for it.
    ++m.mWriteGroups;
}

SaveDBManager::WriteGroup::~WriteGroup() {
    // The manager can be gone before the group ends, for example when its scene is unloaded. There
    // is then no record left to write, and the pending change is dropped.
    SaveDBManager* m = mManager.Get();
    if (!m) return;
    // The count drops before Store is called. Otherwise Store would still see an open group and
    // only set the pending flag again.
    if (--m->mWriteGroups == 0 && m->mPendingWrite) {
        m->mPendingWrite = false;
        m->Store();
    }
}

}  // namespace dt
