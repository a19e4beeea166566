/*
 * Checks how a mission is decided and ended by deaths, escapes and the clock. A test builds the
 * rules with MakeRules, adds NPCs with MakeNpc and reports deaths through Kill or GotKilled, then
 * reads GameOver and MissionSuccess. Decision and ending are two steps: a deciding death settles
 * the result at once, while MissionOver raises the success or fail event and books saved hostages.
 * The clock tests raise the play signal and advance frames with the driver. Results are read from
 * the fixture's shared records (events, gameOvers, timerTexts, achievements, logs) and from the
 * saved preferences.
 */
#include "gameplay/MissionManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/CharUpgradeManager.h"
#include "gameplay/InGameHudManager.h"
#include "platform/engine/Time.h"
#include "tests/gameplay/GameplayFixture.h"

using dt::NpcRole;
using dt::SavedData;
using gameplaytest::GameplayTest;
using gameplaytest::StandInNpc;

namespace {

using MM = dt::MissionManager;
using Ev = MM::MissionEvent;
class MissionManager_ : public GameplayTest {};

// One row of the decision table: the rules of a mission, how its two required enemies die, and the
// expected result. The prop condition is judged on the last enemy, the head shot rule on both.
struct DecisionCase {
    const char* name;
    MM::HodlerCondition condition;
    MM::HolderType wanted;
    // Has an effect only together with a prop condition. The first row sets it with condition None
    // and still wins with two body shots.
    bool headShotRule;
    // The two required enemies die in order: head shot?, prop held.
    bool firstHead;
    MM::HolderType firstProp;
    bool lastHead;
    MM::HolderType lastProp;
    bool won;
};

// Rows come in near pairs that differ in one fact. With Briefcase wanted, None then Briefcase
// wins, but Briefcase then None loses, because the prop of the last enemy decides. With the head
// shot rule added, head and head wins while body and head loses, although the last prop is right
// in both.
const DecisionCase kDecisions[] = {
    {"NoConditionIgnoresHeadShotRule", MM::HodlerCondition::None, MM::HolderType::None, true, false,
     MM::HolderType::None, false, MM::HolderType::None, true},
    {"LastHoldsWantedProp", MM::HodlerCondition::ShouldHaveObjectInHand, MM::HolderType::Briefcase, false,
     false, MM::HolderType::None, false, MM::HolderType::Briefcase, true},
    {"LastHoldsOtherProp", MM::HodlerCondition::ShouldHaveObjectInHand, MM::HolderType::Briefcase, false,
     false, MM::HolderType::None, false, MM::HolderType::Knife, false},
    {"OnlyEarlierHeldWantedProp", MM::HodlerCondition::ShouldHaveObjectInHand, MM::HolderType::Briefcase,
     false, false, MM::HolderType::Briefcase, false, MM::HolderType::None, false},
    {"PropAndAllHeadShots", MM::HodlerCondition::ShouldHaveObjectInHand, MM::HolderType::Briefcase, true,
     true, MM::HolderType::None, true, MM::HolderType::Briefcase, true},
    {"PropAndOneBodyShot", MM::HodlerCondition::ShouldHaveObjectInHand, MM::HolderType::Briefcase, true,
     false, MM::HolderType::None, true, MM::HolderType::Briefcase, false},
    {"EmptyHandedWanted", MM::HodlerCondition::ShouldNotHaveObjectInHand, MM::HolderType::None, false, false,
     MM::HolderType::Knife, false, MM::HolderType::None, true},
    {"EmptyHandedButHoldsProp", MM::HodlerCondition::ShouldNotHaveObjectInHand, MM::HolderType::None, false,
     false, MM::HolderType::None, false, MM::HolderType::Newspaper, false},
    {"EmptyHandedHeadShotsMissing", MM::HodlerCondition::ShouldNotHaveObjectInHand, MM::HolderType::None,
     true, true, MM::HolderType::None, false, MM::HolderType::None, false},
};

// Runs all rows inside one fixture, so the scene and the counter have to be put back by hand after
// each row.
TEST_F(MissionManager_, DecisionTable) {
    for (const DecisionCase& c : kDecisions) {
        SCOPED_TRACE(c.name);
        MM* rules = MakeRules();
        rules->holder = {c.condition, c.wanted};
        rules->_HeadShot = c.headShotRule;
        StandInNpc* a = MakeNpc("A", NpcRole::Enemy);
        StandInNpc* b = MakeNpc("B", NpcRole::Enemy);
        Kill(a, c.firstHead, c.firstProp);
        // B is still alive, so the mission stays open and A's death is not marked as the final
        // one.
        EXPECT_FALSE(rules->GameOver());
        EXPECT_FALSE(a->isFinal);
        Kill(b, c.lastHead, c.lastProp);
        EXPECT_TRUE(rules->GameOver());
        EXPECT_EQ(rules->MissionSuccess(), c.won);
        EXPECT_TRUE(b->isFinal);
        EXPECT_EQ(gameOvers, 1);
        // The rules sit under a parent object, so the parent is destroyed to take the whole
        // mission away. Immediate destruction matters: the next row starts without a frame in
        // between and must not find this row's enemies or rules.
        for (auto* g : {a->gameObject(), b->gameObject(), rules->transform()->parent()->gameObject()})
            engine::DestroyImmediate(g);
        // Without this reset the second row would count 2 and fail its check for exactly one game
        // over.
        gameOvers = 0;
    }
}

// With no required enemy there is nobody left to wait for, so the death of an enemy who is not on
// the list settles the mission as won.
TEST_F(MissionManager_, AnEmptyEnemyListIsDecidedByTheFirstEnemyDeathOptionalIncluded) {
    MM* rules = MakeRules();
    StandInNpc* optional = MakeNpc("Optional", NpcRole::Enemy, true);
    // The optional flag keeps an enemy out of enemyCrowd. The test is meaningless if this does not
    // hold, hence the assertion before the kill.
    ASSERT_TRUE(rules->enemyCrowd.empty());
    Kill(optional);
    EXPECT_TRUE(rules->GameOver());
    EXPECT_TRUE(rules->MissionSuccess());
    EXPECT_TRUE(optional->isFinal);
}

TEST_F(MissionManager_, AnOptionalEnemysHeadShotCountsForTheCareerButNotForTheMission) {
    MM* rules = MakeRules();
    // Stays alive to keep the mission undecided. Without a required enemy the list would be empty
    // and the optional death would win the mission.
    MakeNpc("Required", NpcRole::Enemy);
    StandInNpc* optional = MakeNpc("Optional", NpcRole::Enemy, true);
    Kill(optional, true);
    EXPECT_FALSE(rules->GameOver());
    // The mission's own counters skip optional enemies, while the saved total below still grows by
    // one.
    EXPECT_EQ(rules->EnemiesKilledSoFar(), 0);
    EXPECT_EQ(rules->HeadShotsSoFar(), 0);
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_KILLED_ENEMYTOTAL), 1);
    // No character database: no career, so the career counters stay.
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_HEADSHOT_AGENT), 0);
    // The total is reported even without a career; the reports for kills and head shots by role do
    // not appear.
    EXPECT_EQ(achievements.calls, std::vector<std::string>{"TotalShotPeople 1"});
}

