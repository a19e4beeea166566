#include "data/SaveDBManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/SavedData.h"
#include "data/CharDBManager.h"
#include "data/CurrencyManager.h"
#include "data/GameHeroManager.h"
#include "data/XPManager.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/JsonMapper.h"
#include "tests/data/DataFixture.h"
#include "tests/data/GameDataFixture.h"

using dt::SaveDBManager;
using dt::SavedData;
namespace fs = std::filesystem;

namespace {

class SaveDBManager_ : public datatest::DataTest {
protected:
    SaveDBManager* Save() { return SaveDBManager::Instance(); }
    // The built-in start-up reshapes: two chapters and three careers.
    void BuiltInShape() {
        Save()->initChapterDataSaving(2, 5);
        Save()->initCharDataSaving(3);
    }
    int GameStartLines() {
        return logs().Count("Common LogEventWithParams gameStart {Game Launch: First Launch}");
    }
};

TEST_F(SaveDBManager_, FirstLaunchWritesNothingSetsPowerUpsAndTheFirstUpdateReadsBackWhole) {
    Launch();
    driver.Step(2);
    ASSERT_NE(Save(), nullptr);
    EXPECT_FALSE(fs::exists(SaveFile()));
    for (auto p : {SavedData::INT_PREF::PREF_POWER_PRECISION, SavedData::INT_PREF::PREF_POWER_SLOWTIME,
                   SavedData::INT_PREF::PREF_POWER_RELOAD, SavedData::INT_PREF::PREF_POWER_TARGET})
        EXPECT_EQ(SavedData::GetData(p), 2) << SavedData::Name(p);
    EXPECT_EQ(GameStartLines(), 1);
    EXPECT_FALSE(Save()->isFirstTimeLaunch);

    BuiltInShape();
    EXPECT_FALSE(fs::exists(SaveFile()));
    Save()->updateLastPlayedChapterMissionsPlayed(1, 3, 2);
    Save()->updateCurrentRoleInSaveDB(2);
    dt::CurrencyManager::Instance()->incrementInGameCurrency(120);  // the first write
    ASSERT_TRUE(fs::exists(SaveFile()));
    const dt::SaveDataInfo written = Save()->saveDBRef;
    ASSERT_EQ(written.lastChapterPlayed.size(), 2u);
    ASSERT_TRUE(written.characterRoles);
    ASSERT_EQ(written.characterRoles->size(), 3u);
    EXPECT_EQ((*written.characterRoles)[2].characterList[1].upgrades.size(), 6u);

    SavedData::StoreData(SavedData::INT_PREF::PREF_POWER_TARGET, 7);
    Launch();  // a second launch restores everything and sends nothing
    driver.Step(2);
    EXPECT_EQ(Save()->saveDBRef, written);
    EXPECT_EQ(Save()->getMaxMissionPlayedFromSaveDB(1, 3), 2);
    EXPECT_EQ(dt::CurrencyManager::Instance()->CurrentIngameCurrency(), 120);
    EXPECT_EQ(SavedData::GetData(SavedData::INT_PREF::PREF_POWER_TARGET), 7);
    EXPECT_EQ(GameStartLines(), 1);
}

// Progress of a downloaded chapter (and a career beyond the built-in ones) survives the built-in
// reshape that every start runs before the downloads arrive.
TEST_F(SaveDBManager_, ReshapesCarryValuesAndNeverShrinkBelowTheLoadedShape) {
    Launch();
    Save()->initChapterDataSaving(3, 5);
    Save()->initCharDataSaving(4);
    Save()->updateLastPlayedChapterMissionsPlayed(2, 1, 1);
    Save()->updateLastPlayedChapterMissionsPlayed(0, 0, 5);
    // A character database whose career 3 holds a second character in state 2; its object stays
    // inactive, so its creation hook (the built-in list and its reshape) never runs.
    engine::GameObject* list = engine::GameObject::Create("CharDB");
    auto* info = list->AddComponent<dt::CharDBInfo>();
    info->characterRoles.resize(4);
    info->characterRoles[3].characterList.resize(2);
    info->characterRoles[3].characterList[1].availabilityState1 = 2;
    engine::GameObject* chars = engine::GameObject::Create("CharDBManager");
    chars->SetActive(false);
    chars->AddComponent<dt::CharDBManager>()->charDBRef = list;
    Save()->updateCharAvailabilityInSaveDB(3, 1);

    Launch();  // restart: the built-in reshape comes first
    BuiltInShape();
    EXPECT_EQ(Save()->saveDBRef.lastChapterPlayed.size(), 3u);
    EXPECT_EQ(Save()->getMaxMissionPlayedFromSaveDB(2, 1), 1);
    EXPECT_EQ(Save()->getMaxMissionPlayedFromSaveDB(0, 0), 5);
    EXPECT_EQ(Save()->getCharAvailabilityfromSaveDB(3, 1), 2);
    Save()->updateLastPlayedChapterMissionsPlayed(1, 4, 2);  // a change before the list arrives

    Save()->initChapterDataSaving(4, 5);  // the downloaded chapter list
    EXPECT_EQ(Save()->saveDBRef.lastChapterPlayed.size(), 4u);
    EXPECT_EQ(Save()->getMaxMissionPlayedFromSaveDB(2, 1), 1);
    EXPECT_EQ(Save()->getMaxMissionPlayedFromSaveDB(1, 4), 2);
    EXPECT_EQ(Save()->getMaxMissionPlayedFromSaveDB(3, 4), 0);
    Save()->initChapterDataSaving(2, 5);  // fewer again: the surplus beyond the loaded shape goes
    EXPECT_EQ(Save()->saveDBRef.lastChapterPlayed.size(), 3u);
}

TEST_F(SaveDBManager_, IndicesOutsideTheShapeAreLoggedAndIgnored) {
    Launch();
    BuiltInShape();
    logs().Clear();
    EXPECT_EQ(Save()->getGunPowerFromSaveDB(3, 0), 0.f);
    EXPECT_EQ(Save()->getCharAvailabilityfromSaveDB(0, 2), 0);
    EXPECT_EQ(Save()->getUpgradeLevelofItemFromSaveDB(0, 0, 6), 0);
    EXPECT_EQ(Save()->getMaxMissionPlayedFromSaveDB(2, 0), 0);
    EXPECT_EQ(Save()->getMaxMissionPlayedFromSaveDB(0, -1), 0);
    Save()->updateLastPlayedChapterMissionsPlayed(5, 0, 1);
    Save()->updateUpgradeLevelofItemInSaveDB(-1, 0, 0);
    EXPECT_TRUE(logs().ContainsPrefix("SaveDBManager.getGunPowerFromSaveDB: no character (3, 0)"));
    EXPECT_TRUE(
        logs().ContainsPrefix("SaveDBManager.updateLastPlayedChapterMissionsPlayed: no mission slot (5, 0)"));
    EXPECT_EQ(logs().Lines().size(), 7u);
    EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(SaveDBManager_, AWriteGroupWritesOnceAtItsEnd) {
    Launch();
    BuiltInShape();
    {
        SaveDBManager::WriteGroup group(*Save());
        Save()->updateCurrentRoleInSaveDB(1);
        Save()->updateCurrentSubRoleInSaveDB(1);
        EXPECT_FALSE(fs::exists(SaveFile()));
    }
    ASSERT_TRUE(fs::exists(SaveFile()));
    auto back = SavedData::GetData<dt::SaveDataInfo>(SavedData::LOCAL_DISK_DATA::LOCAL_SAVEDB);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentRole, 1);
    EXPECT_EQ(back->subRole, 1);
}

// A save damaged by a disk fault reads as a first launch; the first write keeps the damaged file
// beside the new one instead of replacing it.
TEST_F(SaveDBManager_, ATruncatedSaveIsKeptAsideAndTheGameGoesOn) {
    Launch();
    BuiltInShape();
    dt::CurrencyManager::Instance()->incrementInGameCurrency(300);
    std::optional<std::vector<uint8_t>> whole = engine::Files::ReadAllBytes(SaveFile());
    ASSERT_TRUE(whole);
    const std::vector<uint8_t> truncated(whole->begin(), whole->begin() + long(whole->size() / 2));
    ASSERT_TRUE(engine::Files::WriteAllBytes(SaveFile(), truncated));

    Launch();
    driver.Step();
    EXPECT_EQ(dt::CurrencyManager::Instance()->CurrentIngameCurrency(), 0);
    EXPECT_EQ(engine::Files::ReadAllBytes(SaveFile()), truncated) << "nothing written yet";
    BuiltInShape();
    dt::CurrencyManager::Instance()->incrementInGameCurrency(50);
    dt::CurrencyManager::Instance()->incrementInGameCurrency(5);
    EXPECT_EQ(engine::Files::ReadAllBytes(SaveFile() + ".unreadable"), truncated);
    EXPECT_FALSE(fs::exists(SaveFile() + ".unreadable-2"));
    EXPECT_EQ(
        logs().Count("LOCAL_DISK_DATA:LOCAL_SAVEDB unreadable file kept as LOCAL_SAVEDB.bin.unreadable"), 1);
    Launch();
    EXPECT_EQ(dt::CurrencyManager::Instance()->CurrentIngameCurrency(), 55);
}

// Offline nothing may be saved for a long while: the first launch is reported once all the same.
TEST_F(SaveDBManager_, TheFirstLaunchIsReportedOnceWhileNothingIsSaved) {
    for (int run = 0; run < 3; ++run) {
        Launch();
        driver.Step(2);
    }
    EXPECT_FALSE(fs::exists(SaveFile()));
    EXPECT_EQ(GameStartLines(), 1);
}

}  // namespace

