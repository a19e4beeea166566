// SaveDataInfo: the player's saved progress, stored whole in LOCAL_SAVEDB.bin as an MS-NRBF object
// graph. The class and member names below are the file format, so they never change. The same family
// holds the upgrade-definition records of a character model (SubCharacterStructure), which are game
// data on the hero templates rather than progress.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ComponentType.h"
#include "platform/nrbf/Archive.h"

namespace dt {

// A character's gun stats in the character database's order; the character database names this
// type CharDBManager::Stats.
enum class CharDBStats : int32_t {
    GUN_POWER,
    GUN_RANGE,
    GUN_ZOOM,
    GUN_STABILITY,
    GUN_CLIPSIZE,
    GUN_MELEE_POWER
};
ENGINE_ENUM(CharDBStats, "GUN_POWER", "GUN_RANGE", "GUN_ZOOM", "GUN_STABILITY", "GUN_CLIPSIZE",
            "GUN_MELEE_POWER")

}  // namespace dt

template <>
struct engine::nrbf::EnumName<dt::CharDBStats> {
    static constexpr std::string_view kClassName = "CharDBManager+Stats";
};

namespace dt {

namespace nrbf = engine::nrbf;

struct LastChapterPlayedSubCategory {
    static constexpr std::string_view kClassName = "LastChapterPlayedSubCategory";
    int32_t lastMissionPlayed = 0;  // never written
    int32_t maxMissionsPlayed = 0;
    void Serialize(nrbf::Archive& ar) {
        ar("lastMissionPlayed", lastMissionPlayed);
        ar("maxMissionsPlayed", maxMissionsPlayed);
    }
    bool operator==(const LastChapterPlayedSubCategory&) const = default;
};

// One chapter: one entry per mission-type slot (AGENT, BOSS, ROUGUE, COP, DAILY).
struct LastChapterPlayedStructure {
    static constexpr std::string_view kClassName = "LastChapterPlayedStructure";
    std::vector<LastChapterPlayedSubCategory> missionsTypesPlayed;
    void Serialize(nrbf::Archive& ar) { ar("missionsTypesPlayed", missionsTypesPlayed); }
    bool operator==(const LastChapterPlayedStructure&) const = default;
};

struct SaveUpgradeStructure {
    static constexpr std::string_view kClassName = "SaveUpgradeStructure";
    int32_t upgradeLevel = 0;
    void Serialize(nrbf::Archive& ar) { ar("upgradeLevel", upgradeLevel); }
    bool operator==(const SaveUpgradeStructure&) const = default;
};

// One character: its gun stats, availability and upgrade levels.
struct SaveCharStructure {
    static constexpr std::string_view kClassName = "SaveCharStructure";
    float gunPower = 0, gunRange = 0, gunZoom = 0, gunStability = 0, gunClipSize = 0, gunMeleePower = 0;
    int32_t availabilityState = 0;  // NOT_PURCHASED 0, EQUIP 1, EQUIPPED 2
    std::vector<SaveUpgradeStructure> upgrades = std::vector<SaveUpgradeStructure>(6);
    std::optional<nrbf::List<LastChapterPlayedStructure>> chaptersPlayed;  // never set: null
    void Serialize(nrbf::Archive& ar) {
        ar("gunPower", gunPower)("gunRange", gunRange)("gunZoom", gunZoom)("gunStability", gunStability);
        ar("gunClipSize", gunClipSize)("gunMeleePower", gunMeleePower)("availabilityState",
                                                                       availabilityState);
        ar("upgrades", upgrades)("chaptersPlayed", chaptersPlayed);
    }
    bool operator==(const SaveCharStructure&) const = default;
};

// One career, always two characters.
struct SaveDataStructure {
    static constexpr std::string_view kClassName = "SaveDataStructure";
    std::string name = "Roles";
    std::vector<SaveCharStructure> characterList = std::vector<SaveCharStructure>(2);
    int32_t charLevel = 0;              // never written
    bool isCharacterPurchased = false;  // never written
    void Serialize(nrbf::Archive& ar) {
        ar("name", name)("characterList", characterList)("charLevel", charLevel);
        ar("isCharacterPurchased", isCharacterPurchased);
    }
    bool operator==(const SaveDataStructure&) const = default;
};

// The root record.
struct SaveDataInfo {
    static constexpr std::string_view kClassName = "SaveDataInfo";
    int32_t coins = 0;  // never written
    int32_t currentRole = 0;
    int32_t subRole = 0;
    int32_t chaptersUnlocked = 0;
    int32_t gameXP = 0;
    int32_t inGameCurrency = 0;
    int32_t premiumCurrency = 0;
    // One entry per chapter; a new record holds one empty (null) slot.
    std::vector<std::optional<LastChapterPlayedStructure>> lastChapterPlayed{std::nullopt};
    // One entry per career; a new record has none (null).
    std::optional<std::vector<SaveDataStructure>> characterRoles;

