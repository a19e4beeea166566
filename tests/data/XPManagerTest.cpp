/*
 * Checks how an XP total becomes a level, a bar fraction and a level-up reward, with each test
 * launching first and then setting or adding XP on the shared XPManager.
 */
#include "data/XPManager.h"

#include <gtest/gtest.h>

#include "data/SaveDBManager.h"
#include "tests/data/DataFixture.h"

using dt::XPManager;

namespace {

class XPManager_ : public datatest::DataTest {
protected:
    XPManager* Xp() { return XPManager::Instance(); }
};

TEST_F(XPManager_, LevelsAndFillFractionsFollowTheTable) {
    Launch();  // rows 100, 200, 300
    // Each row is the XP one level needs, so levels start at the running sums 0, 100 and 300: 150
    // XP is 50 into level 2's 200, or 0.25. From 600 on, the level stays 3 and the bar full.
    struct Case {
        int xp, level;
        float filler;
    } cases[] = {{0, 1, 0.f},   {99, 1, 0.99f}, {100, 2, 0.f}, {150, 2, 0.25f}, {299, 2, 0.995f},
                 {300, 3, 0.f}, {450, 3, 0.5f}, {600, 3, 1.f}, {700, 3, 1.f}};
    for (const Case& c : cases) {
        Xp()->SetCurrentXP(c.xp);
        EXPECT_EQ(Xp()->GetLevelNo(), c.level) << c.xp;
        EXPECT_FLOAT_EQ(Xp()->GetXpFiller(), c.filler) << c.xp;
    }
    EXPECT_EQ(Xp()->GetTotalArray(), (std::vector<int>{100, 300, 600}));
}

TEST_F(XPManager_, ALevelUpSavesAndAJumpOverSeveralLevelsPaysEachOne) {
    Launch();
    dt::SaveDBManager::Instance()->initChapterDataSaving(2, 5);
    EXPECT_TRUE(Xp()->incrementXP(150));
    EXPECT_EQ(Xp()->GetLevelUpReward(), 5);
    EXPECT_EQ(dt::SaveDBManager::Instance()->getGameXPfromSaveDB(), 150);
    // 160 XP is still short of the 300 that starts level 3.
    EXPECT_FALSE(Xp()->incrementXP(10));
    Xp()->SetCurrentXP(0);
    EXPECT_TRUE(Xp()->incrementXP(350));      // level 1 to 3
    EXPECT_EQ(Xp()->GetLevelUpReward(), 12);  // 5 for level 2 and 7 for level 3
}

TEST_F(XPManager_, AnEmptyTableIsLevelOneWithAFullBarAndNoReward) {
    Launch();
    // Must come after Launch(), which fills the table.
    Xp()->_XPDataContainerList.clear();
    Xp()->SetCurrentXP(40);
    EXPECT_EQ(Xp()->GetLevelNo(), 1);
    EXPECT_FLOAT_EQ(Xp()->GetXpFiller(), 1.f);
    EXPECT_FALSE(Xp()->incrementXP(1000));
    EXPECT_EQ(Xp()->GetLevelUpReward(), 0);
    EXPECT_TRUE(logs().ContainsPrefix("XPManager.GetLevelUpReward: no reward row for level 1"));
}

}  // namespace
