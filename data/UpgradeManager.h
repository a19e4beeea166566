// UpgradeManager and the upgrade model parts: a model that shows a character's upgrades holds, per
// upgrade item, one object per level, and only the object of the item's current level is shown.
// UpgradeManager switches all items from the current character's levels or shows one item at one
// level; the five item components each switch the level objects of one item; Upgrade marks a level
// object with its level.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class Upgrade : public engine::Component {
    ENGINE_COMPONENT(Upgrade, engine::Component)
    static void Reflect(engine::TypeBuilder<Upgrade>& t);
    int _Level = 0;
};

// Shared body of the five item components.
class UpgradeItemPart : public engine::Component {
    ENGINE_COMPONENT(UpgradeItemPart, engine::Component)
    static void Reflect(engine::TypeBuilder<UpgradeItemPart>& t);

    engine::Ref<engine::Transform> _Go;
    std::vector<engine::Ref<engine::GameObject>> mGos;

    void Start() override;
    // Shows the level object whose Upgrade._Level equals `level`, hides the others.
    void cbUpgraded(int level);
};

class PowerUpgrade : public UpgradeItemPart {
    ENGINE_COMPONENT(PowerUpgrade, UpgradeItemPart)
};
class RangeUpgrade : public UpgradeItemPart {
    ENGINE_COMPONENT(RangeUpgrade, UpgradeItemPart)
};
class StabilityUpgrade : public UpgradeItemPart {
    ENGINE_COMPONENT(StabilityUpgrade, UpgradeItemPart)
};
class ClipSizeUpgraded : public UpgradeItemPart {
    ENGINE_COMPONENT(ClipSizeUpgraded, UpgradeItemPart)
};
class ZoomUpgrade : public UpgradeItemPart {
    ENGINE_COMPONENT(ZoomUpgrade, UpgradeItemPart)
};

class UpgradeManager
    : public engine::Component,
      public engine::SceneSingleton<UpgradeManager,
                                    engine::SingletonPolicy{.findInactive = true,
                                                            .claim = engine::SingletonClaim::FirstOnly}> {
    ENGINE_COMPONENT(UpgradeManager, engine::Component)
    static void Reflect(engine::TypeBuilder<UpgradeManager>& t);

    std::vector<engine::Ref<engine::GameObject>> _Upgrades;
    const std::vector<engine::Ref<engine::GameObject>>& Upgrades() const { return _Upgrades; }
    engine::Ref<engine::GameObject> mUpgrade, mUpgradeLevel;

    void EnableUpgrade(int upgradeIndex, int upgradeLevel);
    // Items 0 to 4 at the current character's levels (the arguments do not take part).
    void EnableAllUpgrade(int currentRole, int currentSubRole);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace dt