// Two optional enemies die by head shot, the first with the precision flag off and the second with
// it on. Both count as kills of the current role, but only the first counts as a career head shot.
TEST_F(MissionManager_, CareerCountersFollowTheCurrentRoleAndThePrecisionFlag) {
    LaunchData();  // current role AGENT
    MM* rules = MakeRules();
    auto* hud = engine::GameObject::Create("Hud")->AddComponent<dt::InGameHudManager>();
    MakeNpc("Required", NpcRole::Enemy);
    StandInNpc* a = MakeNpc("OptionalA", NpcRole::Enemy, true);
    StandInNpc* b = MakeNpc("OptionalB", NpcRole::Enemy, true);
    Kill(a, true);
    // Set between the two kills on purpose, so that one test covers both states of the flag.
    hud->SetPrecisonFlag(true);
    Kill(b, true);
    EXPECT_FALSE(rules->GameOver());
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_KILLED_ENEMYTOTAL), 2);
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_KILLEDBY_AGENT), 2);
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_HEADSHOT_AGENT), 1);
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_KILLEDBY_COP), 0);
    // Reports carry the running total after each kill, not the increment: the second kill sends 2
    // twice and no head shot report.
    EXPECT_EQ(achievements.calls, (std::vector<std::string>{"TotalShotPeople 1", "NumberOfPeopleKilled 1",
                                                            "NumberOfHeadShotsUnlock 1", "TotalShotPeople 2",
                                                            "NumberOfPeopleKilled 2"}));
}

