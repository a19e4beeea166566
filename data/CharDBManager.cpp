/*
 * Serves the character database to the rest of the game: it starts from a built-in template and
 * can later swap in a copy loaded from an asset bundle. Lookups go through Info and then Role or
 * Char, which check the indexes, so a swap of charDBRef reaches the next lookup at once. The
 * per-character grids must have the shape of the database in use, so both LoadSingleCharDB and
 * Settle rebuild them and prepare SaveDBManager. Stats change through SetStat, which adds or
 * overwrites. The downloads are routines that poll BundleManager once per frame.
 */
#include "data/CharDBManager.h"

#include "core/lumaro/BundleManager.h"
#include "data/GameHeroManager.h"
#include "data/MissionDBManager.h"
#include "data/SaveDBManager.h"
#include "platform/engine/Checked.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"

namespace dt {

using engine::CheckedAt;

namespace {
constexpr int kBundlePriority = 2;
// Stride of the flat _CharacterPrefab list: role r owns the entries from r * 6 to r * 6 + 5.
constexpr int kPrefabsPerRole = 6;
}  // namespace

void CharDBManager::Reflect(engine::TypeBuilder<CharDBManager>& t) {
    t.Field("singlecharDB", &CharDBManager::singlecharDB)
        .Field("_CharacterPrefab", &CharDBManager::_CharacterPrefab)
        .Field("maxCharDBWait", &CharDBManager::maxCharDBWait);
}

void CharDBManager::Awake() {
    // The instance is claimed first, so it is already registered when LoadSingleCharDB calls into
    // SaveDBManager.
    ClaimInstance();
    LoadSingleCharDB();
}

void CharDBManager::OnDestroy() {
    ReleaseInstance();
}

void CharDBManager::LoadSingleCharDB() {
    // The database must be instantiated before the rest, since the counts below are read through
    // charDBRef. If it holds no CharDBInfo, they are 0 and both grids end up empty.
    charDBRef = engine::Instantiate(singlecharDB);
    noOfRoles = getNoOfRoles();
    initCharDownloadedList();
    characterDownloadState.assign(size_t(noOfRoles), {});
    // One row per role, as long as that role's character list: roles with 3 and 2 characters give
    // rows of 3 and 2 entries. downloadCharacter indexes this grid directly, so its shape must
    // match the database.
    for (int r = 0; r < noOfRoles; ++r) {
        characterDownloadState[size_t(r)].assign(size_t(getNoOfSubRoles(r)), DOWNLOADING_STATE);
        DT_LOG_INFO("{} --- {}", noOfRoles, characterDownloadState[size_t(r)].size());
    }
    if (SaveDBManager* save = SaveDBManager::Instance()) save->initCharDataSaving(noOfRoles);
}

// --- lookups ------------------------------------------------------------------------------------

CharDBInfo* CharDBManager::Info() const {
    // Resolved anew on each call, because LoadCharDB may destroy the object and put another in its
    // place.
    engine::GameObject* go = charDBRef.Get();
    return go ? go->GetComponent<CharDBInfo>() : nullptr;
}

const CharacterDBStructure::CharacterSubCategory* CharDBManager::Role(int role, const char* what) const {
    CharDBInfo* info = Info();
    if (!info) {
        DT_LOG_ERROR("{}: no character database", what);
        return nullptr;
    }
    return CheckedAt(info->characterRoles, role, what);
}

// Finds a record in two checked steps, so a bad role never reaches characterList. The result
// points into the live database: a write through it changes what later getters return, and the
// pointer must not be kept across a database swap.
CharStructure* CharDBManager::Char(int role, int character, const char* what) {
    CharDBInfo* info = Info();
    if (!info) {
        DT_LOG_ERROR("{}: no character database", what);
        return nullptr;
    }
    auto* r = CheckedAt(info->characterRoles, role, what);
    return r ? CheckedAt(r->characterList, character, what) : nullptr;
}
const CharStructure* CharDBManager::Char(int role, int character, const char* what) const {
    // The cast only reuses the lookup above, which changes nothing in the manager; the result
    // becomes const again on return.
    return const_cast<CharDBManager*>(this)->Char(role, character, what);
}

int CharDBManager::getNoOfRoles() const {
    // Counts from the database itself rather than from noOfRoles, so the answer is right even
    // between a swap and the next Settle.
    CharDBInfo* info = Info();
    return info ? int(info->characterRoles.size()) : 0;
}
int CharDBManager::getNoOfSubRoles(int role) const {
    const auto* r = Role(role, "getNoOfSubRoles");
    return r ? int(r->characterList.size()) : 0;
}
std::string CharDBManager::getRoleName(int role) const {
    const auto* r = Role(role, "getRoleName");
    return r ? r->roleName : std::string();
}
std::string CharDBManager::getRoleInfo(int role) const {
    const auto* r = Role(role, "getRoleInfo");
    return r ? r->roleInfo : std::string();
}
engine::GameObject* CharDBManager::getRoleImage(int role) const {
    const auto* r = Role(role, "getRoleImage");
    return r ? r->charImage.Get() : nullptr;
}
int CharDBManager::getNoOfWeaponsForRole(int role) const {
    const auto* r = Role(role, "getNoOfWeaponsForRole");
    return r ? int(r->weaponList.size()) : 0;
}
engine::GameObject* CharDBManager::getWeaponForRole(int role, int weapon) const {
    const auto* r = Role(role, "getWeaponForRole");
    // A failed role check leaves w null and skips the weapon check, so weaponList is read only for
    // a valid role.
    const auto* w = r ? CheckedAt(r->weaponList, weapon, "getWeaponForRole") : nullptr;
    return w ? w->Get() : nullptr;
}

// Produces one const getter per use below. #Name turns the method name into the log label, so
// getCharCost reads characterPriceInCoins, reports failures as "getCharCost" and falls back to 0.
// Each getter also needs its declaration in the class.
#define DT_CHAR_GETTER(Type, Name, Field, Fallback)            \
    Type CharDBManager::Name(int role, int character) const {  \
        const CharStructure* c = Char(role, character, #Name); \
        return c ? c->Field : Fallback;                        \
    }
DT_CHAR_GETTER(std::string, getCharacterName, characterName, std::string())
DT_CHAR_GETTER(std::string, getCharacterOtherInfo, otherInfo, std::string())
DT_CHAR_GETTER(int, getCharCost, characterPriceInCoins, 0)
DT_CHAR_GETTER(int, getPremiumCharCost, premiumcharacterPrice, 0)
DT_CHAR_GETTER(int, getCharCostAfterUnlock, characterPriceInCoinsAfterUnlock, 0)
DT_CHAR_GETTER(int, getPremiumCharCostAfterUnlock, premiumcharacterPriceAfterUnlock, 0)
DT_CHAR_GETTER(int, getCharUnlockingChapter, charUnlockChapter, 0)
DT_CHAR_GETTER(std::string, getCharAssetBundleName, assetBundle, std::string())
DT_CHAR_GETTER(float, getGunPower, gunPower, 0.f)
DT_CHAR_GETTER(float, getGunRange, gunRange, 0.f)
DT_CHAR_GETTER(float, getGunZoom, gunZoom, 0.f)
DT_CHAR_GETTER(float, getGunStability, gunStability, 0.f)
DT_CHAR_GETTER(float, getGunClipSize, gunClipSize, 0.f)
DT_CHAR_GETTER(float, getGunMeleePower, gunMeleePower, 0.f)
DT_CHAR_GETTER(float, getGunPowerMax, maxGunPower, 0.f)
DT_CHAR_GETTER(float, getGunRangeMax, maxGunRange, 0.f)
DT_CHAR_GETTER(float, getGunZoomMax, maxGunZoom, 0.f)
DT_CHAR_GETTER(float, getGunStabilityMax, maxGunStability, 0.f)
DT_CHAR_GETTER(float, getGunClipSizeMax, maxGunClipSize, 0.f)
DT_CHAR_GETTER(float, getGunMeleePowerMax, maxGunMeleePower, 0.f)
DT_CHAR_GETTER(int, getCharAvailabilityState, availabilityState1, 0)
#undef DT_CHAR_GETTER

float CharDBManager::GetStat(int role, int character, Stats stat) const {
    switch (stat) {
        case Stats::GUN_POWER:
            return getGunPower(role, character);
        case Stats::GUN_RANGE:
            return getGunRange(role, character);
        case Stats::GUN_ZOOM:
            return getGunZoom(role, character);
        case Stats::GUN_STABILITY:
            return getGunStability(role, character);
        case Stats::GUN_CLIPSIZE:
            return getGunClipSize(role, character);
        case Stats::GUN_MELEE_POWER:
            return getGunMeleePower(role, character);
    }
    // Reached only by a number cast to Stats that matches no case.
    return 0.f;
}

float CharDBManager::GetStatValue(Stats statsType_) const {
    return GetStat(currentRole, currentSubRole, statsType_);
}

bool CharDBManager::isFirstChar() const {
    // True for exactly four selections, written as (role, sub-role): (0, 0), (0, 1), (1, 0) and
    // (2, 0).
    return (currentRole == 0 && (currentSubRole == 0 || currentSubRole == 1)) ||
           (currentRole == 1 && currentSubRole == 0) || (currentRole == 2 && currentSubRole == 0);
}

engine::TemplateRef CharDBManager::GetCurrentCharacterPrefab(int, int currentSubRole_) const {
    // The role comes from the currentRole member, not from the unnamed first argument. With
    // currentRole 2 and sub-role 3 the index is 2 * 6 + 3 = 15. An index outside the list gives an
    // empty TemplateRef.
    const auto* t = CheckedAt(_CharacterPrefab, currentRole * kPrefabsPerRole + currentSubRole_,
                              "GetCurrentCharacterPrefab");
    return t ? *t : engine::TemplateRef{};
}

bool CharDBManager::isCharacterDownloaded(const std::string& assetBundleName) const {
    BundleManager* bm = BundleManager::Instance();
    // False can also mean that there is no BundleManager yet.
    return bm && bm->IsBundleLoaded(assetBundleName, true);
}

// --- updates ------------------------------------------------------------------------------------

void CharDBManager::setCharAvailabilityState(int role, int character, int availabilityState) {
    CharStructure* c = Char(role, character, "setCharAvailabilityState");
    if (!c) return;
    // The record is changed before the save call, which receives only the indexes and no value.
    c->availabilityState1 = availabilityState;
    if (SaveDBManager* save = SaveDBManager::Instance())
        save->updateCharAvailabilityInSaveDB(role, character);
}

// Shared body of the stat setters; the member pointer picks the field. From a gunPower of 10, a
// value of 2.5 gives 12.5 with add and 2.5 without. The result is not limited by the max fields,
// and nothing is saved here.
void CharDBManager::SetStat(int role, int character, float CharStructure::*field, float value, bool add,
                            const char* what) {
    CharStructure* c = Char(role, character, what);
    if (!c) return;
    c->*field = add ? c->*field + value : value;
}

// The setGun methods add v to the stored value despite their name, so calling one twice applies
// the increment twice.
void CharDBManager::setGunPower(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunPower, v, true, "setGunPower");
}
void CharDBManager::setGunRange(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunRange, v, true, "setGunRange");
}
void CharDBManager::setGunZoom(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunZoom, v, true, "setGunZoom");
}
void CharDBManager::setGunStability(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunStability, v, true, "setGunStability");
}
void CharDBManager::setGunClipSize(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunClipSize, v, true, "setGunClipSize");
}
void CharDBManager::setGunMeleePower(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunMeleePower, v, true, "setGunMeleePower");
}
// The initGun methods overwrite the value, so they suit absolute numbers such as those read back
// from SaveDBManager.
void CharDBManager::initGunPower(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunPower, v, false, "initGunPower");
}
void CharDBManager::initGunRange(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunRange, v, false, "initGunRange");
}
void CharDBManager::initGunZoom(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunZoom, v, false, "initGunZoom");
}
void CharDBManager::initGunStability(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunStability, v, false, "initGunStability");
}
void CharDBManager::initGunClipSize(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunClipSize, v, false, "initGunClipSize");
}
void CharDBManager::initGunMeleePower(int r, int c, float v) {
    SetStat(r, c, &CharStructure::gunMeleePower, v, false, "initGunMeleePower");
}

