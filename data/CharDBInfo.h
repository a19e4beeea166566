// CharDBInfo: the character database, component data on a database template: the careers, each
// with its texts, pictures and characters, and per character its prices, model bundle, gun stats
// with their maxima and availability. The component keeps its object alive across scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace dt {

struct CharStructure {
    std::string name = "Character";
    std::string characterName;
    std::string otherInfo;
    int characterPriceInCoins = 0;
    int premiumcharacterPrice = 0;
    int charUnlockChapter = 0;
    int characterPriceInCoinsAfterUnlock = 0;
    int premiumcharacterPriceAfterUnlock = 0;
    std::string assetBundle;
    int currentItemUpgradeLevel = 0;
    float gunPower = 0, gunRange = 0, gunZoom = 0, gunStability = 0, gunClipSize = 0, gunMeleePower = 0;
    float maxGunPower = 0, maxGunRange = 0, maxGunZoom = 0, maxGunStability = 0, maxGunClipSize = 0,
          maxGunMeleePower = 0;
    int availabilityState1 = 0;
    static void Reflect(engine::RecordBuilder<CharStructure>& r);
};

struct CharacterDBStructure {
    struct CharacterSubCategory {
        std::string name = "Roles";
        std::string roleName;
        std::string roleInfo;
        engine::Ref<engine::GameObject> charImage;
        std::vector<engine::Ref<engine::GameObject>> weaponList;
        std::vector<CharStructure> characterList;
        static void Reflect(engine::RecordBuilder<CharacterSubCategory>& r);
    };
};

class CharDBInfo : public engine::Component {
    ENGINE_COMPONENT(CharDBInfo, engine::Component)
    static void Reflect(engine::TypeBuilder<CharDBInfo>& t);

    std::vector<CharacterDBStructure::CharacterSubCategory> characterRoles;

    void Start() override;
};

}  // namespace dt