// Calls GotKilled directly, twice for the same enemy with different weapons. The event for the
// kind of kill follows each call, while the counters take the enemy once.
TEST_F(MissionManager_, ASecondReportOfOneDeathRaisesOnlyTheKillKindEventAgain) {
    MM* rules = MakeRules();
    // Keeps the mission open. If A were the last required enemy, the first report would decide the
    // mission and the second would raise nothing.
    MakeNpc("Other", NpcRole::Enemy);
    StandInNpc* a = MakeNpc("A", NpcRole::Enemy);
    std::vector<engine::GameObject*> carried;
    // The address of the local vector serves as the subscription key. The handler refers to that
    // vector, so it has to be removed before the test returns.
    MM::OnMissionEvent.Add(&carried, [&](Ev, engine::GameObject* go) { carried.push_back(go); });
    rules->GotKilled(a->gameObject(), std::nullopt, true, false, dt::WeaponType::Gun);
    rules->GotKilled(a->gameObject(), std::nullopt, true, false, dt::WeaponType::Throwable);
    MM::OnMissionEvent.Remove(&carried);
    EXPECT_EQ(events, (std::vector<Ev>{Ev::KilledByGun, Ev::KilledByThrowable}));
    ASSERT_EQ(carried.size(), 2u);
    // The event carries the mission's object, not the object of the NPC who died.
    EXPECT_EQ(carried[0]->name, "Mission");
    EXPECT_EQ(rules->EnemiesKilledSoFar(), 1);
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_KILLED_ENEMYTOTAL), 1);
}

// The late NPC is a bystander whose death would normally lose the mission. After the win it
// neither raises an event nor turns the result around, whether reported through Kill or directly.
TEST_F(MissionManager_, DeathsAfterTheDecisionRaiseNothing) {
    MM* rules = MakeRules();
    StandInNpc* a = MakeNpc("A", NpcRole::Enemy);
    StandInNpc* late = MakeNpc("Late", NpcRole::Normal);
    Kill(a);
    ASSERT_TRUE(rules->MissionSuccess());
    // Drops the events of the deciding kill, so that anything found later must come from the late
    // death.
    events.clear();
    Kill(late);
    rules->GotKilled(late->gameObject(), std::nullopt, true, false, dt::WeaponType::Melee);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(rules->MissionSuccess());
    EXPECT_FALSE(late->isFinal);
}

// Covers the roles whose death loses the mission, and the optional bystander whose death does not.
TEST_F(MissionManager_, WhoMustSurviveLosesTheMission) {
    struct Case {
        NpcRole role;
        bool optional;
        bool loses;
    };
    for (Case c : {Case{NpcRole::Normal, false, true}, Case{NpcRole::Normal, true, false},
                   Case{NpcRole::Victim, false, true}, Case{NpcRole::Helper, false, true},
                   Case{NpcRole::Defence, false, true}}) {
        SCOPED_TRACE(int(c.role));
        MM* rules = MakeRules();
        // A living enemy keeps the mission from being won, so the optional bystander's row ends
        // undecided: neither over nor successful.
        MakeNpc("Enemy", NpcRole::Enemy);
        StandInNpc* n = MakeNpc("Npc", c.role, c.optional);
        Kill(n, false, MM::HolderType::None, dt::WeaponType::Utility);
        EXPECT_EQ(rules->GameOver(), c.loses);
        EXPECT_FALSE(rules->MissionSuccess());
        EXPECT_EQ(n->isFinal, c.loses);
        // Removes both the enemy and the NPC under test, so the next row starts with an empty
        // scene.
        for (auto* g : engine::FindObjectsOfType<StandInNpc>()) engine::DestroyImmediate(g->gameObject());
        engine::DestroyImmediate(rules->transform()->parent()->gameObject());
    }
    // This also shows that losing by a death raises no MissionFail yet; that event waits for
    // MissionOver.
    EXPECT_TRUE(events.empty());  // a utility death raises no kill-kind event
}

