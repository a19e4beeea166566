// CharDBManager: careers (Roles), their characters, gun stats (Stats) and availability; the
// current character; the values the career and character screens hand to one another; and the
// download of a character model that is not built in. A character is addressed by career (role)
// and sub-role (character). Every query checks its indexes: outside the data it logs and answers
// 0, an empty text or null; an update outside the data logs and changes nothing.
#pragma once

#include <string>
#include <vector>

#include "data/CharDBInfo.h"
#include "data/DataTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

// Awake fills charDBRef; until it has run, the counts are 0 and the getters return their
// fallbacks.
class CharDBManager : public engine::Component,
                      public engine::SceneSingleton<CharDBManager, engine::singleton::kFirstFoundInactive> {
    ENGINE_COMPONENT(CharDBManager, engine::Component)
    static void Reflect(engine::TypeBuilder<CharDBManager>& t);

    using Roles = dt::Roles;
    using Stats = dt::Stats;

    // Values for characterDownloadState. DOWNLOADING_STATE is also what a freshly built grid
    // holds, so finding it does not prove that a download has started.
    static constexpr int DOWNLOADING_STATE = 0, DOWNLOADED_STATE = 1, DOWNLOAD_COMPLETE_STATE = 2, NONE = 3,
                         RETRY_DOWNLOAD_STATE = 4;

    static inline const char* charInfoDbAssetBundleName = "charinfodb";
    // The current selection, stored by setCharRoles without a range check. GetStatValue,
    // isFirstChar and GetCurrentCharacterPrefab depend on it.
    int currentRole = 0, currentSubRole = 0;
    // Template of the built-in database, which stays in use unless LoadCharDB finds a replacement.
    engine::TemplateRef singlecharDB;
    // The database object in use. The manager destroys the old one when it swaps in another, so
    // CharStructure pointers do not outlive a swap.
    engine::Ref<engine::GameObject> charDBRef;
    // Flat list in role order with six entries per role, so role 1 starts at index 6.
    std::vector<engine::TemplateRef> _CharacterPrefab;
    int NOT_PURCHASED = 0, EQUIP = 1, EQUIPPED = 2;
    // Raised by the first WaitForManifest call on an object, before its wait begins.
    static inline engine::Event<> CharDBCallEventReceiver;
    // Number of frames LoadCharDB waits for the bundle before it keeps the present database; 0
    // means one check and no wait.
    int maxCharDBWait = 100;
    bool oneTimeWaitForManifest = false;
    // True once a bundle's database has been swapped in. A timeout or a rejected asset leaves it
    // false, so a later LoadCharDB tries again.
    bool ischarDBDownloaded = false;
    // Indexed by role and then character, in the shape of the database in use.
    std::vector<std::vector<int>> characterDownloadState;
    // Snapshot of getNoOfRoles(), taken whenever the grids are rebuilt.
    int noOfRoles = 0;
    int mCurrentRoleSelectedTemp = 0;
    // Has the same shape as characterDownloadState, with null in each slot after
    // initCharDownloadedList.
    std::vector<std::vector<engine::Ref<engine::GameObject>>> characterDownloadedList;
    // Raised with the role and sub-role at the end of downloadCharacter. It is static, so
    // listeners are not tied to one instance.
    static inline engine::Event<int, int> charDownloadEventReceiver;
    static inline bool isNewCharFlow = false;

    // Careers.
    int getNoOfRoles() const;
    // Gives 0 for a role outside the data, so a loop bounded by it does not run.
    int getNoOfSubRoles(int role) const;
    std::string getRoleName(int role) const;
    std::string getRoleInfo(int role) const;
    engine::GameObject* getRoleImage(int role) const;
    int getNoOfWeaponsForRole(int role) const;
    engine::GameObject* getWeaponForRole(int role, int weapon) const;

    // Characters.
    std::string getCharacterName(int role, int character) const;
    std::string getCharacterOtherInfo(int role, int character) const;
    int getCharCost(int role, int character) const;
    int getPremiumCharCost(int role, int character) const;
    int getCharCostAfterUnlock(int role, int character) const;
    int getPremiumCharCostAfterUnlock(int role, int character) const;
    int getCharUnlockingChapter(int role, int character) const;
    std::string getCharAssetBundleName(int role, int character) const;
    float getGunPower(int role, int character) const;
    float getGunRange(int role, int character) const;
    float getGunZoom(int role, int character) const;
    float getGunStability(int role, int character) const;
    float getGunClipSize(int role, int character) const;
    float getGunMeleePower(int role, int character) const;
    float getGunPowerMax(int role, int character) const;
    float getGunRangeMax(int role, int character) const;
    float getGunZoomMax(int role, int character) const;
    float getGunStabilityMax(int role, int character) const;
    float getGunClipSizeMax(int role, int character) const;
    float getGunMeleePowerMax(int role, int character) const;
    int getCharAvailabilityState(int role, int character) const;
    float GetStatValue(Stats statsType_) const;
    // The stat of any character by its Stats value; 0 outside 0..5.
    float GetStat(int role, int character, Stats stat) const;
    bool isFirstChar() const;
    // The first argument has no effect; set the role through setCharRoles before the call.
    engine::TemplateRef GetCurrentCharacterPrefab(int currentRole_, int currentSubRole_) const;
    bool isCharacterDownloaded(const std::string& assetBundleName) const;

    // Updates.
    void setCharAvailabilityState(int role, int character, int availabilityState);
    // In the setGun methods value is an increment, while in the initGun methods it is the new
    // total.
    void setGunPower(int role, int character, float value);
    void setGunRange(int role, int character, float value);
    void setGunZoom(int role, int character, float value);
    void setGunStability(int role, int character, float value);
    void setGunClipSize(int role, int character, float value);
    void setGunMeleePower(int role, int character, float value);
    void initGunPower(int role, int character, float value);
    void initGunRange(int role, int character, float value);
    void initGunZoom(int role, int character, float value);
    void initGunStability(int role, int character, float value);
    void initGunClipSize(int role, int character, float value);
    void initGunMeleePower(int role, int character, float value);
    // Adds `value` to the stat named by `stat` (an upgrade's increment); false outside the data.
    bool addStat(int role, int character, Stats stat, float value);
    void setCharRoles(int role, int subrole);
    void setPlayerStats(int role, int character);
    void setPlayerAvailability(int role, int character);
    void initialiseCharDBData();
    void updateCharacterlist(int, int) {}
    // Needs the database in place, because the row lengths come from it.
    void initCharDownloadedList();

    // Routines.
    engine::Routine downloadCharacter(int role, int subrole);
    // Ends in Settle whether or not a bundle was loaded, so each run resets the download grids.
    engine::Routine LoadCharDB();
    // Only the first call waits; later ones pass directly to LoadCharDB.
    engine::Routine WaitForManifest();

    // Run values, never saved.
    bool IsFromMissionSelctionForChar() const { return mIsFromMissionSelction; }
    void SetIsFromMissionSelctionForChar(bool v) { mIsFromMissionSelction = v; }
    bool IsFromPromoForChar() const { return mIsFromCharPromo; }
    void SetIsFromPromoForChar(bool v) { mIsFromCharPromo = v; }
    int SelectedCharRole() const { return selectedCharRole; }
    void SetSelectedCharRole(int v) { selectedCharRole = v; }
    int SelectedCharSubRole() const { return selectedCharSubRole; }
    void SetSelectedCharSubRole(int v) { selectedCharSubRole = v; }
    int NewCharRole() const { return newCharRole; }
    void SetNewCharRole(int v) { newCharRole = v; }
    int NewCharSubRole() const { return newCharSubRole; }
    void SetNewCharSubRole(int v) { newCharSubRole = v; }

    // Public as well as reachable through the accessors above; neither way checks the range.
    int selectedCharRole = 0, selectedCharSubRole = 0;
    int newCharRole = 0, newCharSubRole = 0;

    // The character record, null (logged) outside the database in use.
    CharStructure* Char(int role, int character, const char* what);
    const CharStructure* Char(int role, int character, const char* what) const;
    // `what` is the label under which a failed lookup is logged, normally the caller's name.
    const CharacterDBStructure::CharacterSubCategory* Role(int role, const char* what) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void LoadSingleCharDB();
    void Settle();
    // `field` selects the stat; `add` chooses between an increment and a plain overwrite.
    void SetStat(int role, int character, float CharStructure::*field, float value, bool add,
                 const char* what);
    float Stat(int role, int character, float CharStructure::*field, const char* what) const;
    // Null when charDBRef is empty or its object carries no CharDBInfo.
    CharDBInfo* Info() const;

    bool mIsFromMissionSelction = false;
    bool mIsFromCharPromo = false;
};

}  // namespace dt
