/*
 * Runs the chapter database against the game's built-in data and its saved record. Most tests
 * launch the game, step once so the managers are up, and then read or change data by chapter, slot
 * and mission, all counted from 0. LoadGame and the energy charge work on the current chapter,
 * slot and mission, which must be set first, and leave their result in the shared in-game scene
 * group. Progress goes to the save as it is made, and a restart reads it back, clamped to the
 * missions a slot holds.
 */
#include "data/ChapterDBManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/UIScreenState.h"
#include "data/EnergyManager.h"
#include "data/MissionDBManager.h"
#include "data/SaveDBManager.h"
#include "platform/engine/Templates.h"
#include "tests/data/GameDataFixture.h"

using dt::ChapterDBManager;
using dt::InGameScene;
using dt::MissionType;

namespace {

// Copies the shared scene group into plain values, so a test can compare it whole and keep it
// while a later LoadGame refills the group.
std::vector<InGameScene> InGameGroup() {
    std::vector<InGameScene> out;
    for (auto& item : dt::UIScreenState::SceneInGame.SceneInfos())
        out.push_back({item.SceneName(), item.IsBundleScene(), item.BundleName()});
    return out;
}

class ChapterDBManager_ : public datatest::GameDataTest {
protected:
    // Asks for the instance on each use instead of keeping a pointer, so the tests can go on with
    // it after Restart().
    ChapterDBManager* Db() { return ChapterDBManager::Instance(); }
    // Chapter 2's database from its bundle source, put in place as the download would.
    void AddHarbour() {
        std::ifstream in(std::string(DT_SOURCE_DIR) +
                         "/content/bundles/chapter2db/templates/ChapterDB_Harbour.json");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_NE(engine::Templates::Load("ChapterDB_Harbour", text.str(), "test"), nullptr);
        // Makes room for index 2 and leaves the built-in chapters 0 and 1 in place. A failed load
        // above returns before this, with the list unchanged.
        Db()->allChaptersRef.resize(3);
        Db()->allChaptersRef[2] = engine::Instantiate(engine::TemplateRef{"ChapterDB_Harbour"});
    }
};

TEST_F(ChapterDBManager_, BuiltInChaptersLoadWithTheirSlotsAndTexts) {
    Launch();
    driver.Step();
    ASSERT_NE(Db(), nullptr);
    ASSERT_EQ(Db()->allChaptersRef.size(), 2u);
    EXPECT_EQ(dt::MissionDBManager::Instance()->getNoOfChapters(), 2);
    // One row per chapter, one column per slot: chapter 0 has 27 missions in slot 0, chapter 1 has
    // 6. The tests below take their first invalid index from these numbers.
    const int counts[2][5] = {{27, 2, 3, 3, 3}, {6, 2, 3, 3, 3}};
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(Db()->getNoOfMissionTypesinChapter(c), 5);
        for (int s = 0; s < 5; ++s) {
            // In the built-in chapters a slot's index equals the value of its mission type, which
            // is why BOSS is found at 1 below.
            EXPECT_EQ(Db()->getMissionNameInAMissionCategory(c, s), MissionType(s));
            EXPECT_EQ(Db()->getNoofMissionsInAMissionType(c, s), counts[c][s]) << c << "/" << s;
        }
    }
    EXPECT_EQ(Db()->getMissionTitleInChapter(0, 0, 0), "First Shot");
    // The language index picks among a mission's texts at the time of the call; nothing is loaded
    // again.
    Db()->langId = 1;
    EXPECT_EQ(Db()->getMissionTitleInChapter(0, 0, 0), "Pehli Goli");
    EXPECT_EQ(Db()->getNoOfLostTips(0, 0, 0), 2);
    EXPECT_EQ(Db()->getMissionEnergy(0, 0, 0), 1);
    EXPECT_EQ(Db()->getMissionCoin(0, 0, 0), 50);
    EXPECT_EQ(Db()->getCharCondition(0, 0, 0), dt::Roles::NONE);
    EXPECT_EQ(Db()->GetMissionIndex(0, MissionType::BOSS), 1);
    EXPECT_EQ(Db()->dailyMissionIndex.size(), 2u);
    EXPECT_TRUE(ChapterDBManager::ISFTUE());
}