// Kept as designed: a hostage mission lost by a hostage's death counts the living ones as saved.
TEST_F(MissionManager_, AHostageMissionLostByAHostageStillCountsTheLivingAsSaved) {
    MM* rules = MakeRules();
    // Switched on before anyone dies, because the killed hostage is booked at the moment of death,
    // before MissionOver runs.
    rules->_HostageMission = true;
    MakeNpc("Enemy", NpcRole::Enemy);
    StandInNpc* dead = MakeNpc("Hostage1", NpcRole::Victim);
    MakeNpc("Hostage2", NpcRole::Victim);
    MakeNpc("Hostage3", NpcRole::Victim);
    Kill(dead);
    EXPECT_TRUE(rules->GameOver());
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_KILLED_HOSTAGES), 1);
    // The saved hostages are booked here: three hostages less the dead one gives 2. They are
    // reported one at a time, which is why both "SavedHostages 1" and "SavedHostages 2" appear.
    rules->MissionOver();
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_SAVED_HOSTAGES), 2);
    EXPECT_EQ(achievements.calls,
              (std::vector<std::string>{"KilledHostages 1", "SavedHostages 1", "SavedHostages 2"}));
    EXPECT_EQ(events.back(), Ev::MissionFail);
}

// Ends a won mission twice. The second call must not book the living hostage again, which would
// make 2 saved, nor raise a second success event.
TEST_F(MissionManager_, MissionOverRunsOnceAndKeepsTheFirstCounters) {
    MM* rules = MakeRules();
    rules->_HostageMission = true;
    MakeNpc("Hostage", NpcRole::Victim);
    StandInNpc* a = MakeNpc("A", NpcRole::Enemy);
    Kill(a, true);
    rules->MissionOver();
    EXPECT_EQ(rules->NumberOfEnemiesKilled(), 1);
    EXPECT_EQ(rules->NumberOfHeadShots(), 1);
    // A second ending (the bullet limit, a lost take-down, the clock) changes nothing.
    rules->MissionOver();
    EXPECT_EQ(rules->NumberOfEnemiesKilled(), 1);
    EXPECT_EQ(rules->NumberOfHeadShots(), 1);
    EXPECT_EQ(Pref(SavedData::INT_PREF::PREF_SAVED_HOSTAGES), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::MissionSuccess), 1);
    EXPECT_EQ(events.back(), Ev::MissionSuccess);
}

// Unlike a deciding death, the escape of a required enemy ends the mission in the same call:
// MissionFail is raised with no MissionOver call and no frame in between.
TEST_F(MissionManager_, EscapesOfRequiredEnemiesLoseAtOnceOthersChangeNothing) {
    MM* rules = MakeRules();
    StandInNpc* optional = MakeNpc("Optional", NpcRole::Enemy, true);
    StandInNpc* bystander = MakeNpc("Bystander", NpcRole::Normal);
    StandInNpc* enemy = MakeNpc("Enemy", NpcRole::Enemy);
    rules->ReachedTheDestination(optional->gameObject());
    rules->ReachedTheDestination(bystander->gameObject());
    EXPECT_FALSE(rules->GameOver());
    rules->ReachedTheDestination(enemy->gameObject());
    EXPECT_TRUE(rules->GameOver());
    EXPECT_EQ(events, std::vector<Ev>{Ev::MissionFail});
    // A repeated arrival finds the mission over and adds neither an event nor a game over.
    rules->ReachedTheDestination(enemy->gameObject());
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(gameOvers, 1);
}

// LaunchData is left out here, so there is no chapter data when the play signal comes. The play
// duration is measured all the same.
TEST_F(MissionManager_, WithoutTheChapterDatabaseThePlaySignalDoesNotStartTheClock) {
    MM* rules = MakeRules();
    // A limit of zero would lose on the first frame if the clock ran, so three frames without a
    // loss prove that it did not start.
    rules->_Time = 0;
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    driver.Step(3);
    EXPECT_FALSE(rules->isStartTimer);
    EXPECT_FALSE(rules->GameOver());
    EXPECT_GT(rules->durationOfMissionPlay, 0.f);
}