bool CharDBManager::addStat(int role, int character, Stats stat, float value) {
    // Checked up front because the setters return nothing and could not report bad indexes to this
    // method.
    if (!Char(role, character, "addStat")) return false;
    switch (stat) {
        case Stats::GUN_POWER:
            setGunPower(role, character, value);
            return true;
        case Stats::GUN_RANGE:
            setGunRange(role, character, value);
            return true;
        case Stats::GUN_ZOOM:
            setGunZoom(role, character, value);
            return true;
        case Stats::GUN_STABILITY:
            setGunStability(role, character, value);
            return true;
        case Stats::GUN_CLIPSIZE:
            setGunClipSize(role, character, value);
            return true;
        case Stats::GUN_MELEE_POWER:
            setGunMeleePower(role, character, value);
            return true;
    }
    DT_LOG_ERROR("addStat: unknown stat {}", int(stat));
    return false;
}

void CharDBManager::setCharRoles(int role, int subrole) {
    // The registered instance wins over this object, so a call on another copy of the component
    // still moves the shared selection.
    CharDBManager* m = Instance();
    if (!m) m = this;
    m->currentRole = role;
    m->currentSubRole = subrole;
}

// Replaces the gun stats of one character with the saved ones. It uses the init methods, so
// running it again leaves the same numbers instead of adding them up. With no SaveDBManager or no
// such character, the database stays as it is.
void CharDBManager::setPlayerStats(int role, int character) {
    SaveDBManager* save = SaveDBManager::Instance();
    if (!save || !Char(role, character, "setPlayerStats")) return;
    initGunPower(role, character, save->getGunPowerFromSaveDB(role, character));
    initGunRange(role, character, save->getGunRangeFromSaveDB(role, character));
    initGunStability(role, character, save->getGunStabilityFromSaveDB(role, character));
    initGunZoom(role, character, save->getGunZoomFromSaveDB(role, character));
    initGunMeleePower(role, character, save->getMeleePowerFromSaveDB(role, character));
    initGunClipSize(role, character, save->getClipSizeFromSaveDB(role, character));
}

