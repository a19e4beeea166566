// ChapterDBManager: chapters, mission-type slots and missions with their texts, costs and rewards;
// progress per chapter and slot (written through to the saved record); the mission chosen in the
// menus; values the screens hand to one another for the run (ChapterRunValues.h); the tutorial
// questions; the chapter scene downloads of the content chain (ChapterDBDownloads.cpp); and
// LoadGame, which fills the in-game scene group.
// Missions are addressed by chapter, slot (missionIndex) and mission number (missionNo). Every
// query checks its indexes: outside the data it logs and answers 0, false, an empty text or -1.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/ChapterDBInfo.h"
#include "data/ChapterRunValues.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

struct ChaptersUnlockedSubCategory {
    int lastMissionPlayed = 0;
    int maxMissionsPlayed = 0;
    static void Reflect(engine::RecordBuilder<ChaptersUnlockedSubCategory>& r);
};
struct ChaptersUnlockedStructrue {
    std::vector<ChaptersUnlockedSubCategory> missionsTypesPlayed;
    static void Reflect(engine::RecordBuilder<ChaptersUnlockedStructrue>& r);
};

// One scene of the in-game group: a build scene, or a bundle's first scene (empty scene name).
struct InGameScene {
    std::string sceneName;
    bool isBundleScene = false;
    std::string bundleName;
    bool operator==(const InGameScene&) const = default;
};

