/*
 * Handles the weapon upgrades of the hero model currently held by GameHeroManager: their levels,
 * prices, arrival times, purchase and delivery. Most queries read the CharAssetInfo on that model
 * through Item and Level, so the caller must have the right model selected; where role and
 * character arguments are used, they address CharDBManager and the save data. A purchase checks
 * everything it can, charges the price and then either delivers at once or leaves delivery to a
 * later deliverItemUpgrade call. Delivery adds the increment to the character's stat, saves it and
 * raises the item's level.
 */
#include "data/CharUpgradeManager.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "data/CharDBManager.h"
#include "data/CurrencyManager.h"
#include "data/GameHeroManager.h"
#include "data/SaveDBManager.h"
#include "platform/engine/Checked.h"
#include "platform/engine/GameObject.h"

namespace dt {

using engine::CheckedAt;
using engine::CheckedParseInt;

void CharAssetInfo::Reflect(engine::TypeBuilder<CharAssetInfo>& t) {
    t.Field("upgrades", &CharAssetInfo::upgrades);
}

void CharUpgradeManager::Awake() {
    ClaimInstance();
}

void CharUpgradeManager::OnDestroy() {
    ReleaseInstance();
}

// Looked up on each call, because the selected model can change between calls. Null is logged
// here, so callers just return their fallback.
CharAssetInfo* CharUpgradeManager::Asset() const {
    GameHeroManager* heroes = GameHeroManager::Instance();
    engine::GameObject* model = heroes ? heroes->CurrSelected() : nullptr;
    CharAssetInfo* info = model ? model->GetComponent<CharAssetInfo>() : nullptr;
    if (!info) DT_LOG_ERROR("CharUpgradeManager: the hero-model manager holds no model with upgrades");
    return info;
}

const SubCharacterStructure::CharacterSubCategory* CharUpgradeManager::Item(int upgrade,
                                                                            const char* what) const {
    const CharAssetInfo* info = Asset();
    return info ? CheckedAt(info->upgrades.get(), upgrade, what) : nullptr;
}

SubCharacterStructure::CharacterSubCategory* CharUpgradeManager::EditItem(int upgrade,
                                                                          const char* what) const {
    CharAssetInfo* info = Asset();
    // The index is checked through the read view first, so a bad one never reaches edit().
    if (!info || !CheckedAt(info->upgrades.get(), upgrade, what)) return nullptr;
    return &info->upgrades.edit()[size_t(upgrade)];
}

// Levels are indexed from 0, while itemLevel counts the levels already delivered. That makes
// itemLevel the index of the next level to buy: with itemLevel 1, entry 0 is owned and entry 1 is
// next.
const SubCharacterStructure::UpgradeStructure* CharUpgradeManager::Level(int upgrade, int upgradeLevel,
                                                                         const char* what) const {
    auto* item = Item(upgrade, what);
    return item ? CheckedAt(item->upgradeLevels, upgradeLevel, what) : nullptr;
}

int CharUpgradeManager::getNoOfUpgrades(int, int) const {
    // The role and character arguments are ignored; the count belongs to the selected model.
    CharAssetInfo* info = Asset();
    return info ? int(info->upgrades.size()) : 0;
}
std::string CharUpgradeManager::getUpgradeName(int, int, int upgrade) const {
    auto* item = Item(upgrade, "getUpgradeName");
    return item ? item->Name : std::string();
}
int CharUpgradeManager::getItemUpgradeLevel(int, int, int upgrade) const {
    auto* item = Item(upgrade, "getItemUpgradeLevel");
    return item ? item->itemLevel : 0;
}
bool CharUpgradeManager::isItemMaxUpgradeLevelReached(int, int, int upgrade) const {
    auto* item = Item(upgrade, "isItemMaxUpgradeLevelReached");
    // With three levels this is true at itemLevel 3, where no entry is left to buy. A missing item
    // gives false, so false alone does not prove that another level exists.
    return item && item->itemLevel == int(item->upgradeLevels.size());
}
int CharUpgradeManager::getNoOfUpgradeLevels(int, int, int upgrade, int) const {
    auto* item = Item(upgrade, "getNoOfUpgradeLevels");
    return item ? int(item->upgradeLevels.size()) : 0;
}
// Returns the name of a single level, while the overload without a level returns the name of the
// whole item.
std::string CharUpgradeManager::getUpgradeName(int, int, int upgrade, int upgradeLevel) const {
    auto* l = Level(upgrade, upgradeLevel, "getUpgradeName");
    return l ? l->upgradeName : std::string();
}
int CharUpgradeManager::getItemUpgradeWhichStat(int, int, int upgrade, int upgradeLevel) const {
    auto* l = Level(upgrade, upgradeLevel, "getItemUpgradeWhichStat");
    // The fallback 0 is also a usable Stats number, so the result alone does not reveal a failed
    // lookup.
    return l ? int(l->upgradeStat) : 0;
}
float CharUpgradeManager::getItemUpgradeStatValue(int, int, int upgrade, int upgradeLevel) const {
    auto* l = Level(upgrade, upgradeLevel, "getItemUpgradeStatValue");
    return l ? l->statIncrementVal : 0.f;
}
std::string CharUpgradeManager::getUpgradeCostInCoins(int, int, int upgrade, int upgradeLevel) const {
    auto* l = Level(upgrade, upgradeLevel, "getUpgradeCostInCoins");
    // Prices are stored as text; the tryGet methods below turn them into numbers and report a
    // failure, which this one cannot.
    return l ? l->costInCoins : std::string();
}
std::string CharUpgradeManager::getUpgradeCostInGold(int, int, int upgrade, int upgradeLevel) const {
    auto* l = Level(upgrade, upgradeLevel, "getUpgradeCostInGold");
    return l ? l->premiumCost : std::string();
}
bool CharUpgradeManager::tryGetUpgradeCostInCoins(int, int, int upgrade, int upgradeLevel, int& coins) const {
    // Cleared first, so the caller has a defined value even when the level does not exist.
    coins = 0;
    auto* l = Level(upgrade, upgradeLevel, "tryGetUpgradeCostInCoins");
    return l && CheckedParseInt(l->costInCoins, coins, "costInCoins");
}
bool CharUpgradeManager::tryGetUpgradeCostInGold(int, int, int upgrade, int upgradeLevel,
                                                 int& diamonds) const {
    diamonds = 0;
    auto* l = Level(upgrade, upgradeLevel, "tryGetUpgradeCostInGold");
    return l && CheckedParseInt(l->premiumCost, diamonds, "premiumCost");
}
int CharUpgradeManager::getUpgradeArrivalTime(int, int, int upgrade, int upgradeLevel) const {
    auto* l = Level(upgrade, upgradeLevel, "getUpgradeArrivalTime");
    return l ? l->arrivalTime : 0;
}
int CharUpgradeManager::getUpgradeArrivalTimerCost(int, int, int upgrade, int upgradeLevel) const {
    auto* l = Level(upgrade, upgradeLevel, "getUpgradeArrivalTimerCost");
    return l ? l->arrivalTimeCost : 0;
}

// Takes the item and level from the third and fourth parts of an id split at underscores:
// "x_y_2_1" means item 2, level 1. Further parts are ignored. An id ending right after the third
// underscore has only three parts, since getline yields no empty last one, and is rejected with 0.
int CharUpgradeManager::getUpgradeArrivalTimerValue(const std::string& id) const {
    std::vector<std::string> parts;
    std::stringstream in(id);
    for (std::string part; std::getline(in, part, '_');) parts.push_back(part);
    int item = 0, level = 0;
    if (parts.size() < 4 || !CheckedParseInt(parts[2], item, "timer id item") ||
        !CheckedParseInt(parts[3], level, "timer id level")) {
        DT_LOG_ERROR("getUpgradeArrivalTimerValue: '{}' is no upgrade timer id", id);
        return 0;
    }
    auto* l = Level(item, level, "getUpgradeArrivalTimerValue");
    return l ? l->arrivalTime : 0;
}

// Works on the model passed in rather than on the selected one, so it can fill a model before
// GameHeroManager holds it. If the model has no CharAssetInfo or the save has no such character,
// nothing changes.
void CharUpgradeManager::takeLevelsFromSaveDB(engine::GameObject& model, int Role, int chartype) {
    auto* info = model.GetComponent<CharAssetInfo>();
    SaveDBManager* save = SaveDBManager::Instance();
    const SaveCharStructure* saved = save ? save->SavedChar(Role, chartype) : nullptr;
    if (!info || !saved) return;
    // Stops at the shorter list; upgrades without a saved entry keep the level they have.
    for (size_t u = 0; u < info->upgrades.size() && u < saved->upgrades.size(); ++u) {
        auto& item = info->upgrades.edit()[u];
        const int level = saved->upgrades[u].upgradeLevel;
        const int top = int(item.upgradeLevels.size());
        // The top value itself is allowed, because it means that all levels are owned. With three
        // levels, a saved 5 becomes 3 and a saved -1 becomes 0.
        const int used = std::clamp(level, 0, top);
        if (used != level)
            DT_LOG_ERROR(
                "CharUpgradeManager: saved level {} of upgrade {} of ({}, {}) out of range 0..{}; {} used",
                level, u, Role, chartype, top, used);
        item.itemLevel = used;
    }
}

void CharUpgradeManager::incrementItemUpgradeLevel(int Role, int chartype, int upgrade) {
    auto* item = EditItem(upgrade, "incrementItemUpgradeLevel");
    if (!item) return;
    // The level stops at the number of entries. It is raised before the save call, which receives
    // the indexes but not the new level.
    if (item->itemLevel < int(item->upgradeLevels.size())) ++item->itemLevel;
    if (SaveDBManager* save = SaveDBManager::Instance())
        save->updateUpgradeLevelofItemInSaveDB(Role, chartype, upgrade);
}

void CharUpgradeManager::setCharUpgradeValuesFromSaveDB(int Role, int chartype) {
    CharAssetInfo* info = Asset();
    SaveDBManager* save = SaveDBManager::Instance();
    CharDBManager* db = CharDBManager::Instance();
    if (!info || !save) return;
    for (int u = 0; u < int(info->upgrades.size()); ++u) {
        int level = save->getUpgradeLevelofItemFromSaveDB(Role, chartype, u);
        info->upgrades.edit()[size_t(u)].itemLevel = level;
        // Upgrades at level 0 leave the database stat alone. Without a CharDBManager the item
        // levels are still taken over.
        if (level <= 0 || !db) continue;
        // Here the position of the upgrade in the list decides which stat is restored, so the
        // order of the model's upgrades matters. The init methods overwrite, so a repeated call
        // does not add up.
        switch (u) {
            case 0:
                db->initGunPower(Role, chartype, save->getGunPowerFromSaveDB(Role, chartype));
                break;
            case 1:
                db->initGunStability(Role, chartype, save->getGunStabilityFromSaveDB(Role, chartype));
                break;
            case 2:
                db->initGunMeleePower(Role, chartype, save->getMeleePowerFromSaveDB(Role, chartype));
                break;
            case 3:
                db->initGunRange(Role, chartype, save->getGunRangeFromSaveDB(Role, chartype));
                break;
            case 4:
                db->initGunZoom(Role, chartype, save->getGunZoomFromSaveDB(Role, chartype));
                break;
            case 5:
                db->initGunClipSize(Role, chartype, save->getClipSizeFromSaveDB(Role, chartype));
                break;
            default:
                break;
        }
    }
}

bool CharUpgradeManager::deliverItemUpgrade(int Role, int chartype, int upgrade) {
    auto* item = Item(upgrade, "deliverItemUpgrade");
    CharDBManager* db = CharDBManager::Instance();
    if (!item || !db) return false;
    // itemLevel serves as the index of the level being delivered. At the maximum it lies one past
    // the end, so the lookup fails and nothing is delivered.
    auto* level = CheckedAt(item->upgradeLevels, item->itemLevel, "deliverItemUpgrade level");
    if (!level || !db->Char(Role, chartype, "deliverItemUpgrade")) return false;
    SaveDBManager* save = SaveDBManager::Instance();
    // Without a save manager the upgrade still takes effect in memory.
    if (!save) {
        db->addStat(Role, chartype, level->upgradeStat, level->statIncrementVal);
        incrementItemUpgradeLevel(Role, chartype, upgrade);
        return true;
    }
    // Lives until the method returns, so the stat and the level below belong to one group and are
    // not written apart.
    SaveDBManager::WriteGroup oneWrite(*save);
    db->addStat(Role, chartype, level->upgradeStat, level->statIncrementVal);
    // The stat was already raised by addStat; these calls receive only the character, not a value,
    // so they must come after it.
    switch (level->upgradeStat) {
        case Stats::GUN_POWER:
            save->updateGunPowerInSaveDB(Role, chartype);
            break;
        case Stats::GUN_RANGE:
            save->updateGunRangeInSaveDB(Role, chartype);
            break;
        case Stats::GUN_ZOOM:
            save->updateGunZoomInSaveDB(Role, chartype);
            break;
        case Stats::GUN_STABILITY:
            save->updateGunStabilityInSaveDB(Role, chartype);
            break;
        case Stats::GUN_CLIPSIZE:
            save->updateClipSizeInSaveDB(Role, chartype);
            break;
        case Stats::GUN_MELEE_POWER:
            save->updateMeleePowerInSaveDB(Role, chartype);
            break;
    }
    // Comes last, after the entry for the old level has been applied: from itemLevel 1, entry 1 is
    // delivered and the level becomes 2.
    incrementItemUpgradeLevel(Role, chartype, upgrade);
    return true;
}

bool CharUpgradeManager::purchaseItemUpgrade(int Role, int chartype, int upgrade, bool withDiamonds) {
    auto* item = Item(upgrade, "purchaseItemUpgrade");
    // Everything up to the currency check can still refuse the purchase without having charged
    // anything.
    if (!item || isItemMaxUpgradeLevelReached(Role, chartype, upgrade)) return false;
    int next = item->itemLevel;
    int price = 0;
    bool priced = withDiamonds ? tryGetUpgradeCostInGold(Role, chartype, upgrade, next, price)
                               : tryGetUpgradeCostInCoins(Role, chartype, upgrade, next, price);
    if (!priced) {
        DT_LOG_ERROR("purchaseItemUpgrade: item {} level {} has no price; nothing bought", upgrade, next);
        return false;
    }
    CurrencyManager* currency = CurrencyManager::Instance();
    if (!currency) return false;
    // The charge and an immediate delivery land in the same write.
    std::optional<SaveDBManager::WriteGroup> oneWrite;
    // Optional, because a group needs a SaveDBManager. It stays open until this method returns,
    // which includes the delivery.
    if (SaveDBManager* save = SaveDBManager::Instance()) oneWrite.emplace(*save);
    if (withDiamonds)
        currency->decrementPremiumCurrency(price);
    else
        currency->decrementInGameCurrency(price);
    // Paying with diamonds skips the arrival time. Paying with coins for a level with arrivalTime
    // 30 only charges the price: the method returns true, but stat and itemLevel stay unchanged
    // until deliverItemUpgrade is called. With arrivalTime 0, coins deliver at once too.
    if (withDiamonds || getUpgradeArrivalTime(Role, chartype, upgrade, next) <= 0)
        return deliverItemUpgrade(Role, chartype, upgrade);
    return true;
}

}  // namespace dt