void CharDBManager::setPlayerAvailability(int role, int character) {
    SaveDBManager* save = SaveDBManager::Instance();
    CharStructure* c = Char(role, character, "setPlayerAvailability");
    // Writes the field directly, since setCharAvailabilityState would send the value just read
    // back to the save.
    if (save && c) c->availabilityState1 = save->getCharAvailabilityfromSaveDB(role, character);
}

void CharDBManager::initialiseCharDBData() {
    for (int r = 0; r < getNoOfRoles(); ++r)
        for (int c = 0; c < getNoOfSubRoles(r); ++c) {
            setPlayerStats(r, c);
            setPlayerAvailability(r, c);
        }
}

void CharDBManager::initCharDownloadedList() {
    // assign discards the old rows, so references stored before a reload are dropped and every
    // slot starts as null.
    characterDownloadedList.assign(size_t(getNoOfRoles()), {});
    for (int r = 0; r < getNoOfRoles(); ++r)
        characterDownloadedList[size_t(r)].assign(size_t(getNoOfSubRoles(r)), nullptr);
}

// --- routines -----------------------------------------------------------------------------------

engine::Routine CharDBManager::downloadCharacter(int role, int subrole) {
    // Bad indexes end the routine here, before the current model is cleared and before the direct
    // grid access below.
    if (!Char(role, subrole, "downloadCharacter")) co_return;
    if (GameHeroManager* heroes = GameHeroManager::Instance()) heroes->clearCurrentChar();
    characterDownloadState[size_t(role)][size_t(subrole)] = DOWNLOADING_STATE;
    // Kept as a local copy, because the routine suspends below and LoadCharDB may replace the
    // database in the meantime.
    std::string bundle = getCharAssetBundleName(role, subrole);
    DT_LOG_ERROR("assetBundleName: {}", bundle);
    if (BundleManager* bm = BundleManager::Instance())
        bm->DownloadAndLoadBundle(bundle, kBundlePriority, true);
    // The manager is looked up again on every pass, so this also waits for one that does not exist
    // yet. Unlike the wait in LoadCharDB, it has no frame limit.
    while (!BundleManager::Instance() || !BundleManager::Instance()->IsBundleLoaded(bundle, true))
        co_await engine::NextFrame{};
    auto proc = BundleManager::Instance()->GetLoadAssetProcess(bundle, "", std::nullopt);
    proc->Start();
    while (!proc->IsDone()) co_await engine::NextFrame{};
    // The load is finished at this point, and the event is raised only after the hand-over.
    if (GameHeroManager* heroes = GameHeroManager::Instance())
        heroes->initGameHeroManager(proc, role, subrole);
    if (!charDownloadEventReceiver.IsEmpty()) charDownloadEventReceiver.Raise(role, subrole);
}

