// CharUpgradeManager: the upgrade items of the current character, read from the CharAssetInfo of
// the model the hero-model manager holds: item names and levels, and per level its stat, increment,
// prices (text), delivery time and skip price. It raises an item's level after a purchase and
// restores the upgraded stats from the saved record. Every item and level index is checked: outside
// the data it logs and answers 0, an empty text or false.
//
// A delivery (deliverItemUpgrade) adds the level's increment to the stat and raises the level in
// one write of the save file, so a failure can never keep the one without the other.
#pragma once

#include <string>
#include <vector>

#include "data/DataTypes.h"
#include "data/SaveDataInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/SharedList.h"

namespace dt {

// The upgrade definitions of one character model. Copies of a model share the template's table
// until one of them writes to it (a level raised, a price changed): then that copy takes its own.
class CharAssetInfo : public engine::Component {
    ENGINE_COMPONENT(CharAssetInfo, engine::Component)
    static void Reflect(engine::TypeBuilder<CharAssetInfo>& t);

    engine::SharedList<SubCharacterStructure::CharacterSubCategory> upgrades;
};

class CharUpgradeManager
    : public engine::Component,
      public engine::SceneSingleton<CharUpgradeManager, engine::singleton::kFirstFoundInactive> {
    ENGINE_COMPONENT(CharUpgradeManager, engine::Component)

    // Declared for the record; nothing fills or reads them.
    struct characterAssets {
        engine::Ref<engine::GameObject> characterAsset;
    };
    struct CharacterRefStructure {
        struct assets {
            std::vector<characterAssets> charAssetList;
        };
    };

    int getNoOfUpgrades(int Role, int chartype) const;
    std::string getUpgradeName(int Role, int chartype, int upgrade) const;
    int getItemUpgradeLevel(int Role, int chartype, int upgrade) const;
    bool isItemMaxUpgradeLevelReached(int Role, int chartype, int upgrade) const;
    int getNoOfUpgradeLevels(int Role, int chartype, int upgrade, int upgradeLevel) const;
    std::string getUpgradeName(int Role, int chartype, int upgrade, int upgradeLevel) const;
    int getItemUpgradeWhichStat(int Role, int chartype, int upgrade, int upgradeLevel) const;
    float getItemUpgradeStatValue(int Role, int chartype, int upgrade, int upgradeLevel) const;
    std::string getUpgradeCostInCoins(int Role, int chartype, int upgrade, int upgradeLevel) const;
    std::string getUpgradeCostInGold(int Role, int chartype, int upgrade, int upgradeLevel) const;
    // The prices as numbers; false (logged) when the level is missing or its text is no number.
    bool tryGetUpgradeCostInCoins(int Role, int chartype, int upgrade, int upgradeLevel, int& coins) const;
    bool tryGetUpgradeCostInGold(int Role, int chartype, int upgrade, int upgradeLevel, int& diamonds) const;
    int getUpgradeArrivalTime(int Role, int chartype, int upgrade, int upgradeLevel) const;
    int getUpgradeArrivalTimerCost(int Role, int chartype, int upgrade, int upgradeLevel) const;
    // The arrivalTime of the level a timer id "role_character_item_level" names; 0 (logged) for a
    // malformed id.
    int getUpgradeArrivalTimerValue(const std::string& id) const;

    // Sets the item levels of `model` from the saved record of (Role, chartype), each clamped
    // (logged) to the item's levels; items the record does not hold keep theirs. The hero-model
    // manager runs it whenever it builds or lends a model, so a model made again from its
    // template never falls behind the save.
    static void takeLevelsFromSaveDB(engine::GameObject& model, int Role, int chartype);

    void incrementItemUpgradeLevel(int Role, int chartype, int upgrade);
    void setCharUpgradeValuesFromSaveDB(int Role, int chartype);

    // Adds the next level's increment to its stat, raises the item's level and saves both in one
    // write. False (logged, nothing changed) when the item is at its maximum or outside the data.
    bool deliverItemUpgrade(int Role, int chartype, int upgrade);
    // Buys the next level: parses its price first (a price that is no number abandons the purchase
    // before anything is charged), charges coins or diamonds and, for diamonds or a coin level
    // without delivery time, delivers at once. A coin level with a delivery time is delivered later
    // by the caller's countdown timer through deliverItemUpgrade.
    bool purchaseItemUpgrade(int Role, int chartype, int upgrade, bool withDiamonds);

    void Awake() override;
    void OnDestroy() override;

private:
    CharAssetInfo* Asset() const;
    // Reads leave a shared table shared; EditItem gives the held model its own first.
    const SubCharacterStructure::CharacterSubCategory* Item(int upgrade, const char* what) const;
    SubCharacterStructure::CharacterSubCategory* EditItem(int upgrade, const char* what) const;
    const SubCharacterStructure::UpgradeStructure* Level(int upgrade, int upgradeLevel,
                                                         const char* what) const;
};

}  // namespace dt