TEST_F(ChapterDBManager_, LoadGameFillsTheInGameGroupFromBuildOrBundles) {
    Launch();
    driver.Step();
    Db()->currentChapter = 1;
    Db()->currentMissionIndex = 0;
    Db()->currentMission = 2;
    Db()->LoadGame();
    // The order is environment, hero, mission. Scenes of the build carry a name and no bundle;
    // mission 2 of slot 0 gives the scene ending in 02.
    EXPECT_EQ(InGameGroup(),
              (std::vector<InGameScene>{
                  {"Env_Desert", false, ""}, {"HeroScene", false, ""}, {"Desert_Agent_02", false, ""}}));
    AddHarbour();
    Db()->currentChapter = 2;
    Db()->currentMissionIndex = 1;
    Db()->currentMission = 0;
    Db()->LoadGame();
    // A scene from a bundle has an empty name and is known by its bundle, while the hero scene
    // still comes from the build. The group again holds three entries, so LoadGame replaces the
    // old ones instead of adding to them.
    EXPECT_EQ(InGameGroup(),
              (std::vector<InGameScene>{
                  {"", true, "env_harbour"}, {"HeroScene", false, ""}, {"", true, "harbour_boss_00"}}));
}

TEST_F(ChapterDBManager_, IndexesOutsideTheDataAreLoggedNotRead) {
    Launch();
    driver.Step();
    logs().Clear();
    EXPECT_EQ(Db()->getNoofMissionsInAMissionType(0, 5), 0);
    EXPECT_EQ(Db()->getNoofMissionsInAMissionType(7, 0), 0);
    // Slot 0 holds 27 missions, so 26 is the last valid index and 27 the first outside.
    EXPECT_EQ(Db()->getMissionTitleInChapter(0, 0, 27), "");
    EXPECT_EQ(Db()->getMissionLostTip(0, 0, 0, 9), "");
    EXPECT_EQ(Db()->getMaxMissionPlayed(0, -1), 0);
    EXPECT_EQ(Db()->getMissionEnergy(-1, 0, 0), 0);
    Db()->incrementMissions(9, 0);
    Db()->langId = 5;
    EXPECT_EQ(Db()->getMissionTitleInChapter(0, 0, 0), "");
    // The eight calls since the clear, the increment among them, each have to leave a line in the
    // log. Readers return 0 or an empty text.
    EXPECT_GE(logs().Lines().size(), 8u);
    EXPECT_EQ(Db()->GetMissionIndex(5, MissionType::AGENT), -1);
    EXPECT_EQ(logs().Count("MissionType Is Not There"), 1);
}

TEST_F(ChapterDBManager_, AnEnergyCostThatIsNoNumberIsReportedAsSuch) {
    Launch();
    driver.Step();
    auto* chapter = Db()->allChaptersRef[0]->GetComponent<dt::ChapterDBInfo>();
    // The text starts with a digit but is not a number as a whole, so it must be refused and not
    // read as 2.
    chapter->MissionTypes[0].missions[1].CostInEnergy = "2x";
    // Starts at -1 to show that a failed read writes 0 to the output instead of leaving it alone.
    int energy = -1;
    EXPECT_FALSE(Db()->tryGetMissionEnergy(0, 0, 1, energy));
    EXPECT_EQ(energy, 0);
    EXPECT_TRUE(Db()->tryGetMissionEnergy(0, 0, 0, energy));
    EXPECT_EQ(energy, 1);

    // A mission start with that cost charges nothing and leaves the group as it was.
    Db()->currentChapter = 0;
    Db()->currentMissionIndex = 0;
    Db()->currentMission = 0;
    ASSERT_TRUE(Db()->chargeEnergyAndLoadGame());
    auto group = InGameGroup();
    // Taken after the valid start above, which may itself have charged energy, so only the refused
    // start can change it.
    int before = dt::EnergyManager::Instance()->CurrentEnergy();
    Db()->currentMission = 1;
    EXPECT_FALSE(Db()->chargeEnergyAndLoadGame());
    EXPECT_EQ(dt::EnergyManager::Instance()->CurrentEnergy(), before);
    EXPECT_EQ(InGameGroup(), group);
    chapter->MissionTypes[0].missions[1].CostInEnergy = "1";
}

TEST_F(ChapterDBManager_, IncrementsStopAtTheLastMissionAndChapterAndStillSave) {
    Launch();
    driver.Step();
    // The stored value is the index of the furthest mission. BOSS has indexes 0 and 1, so the
    // first call goes from 0 to 1 and the second stays there.
    Db()->incrementMissions(0, 1);
    EXPECT_EQ(Db()->getMaxMissionPlayed(0, 1), 1);
    Db()->incrementMissions(0, 1);
    EXPECT_EQ(Db()->getMaxMissionPlayed(0, 1), 1) << "BOSS holds two missions";
    EXPECT_EQ(dt::SaveDBManager::Instance()->getMaxMissionPlayedFromSaveDB(0, 1), 1);
    // With two chapters the last index is 1: the first call reaches it and the second changes
    // nothing.
    Db()->incrementChapters();
    Db()->incrementChapters();
    EXPECT_EQ(Db()->chaptersUnlocked, 1);
    EXPECT_EQ(dt::SaveDBManager::Instance()->saveDBRef.chaptersUnlocked, 1);
    Restart();
    driver.Step();
    EXPECT_EQ(Db()->chaptersUnlocked, 1);
    EXPECT_EQ(Db()->getMaxMissionPlayed(0, 1), 1);
}

