// SaveDataInfo: the player's saved progress, stored whole in LOCAL_SAVEDB.bin as an MS-NRBF object
// graph. The class and member names below are the file format, so they never change. The same family
// holds the upgrade-definition records of a character model (SubCharacterStructure), which are game
// data on the hero templates rather than progress.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/EnumName.h"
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
struct engine::nrbf::EnumClass<dt::CharDBStats> {
    static constexpr std::string_view kClassName = "CharDBManager+Stats";
};

namespace dt {

namespace nrbf = engine::nrbf;

struct LastChapterPlayedSubCategory {
    static constexpr std::string_view kClassName = "LastChapterPlayedSubCategory";
    int32_t lastMissionPlayed = 0;  // never written
    int32_t maxMissionsPlayed = 0;
    template <class V>
    static void Describe(V& v) {
        v.Member("lastMissionPlayed", &LastChapterPlayedSubCategory::lastMissionPlayed);
        v.Member("maxMissionsPlayed", &LastChapterPlayedSubCategory::maxMissionsPlayed);
    }
    bool operator==(const LastChapterPlayedSubCategory&) const = default;
};

// One chapter: one entry per mission-type slot (AGENT, BOSS, ROUGUE, COP, DAILY).
struct LastChapterPlayedStructure {
    static constexpr std::string_view kClassName = "LastChapterPlayedStructure";
    std::vector<LastChapterPlayedSubCategory> missionsTypesPlayed;
    template <class V>
    static void Describe(V& v) {
        v.Member("missionsTypesPlayed", &LastChapterPlayedStructure::missionsTypesPlayed);
    }
    bool operator==(const LastChapterPlayedStructure&) const = default;
};

struct SaveUpgradeStructure {
    static constexpr std::string_view kClassName = "SaveUpgradeStructure";
    int32_t upgradeLevel = 0;
    template <class V>
    static void Describe(V& v) {
        v.Member("upgradeLevel", &SaveUpgradeStructure::upgradeLevel);
    }
    bool operator==(const SaveUpgradeStructure&) const = default;
};

// One character: its gun stats, availability and upgrade levels.
struct SaveCharStructure {
    static constexpr std::string_view kClassName = "SaveCharStructure";
    float gunPower = 0, gunRange = 0, gunZoom = 0, gunStability = 0, gunClipSize = 0, gunMeleePower = 0;
    int32_t availabilityState = 0;  // NOT_PURCHASED 0, EQUIP 1, EQUIPPED 2
    std::vector<SaveUpgradeStructure> upgrades = std::vector<SaveUpgradeStructure>(6);
    std::optional<nrbf::List<LastChapterPlayedStructure>> chaptersPlayed;  // never set: null
    template <class V>
    static void Describe(V& v) {
        using S = SaveCharStructure;
        v.Member("gunPower", &S::gunPower);
        v.Member("gunRange", &S::gunRange);
        v.Member("gunZoom", &S::gunZoom);
        v.Member("gunStability", &S::gunStability);
        v.Member("gunClipSize", &S::gunClipSize);
        v.Member("gunMeleePower", &S::gunMeleePower);
        v.Member("availabilityState", &S::availabilityState);
        v.Member("upgrades", &S::upgrades);
        v.Member("chaptersPlayed", &S::chaptersPlayed);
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
    template <class V>
    static void Describe(V& v) {
        using S = SaveDataStructure;
        v.Member("name", &S::name);
        v.Member("characterList", &S::characterList);
        v.Member("charLevel", &S::charLevel);
        v.Member("isCharacterPurchased", &S::isCharacterPurchased);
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

    template <class V>
    static void Describe(V& v) {
        using S = SaveDataInfo;
        v.Member("coins", &S::coins);
        v.Member("currentRole", &S::currentRole);
        v.Member("subRole", &S::subRole);
        v.Member("chaptersUnlocked", &S::chaptersUnlocked);
        v.Member("gameXP", &S::gameXP);
        v.Member("inGameCurrency", &S::inGameCurrency);
        v.Member("premiumCurrency", &S::premiumCurrency);
        v.Member("lastChapterPlayed", &S::lastChapterPlayed);
        v.Member("characterRoles", &S::characterRoles);
    }
    bool operator==(const SaveDataInfo&) const = default;
};

// Groups the upgrade definitions of a character model (its CharAssetInfo's list `upgrades`).
struct SubCharacterStructure {
    static constexpr std::string_view kClassName = "SubCharacterStructure";
    template <class V>
    static void Describe(V&) {}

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
        // The save file, the hero templates and JSON read this one list.
        template <class V>
        static void Describe(V& v) {
            using S = UpgradeStructure;
            v.Member("upgradeName", &S::upgradeName);
            v.Member("assetBundle", &S::assetBundle);
            v.Member("upgradeStat", &S::upgradeStat);
            v.Member("statIncrementVal", &S::statIncrementVal);
            v.Member("costInCoins", &S::costInCoins);
            v.Member("premiumCost", &S::premiumCost);
            v.Member("arrivalTime", &S::arrivalTime);
            v.Member("arrivalTimeCost", &S::arrivalTimeCost);
            v.Member("premiumupgradeStat", &S::premiumupgradeStat);
            v.Member("premiumstatIncrementVal", &S::premiumstatIncrementVal);
            v.Member("premiumcostInCoins", &S::premiumcostInCoins);
            v.Member("premiumcostInGold", &S::premiumcostInGold);
        }
        bool operator==(const UpgradeStructure&) const = default;
    };

    // One upgrade item: its name, the level reached and its levels in buying order.
    struct CharacterSubCategory {
        static constexpr std::string_view kClassName = "SubCharacterStructure+CharacterSubCategory";
        std::string Name = "Upgrades";
        int32_t itemLevel = 0;
        std::vector<UpgradeStructure> upgradeLevels;  // a List`1 in the save file
        template <class V>
        static void Describe(V& v) {
            v.Member("Name", &CharacterSubCategory::Name);
            v.Member("itemLevel", &CharacterSubCategory::itemLevel);
            v.List("upgradeLevels", &CharacterSubCategory::upgradeLevels);
        }
        bool operator==(const CharacterSubCategory&) const = default;
    };
};

}  // namespace dt
