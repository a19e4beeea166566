/*
 * Checks the character database, where a character is addressed by a career and a place within it.
 * The tests launch the game, step once and then work on the built-in four characters; some calls
 * name the pair, others use the current one, which setCharRoles changes. Pairs outside the data
 * give a neutral value and a log line.
 */
#include "data/CharDBManager.h"

#include <gtest/gtest.h>

#include "data/SaveDBManager.h"
#include "tests/data/GameDataFixture.h"

using dt::CharDBManager;
using dt::Stats;

namespace {

class CharDBManager_ : public datatest::GameDataTest {
protected:
    CharDBManager* Db() { return CharDBManager::Instance(); }
};

TEST_F(CharDBManager_, BuiltInDatabaseHoldsFourCharactersInThreeCareers) {
    Launch();
    driver.Step();
    ASSERT_NE(Db(), nullptr);
    EXPECT_EQ(Db()->getNoOfRoles(), 3);
    EXPECT_EQ(Db()->getNoOfSubRoles(0), 2);
    EXPECT_EQ(Db()->getNoOfSubRoles(1), 1);
    EXPECT_EQ(Db()->getCharacterName(0, 0), "Dorvan Tolvar");
    EXPECT_EQ(Db()->getGunPower(0, 0), 600.f);
    EXPECT_EQ(Db()->characterDownloadState.size(), 3u);
    ASSERT_NE(dt::SaveDBManager::Instance()->saveDBRef.characterRoles, std::nullopt);
    EXPECT_EQ(dt::SaveDBManager::Instance()->saveDBRef.characterRoles->size(), 3u);
}

TEST_F(CharDBManager_, StatsAddersSettersAndTheCurrentStat) {
    Launch();
    driver.Step();
    // Adds to the stat despite its name: 650 plus twice 2.5 gives 655. initGunPower below replaces
    // the value.
    Db()->setGunPower(0, 1, 2.5f);
    Db()->setGunPower(0, 1, 2.5f);
    EXPECT_EQ(Db()->getGunPower(0, 1), 655.f);
    Db()->initGunPower(0, 1, 2.5f);
    EXPECT_EQ(Db()->getGunPower(0, 1), 2.5f);
    // Reads the current character, (0, 0), so the changes to (0, 1) do not show. Values on either
    // side of the stat range give 0.
    EXPECT_EQ(Db()->GetStatValue(Stats::GUN_POWER), 600.f);
    EXPECT_EQ(Db()->GetStatValue(Stats(6)), 0.f);
    EXPECT_EQ(Db()->GetStatValue(Stats(-1)), 0.f);
}

TEST_F(CharDBManager_, OnlyTheFourBuiltInPairsCountAsFirstCharacters) {
    Launch();
    driver.Step();
    const struct {
        int role, sub;
        bool first;
    } cases[] = {{0, 0, true}, {0, 1, true}, {1, 0, true}, {2, 0, true}, {1, 1, false}, {2, 1, false}};
    for (auto c : cases) {
        Db()->setCharRoles(c.role, c.sub);
        EXPECT_EQ(Db()->isFirstChar(), c.first) << c.role << "," << c.sub;
    }
}

TEST_F(CharDBManager_, CharactersOutsideTheDatabaseAreLoggedAndLeftAlone) {
    Launch();
    driver.Step();
    logs().Clear();
    EXPECT_EQ(Db()->getGunPower(1, 1), 0.f);
    EXPECT_EQ(Db()->getCharacterName(5, 0), "");
    Db()->setCharAvailabilityState(2, 3, Db()->EQUIP);
    Db()->setGunZoom(-1, 0, 1.f);
    EXPECT_FALSE(Db()->addStat(0, 9, Stats::GUN_ZOOM, 1.f));
    // Exactly one line per refused call. Career 1 has a single character, so (1, 1) is already
    // outside.
    EXPECT_EQ(logs().Lines().size(), 5u);
}

}  // namespace
