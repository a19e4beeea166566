/*
 * Walks NPCs over a baked floor frame by frame and checks where their movement states take them,
 * how long they stay and which mission events result. A typical test makes an NPC, adds a state,
 * hangs route points below the state's object, enters the state and then steps the driver. The
 * fixture turns the NPC's positions back into a list of named points with times, so a route can be
 * compared as text. Shooting is measured from outside too, by the victim's falling health and the
 * recorded events. The events and the mission rules are shared through the base fixture, so tests
 * that count events in several rounds clear or rebuild them for each round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crowd/GoToStates.h"
#include "crowd/Gun.h"
#include "crowd/Patrol.h"
#include "crowd/PoseStates.h"
#include "crowd/WayPointsManager.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::NpcRole;

// NPCs on a baked floor, with routes made of named points.
class WalkTest : public CrowdTest {
protected:
    // The constructor runs before SetUp, so a derived fixture that makes its NPCs in SetUp already
    // has a floor to put them on.
    WalkTest() { MakeFloor(6); }
    // Points "P0".. below `parent`, each with a WayPoint (its wait) and, when `shots` is given, a
    // ShootWaypoint.
    void AddPoints(engine::GameObject* parent, const std::vector<glm::vec3>& at,
                   const std::vector<float>& waits, const std::vector<int>& shots = {}) {
        // Both lists may be shorter than `at`: a missing wait becomes 0, while a missing shot
        // count leaves the point without a ShootWaypoint. That differs from a count of 0, which
        // adds the component.
        for (size_t i = 0; i < at.size(); ++i) {
            auto* p = engine::GameObject::Create("P" + std::to_string(i), parent->transform());
            p->transform()->SetPosition(at[i]);
            p->AddComponent<dt::WayPoint>()->_WaitTime = i < waits.size() ? waits[i] : 0;
            if (i < shots.size()) p->AddComponent<dt::ShootWaypoint>()->_TotalGunShoots = shots[i];
        }
    }
    // A route below the state object (the WayPointsManager reads its children when first active).
    engine::GameObject* AddRoute(dt::State* s, const std::vector<glm::vec3>& at,
                                 const std::vector<float>& waits) {
        auto* route = engine::GameObject::Create("Route", s->transform());
        AddPoints(route, at, waits);
        // Added after the points, so they are already children of the route when the manager reads
        // them.
        route->AddComponent<dt::WayPointsManager>();
        return route;
    }
    // The point the NPC stands on (within 0.1), or "".
    std::string PointAt(CrowdAI* npc, engine::GameObject* parent) {
        // Looks at direct children only, in order, and the first one in reach wins. Points must
        // therefore lie more than 0.2 apart to be told from each other.
        for (int i = 0; i < parent->transform()->childCount(); ++i) {
            engine::Transform* p = parent->transform()->GetChild(i);
            if (glm::length(p->position() - npc->transform()->position()) < 0.1f)
                return p->gameObject()->name;
        }
        return "";
    }
    // One uninterrupted stay at a point. The frame of arrival counts as 0, so `seconds` is one
    // frame short of the time in reach.
    struct Visit {
        std::string point;
        float seconds;
    };
    // The points visited over `frames` frames, with the time spent on each.
    std::vector<Visit> Visits(CrowdAI* npc, engine::GameObject* parent, int frames) {
        // A stay grows while the same name is seen in successive frames. Frames P0, P0, "", P1
        // give P0 with one delta and P1 with 0. `out.back()` is reached only when `last` is a
        // non-empty name, which means an entry was pushed before.
        std::vector<Visit> out;
        std::string last;
        for (int i = 0; i < frames; ++i) {
            driver.Step();
            std::string at = PointAt(npc, parent);
            if (!at.empty() && at == last)
                out.back().seconds += driver.Delta();
            else if (!at.empty())
                out.push_back({at, 0});
            // The empty name is stored as well, so leaving a point and coming back to it starts a
            // new visit instead of extending the old one.
            last = at;
        }
        return out;
    }
    // Every name is followed by a space, the last one too, so expected strings end in a space.
    // With fewer than `n` visits the string is just shorter, and a comparison fails without
    // reading past the end.
    static std::string Names(const std::vector<Visit>& v, size_t n) {
        std::string s;
        for (size_t i = 0; i < v.size() && i < n; ++i) s += v[i].point + " ";
        return s;
    }
};

// A triangle route, so that no leg passes over another point.
const std::vector<glm::vec3> kTriangle = {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}};

TEST_F(WalkTest, PatrolReverseGoesBackAndForthWaitingOnceAtTheEnds) {
    CrowdAI* npc = MakeNpc("Guard", NpcRole::Normal);
    auto* patrol = AddState<dt::Patrol>(npc, "Patrol");
    patrol->_Type = dt::Patrol::Type::ReverseTravelling;
    patrol->_MovementType = dt::Movement::MovementType::Run;
    engine::GameObject* route = AddRoute(patrol, kTriangle, {1, 1, 1});
    Enter(npc, patrol);
    auto visits = Visits(npc, route, 60 * 20);
    // Six visits cover both turns, at P2 and at P0. The frame budget may cut the sixth short, so
    // only the first five are timed.
    ASSERT_GE(visits.size(), 6u);
    EXPECT_EQ(Names(visits, 6), "P0 P1 P2 P1 P0 P1 ");
    // The end points are waited at once, not twice: the turn leaves at once.
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(visits[i].seconds, 1.f, 0.25f) << visits[i].point << " #" << i;
}

TEST_F(WalkTest, PatrolLoopRestartsWithTheFirstWaitShortened) {
    CrowdAI* npc = MakeNpc("Guard", NpcRole::Normal);
    auto* patrol = AddState<dt::Patrol>(npc, "Patrol");
    patrol->_Type = dt::Patrol::Type::LoopFromFirst;
    patrol->_MovementType = dt::Movement::MovementType::Run;
    // The first wait is longer than the last, so a remainder is left on the second lap: 1.5 - 1 =
    // 0.5 s. A full wait of 1.5 s there would fall outside the 0.25 tolerance.
    engine::GameObject* route = AddRoute(patrol, kTriangle, {1.5f, 0.5f, 1});
    Enter(npc, patrol);
    auto visits = Visits(npc, route, 60 * 16);
    ASSERT_GE(visits.size(), 5u);
    EXPECT_EQ(Names(visits, 5), "P0 P1 P2 P0 P1 ");
    EXPECT_NEAR(visits[0].seconds, 1.5f, 0.25f);
    EXPECT_NEAR(visits[2].seconds, 1.f, 0.25f);
    // The 1 s waited at the last point counts toward the first point's 1.5 s.
    EXPECT_NEAR(visits[3].seconds, 0.5f, 0.25f);
}

TEST_F(WalkTest, PatrolWalkReverseTable) {
    for (auto type : {dt::PatrolWalk::Type::ReverseTravelling, dt::PatrolWalk::Type::LoopFromFirst}) {
        CrowdAI* npc = MakeNpc("Walker", NpcRole::Normal);
        auto* patrol = AddState<dt::PatrolWalk>(npc, "PatrolWalk");
        patrol->_Type = type;
        patrol->SetSpeed(2);
        engine::GameObject* route = AddRoute(patrol, kTriangle, {0.3f, 0.3f, 0.3f});
        Enter(npc, patrol);
        auto visits = Visits(npc, route, 60 * 14);
        bool reverse = type == dt::PatrolWalk::Type::ReverseTravelling;
        EXPECT_EQ(Names(visits, 5), reverse ? "P0 P1 P2 P1 P0 " : "P0 P1 P2 P0 P1 ");
        // Both rounds use the same start and the same triangle in one scene, so the finished
        // walker is taken out before the next one is made.
        npc->RootObject()->SetActive(false);
    }
}

// A Stopping route whose completion is refused (no next state) stays at its last point without
// firing "Idle" again every frame: the idle clip plays on instead of restarting.
TEST_F(WalkTest, RefusedStoppingEndDoesNotRepeatItsTriggers) {
    CrowdAI* npc = MakeNpc("Walker", NpcRole::Normal);
    auto* patrol = AddState<dt::PatrolRun>(npc, "PatrolRun");
    patrol->_MovementType = dt::Movement::MovementType::Run;
    engine::GameObject* route = AddRoute(patrol, {{0, 0, 0}, {2, 0, 0}}, {0, 0});
    Enter(npc, patrol);
    // The index alone could already be 1 while the NPC is still on its way from P0, so its
    // position is checked as well.
    ASSERT_TRUE(
        driver.StepUntil([&] { return patrol->WayPointIndex() == 1 && PointAt(npc, route) == "P1"; }, 600));
    // Gives the change from running to idle time to finish before the first sample is taken.
    driver.Step(30);
    auto before = npc->CrowdAnimator()->GetCurrentAnimatorStateInfo(0);
    driver.Step(60);
    auto after = npc->CrowdAnimator()->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(after.IsName("Idle"));
    // A trigger fired every frame would keep throwing the clip back to its start, and the time
    // could not grow by more than 0.3 between the samples.
    EXPECT_GT(after.normalizedTime, before.normalizedTime + 0.3f);
    EXPECT_EQ(npc->CurrentAIState(), patrol);
}

// A shooter with a gun and a target 3 away. The tests add the points and the route type themselves
// before they enter the state.
class PetrolShootTest : public WalkTest {
protected:
    void SetUp() override {
        shooter = MakeNpc("Shooter", NpcRole::Enemy);
        victim = MakeNpc("Victim", NpcRole::Helper, {0, 0, 3});
        // Enough health to outlast every bullet, so each hit shows as a drop. A float near 1e6
        // still resolves steps of 0.0625, so a hit is not lost to rounding.
        victim->RootObject()->GetComponent<dt::AttributeConfig>()->_Health = 1e6f;
        shoot = AddState<dt::PetrolShoot>(shooter, "PetrolShoot");
        shoot->_Target = victim->RootObject()->transform();
        shoot->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
    }
    CrowdAI* shooter = nullptr;
    CrowdAI* victim = nullptr;
    dt::PetrolShoot* shoot = nullptr;
};

// A point with 2 shots: one BulletFired, two bullets 2 s apart, on when the second lands; a
// point with 0 or -1 is passed without shooting.
TEST_F(PetrolShootTest, ShootsEachPointsCountThenWalksOn) {
    shoot->_Type = dt::PetrolShoot::Type::Stopping;
    AddPoints(shoot->gameObject(), {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, {}, {2, 0, -1});
    Enter(shooter, shoot);
    std::vector<float> hits;
    float t = 0, health = victim->Health();
    for (int i = 0; i < 60 * 12; ++i) {
        driver.Step();
        t += driver.Delta();
        // Compares health with the previous frame, so two bullets landing in one frame would count
        // as a single hit.
        if (victim->Health() < health) hits.push_back(t);
        health = victim->Health();
    }
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_GE(hits[1] - hits[0], 2.f);
    EXPECT_LE(hits[1] - hits[0], 2.8f);
    EXPECT_EQ(Count(Ev::BulletFired), 1);
    // Index 2 with x near 4 shows that the points with 0 and -1 did not hold the shooter up and
    // that it stopped at the last one.
    EXPECT_EQ(shoot->WayPointIndex(), 2);
    EXPECT_NEAR(shooter->transform()->position().x, 4, 0.1f);
}

// The end of a Stopping route whose completion is refused (no next state, or the mission is
// over): the last point's shots are not fired again.
TEST_F(WalkTest, RefusedStoppingEndShootsNoMore) {
    int n = 0;
    for (bool over : {false, true}) {
        events.clear();
        // `n` sets the pairs 5 apart: the first stands at x 0, the second at x 5.
        CrowdAI* shooter = MakeNpc("Shooter" + std::to_string(n), NpcRole::Enemy, {float(n) * 5, 0, 0});
        CrowdAI* victim = MakeNpc("Victim" + std::to_string(n), NpcRole::Helper, {float(n) * 5, 0, 3});
        ++n;
        victim->RootObject()->GetComponent<dt::AttributeConfig>()->_Health = 1e6f;
        auto* shoot = AddState<dt::PetrolShoot>(shooter, "PetrolShoot");
        shoot->_Target = victim->RootObject()->transform();
        shoot->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
        // The first round has no next state, which alone refuses the completion. The second round
        // has one, so only the ended mission can refuse it.
        if (over) shoot->_NextState = AddState<dt::State>(shooter, "Next");
        // A single point where the shooter already stands is both the first and the last of the
        // route, so the end comes without any walking.
        AddPoints(shoot->gameObject(), {shooter->transform()->position()}, {}, {2});
        Enter(shooter, shoot);
        ASSERT_TRUE(driver.StepUntil([&] { return victim->Health() < 1e6f; }, 600));
        // The mission is ended only after the first hit, when the shooting at the last point has
        // already begun.
        if (over) rules->SetGameOver(true);
        // Waits until more than 15 health is gone or 600 frames have passed. The result is left
        // unchecked because the comparison below starts from whatever health remains.
        driver.StepUntil([&] { return victim->Health() < 1e6f - 15; }, 600);
        float health = victim->Health();
        // Long enough for a repeated round of shots to show, either as a second BulletFired or as
        // lower health.
        driver.Step(60 * 8);
        EXPECT_EQ(Count(Ev::BulletFired), 1) << over;
        EXPECT_EQ(victim->Health(), health) << over;
        EXPECT_EQ(shooter->CurrentAIState(), shoot) << over;
        rules->SetGameOver(false);
        shooter->RootObject()->SetActive(false);
        victim->RootObject()->SetActive(false);
    }
}

// A loop restarts at the first point whose count is not 0, and at 0 if there is none. A count of
// -1 qualifies too: {0, -1, 3} restarts at 1, not at 2.
TEST_F(PetrolShootTest, LoopRestartTable) {
    struct Case {
        std::vector<int> counts;
        int restartsAt;
    };
    int n = 0;
    for (const Case& c : {Case{{0, 0, 3, 0}, 2}, Case{{0, -1, 3}, 1}, Case{{0, 0, 0}, 0}, Case{{5, 0}, 0}}) {
        CrowdAI* npc = MakeNpc("Looper" + std::to_string(n++), NpcRole::Enemy, {0, 0, -20});
        auto* s = AddState<dt::PetrolShoot>(npc, "PetrolShoot");
        s->_Type = dt::PetrolShoot::Type::LoopFromFirst;
        // The points lie at z 20 and the NPC starts at z -20, so the single step below cannot
        // bring it to a point and move the index by walking.
        std::vector<glm::vec3> far;
        for (size_t i = 0; i < c.counts.size(); ++i) far.push_back({float(i) * 3, 0, 20});
        AddPoints(s->gameObject(), far, {}, c.counts);
        Enter(npc, s);
        driver.Step();
        ASSERT_EQ(s->ShootWayPoints().size(), c.counts.size());
        // Setting the type it already has makes the state choose its restart point at once,
        // without walking a whole lap.
        s->SetType(s->_Type);
        // `n` has been incremented by now, so a failure in the first case prints 1.
        EXPECT_EQ(s->WayPointIndex(), c.restartsAt) << n;
    }
}

TEST_F(WalkTest, PatrolWalkShootLoopWithoutShotsStaysAtTheLastPoint) {
    CrowdAI* npc = MakeNpc("Looker", NpcRole::Enemy);
    auto* s = AddState<dt::PatrolWalkShoot>(npc, "PatrolWalkShoot");
    s->_Type = dt::PatrolWalkShoot::Type::LoopFromFirst;
    s->SetSpeed(2);
    AddPoints(s->gameObject(), {{0, 0, 0}, {2, 0, 0}}, {}, {0, 0});
    Enter(npc, s);
    driver.Step(60 * 4);
    // With no shots on the route there is no point to restart from, so the walker stays at index 1
    // instead of beginning another lap.
    EXPECT_EQ(s->WayPointIndex(), 1);
    EXPECT_NEAR(npc->transform()->position().x, 2, 0.1f);
}

TEST_F(WalkTest, PatrolWalkShootCountsShootingAnimations) {
    CrowdAI* npc = MakeNpc("Poser", NpcRole::Enemy);
    // This state gets neither a target nor a gun. Its shots are counted by finished clips, which
    // is why no BulletFired is expected at the end.
    auto* s = AddState<dt::PatrolWalkShoot>(npc, "PatrolWalkShoot");
    s->SetSpeed(2);
    AddPoints(s->gameObject(), {{0, 0, 0}, {2, 0, 0}}, {}, {3, 0});
    Enter(npc, s);
    driver.Step(10);
    EXPECT_EQ(s->WayPointIndex(), 0);
    // Three 0.6 s shooting clips, each ended by its complete event, then on.
    ASSERT_TRUE(driver.StepUntil([&] { return s->WayPointIndex() == 1; }, 600));
    EXPECT_EQ(Count(Ev::BulletFired), 0);
}

// An escape is reported at the destination only (not at a point passed on the way) and ends the
// mission once, although the point and the arrival both report it.
TEST_F(WalkTest, EscapeEndsTheMissionOnceAtTheDestination) {
    CrowdAI* enemy = MakeNpc("Runner", NpcRole::Enemy);
    auto* away = AddState<dt::GoAway>(enemy, "GoAway");
    away->_MovementType = dt::Movement::MovementType::Run;
    auto* dest = engine::GameObject::Create("Exit", away->transform());
    dest->transform()->SetPosition({6, 0, 0});
    dest->AddComponent<dt::GoAwayPoints>();
    // The gate lies on the straight line to the exit, so the runner passes over it. It is placed
    // after the exit has its position, because moving a parent carries its children along.
    auto* passed = engine::GameObject::Create("Gate", dest->transform());
    passed->transform()->SetPosition({3, 0, 0});
    passed->AddComponent<dt::GoAwayPoints>();
    int gameOvers = 0;
    // The listener refers to a local counter, so it has to be removed before the test returns.
    MM::OnGameOverEvent.Add(this, [&] { ++gameOvers; });
    Enter(enemy, away);
    // -1 stands for "not failed yet". The runner starts at 0 and moves toward positive x, so no
    // real position is mistaken for it.
    float xAtFail = -1;
    for (int i = 0; i < 60 * 8; ++i) {
        driver.Step();
        // Keeps only the position at the first failure, while the loop runs on through the arrival
        // so that a second report would be counted.
        if (xAtFail < 0 && Count(Ev::MissionFail) > 0) xAtFail = enemy->transform()->position().x;
    }
    MM::OnGameOverEvent.Remove(this);
    EXPECT_EQ(Count(Ev::MissionFail), 1);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_GT(xAtFail, 5.f);  // within 1 of the exit, not at the gate
    EXPECT_LT(xAtFail, 6.f);  // before the arrival
    EXPECT_TRUE(dest->GetComponent<dt::GoAwayPoints>()->ReachedTheTarget());
    EXPECT_FALSE(passed->GetComponent<dt::GoAwayPoints>()->ReachedTheTarget());
    EXPECT_NEAR(enemy->transform()->position().x, 6, 0.1f);
}

TEST_F(WalkTest, OptionalEnemyEscapesWithoutEndingTheMission) {
    CrowdAI* enemy = MakeNpc("Runner", NpcRole::Enemy);
    enemy->RootObject()->GetComponent<dt::AIConfig>()->_EnemyOptional = true;
    auto* away = AddState<dt::GoAway>(enemy, "GoAway");
    // This exit has no GoAwayPoints, so the arrival is the only thing that could report the
    // escape.
    engine::GameObject::Create("Exit", away->transform())->transform()->SetPosition({1, 0, 0});
    Enter(enemy, away);
    driver.Step(60 * 4);
    EXPECT_NEAR(enemy->transform()->position().x, 1, 0.1f);
    EXPECT_FALSE(rules->GameOver());
}

// Walking away ends the mission for every role, with one game-over notification.
TEST_F(WalkTest, WalkAwayEndsTheMissionForEveryRole) {
    for (NpcRole role :
         {NpcRole::Normal, NpcRole::Victim, NpcRole::Helper, NpcRole::Defence, NpcRole::Enemy}) {
        events.clear();
        // An ended mission would carry over to the next role, so each role gets an empty scene.
        // The floor and the rules went with the old scene and must be made again, and `rules` must
        // point to the new object.
        driver.LoadSceneText(R"({"objects": []})");
        MakeFloor(6);
        rules = engine::GameObject::Create("Rules")->AddComponent<MM>();
        CrowdAI* npc = MakeNpc("Leaver", role);
        auto* walk = AddState<dt::WalkAway>(npc, "WalkAway");
        walk->SetSpeed(2);
        AddRoute(walk, {{2, 0, 0}}, {0});
        int gameOvers = 0;
        MM::OnGameOverEvent.Add(this, [&] { ++gameOvers; });
        Enter(npc, walk);
        driver.Step(60 * 4);
        MM::OnGameOverEvent.Remove(this);
        EXPECT_TRUE(rules->GameOver()) << int(role);
        EXPECT_EQ(gameOvers, 1) << int(role);
        // The sum accepts either outcome, because the test fixes only that the mission ends once,
        // not whether the role wins or loses.
        EXPECT_EQ(Count(Ev::MissionFail) + Count(Ev::MissionSuccess), 1) << int(role);
    }
}

// A take-down lost while an NPC walks away: the mission ends once, with one game-over
// notification, and its counters stay as the first end left them.
TEST_F(WalkTest, WalkAwayAfterALostTakeDownEndsNothingTwice) {
    CrowdAI* fighter = MakeNpc("Fighter", NpcRole::Enemy, {0, 0, 5});
    CrowdAI* leaver = MakeNpc("Leaver", NpcRole::Normal);
    auto* walk = AddState<dt::WalkAway>(leaver, "WalkAway");
    walk->SetSpeed(2);
    AddRoute(walk, {{3, 0, 0}}, {0});
    int gameOvers = 0;
    MM::OnGameOverEvent.Add(this, [&] { ++gameOvers; });
    Enter(leaver, walk);
    // The leaver must be on its way, but not yet at its point, when the take-down is lost.
    driver.Step(10);
    fighter->MeleeAttackReached();  // the NPC survived: the take-down is lost
    ASSERT_EQ(Count(Ev::MissionFail), 1);
    // Read after the first end, so it holds the value that the second end must leave alone.
    int killed = rules->NumberOfEnemiesKilled();
    driver.Step(60 * 4);
    // Shows that the walk really reached its end. Otherwise the counts below would hold simply
    // because no second end was attempted.
    EXPECT_NEAR(leaver->transform()->position().x, 3, 0.1f);
    MM::OnGameOverEvent.Remove(this);
    EXPECT_EQ(Count(Ev::MissionFail), 1);
    EXPECT_EQ(Count(Ev::MissionSuccess), 0);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(rules->NumberOfEnemiesKilled(), killed);
    rules->MissionOver();  // any further end changes nothing
    EXPECT_EQ(Count(Ev::MissionFail), 1);
}

TEST_F(WalkTest, ChaseFollowsAMovingNpcAndKeepsItsStoppingDistance) {
    CrowdAI* target = MakeNpc("Target", NpcRole::Normal, {4, 0, 0});
    CrowdAI* chaser = MakeNpc("Chaser", NpcRole::Enemy);
    auto* chase = AddState<dt::Chase>(chaser, "Chase");
    chase->_Target = target->RootObject()->transform();
    chase->_MovementType = dt::Movement::MovementType::Run;
    dt::State* caught = AddState<dt::State>(chaser, "Caught");
    chase->_NextState = caught;
    Enter(chaser, chase);
    driver.Step(20);
    // Moved through its agent, which holds the object's position. The new place is 4 away from the
    // old one, so a chaser heading for the first position would fail the distance check.
    target->Agent()->Warp({4, 0, 4});  // it moves away
    ASSERT_TRUE(driver.StepUntil([&] { return chaser->CurrentAIState() == caught; }, 600));
    // 0.35 is the stopping distance of 0.3 plus a margin of 0.05.
    EXPECT_LT(glm::length(chaser->transform()->position() - glm::vec3(4, 0, 4)), 0.35f);
    EXPECT_EQ(chaser->Agent()->stoppingDistance, 0.3f);
}

TEST_F(WalkTest, GoToSpotTable) {
    int n = 0;
    // The two states get their spot differently: GoToSpot from a child of its own object,
    // GoToSpotRun from `_TargetTransform`. The rounds run at z 3 and z 6, clear of each other.
    for (bool run : {false, true}) {
        ++n;
        CrowdAI* npc = MakeNpc("Goer" + std::to_string(n), NpcRole::Normal, {0, 0, float(n) * 3});
        dt::State* s;
        auto* spot = engine::GameObject::Create("Spot", npc->transform()->parent());
        spot->transform()->SetPosition({2, 0, float(n) * 3});
        if (run) {
            auto* go = AddState<dt::GoToSpotRun>(npc, "GoToSpotRun");
            go->_TargetTransform = spot->transform();
            s = go;
        } else {
            s = AddState<dt::GoToSpot>(npc, "GoToSpot");
            spot->transform()->SetParent(s->transform());
        }
        dt::State* done = AddState<dt::State>(npc, "Done");
        s->_NextState = done;
        Enter(npc, s);
        EXPECT_TRUE(driver.StepUntil([&] { return npc->CurrentAIState() == done; }, 600)) << run;
        EXPECT_NEAR(npc->transform()->position().x, 2, 0.1f) << run;
    }
}

TEST_F(WalkTest, DriverSitsStillUntilTheVehicleDrivesAndIgnoresEvents) {
    CrowdAI* driverNpc = MakeNpc("Driver", NpcRole::Normal);
    auto* seat = AddState<dt::DriveAutoRickshaw>(driverNpc, "DriveAutoRickshaw");
    dt::State* other = AddState<dt::State>(driverNpc, "Other");
    // The event handler and the completion both lead to `other`, so still being in the seat later
    // proves that both were ignored.
    seat->handler.push_back({Ev::GunSpotted, other});
    seat->_NextState = other;
    Enter(driverNpc, seat);
    driver.Step();
    EXPECT_FALSE(driverNpc->Agent()->enabled());
    EXPECT_FALSE(driverNpc->gameObject()->GetComponentInChildren<engine::CapsuleCollider>(true)->enabled());
    EXPECT_EQ(driverNpc->CrowdAnimator()->speed, 0);
    // The call reports whether the driver took the message. Here the value 1 also becomes the
    // animator's speed, which releases the still pose.
    EXPECT_TRUE(dt::DriveAutoRickshaw::TellDriver(driverNpc, 1));
    EXPECT_EQ(driverNpc->CrowdAnimator()->speed, 1);
    MM::OnMissionEvent.Raise(Ev::GunSpotted, nullptr);
    seat->OnCompleted();
    EXPECT_EQ(driverNpc->CurrentAIState(), seat);
    EXPECT_FALSE(driverNpc->ShowMeleeIconFlag());
    // Setting the state directly does leave the seat, unlike the event and the completion above.
    driverNpc->SetAIState(other);
    EXPECT_FALSE(dt::DriveAutoRickshaw::TellDriver(driverNpc, 0));  // not in the seat: ignored
    // Had the 0 been accepted, the speed would have dropped to 0 and frozen an NPC that is no
    // longer driving.
    EXPECT_EQ(driverNpc->CrowdAnimator()->speed, 1);
}

}  // namespace
}  // namespace crowdtest