namespace {

// The save manager with the game's own databases (the start-up templates).
class SaveDBManagerWithDatabases : public datatest::GameDataTest {
protected:
    SaveDBManager* Save() { return SaveDBManager::Instance(); }
};

TEST_F(SaveDBManagerWithDatabases, ASavedCharacterTheDatabaseLacksIsReplacedAndAHeroIsBuilt) {
    Launch();
    driver.Step();
    Save()->updateCurrentRoleInSaveDB(7);
    Save()->updateCurrentSubRoleInSaveDB(3);
    Restart();
    driver.Step();
    Save()->updateCharDBFromSaveDB();
    auto* chars = dt::CharDBManager::Instance();
    EXPECT_EQ(std::make_pair(chars->currentRole, chars->currentSubRole), std::make_pair(0, 0));
    EXPECT_TRUE(
        logs().ContainsPrefix("SaveDBManager: saved current character (7, 3) is not in the character "
                              "database; (0, 0) used"));
    dt::GameHeroManager::Instance()->initGameHeroManager(false);
    EXPECT_NE(dt::GameHeroManager::Instance()->CurrSelected(), nullptr);

    Save()->updateCurrentRoleInSaveDB(2);  // a character the database has is taken as saved
    Save()->updateCurrentSubRoleInSaveDB(0);
    Save()->updateCharDBFromSaveDB();
    EXPECT_EQ(std::make_pair(chars->currentRole, chars->currentSubRole), std::make_pair(2, 0));
}

TEST_F(SaveDBManagerWithDatabases, TheAvailabilityPushWritesTheFileOnce) {
    Launch();
    driver.Step();
    int writes = 0;
    engine::Files::SetWriteHookForTest(
        [&](engine::Files::WriteStage s) { writes += s == engine::Files::WriteStage::Renamed; });
    Save()->updateCharDBFromSaveDB();
    engine::Files::SetWriteHookForTest(nullptr);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(fs::exists(env.DataDir() + "/LOCAL_SAVEDB.bin"));
}

}  // namespace

