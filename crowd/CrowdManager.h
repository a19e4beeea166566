// CrowdManager: the scene's reserved looks (one per mission scene). The described NPCs'
// CostumeConfig append to the lists at creation; randomised NPCs leave those out at their start.
// The lists are never cleared; a new scene has its own manager. A second manager destroys itself.
#pragma once

#include <vector>

#include "crowd/CostumeConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class CrowdManager
    : public engine::Component,
      public engine::SceneSingleton<CrowdManager,
                                    engine::SingletonPolicy{.claim = engine::SingletonClaim::FirstOnly}> {
    ENGINE_COMPONENT(CrowdManager, engine::Component)
    static void Reflect(engine::TypeBuilder<CrowdManager>& t);

    std::vector<engine::Color> torsoColors, pantColors, shoeColors;
    engine::Ref<engine::GameObject> hat, beard;  // kept as data
    std::vector<CostumeConfig::Hairstyle> hairstyles;
    std::vector<CostumeConfig::Beard> beards;
    std::vector<CostumeConfig::Spectacle> spectacles;
    std::vector<CostumeConfig::Jacket> jackets;

    std::vector<engine::Color>& TorsoColors() { return torsoColors; }
    std::vector<engine::Color>& PantColors() { return pantColors; }
    std::vector<engine::Color>& ShoeColors() { return shoeColors; }
    std::vector<CostumeConfig::Hairstyle>& Hairstyles() { return hairstyles; }
    std::vector<CostumeConfig::Beard>& Beards() { return beards; }
    std::vector<CostumeConfig::Spectacle>& Spectacles() { return spectacles; }
    std::vector<CostumeConfig::Jacket>& Jackets() { return jackets; }
    engine::GameObject* Hat() const { return hat.Get(); }
    engine::GameObject* Beard() const { return beard.Get(); }

    void Awake() override { ClaimInstance(); }
    void OnDestroy() override { ReleaseInstance(); }
};

}  // namespace dt
