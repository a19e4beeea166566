// SaveDBManager: owns the player's saved progress, one SaveDataInfo kept for the whole run and
// written whole to LOCAL_SAVEDB.bin after every change (write-through; nothing is saved on pause or
// quit). It loads the record in its creation hook, hands coins, diamonds, experience and the unlocked
// chapter to their managers, and reshapes the record when the chapter and character databases
// announce their sizes. A reshape never shrinks below the shape that was loaded, so progress in a
// downloaded chapter survives the built-in reshape that runs before the download.
//
// The databases reshape the record in their own creation hooks, so a scene lists it before them
// (first on "GameDataManagers"): creation hooks run in the scene's order. Indices outside the record's shape
// are logged and ignored (readers give 0). It reads and pushes values of the chapter, character and upgrade
// databases by calling them; a database that does not exist is logged and skipped.
#pragma once

#include <optional>

#include "data/SaveDataInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class SaveDBManager : public engine::Component,
                      public engine::SceneSingleton<SaveDBManager, engine::singleton::kLatestLive> {
    ENGINE_COMPONENT(SaveDBManager, engine::Component)

    static void Reflect(engine::TypeBuilder<SaveDBManager>& t);

    // Start-up and shape.
    void loadSaveDB();
    void copyExistingFromSave();
    void initialiseData();
    void initChapterDataSaving(int noOfChapters, int noOfMissionTypes);
    void initCharDataSaving(int maxRoles);
    void updateCharSaveDBFromExisting(const std::optional<std::vector<SaveDataStructure>>& previous);
    // Validates the saved current character (logged; (0, 0) when the database lacks it), then
    // pushes it and every availability, in one write of the file.
    void updateCharDBFromSaveDB();
    void updateChapterDBFromSaveDB(int chapterNo);
    void saveDBinSavedata();

    // Readers.
    int getInGameCurrencyfromSaveDB() const { return saveDBRef.inGameCurrency; }
    int getPremiumCurrencyfromSaveDB() const { return saveDBRef.premiumCurrency; }
    int getGameXPfromSaveDB() const { return saveDBRef.gameXP; }
    int getChapterUnlockedFromSaveDB() const { return saveDBRef.chaptersUnlocked; }
    int getCurrentRoleFromSaveDB() const { return saveDBRef.currentRole; }
    int getCurrentSubRoleFromSaveDB() const { return saveDBRef.subRole; }
    int getCurrentCoinsFromSaveDB() const { return saveDBRef.coins; }
    float getGunPowerFromSaveDB(int role, int character) const;
    float getGunRangeFromSaveDB(int role, int character) const;
    float getGunZoomFromSaveDB(int role, int character) const;
    float getGunStabilityFromSaveDB(int role, int character) const;
    float getClipSizeFromSaveDB(int role, int character) const;
    float getMeleePowerFromSaveDB(int role, int character) const;
    int getCharAvailabilityfromSaveDB(int role, int character) const;
    int getUpgradeLevelofItemFromSaveDB(int role, int character, int whichUpgrade) const;
    int getMaxMissionPlayedFromSaveDB(int chapterNo, int missionType) const;
    // The saved character, null (no log) when the record does not hold it.
    const SaveCharStructure* SavedChar(int role, int character) const {
        return Char(role, character, nullptr);
    }

    // Write-through updates: copy the owner's value into the record, then write the file.
    void updateGunPowerInSaveDB(int role, int character);
    void updateGunRangeInSaveDB(int role, int character);
    void updateGunZoomInSaveDB(int role, int character);
    void updateGunStabilityInSaveDB(int role, int character);
    void updateClipSizeInSaveDB(int role, int character);
    void updateMeleePowerInSaveDB(int role, int character);
    void updateUpgradeLevelofItemInSaveDB(int role, int character, int whichUpgrade);
    void updateLastPlayedChapterMissionsPlayed(int chapterNo, int missiontype, int val);
    void updateXPInSaveDB();
    void updateInGameCurrencyInSaveDB();
    void updatePremiumCurrencyInSaveDB();
    void updateCurrentRoleInSaveDB(int role);
    void updateCurrentSubRoleInSaveDB(int subRole);
    void updateChaptersUnlockedInSaveDB();
    void updateCharAvailabilityInSaveDB(int role, int character);

    // Groups several updates into one write: while a WriteGroup lives, updates change the record only;
    // the last group to end writes the file once (when anything changed). Used where two values must
    // land together, such as a delivered upgrade's stat and level.
    class WriteGroup {
    public:
        explicit WriteGroup(SaveDBManager& m);
        ~WriteGroup();
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

    private:
        engine::Ref<SaveDBManager> mManager;
    };

    // The most chapters the record keeps; the chapter list and the progress accept no more.
    static constexpr int kMaxChapters = 256;
    // The most mission types per chapter and upgrade entries per character it keeps.
    static constexpr int kMaxSlots = 64;
    // Preference set once the first launch was reported, so it is reported once per install.
    static constexpr const char* kFirstLaunchReportedKey = "FirstLaunchReported";

    // The chapter and career counts of the record as loaded (0 on a first launch): no reshape goes
    // below them.
    int LoadedChapterCount() const { return mLoadedChapters; }
    int LoadedCareerCount() const { return mLoadedCareers; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool isFirstTimeLaunch = false;
    SaveDataInfo saveDBRef;
    std::optional<SaveDataInfo> tempSaveDBRef;
    int _maxUpgrades = 6;
    int _noOfMissionTypes = 5;

private:
    void Store();
    SaveCharStructure* Char(int role, int character, const char* op);
    const SaveCharStructure* Char(int role, int character, const char* op) const;
    LastChapterPlayedSubCategory* Slot(int chapterNo, int missionType, const char* op);
    const LastChapterPlayedSubCategory* Slot(int chapterNo, int missionType, const char* op) const;
    void UpdateStat(int role, int character, CharDBStats stat, float SaveCharStructure::*field,
                    const char* op);

    int mLoadedChapters = 0;
    int mLoadedCareers = 0;
    int mWriteGroups = 0;
    bool mPendingWrite = false;
};

}  // namespace dt
