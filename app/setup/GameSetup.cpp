#include "app/setup/GameSetup.h"

#include <optional>

#include "core/GameTypes.h"
#include "core/LumaroHooks.h"
#include "core/UIStartUp.h"
#include "crowd/CrowdComponents.h"
#include "data/ChapterDBManager.h"
#include "data/DataComponents.h"
#include "data/EconomyTypes.h"
#include "gameplay/GameplayComponents.h"
#include "platform/engine/EngineComponents.h"
#include "platform/tween/DOTween.h"
#include "services/adapters/ServiceAdaptersTypes.h"

namespace dt {
namespace {

// core's start-up screen asks whether the first agent mission was played: the chapter database
// of the loaded scenes answers.
class ChapterFirstMission final : public FirstMissionQuery {
public:
    std::optional<bool> IsAgentFirstFTUECompleted() const override {
        ChapterDBManager* chapters = ChapterDBManager::Instance();
        if (!chapters) return std::nullopt;
        return chapters->IsAgentFirstFTUECompleted();
    }
};

}  // namespace

void RegisterGame() {
    engine::RegisterEngineComponents();
    engine::tween::RegisterTweenUpdate();
    RegisterGameTypes();             // core and services: screens, popups, sound, adapters
    RegisterEconomyTypes();          // data: saved progress, currency, energy, experience, timers
    RegisterDataComponents();        // data: chapter, mission and character databases, hero models
    RegisterServiceAdaptersTypes();  // services/adapters: ads, ad configuration, social, notifications,
                                     // toasts
    RegisterGameplayComponents();    // gameplay: mission rules, hero, HUD, cameras, first-person view
    RegisterCrowdComponents();       // crowd: NPC persons, controllers, states, props and indicators
    // Later layers (menus, results, target practice) add theirs here.
}

void WireGame() {
    // lumaro (the framework) <- core: the menus' scene group and the popup sound.
    InstallLumaroHooks();
    // core <- data: the start-up screen's first-mission question.
    static const ChapterFirstMission firstMission;
    UIStartUp::SetFirstMissionQuery(&firstMission);
}

void SetUpGame() {
    RegisterGame();
    WireGame();
}

}  // namespace dt