class ChapterDBManager
    : public engine::Component,
      public ChapterRunValues,
      public engine::SceneSingleton<ChapterDBManager, engine::singleton::kFirstFoundInactive> {
    ENGINE_COMPONENT(ChapterDBManager, engine::Component)
    static void Reflect(engine::TypeBuilder<ChapterDBManager>& t);

    using MissionType = dt::MissionType;
    using AssetType = dt::AssetType;

    template <class T>
    class DictionaryCollection {
    public:
        void Add(int dictionaryKey, T key, int value) { mMap[dictionaryKey][key] = value; }
        // -1 (logged) for a key never added.
        int Get(int dictionaryKey, T key) const;
        std::map<int, std::map<T, int>> mMap;
    };

    int currentChapter = 0;
    int currentMissionIndex = 0;
    int currentMission = 0;
    int chaptersUnlocked = 0;
    int lastPlayedChapter = 0;
    int langId = 0;
    std::vector<ChaptersUnlockedStructrue> chaptersPlayed;
    engine::TemplateRef firstChapterDB, secondChapterDB;
    std::vector<engine::Ref<engine::GameObject>> allChaptersRef;
    std::vector<std::string> chapterAssetBundleName;
    AssetType downloadSceneType = AssetType::ENVIRONMENT_SCENE;
    bool unlockLevelsCheat = false;
    DictionaryCollection<MissionType> missionDicCollection;
    std::map<MissionType, int> missionDict;
    bool callOnceAfterscenesDownloaded = false;
    int chaptersDownloaded = 2;
    int chapterInfoObjsDownloaded = 0;
    int noOfMissionsDownloaded = 0;
    std::vector<int> missionDownloadCount;
    std::vector<int> dailyMissionIndex;
    static inline engine::Event<int> SceneDownloadEventReceiver;

    // Structure.
    int getNoOfMissionTypesinChapter(int chapterNo) const;
    std::string getMissionTypeNameInChapter(int chapterNo, int missionIndex) const;
    MissionType getMissionNameInAMissionCategory(int chapterNo, int missionIndex) const;
    std::string getActualMissionTypeName(int chapter, int missionIndex) const;
    int getNoofMissionsInAMissionType(int chapterNo, int missionIndex) const;
    int getMaxMissionsPerMissionTypeInChapter(int chapterNo, int missionIndex) const;
    int getTotalMissionsInAChapter(int chapterNo) const;
    int GetNameIndexByMissionTypeName(const std::string& missionTypeName_, int chapterNo) const;
    int GetMissionIndex(int chapterNo_, MissionType missionType_) const;
    int getMissionIndexFromDict(int chapter, MissionType type) const;
    void populateMissionIndexes(int chapter);

    // Missions.
    std::string getMissionNameInChapter(int chapterNo, int missionIndex, int missionNo) const;
    std::string getMissionTitleInChapter(int chapterNo, int missionIndex, int missionNo) const;
    std::string getMissionObjectiveInChapter(int chapterNo, int missionIndex, int missionNo) const;
    std::string getMissionDescInChapter(int chapterNo, int missionIndex, int missionNo) const;
    std::string getMissionWinText(int chapterNo, int missionIndex, int missionNo) const;
    std::string getMissionLostText(int chapterNo, int missionIndex, int missionNo) const;
    std::string getTargetText(int chapterNo, int missionIndex, int missionNo) const;
    int getNoOfLostTips(int chapterNo, int missionIndex, int missionNo) const;
    std::string getMissionLostTip(int chapterNo, int missionIndex, int missionNo, int tipNo) const;
    // 0 (logged) when the text is not a whole number; the try forms answer false instead, so a
    // caller abandons a charge or a payment before anything changes.
    int getMissionEnergy(int chapterNo, int missionIndex, int missionNo) const;
    int getMissionCoin(int chapterNo, int missionIndex, int missionNo) const;
    bool tryGetMissionEnergy(int chapterNo, int missionIndex, int missionNo, int& energy) const;
    bool tryGetMissionCoin(int chapterNo, int missionIndex, int missionNo, int& coins) const;
    int getMissionXP(int chapterNo, int missionIndex, int missionNo) const;
    int noOfRecommendationsPerMission(int chapterNo, int missionIndex, int missionNo) const;
    int getRecommendationElement(int chapterNo, int missionIndex, int missionNo, int recommendationNo) const;
    float getRecommendationElementValue(int chapterNo, int missionIndex, int missionNo,
                                        int recommendationNo) const;
    bool isMissionBlocked(int chapterNo, int missionIndex, int missionNo, int recommendationNo) const;
    Roles getCharCondition(int chapterNo, int missionIndex, int missionNo) const;
    std::string getMissionAssetBundleNameInChapter(int chapterNo, int missionIndex, int missionNo) const;
    std::string getEnvironmentAssetBundleNameInChapter(int chapterNo) const;

    // Progress.
    int getMaxMissionPlayed(int chapter, int missionIndex) const;
    int getLastMissionPlayed(int chapter, int missionIndex) const;
    void incrementMissions(int chapter, int missionIndex);
    void incrementChapters();
    // Takes the saved value, clamped (logged) to the slot's missions once its database is known.
    void updateMaxMissionPlayed(int chapter, int missionIndex);
    void UnlockLevels(int chapter);

    // Tutorial.
    static bool ISFTUE();
    bool IsAgentFirstFTUECompleted() const;
    bool IsAgentFTUECompleted() const;
    bool ISFTUEMission() const;
    bool IsUpgradeFTUE() const;
    bool IsPowerUpFTUEMission() const { return false; }

    // The in-game group (UIScreenState::SceneInGame): environment, "HeroScene", mission of the
    // current mission; build scenes for chapters 0 and 1, bundles (first scene) from chapter 2 on.
    std::vector<InGameScene> getInGameScenes() const;
    void LoadGame();
    // What a mission start does before the loading screen: takes the current mission's energy cost
    // from the meter, then LoadGame. False (logged), with nothing charged and the group untouched,
    // when the cost is missing or is no number.
    bool chargeEnergyAndLoadGame();
    void loadSingleChapter();
    void loadDailyMissionIndexForFirstChapter();
    void loadDailyMissionIndex();

    // Content download chain.
    void setChapterDBAssetBundleNames(const std::string& assetBundleName);
    void loadAllChapterDbs();
    void loadEnvironmentScene(int chapterNo);
    void startChapterSceneDownload(int chaptersDownloaded_);
    void loadAllMissionTypesInParallel(int chapterNo);
    void loadMissionBundles(int chapterNo, int missionIndex);
    bool isReadyToDownloadMissions(int chapterNo) const;
    bool checkifScenesDownloaded(int chapterNo) const;
    bool isReadyToDownloadNextChapter(int) const { return false; }
    void loadMeleeScene(int) {}
    bool isReadyTostartNextChapterDownload(int chapterNo) const;
    float getDownloadStatusString(const std::string& assetbundlename) const;
    float getCombinedDownloadProgress(int chapterNo) const;
    // A download share (0..1) as a whole percentage, halves to even: 0.125 → 12, 0.135 → 14.
    static float ProgressPercent(float share);

    // The chapter's database, null (logged) before it has arrived or outside the list.
    const ChapterDBInfo* Chapter(int chapterNo) const;
    const ChapterDBStructure::MissionStructure* Slot(int chapterNo, int missionIndex) const;
    const ChapterDBStructure::Missions* Mission(int chapterNo, int missionIndex, int missionNo) const;

    void Awake() override;
    void OnDestroy() override;

    engine::Routine checkBundleDownload(int chapterNo);
    engine::Routine checkSceneBundleDownload(int chapterNo);
    engine::Routine checkMissionBundleDownloadParallel(int chapterNo, int missionIndex);

private:
    int TutorialSlot() const;
    std::string EnvironmentIfKnown(int chapterNo) const;
    // Missions of a slot, -1 (no log) before the chapter's database has arrived.
    int KnownMissionCount(int chapter, int missionIndex) const;
    std::string Text(const std::vector<std::string>& list, const char* what) const;
    ChaptersUnlockedSubCategory* Progress(int chapter, int missionIndex, const char* what);
    const ChaptersUnlockedSubCategory* Progress(int chapter, int missionIndex, const char* what) const;
    void DrawDaily(int chapter);

    int mChapterRoutinesStarted = 0;
    // Chapters whose download progress was asked before their database arrived (logged once).
    mutable std::set<int> mProgressWithoutDatabase;
};

}  // namespace dt
