/*
 * Follows hero upgrades from the price through purchase and delivery to the saved file. Item data
 * is read from the selected hero's model, the stat it raises belongs to the character database,
 * and the level is kept both on the model and in the save. The tests change the model's table
 * directly to set up odd prices, then compare the managers' values with what was written to disk.
 * Stat, level and charge have to reach the file together, so a restart finds them consistent.
 */
#include "data/CharUpgradeManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/SavedData.h"
#include "data/CharDBManager.h"
#include "data/CurrencyManager.h"
#include "data/GameHeroManager.h"
#include "data/SaveDBManager.h"
#include "data/TimerManager.h"
#include "platform/engine/Templates.h"
#include "tests/data/GameDataFixture.h"

using dt::CharUpgradeManager;

namespace {

class CharUpgradeManager_ : public datatest::GameDataTest {
protected:
    CharUpgradeManager* Up() { return CharUpgradeManager::Instance(); }
    // The info of the model held now. Writing through it changes what the upgrade manager reads,
    // but not the template.
    dt::CharAssetInfo* Asset() {
        return dt::GameHeroManager::Instance()->CurrSelected()->GetComponent<dt::CharAssetInfo>();
    }
    // Reads the saved file itself and not the save manager's copy in memory, so it shows what a
    // restart would find. Empty when there is no data to read.
    std::optional<dt::SaveDataInfo> OnDisk() {
        return dt::SavedData::GetData<dt::SaveDataInfo>(dt::SavedData::LOCAL_DISK_DATA::LOCAL_SAVEDB);
    }
};

TEST_F(CharUpgradeManager_, ItemsFollowTheGameOrderAndLevelsAreBounded) {
    Launch();
    driver.Step();
    ASSERT_EQ(Up()->getNoOfUpgrades(0, 0), 6);
    EXPECT_EQ(Up()->getItemUpgradeWhichStat(0, 0, 1, 0), int(dt::Stats::GUN_STABILITY));
    EXPECT_EQ(Up()->getItemUpgradeWhichStat(0, 0, 5, 0), int(dt::Stats::GUN_CLIPSIZE));
    // Five increments reach the top level. The sixth, below, must leave both the model and the
    // save at 5.
    for (int i = 0; i < 5; ++i) Up()->incrementItemUpgradeLevel(0, 0, 4);
    EXPECT_TRUE(Up()->isItemMaxUpgradeLevelReached(0, 0, 4));
    Up()->incrementItemUpgradeLevel(0, 0, 4);
    EXPECT_EQ(Up()->getItemUpgradeLevel(0, 0, 4), 5);
    EXPECT_EQ(dt::SaveDBManager::Instance()->getUpgradeLevelofItemFromSaveDB(0, 0, 4), 5);
    // The last two parts of the id name the item and the level, here item 4 and level entry 2. An
    // id with a part that is no number gives 0 and a log line.
    EXPECT_EQ(Up()->getUpgradeArrivalTimerValue("1_0_4_2"),
              Asset()->upgrades[4].upgradeLevels[2].arrivalTime);
    logs().Clear();
    EXPECT_EQ(Up()->getUpgradeArrivalTimerValue("1_0_x"), 0);
    EXPECT_EQ(Up()->getUpgradeName(0, 0, 6), "");
    EXPECT_EQ(Up()->getUpgradeCostInCoins(0, 0, 0, 5), "");
    EXPECT_GE(logs().Lines().size(), 3u);
}

TEST_F(CharUpgradeManager_, ADeliveryStoresStatAndLevelTogether) {
    Launch();
    driver.Step();
    // Entry 0 describes the step from level 0 to level 1, so it holds the increment that this
    // first delivery adds.
    const float increment = Asset()->upgrades[0].upgradeLevels[0].statIncrementVal;
    float before = dt::CharDBManager::Instance()->getGunPower(0, 0);
    ASSERT_TRUE(Up()->deliverItemUpgrade(0, 0, 0));
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ((*disk->characterRoles)[0].characterList[0].gunPower, before + increment);
    EXPECT_EQ((*disk->characterRoles)[0].characterList[0].upgrades[0].upgradeLevel, 1);

    // A restart restores both through the upgrade manager.
    Restart();
    driver.Step(2);
    // The saved stat already contains the increment. Restoring sets it as stored, so the result is
    // raised once and not twice.
    Up()->setCharUpgradeValuesFromSaveDB(0, 0);
    EXPECT_EQ(Up()->getItemUpgradeLevel(0, 0, 0), 1);
    EXPECT_EQ(dt::CharDBManager::Instance()->getGunPower(0, 0), before + increment);
}

TEST_F(CharUpgradeManager_, APriceThatIsNoNumberChargesNothing) {
    Launch();
    driver.Step();
    dt::CurrencyManager::Instance()->incrementInGameCurrency(1000);
    // The price has to be read as a number before anything is taken; on failure both the 1000
    // coins and the level stay as they were.
    Asset()->upgrades[2].upgradeLevels[0].costInCoins = "three hundred";
    EXPECT_FALSE(Up()->purchaseItemUpgrade(0, 0, 2, false));
    EXPECT_EQ(dt::CurrencyManager::Instance()->CurrentIngameCurrency(), 1000);
    EXPECT_EQ(Up()->getItemUpgradeLevel(0, 0, 2), 0);

    int price = 0;
    ASSERT_TRUE(Up()->tryGetUpgradeCostInCoins(0, 0, 0, 0, price));
    // With an arrival time of 0 the upgrade is delivered within the purchase itself, which is why
    // the level can be checked right after the call.
    ASSERT_EQ(Asset()->upgrades[0].upgradeLevels[0].arrivalTime, 0);
    // Mid-purchase (at the coin notification) the file still holds the old state: charge, stat and
    // level are written together at the end.
    std::optional<int> coinsOnDiskMidway;
    // The handler is registered under this test's pointer and removed by it again below. It writes
    // to a local variable, so it must not outlive the test.
    dt::CurrencyManager::CoinUpdateEventReceiver.Add(this, [&](int) {
        auto d = OnDisk();
        coinsOnDiskMidway = d ? d->inGameCurrency : -1;
    });
    EXPECT_TRUE(Up()->purchaseItemUpgrade(0, 0, 0, false));
    dt::CurrencyManager::CoinUpdateEventReceiver.Remove(this);
    // The coins in memory are being changed at this point, but the file still shows the 1000 from
    // before the purchase.
    EXPECT_EQ(coinsOnDiskMidway, 1000);
    EXPECT_EQ(dt::CurrencyManager::Instance()->CurrentIngameCurrency(), 1000 - price);
    EXPECT_EQ(Up()->getItemUpgradeLevel(0, 0, 0), 1);
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->inGameCurrency, 1000 - price);
    EXPECT_EQ((*disk->characterRoles)[0].characterList[0].upgrades[0].upgradeLevel, 1);
}