namespace {

// Upgrade definitions are editor data with a field table and also serializable records whose level
// list is a List`1 in files.
TEST(SubCharacterStructure, UpgradeItemsRoundTripWithTheirLevelList) {
    using Item = dt::SubCharacterStructure::CharacterSubCategory;
    Item item;
    item.itemLevel = 2;
    item.upgradeLevels.resize(3);
    item.upgradeLevels[1].upgradeStat = dt::CharDBStats::GUN_ZOOM;
    item.upgradeLevels[1].costInCoins = "1500";
    const auto written = engine::nrbf::Archive::Save(item);
    ASSERT_TRUE(written.error.empty()) << written.error;
    Item back;
    ASSERT_EQ(engine::nrbf::Archive::Load(written.bytes, back), "");
    EXPECT_EQ(back, item);
    EXPECT_EQ(back.Name, "Upgrades");
    EXPECT_TRUE(engine::nrbf::Archive::AllowedClasses<Item>().count(
        "System.Collections.Generic.List`1[[SubCharacterStructure+UpgradeStructure, Assembly-CSharp, "
        "Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]"));
    EXPECT_NE(&engine::OpsOf<std::vector<Item>>(), nullptr);
}

}  // namespace

namespace {
struct NoRefs : engine::ReadContext {
    void DeferRef(int64_t, bool, std::function<bool(engine::Object*)>) override {}
};
}  // namespace