// Runs a whole 90 second limit at a frame length that binary floats cannot hold exactly, to pin
// down the displayed text and the frame of the loss.
TEST_F(MissionManager_, NinetySecondsAt35FramesASecond) {
    LaunchData();
    MM* rules = MakeRules();
    rules->_Time = 90;
    driver.SetDelta(1.f / 35.f);
    driver.Step();
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    EXPECT_TRUE(rules->isStartTimer);
    EXPECT_TRUE(logs().ContainsPrefix("Common LogEventWithParams PG SC Pre Game"));
    driver.Step();
    ASSERT_FALSE(timerTexts.empty());
    // After one frame 90 - 1/35, about 89.97 s, remain. The text drops the fraction, so 89 whole
    // seconds show as 01:29.
    EXPECT_EQ(timerTexts.front(), "01:29");
    // Starts at 1 for the frame already stepped after the play signal. The ten extra frames in the
    // limit end the loop if the clock never runs out.
    int frames = 1;
    while (!rules->GameOver() && frames < 90 * 35 + 10) {
        driver.Step();
        ++frames;
    }
    // 90 s of 1/35 s frames in float arithmetic: the frame that reaches 90 loses.
    EXPECT_NEAR(frames, 90 * 35, 1);
    EXPECT_EQ(timerTexts.back(), "00:00");
    // One frame before the end about 1/35 s is left, which already reads 00:00, so the last two
    // texts are equal.
    EXPECT_EQ(timerTexts[timerTexts.size() - 2], "00:00");
    EXPECT_EQ(events, std::vector<Ev>{Ev::MissionFail});
    // The limit itself is set to -1 once the time has run out.
    EXPECT_EQ(rules->_Time, -1);
    EXPECT_EQ(gameOvers, 1);
}

// Frames before the play signal do not count, even with no time to spend. After the signal a
// single frame is enough to reach the limit.
TEST_F(MissionManager_, ATimeLimitOfZeroLosesOnTheFirstFrameAfterPlay) {
    LaunchData();
    MM* rules = MakeRules();
    rules->_Time = 0;
    driver.Step(2);
    EXPECT_FALSE(rules->GameOver());
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    driver.Step();
    EXPECT_TRUE(rules->GameOver());
    EXPECT_EQ(events, std::vector<Ev>{Ev::MissionFail});
}

TEST_F(MissionManager_, TheClockStopsAtOnceAfterAWinAndRunsOnAfterADecidedLoss) {
    LaunchData();
    MM* rules = MakeRules();
    rules->_Time = 1;
    MakeNpc("Enemy", NpcRole::Enemy);
    StandInNpc* bystander = MakeNpc("Bystander", NpcRole::Normal);
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    // Decides the loss without ending the mission, so the clock goes on.
    Kill(bystander);  // lost; its death animation would end the mission later
    ASSERT_TRUE(rules->GameOver());
    // Far longer than the 1.2 s stepped below, so the single MissionFail must come from the clock
    // and not from the end of the animation.
    bystander->deathAnimationSeconds = 100;
    driver.SetDelta(0.1f);
    // Twelve frames of 0.1 s make 1.2 s, just past the limit of 1 s.
    driver.Step(12);
    // The clock ran out after the decision and ended the mission once.
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::MissionFail), 1);
    EXPECT_EQ(rules->_Time, -1);
}

// With the launch data in place all six levels are found, so zeroes in the event are real levels
// and no line about a missing index is logged.
TEST_F(MissionManager_, ThePreGameEventReadsSixUpgradeItemsAndLogsMissingOnes) {
    LaunchData();
    MM* rules = MakeRules();
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    EXPECT_EQ(rules->tempLevelList.size(), 6u);
    EXPECT_TRUE(logs().Contains("upgrades-------6"));
    EXPECT_TRUE(logs().ContainsSubstring("Gun: 0"));
    EXPECT_TRUE(logs().ContainsSubstring("Bullets: 0"));
    EXPECT_FALSE(logs().ContainsSubstring("pre-game upgrade level"));
}

TEST_F(MissionManager_, APreGameEventWithoutUpgradeItemsReportsZeroesAndLogsThem) {
    LaunchData();
    // Must happen before the play signal, since the levels are read when that signal arrives.
    engine::DestroyImmediate(dt::CharUpgradeManager::Instance());
    MakeRules();
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    EXPECT_TRUE(logs().Contains("upgrades-------0"));
    EXPECT_TRUE(logs().ContainsSubstring("Scope: 0"));
    // Index 5 is the last of the six levels. Its line shows that the reading goes through to the
    // end instead of stopping at the first missing item.
    EXPECT_TRUE(logs().ContainsSubstring("MissionManager pre-game upgrade level: index 5 outside"));
}

}  // namespace
