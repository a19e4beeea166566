// XPManager: experience points and the level they give, from the experience table set on the
// component (_XPDataContainerList: experience needed to pass each level and the diamonds paid on
// reaching the next). Every set of CurrentXP raises XPUpdateEventReceiver with the new total.
//
// Levels start at 1: with rows 100, 200, 300, experience 0-99 is level 1, 100-299 level 2, 300 and
// more level 3 (the last row only shapes the fill). An empty table is level 1 with a full bar and no
// reward. GetLevelUpReward after incrementXP pays every level that increment reached, so a jump over
// several levels pays each of them.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class XPManager : public engine::Component,
                  public engine::SceneSingleton<XPManager, engine::singleton::kLatestLive> {
    ENGINE_COMPONENT(XPManager, engine::Component)

    struct XPDataContainer {
        int _XpValue = 0;   // experience from this level to the next
        int _XpReward = 0;  // diamonds on reaching level (index + 2)
        int XpValue() const { return _XpValue; }
        int XpReward() const { return _XpReward; }
        static void Reflect(engine::RecordBuilder<XPDataContainer>& r);
    };

    using XPUpdateEventDelegate = engine::Event<int>;  // (int amount): the new total
    static inline XPUpdateEventDelegate XPUpdateEventReceiver;

    static void Reflect(engine::TypeBuilder<XPManager>& t);

    int CurrentXP() const { return mCurrentXP; }
    void SetCurrentXP(int value);

    // Adds, saves, and returns true when the level rose.
    bool incrementXP(int value);
    int GetLevelNo() const;
    float GetXpFiller() const;
    std::vector<int> GetTotalArray() const;
    // The diamonds for the levels the last rising incrementXP reached (each one's row level - 2);
    // without such an increment, the current level's row. 0 (logged) when the table has no such row.
    int GetLevelUpReward() const;

    void Awake() override;
    void OnDestroy() override;

    std::vector<XPDataContainer> _XPDataContainerList;

private:
    int LevelOf(int xp) const;
    int RewardOfLevel(int level) const;

    int mCurrentXP = 0;
    int mLevelBefore = 0;  // level before the last increment that rose a level; 0 when none
    int mLevelAfter = 0;
};

}  // namespace dt
