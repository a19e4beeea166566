#include "data/GameHeroManager.h"

#include <gtest/gtest.h>

#include "data/CharDBManager.h"
#include "data/CharUpgradeManager.h"
#include "data/HeroIndividualData.h"
#include "data/SaveDBManager.h"
#include "tests/data/GameDataFixture.h"

using dt::GameHeroManager;

namespace {

class GameHeroManager_ : public datatest::GameDataTest {
protected:
    GameHeroManager* Heroes() { return GameHeroManager::Instance(); }
    // Models under the manager's object, and how many of them are shown.
    std::pair<int, int> HeldModels() {
        int held = 0, shown = 0;
        engine::Transform* t = Heroes()->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            if (!t->GetChild(i)->gameObject()->GetComponent<dt::HeroIndividualData>()) continue;
            ++held;
            if (t->GetChild(i)->gameObject()->activeSelf()) ++shown;
        }
        return {held, shown};
    }
};

TEST_F(GameHeroManager_, StartsWithTheBuiltInModelHiddenUnderItself) {
    Launch();
    driver.Step();
    ASSERT_NE(Heroes(), nullptr);
    ASSERT_NE(Heroes()->CurrSelected(), nullptr);
    EXPECT_EQ(Heroes()->CurrSelected()->name, "Hero_Agent_0(Clone)");
    EXPECT_EQ(HeldModels(), std::make_pair(1, 0));
    EXPECT_TRUE(Heroes()->isCharacterInitialisationComplete);
    EXPECT_EQ(Heroes()->gameObject()->scene(), world.PersistentScene());
    EXPECT_EQ(dt::CharUpgradeManager::Instance()->getNoOfUpgrades(0, 0), 6);
}

TEST_F(GameHeroManager_, LendingAndReturningLeavesExactlyOneHiddenModel) {
    Launch();
    driver.Step();
    engine::GameObject* borrower = engine::GameObject::Create("HeroRig");
    int returns = 0;
    GameHeroManager::OnHeroModelReturnEvent.Add(this, [&] { ++returns; });

    Heroes()->TakeOutFromOriginalParent(borrower->transform(), true);
    engine::GameObject* model = Heroes()->CurrSelected();
    EXPECT_EQ(model->transform()->parent(), borrower->transform());
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(HeldModels(), std::make_pair(0, 0));
    driver.Step(2);  // the model's props are made at its start
    auto* data = model->GetComponent<dt::HeroIndividualData>();
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->GetDyniamicTypeOriginalObject(dt::HeroIndividualData::DynamicObjectType::Gun), nullptr);

    Heroes()->GetBackToOriginalParent(false);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(HeldModels(), std::make_pair(1, 0));
    EXPECT_EQ(model->transform()->localPosition(), glm::vec3(0, 0, 0));
    engine::Destroy(borrower);
    driver.Step();
    EXPECT_EQ(HeldModels(), std::make_pair(1, 0));
    EXPECT_EQ(Heroes()->CurrSelected(), model);
    GameHeroManager::OnHeroModelReturnEvent.Remove(this);
}

// The borrower hides the gun in the frame it takes the model, before the model's first frame: the
// props are made then and the gun stays hidden instead of showing beside the melee weapon.
TEST_F(GameHeroManager_, AGunHiddenBeforeTheLentModelsFirstFrameStaysHidden) {
    Launch();
    driver.Step();
    engine::GameObject* borrower = engine::GameObject::Create("HeroRig");
    Heroes()->TakeOutFromOriginalParent(borrower->transform(), true);
    auto* data = Heroes()->CurrSelected()->GetComponent<dt::HeroIndividualData>();
    ASSERT_NE(data, nullptr);
    using Kind = dt::HeroIndividualData::DynamicObjectType;
    data->DeactivateDynamicObject(Kind::Gun);
    driver.Step(2);
    engine::GameObject* gun = data->GetDyniamicTypeOriginalObject(Kind::Gun);
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->activeInHierarchy());
    ASSERT_NE(data->GetDyniamicTypeOriginalObject(Kind::Melee), nullptr);
    EXPECT_TRUE(data->GetDyniamicTypeOriginalObject(Kind::Melee)->activeInHierarchy());
    EXPECT_EQ(data->mDynamicObjectContainerList.size(), 3u) << "made once";
    data->ActivateDynamicObject(Kind::Gun);
    EXPECT_TRUE(gun->activeInHierarchy());
    Heroes()->GetBackToOriginalParent(false);
    engine::Destroy(borrower);
    driver.Step();
}