engine::Routine CharDBManager::LoadCharDB() {
    // With no manifest or no BundleManager the whole download is skipped, and only Settle at the
    // end runs.
    if (MissionDBManager::isManifestLoaded && BundleManager::Instance()) {
        BundleManager::Instance()->DownloadAndLoadBundle(charInfoDbAssetBundleName, kBundlePriority, true);
        int failedChecks = 0;
        bool loaded = false;
        while (true) {
            BundleManager* bm = BundleManager::Instance();
            if (bm && bm->IsBundleLoaded(charInfoDbAssetBundleName, true)) {
                loaded = true;
                break;
            }
            // The limit counts frames, not seconds. With maxCharDBWait at 100, the routine waits
            // after failed checks 1 to 100 and gives up on check 101.
            if (++failedChecks > maxCharDBWait) break;
            co_await engine::NextFrame{};
        }
        if (loaded && !ischarDBDownloaded) {
            auto proc =
                BundleManager::Instance()->GetLoadAssetProcess(charInfoDbAssetBundleName, "", std::nullopt);
            proc->Start();
            while (!proc->IsDone()) co_await engine::NextFrame{};
            engine::GameObject* db = proc->GetGameObjectFromAsset();
            // The component is checked before the old object is destroyed, so a bundle with other
            // content cannot leave the manager without its database.
            if (db && db->GetComponent<CharDBInfo>()) {
                if (engine::GameObject* old = charDBRef.Get()) engine::Destroy(old);
                // The routine does not suspend between this swap and Settle, so it never yields
                // while the grids still have the old shape.
                charDBRef = db;
                ischarDBDownloaded = true;
            } else {
                DT_LOG_ERROR("CharDBManager: {} holds no character database; the built-in one stays",
                             charInfoDbAssetBundleName);
                if (db) engine::Destroy(db);
            }
        }
    }
    // Also runs after a timeout or a rejected asset, so the saved data is applied to whichever
    // database is in use.
    Settle();
}

void CharDBManager::Settle() {
    noOfRoles = getNoOfRoles();
    initCharDownloadedList();
    // Earlier download states are lost here: every character goes back to DOWNLOADING_STATE.
    characterDownloadState.assign(size_t(noOfRoles), {});
    for (int r = 0; r < noOfRoles; ++r)
        characterDownloadState[size_t(r)].assign(size_t(getNoOfSubRoles(r)), DOWNLOADING_STATE);
    DT_LOG_INFO(" charDB downloaded ");
    if (SaveDBManager* save = SaveDBManager::Instance()) {
        save->initCharDataSaving(noOfRoles);
        save->updateCharDBFromSaveDB();
    }
}

engine::Routine CharDBManager::WaitForManifest() {
    if (!oneTimeWaitForManifest) {
        // Set before the wait, so a second call made during the five seconds goes straight to
        // LoadCharDB.
        oneTimeWaitForManifest = true;
        if (!CharDBCallEventReceiver.IsEmpty()) CharDBCallEventReceiver.Raise();
        co_await engine::WaitForSeconds{5.f};
    }
    co_await LoadCharDB();
}

}  // namespace dt