// One member list: the hero templates, the save file and JSON read the same names.
TEST(SubCharacterStructure, OneMemberListFeedsTheLoaderTheArchiveAndJson) {
    using Item = dt::SubCharacterStructure::CharacterSubCategory;
    const auto content = nlohmann::json::parse(R"({"Name": "Upgrades", "itemLevel": 1, "upgradeLevels": [
        {"upgradeName": "Scope", "upgradeStat": "GUN_ZOOM", "statIncrementVal": 0.5, "costInCoins": "1500",
         "arrivalTime": 60, "premiumcostInGold": "9"}]})");
    Item item;
    NoRefs ctx;
    std::string error;
    ASSERT_TRUE(engine::OpsOf<Item>().read(content, &item, ctx, error)) << error;
    ASSERT_EQ(item.upgradeLevels.size(), 1u);
    EXPECT_EQ(item.itemLevel, 1);
    EXPECT_EQ(item.upgradeLevels[0].upgradeStat, dt::CharDBStats::GUN_ZOOM);
    EXPECT_EQ(item.upgradeLevels[0].premiumcostInGold, "9");

    // The archive writes the loader's fields in the loader's order, the vector as a List`1.
    const auto written = engine::nrbf::Archive::Save(item);
    ASSERT_TRUE(written.error.empty()) << written.error;
    engine::nrbf::ReadOptions any;
    any.allowAnyClass = true;
    const auto graph = engine::nrbf::Reader::Read(written.bytes, any);
    ASSERT_TRUE(graph.ok()) << graph.error;
    const auto& root = std::get<engine::nrbf::ObjectPtr>(graph.root);
    engine::RecordBuilder<Item> fields;
    Item::Describe(fields);
    ASSERT_EQ(root->values.size(), fields.fields.size());
    for (size_t i = 0; i < fields.fields.size(); ++i) EXPECT_EQ(root->Name(i), fields.fields[i].name);
    EXPECT_EQ(std::get<engine::nrbf::ObjectPtr>(*root->Find("upgradeLevels"))
                  ->ClassName()
                  .rfind("System.Collections.Generic.List`1", 0),
              0u);
    Item back;
    ASSERT_EQ(engine::nrbf::Archive::Load(written.bytes, back), "");
    EXPECT_EQ(back, item);

    // JSON keeps the same names; enums travel as numbers.
    const std::string text = engine::JsonMapper::ToJson(item);
    const auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["upgradeLevels"][0]["upgradeStat"], 2);
    EXPECT_EQ(j["upgradeLevels"][0]["costInCoins"], "1500");
    EXPECT_EQ(engine::JsonMapper::FromJson<Item>(text), item);
}