TEST_F(GameHeroManager_, ChoosingABuiltInCharacterAgainBuildsAFreshModel) {
    Launch();
    driver.Step();
    engine::Ref<engine::GameObject> old = Heroes()->CurrSelected();
    Heroes()->initGameHeroManager(0, 0);
    EXPECT_NE(Heroes()->CurrSelected(), old.Get());
    EXPECT_EQ(HeldModels(), std::make_pair(1, 0)) << "the old model has left at once";
    driver.Step();
    EXPECT_FALSE(old);
    Heroes()->initGameHeroManager(2, 0);
    EXPECT_EQ(Heroes()->CurrSelected()->name, "Hero_Rouge_0(Clone)");
    Heroes()->initGameHeroManager(1, 1);  // not built in: nothing is made
    EXPECT_EQ(HeldModels(), std::make_pair(0, 0));
}

// Levels live on the model while it exists: a model made again from its template, after a restart
// or for a lend, takes them from the save, so the next delivery neither writes an old level over
// the saved one nor adds the first level's increment again.
TEST_F(GameHeroManager_, AModelBuiltOrLentCarriesTheSavedUpgradeLevels) {
    Launch();
    driver.Step();
    dt::CharUpgradeManager* up = dt::CharUpgradeManager::Instance();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(up->deliverItemUpgrade(0, 0, 1));
    ASSERT_EQ(dt::SaveDBManager::Instance()->getUpgradeLevelofItemFromSaveDB(0, 0, 1), 3);

    Heroes()->initGameHeroManager(0, 0);  // a rebuild
    EXPECT_EQ(up->getItemUpgradeLevel(0, 0, 1), 3);
    Restart();
    driver.Step();
    EXPECT_EQ(dt::CharUpgradeManager::Instance()->getItemUpgradeLevel(0, 0, 1), 3);

    const auto* asset = Heroes()->CurrSelected()->GetComponent<dt::CharAssetInfo>();
    const float increment = asset->upgrades[1].upgradeLevels[3].statIncrementVal;
    const float before = dt::CharDBManager::Instance()->getGunStability(0, 0);
    ASSERT_TRUE(dt::CharUpgradeManager::Instance()->deliverItemUpgrade(0, 0, 1));
    EXPECT_EQ(dt::SaveDBManager::Instance()->getUpgradeLevelofItemFromSaveDB(0, 0, 1), 4);
    EXPECT_FLOAT_EQ(dt::CharDBManager::Instance()->getGunStability(0, 0), before + increment);

    // A level in the save beyond the item's levels is clamped (logged) when the model is lent.
    (*dt::SaveDBManager::Instance()->saveDBRef.characterRoles)[0].characterList[0].upgrades[2].upgradeLevel =
        99;
    engine::GameObject* borrower = engine::GameObject::Create("HeroRig");
    Heroes()->TakeOutFromOriginalParent(borrower->transform(), false);
    const int levels = int(asset->upgrades[2].upgradeLevels.size());
    EXPECT_EQ(dt::CharUpgradeManager::Instance()->getItemUpgradeLevel(0, 0, 2), levels);
    EXPECT_TRUE(
        logs().ContainsPrefix("CharUpgradeManager: saved level 99 of upgrade 2 of (0, 0) out of range"));
    Heroes()->GetBackToOriginalParent(false);
}

}  // namespace