    int InGameCurrency() const { return inGameCurrency; }
    void SetInGameCurrency(int v) { inGameCurrency = v; }
    int InGamePremiumCurrency() const { return premiumCurrency; }
    void SetInGamePremiumCurrency(int v) { premiumCurrency = v; }

    void Serialize(nrbf::Archive& ar) {
        ar("coins", coins)("currentRole", currentRole)("subRole", subRole)("chaptersUnlocked",
                                                                           chaptersUnlocked);
        ar("gameXP", gameXP)("inGameCurrency", inGameCurrency)("premiumCurrency", premiumCurrency);
        ar("lastChapterPlayed", lastChapterPlayed)("characterRoles", characterRoles);
    }
    bool operator==(const SaveDataInfo&) const = default;
};

// Groups the upgrade definitions of a character model (its CharAssetInfo's list `upgrades`).
struct SubCharacterStructure {
    static constexpr std::string_view kClassName = "SubCharacterStructure";
    void Serialize(nrbf::Archive&) {}

    // One level of an upgrade item. Prices are decimal integers held as text.
    struct UpgradeStructure {
        static constexpr std::string_view kClassName = "SubCharacterStructure+UpgradeStructure";
        std::string upgradeName;
        std::string assetBundle;  // never read
        CharDBStats upgradeStat = CharDBStats::GUN_POWER;
        float statIncrementVal = 0;
        std::string costInCoins;
        std::string premiumCost;
        int32_t arrivalTime = 0;  // seconds of delivery for a coin purchase
        int32_t arrivalTimeCost = 0;
        CharDBStats premiumupgradeStat = CharDBStats::GUN_POWER;  // not read
        int32_t premiumstatIncrementVal = 0;                      // not read
        std::string premiumcostInCoins;                           // not read
        std::string premiumcostInGold;                            // not read
        void Serialize(nrbf::Archive& ar) {
            ar("upgradeName", upgradeName)("assetBundle", assetBundle)("upgradeStat", upgradeStat);
            ar("statIncrementVal", statIncrementVal)("costInCoins", costInCoins)("premiumCost", premiumCost);
            ar("arrivalTime", arrivalTime)("arrivalTimeCost", arrivalTimeCost);
            ar("premiumupgradeStat", premiumupgradeStat)("premiumstatIncrementVal", premiumstatIncrementVal);
            ar("premiumcostInCoins", premiumcostInCoins)("premiumcostInGold", premiumcostInGold);
        }
        static void Reflect(engine::RecordBuilder<UpgradeStructure>& r) {
            r.Field("upgradeName", &UpgradeStructure::upgradeName)
                .Field("assetBundle", &UpgradeStructure::assetBundle)
                .Field("upgradeStat", &UpgradeStructure::upgradeStat)
                .Field("statIncrementVal", &UpgradeStructure::statIncrementVal)
                .Field("costInCoins", &UpgradeStructure::costInCoins)
                .Field("premiumCost", &UpgradeStructure::premiumCost)
                .Field("arrivalTime", &UpgradeStructure::arrivalTime)
                .Field("arrivalTimeCost", &UpgradeStructure::arrivalTimeCost)
                .Field("premiumupgradeStat", &UpgradeStructure::premiumupgradeStat)
                .Field("premiumstatIncrementVal", &UpgradeStructure::premiumstatIncrementVal)
                .Field("premiumcostInCoins", &UpgradeStructure::premiumcostInCoins)
                .Field("premiumcostInGold", &UpgradeStructure::premiumcostInGold);
        }
        bool operator==(const UpgradeStructure&) const = default;
    };

    // One upgrade item: its name, the level reached and its levels in buying order.
    struct CharacterSubCategory {
        static constexpr std::string_view kClassName = "SubCharacterStructure+CharacterSubCategory";
        std::string Name = "Upgrades";
        int32_t itemLevel = 0;
        std::vector<UpgradeStructure> upgradeLevels;  // a List`1 in the file
        void Serialize(nrbf::Archive& ar) {
            nrbf::List<UpgradeStructure> list{upgradeLevels};
            ar("Name", Name)("itemLevel", itemLevel)("upgradeLevels", list);
            if (ar.IsReading()) upgradeLevels = std::move(list.items);
        }
        static void Reflect(engine::RecordBuilder<CharacterSubCategory>& r) {
            r.Field("Name", &CharacterSubCategory::Name)
                .Field("itemLevel", &CharacterSubCategory::itemLevel)
                .Field("upgradeLevels", &CharacterSubCategory::upgradeLevels);
        }
        bool operator==(const CharacterSubCategory&) const = default;
    };
};

}  // namespace dt