// Offline no chapter list arrives to refresh the chapters: the start restores every chapter the
// save holds, so the next win counts on from the saved value instead of writing 1 over it.
TEST_F(ChapterDBManager_, AnOfflineRestartKeepsTheProgressOfEveryChapter) {
    Launch();  // no server configured
    driver.Step();
    for (int i = 0; i < 4; ++i) Db()->incrementMissions(1, 0);
    dt::SaveDBManager* save = dt::SaveDBManager::Instance();
    // The record now covers three chapters of five slots although only two chapters are loaded.
    // Chapter 2 must come back after the restart all the same.
    save->initChapterDataSaving(3, 5);  // a downloaded chapter played on an earlier, online run
    save->updateLastPlayedChapterMissionsPlayed(2, 3, 1);
    ASSERT_EQ(save->getMaxMissionPlayedFromSaveDB(1, 0), 4);

    Restart();
    driver.Step();
    EXPECT_EQ(Db()->getMaxMissionPlayed(1, 0), 4);
    EXPECT_EQ(Db()->getMaxMissionPlayed(2, 3), 1);
    // Counts on from the restored 4 to 5, the last index of the six missions in this slot, so no
    // clamping gets in the way.
    Db()->incrementMissions(1, 0);  // the next win
    EXPECT_EQ(dt::SaveDBManager::Instance()->getMaxMissionPlayedFromSaveDB(1, 0), 5);
    EXPECT_EQ(Db()->getMaxMissionPlayed(1, 0), 5);
}

TEST_F(ChapterDBManager_, SavedProgressOutsideASlotsMissionsIsClampedAndLogged) {
    Launch();
    driver.Step();
    dt::SaveDBManager* save = dt::SaveDBManager::Instance();
    // Written straight to the save, past the database's own limits. On the restart 40 becomes 1,
    // -3 becomes 0, and 2 is kept because it is the last index of a slot with three missions.
    save->updateLastPlayedChapterMissionsPlayed(0, 1, 40);  // BOSS holds two missions
    save->updateLastPlayedChapterMissionsPlayed(0, 2, -3);
    save->updateLastPlayedChapterMissionsPlayed(0, 3, 2);
    Restart();
    driver.Step();
    EXPECT_EQ(Db()->getMaxMissionPlayed(0, 1), 1);
    EXPECT_EQ(Db()->getMaxMissionPlayed(0, 2), 0);
    EXPECT_EQ(Db()->getMaxMissionPlayed(0, 3), 2);
    EXPECT_TRUE(
        logs().ContainsPrefix("ChapterDBManager: saved progress 40 of chapter 0 slot 1 out of range 0..1"));
    EXPECT_TRUE(
        logs().ContainsPrefix("ChapterDBManager: saved progress -3 of chapter 0 slot 2 out of range"));
}

// The chapter list and the saved record keep the same number of chapters.
TEST_F(ChapterDBManager_, ProgressGrowsOnlyAsFarAsTheSavedRecordReaches) {
    Launch();
    driver.Step();
    // Index 255 needs 256 entries and is still accepted. Index 600 is refused as a whole, so the
    // list does not grow even part of the way.
    Db()->updateMaxMissionPlayed(255, 0);
    EXPECT_EQ(Db()->chaptersPlayed.size(), 256u);
    Db()->updateMaxMissionPlayed(600, 0);
    EXPECT_EQ(Db()->chaptersPlayed.size(), 256u);
}

TEST(ChapterDBManagerProgress, PercentagesRoundHalfToEven) {
    // 0.125 gives 12.5, which goes down to the even 12 where plain rounding up would give 13.
    // 0.135 gives 13.5, which goes up to the even 14.
    const std::pair<float, float> cases[] = {{0.125f, 12}, {0.135f, 14}, {0.5f, 50}, {0.0f, 0}, {1.0f, 100}};
    for (auto [share, percent] : cases) EXPECT_EQ(ChapterDBManager::ProgressPercent(share), percent) << share;
}

}  // namespace
