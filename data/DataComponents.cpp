/*
 * Enters the game data's component types in the engine's ComponentRegistry, one call per type and
 * with no state of its own. A new data component needs its own line here before content can name
 * it.
 */
#include "data/DataComponents.h"

#include "data/ChapterDBInfo.h"
#include "data/ChapterDBManager.h"
#include "data/CharDBInfo.h"
#include "data/CharDBManager.h"
#include "data/CharUpgradeManager.h"
#include "data/GameHeroManager.h"
#include "data/HeroIndividualData.h"
#include "data/MissionDBInfo.h"
#include "data/MissionDBManager.h"
#include "data/UpgradeManager.h"

namespace dt {

void RegisterDataComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ChapterDBInfo>();
    ComponentRegistry::Register<MissionDBInfo>();
    ComponentRegistry::Register<CharDBInfo>();
    ComponentRegistry::Register<ChapterDBManager>();
    ComponentRegistry::Register<MissionDBManager>();
    ComponentRegistry::Register<CharDBManager>();
    // Declared in CharUpgradeManager.h beside the manager that reads it, hence no include of its
    // own above.
    ComponentRegistry::Register<CharAssetInfo>();
    ComponentRegistry::Register<CharUpgradeManager>();
    // GameHeroManager looks this type up on its own object in Awake, so content that places the
    // manager must be able to name both.
    ComponentRegistry::Register<HeroStats>();
    ComponentRegistry::Register<GameHeroManager>();
    ComponentRegistry::Register<HeroIndividualData>();
    ComponentRegistry::Register<PropsPositionData>();
    ComponentRegistry::Register<PickablePropsPositionData>();
    ComponentRegistry::Register<Upgrade>();
    ComponentRegistry::Register<UpgradeItemPart>();
    ComponentRegistry::Register<PowerUpgrade>();
    ComponentRegistry::Register<RangeUpgrade>();
    ComponentRegistry::Register<StabilityUpgrade>();
    ComponentRegistry::Register<ClipSizeUpgraded>();
    ComponentRegistry::Register<ZoomUpgrade>();
    ComponentRegistry::Register<UpgradeManager>();
}

}  // namespace dt