// Copies of a hero model share the template's upgrade table; the held model's raised level and
// changed price stay its own.
TEST_F(CharUpgradeManager_, TheHeldModelWritesItsOwnTableNotTheTemplates) {
    Launch();
    driver.Step();
    const dt::CharAssetInfo* proto =
        engine::Templates::Get("Hero_Agent_0")->GetComponent<dt::CharAssetInfo>();
    ASSERT_NE(proto, nullptr);
    engine::GameObject* spare = engine::Instantiate(engine::TemplateRef{"Hero_Agent_0"});
    const auto* spareInfo = spare->GetComponent<dt::CharAssetInfo>();
    EXPECT_TRUE(spareInfo->upgrades.SharesItemsWith(proto->upgrades));

    // The first write to the held model's table. From here on it has items of its own, while the
    // template and the spare copy go on sharing theirs.
    Up()->incrementItemUpgradeLevel(0, 0, 3);
    Asset()->upgrades[2].upgradeLevels[0].costInCoins = "1";
    EXPECT_EQ(Up()->getItemUpgradeLevel(0, 0, 3), 1);
    EXPECT_EQ(Up()->getUpgradeCostInCoins(0, 0, 2, 0), "1");
    for (const dt::CharAssetInfo* other : {proto, spareInfo}) {
        EXPECT_EQ(other->upgrades[3].itemLevel, 0);
        EXPECT_EQ(other->upgrades[2].upgradeLevels[0].costInCoins, "300");
    }
    EXPECT_TRUE(spareInfo->upgrades.SharesItemsWith(proto->upgrades));
    // A model built again starts from the template's table and the saved levels.
    engine::GameObject* again = engine::Instantiate(engine::TemplateRef{"Hero_Agent_0"});
    // Levels are in the save and the changed price is not, so this copy gets level 1 for item 3.
    // Writing it must not reach the template it was made from.
    CharUpgradeManager::takeLevelsFromSaveDB(*again, 0, 0);
    EXPECT_EQ(again->GetComponent<dt::CharAssetInfo>()->upgrades[3].itemLevel, 1);
    EXPECT_EQ(proto->upgrades[3].itemLevel, 0);
}

}  // namespace

namespace {

// A coin purchase's countdown starts from the delivery time of the upgrade level its id names.
TEST_F(CharUpgradeManager_, TheTimerManagerReadsTheArrivalTimeOfAnUpgradeTimerId) {
    Launch();
    driver.Step();
    dt::TimerManager* timers = dt::TimerManager::Instance();
    ASSERT_NE(timers, nullptr);
    // The id stands for item 1, level entry 2. The fixed 1800 makes sure that the two managers do
    // not merely agree on 0, the result for an id that cannot be read.
    EXPECT_EQ(timers->getInitialTimerValue("0_0_1_2"), 1800);
    EXPECT_EQ(timers->getInitialTimerValue("0_0_1_2"), Up()->getUpgradeArrivalTimerValue("0_0_1_2"));
}

}  // namespace
