/*
 * Reserves an NPC's configured look with the CrowdManager and later randomises the body of a man
 * or woman. Awake adds the set colours and specific accessories to the manager's lists; Start
 * finds the Crowd body and has it draw and colour its look. Reserving comes in the earlier step so
 * that the lists hold the configured looks before bodies are drawn.
 */
#include "crowd/CostumeConfig.h"

#include "crowd/CrowdManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dt {

void CostumeConfig::Reflect(engine::TypeBuilder<CostumeConfig>& t) {
    t.Field("_Gender", &CostumeConfig::_Gender);
    t.Field("_TorsoColor", &CostumeConfig::_TorsoColor);
    t.Field("_PantColor", &CostumeConfig::_PantColor);
    t.Field("_ShoeColor", &CostumeConfig::_ShoeColor);
    t.Field("_Hairstyle", &CostumeConfig::_Hairstyle);
    t.Field("_Beard", &CostumeConfig::_Beard);
    t.Field("_Spectacle", &CostumeConfig::_Spectacle);
    t.Field("_Jacket", &CostumeConfig::_Jacket);
}

namespace {

// A record is reserved when its colour is set or its type is a specific one.
template <class T>
bool Reserves(const CostumeConfig::Look<T>& look_, T any_, T none_) {
    // The colour alone is enough: type None with a set colour is reserved, while type Any with an
    // unset colour is not.
    return ColorIsSet(look_._Color) || (look_._Type != any_ && look_._Type != none_);
}

}  // namespace

void CostumeConfig::Awake() {
    using C = Crowd;
    // This test must name the same items as the pushes below. An accessory missing here would be
    // skipped on an NPC that has nothing else configured.
    bool any = ColorIsSet(_TorsoColor) || ColorIsSet(_PantColor) || ColorIsSet(_ShoeColor) ||
               Reserves(_Hairstyle, C::HairstyleType::Any, C::HairstyleType::None) ||
               Reserves(_Beard, C::BeardType::Any, C::BeardType::None) ||
               Reserves(_Spectacle, C::SpectacleType::Any, C::SpectacleType::None) ||
               Reserves(_Jacket, C::JacketType::Any, C::JacketType::None);
    // Leaving before the manager is looked up lets an NPC with no configured look live in a scene
    // without a CrowdManager, with no error logged.
    if (!any) return;
    CrowdManager* manager = CrowdManager::Instance();
    if (!manager) {
        DT_LOG_ERROR("CostumeConfig '{}': a configured look but no CrowdManager in the scene; not reserved",
                     gameObject()->name);
        return;
    }
    if (ColorIsSet(_TorsoColor)) manager->torsoColors.push_back(_TorsoColor);
    if (ColorIsSet(_PantColor)) manager->pantColors.push_back(_PantColor);
    if (ColorIsSet(_ShoeColor)) manager->shoeColors.push_back(_ShoeColor);
    if (Reserves(_Hairstyle, C::HairstyleType::Any, C::HairstyleType::None))
        manager->hairstyles.push_back(_Hairstyle);
    if (Reserves(_Beard, C::BeardType::Any, C::BeardType::None)) manager->beards.push_back(_Beard);
    if (Reserves(_Spectacle, C::SpectacleType::Any, C::SpectacleType::None))
        manager->spectacles.push_back(_Spectacle);
    if (Reserves(_Jacket, C::JacketType::Any, C::JacketType::None)) manager->jackets.push_back(_Jacket);
}

void CostumeConfig::Start() {
    // Other genders leave before the body search, so a model without a Crowd is no error for them.
    if (_Gender != Genders::Male && _Gender != Genders::Female) return;
    Crowd* crowd = gameObject()->GetComponentInChildren<Crowd>(true);
    if (!crowd) {
        DT_LOG_ERROR("CostumeConfig '{}': no Crowd body below the NPC", gameObject()->name);
        return;
    }
    crowd->RandomIt();
    crowd->ApplyColors();
}

}  // namespace dt
