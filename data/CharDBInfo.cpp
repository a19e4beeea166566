/*
 * Binds the character database's members to text names, level by level: the component registers
 * its list of roles, each role its list of characters, and each character its prices and gun
 * stats. Start then deals with the lifetime of the object that carries the data.
 */
#include "data/CharDBInfo.h"

#include "platform/engine/GameObject.h"

namespace dt {

void CharStructure::Reflect(engine::RecordBuilder<CharStructure>& r) {
    // Each text name is a literal separate from its member pointer, so renaming a member in C++
    // leaves the registered name as it was. A member added to the struct stays unregistered until
    // it gets its own entry here.
    r.Field("name", &CharStructure::name)
        .Field("characterName", &CharStructure::characterName)
        .Field("otherInfo", &CharStructure::otherInfo)
        .Field("characterPriceInCoins", &CharStructure::characterPriceInCoins)
        .Field("premiumcharacterPrice", &CharStructure::premiumcharacterPrice)
        .Field("charUnlockChapter", &CharStructure::charUnlockChapter)
        .Field("characterPriceInCoinsAfterUnlock", &CharStructure::characterPriceInCoinsAfterUnlock)
        .Field("premiumcharacterPriceAfterUnlock", &CharStructure::premiumcharacterPriceAfterUnlock)
        .Field("assetBundle", &CharStructure::assetBundle)
        .Field("currentItemUpgradeLevel", &CharStructure::currentItemUpgradeLevel)
        .Field("gunPower", &CharStructure::gunPower)
        .Field("gunRange", &CharStructure::gunRange)
        .Field("gunZoom", &CharStructure::gunZoom)
        .Field("gunStability", &CharStructure::gunStability)
        .Field("gunClipSize", &CharStructure::gunClipSize)
        .Field("gunMeleePower", &CharStructure::gunMeleePower)
        .Field("maxGunPower", &CharStructure::maxGunPower)
        .Field("maxGunRange", &CharStructure::maxGunRange)
        .Field("maxGunZoom", &CharStructure::maxGunZoom)
        .Field("maxGunStability", &CharStructure::maxGunStability)
        .Field("maxGunClipSize", &CharStructure::maxGunClipSize)
        .Field("maxGunMeleePower", &CharStructure::maxGunMeleePower)
        .Field("availabilityState1", &CharStructure::availabilityState1);
}

void CharacterDBStructure::CharacterSubCategory::Reflect(engine::RecordBuilder<CharacterSubCategory>& r) {
    // The elements of characterList are records themselves, described by CharStructure::Reflect,
    // while charImage and weaponList hold references to game objects.
    r.Field("name", &CharacterSubCategory::name)
        .Field("roleName", &CharacterSubCategory::roleName)
        .Field("roleInfo", &CharacterSubCategory::roleInfo)
        .Field("charImage", &CharacterSubCategory::charImage)
        .Field("weaponList", &CharacterSubCategory::weaponList)
        .Field("characterList", &CharacterSubCategory::characterList);
}

void CharDBInfo::Reflect(engine::TypeBuilder<CharDBInfo>& t) {
    t.Field("characterRoles", &CharDBInfo::characterRoles);
}

void CharDBInfo::Start() {
    // Only an object without a parent is marked; for a parented one nothing is requested here, so
    // its survival depends on the objects above it.
    if (!gameObject()->transform()->parent()) engine::DontDestroyOnLoad(gameObject());
}

}  // namespace dt
