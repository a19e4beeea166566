/*
 * Drives vehicles, pigeons, breakables and slow-motion animator states frame by frame and checks
 * where they are and what they show. A test builds its objects first, steps once so that they
 * start, calls Play, then steps a counted number of frames. The vehicle, pigeon and template tests
 * run at 50 frames a second, so 50 steps are one second of waits and travel. The slow-time tests
 * call the state hooks directly instead and watch the global time scale. The last test places
 * finished templates together and reads the log for errors.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/SoundComponents.h"
#include "crowd/BreakableObject.h"
#include "crowd/GoToStates.h"
#include "crowd/PigeonAI.h"
#include "crowd/SlowTimeBehaviour.h"
#include "crowd/VehicleAI.h"
#include "crowd/WayPointsManager.h"
#include "gameplay/InGameHudManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/AnimatorCore.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::PigeonAI;
using dt::VehicleAI;

// A route object whose children are the points, each with its wait time.
engine::GameObject* Route(const std::string& name, const std::vector<glm::vec3>& points, float wait = 0) {
    // The route object stays at the origin and the points are placed in world space, in the order
    // of the list. The wait is the same for all points of one route.
    engine::GameObject* route = engine::GameObject::Create(name);
    int i = 0;
    for (glm::vec3 p : points) {
        auto* point = engine::GameObject::Create(name + "P" + std::to_string(i++), route->transform());
        point->transform()->SetPosition(p);
        point->AddComponent<dt::WayPoint>()->_WaitTime = wait;
    }
    return route;
}

class VehicleTest : public CrowdTest {
protected:
    // Step counts below are written for this delta: 10 steps are 0.2 s and 75 steps are 1.5 s.
    // Changing it shifts the timed expectations of the vehicle tests.
    VehicleTest() { driver.SetDelta(1.f / 50.f); }
    VehicleAI* MakeVehicle(const std::string& name, engine::GameObject* route, bool isAuto = false,
                           float startDelay = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* trigger = go->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {2, 2, 4};
        // With this size the box covers x from -1 to 1, y from 0 to 2 and z from 1 to 5 in front
        // of the vehicle. People placed at z 3 and 3.5 therefore stand inside it from the start.
        trigger->center = {0, 1, 3};  // the road ahead
        auto* v = go->AddComponent<VehicleAI>();
        v->_wayPoint = route;
        v->moveSpeed = 2;
        v->isAuto = isAuto;
        v->delay = startDelay;
        return v;
    }
};

TEST_F(VehicleTest, TaxiHaltedByTwoPeopleDrivesOnWhenBothLeave) {
    // The single point is 40 units away, 20 s at speed 2, so the taxi cannot reach the end of its
    // route during the test and stop for that reason.
    VehicleAI* taxi = MakeVehicle("Taxi", Route("Road", {{0, 0, 40}}));
    dt::CrowdAI* a = MakeNpc("A", dt::NpcRole::Normal, {0, 0, 3});
    dt::CrowdAI* b = MakeNpc("B", dt::NpcRole::Normal, {0.5f, 0, 3.5f});
    driver.Step();
    Play();
    driver.Step(5);
    EXPECT_TRUE(taxi->isCollide);
    float z = taxi->transform()->position().z;
    // Five steps are 0.1 s, in which a taxi free to go would cover 0.2 units. The bound of 0.05 is
    // tight enough to tell a halted taxi from a moving one.
    EXPECT_LT(z, 0.05f);  // it never left

    // The people step off the road (their agents off so that the move is the test's).
    auto walkOff = [](dt::CrowdAI* npc, float x) {
        npc->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
        npc->transform()->SetPosition({x, 0, 3});
    };
    // At x 20 the person is far outside the box's half width of 1. The first departure must not
    // release the taxi, because the halt has to last until the box is empty.
    walkOff(a, 20);
    driver.Step(10);
    EXPECT_TRUE(taxi->isCollide);
    EXPECT_FLOAT_EQ(taxi->transform()->position().z, z);  // B still in front: no lurch

    walkOff(b, -20);
    driver.Step(10);
    EXPECT_FALSE(taxi->isCollide);
    // Ten steps at speed 2 give at most 0.4 units. Asking for 0.3 leaves a few frames for the
    // departure to be noticed.
    EXPECT_GT(taxi->transform()->position().z, z + 0.3f);
}

TEST_F(VehicleTest, AutoRickshawTellsItsDriver) {
    struct Case {
        float startDelay;
        float driverSpeed;  // the driver's animation 1.5 s after Play
    };
    // Told to stop after the first second; a departure before it (a delay under 1 s) keeps the
    // driver animating while the vehicle drives.
    for (Case c : {Case{2.f, 0.f}, Case{0.2f, 1.f}}) {
        // At 1.5 s the vehicle with the 2 s delay still waits and its driver has been stopped, so
        // the speed is 0. The one with the 0.2 s delay has long left and its driver still animates
        // at 1.
        VehicleAI* autoRickshaw = MakeVehicle("Auto", Route("Lane", {{0, 0, 40}}), true, c.startDelay);
        dt::CrowdAI* npc = MakeNpc("Driver", dt::NpcRole::Normal);
        // The driver hangs under the vehicle, so it rides along and goes with the vehicle when
        // that is destroyed at the end of the case.
        npc->RootObject()->transform()->SetParent(autoRickshaw->transform());
        auto* seat = AddState<dt::DriveAutoRickshaw>(npc, "Drive");
        npc->RootObject()->GetComponent<dt::AIConfig>()->_FirstState = seat;
        driver.Step();
        Play();
        driver.Step(75);
        // The animation speed says something about driving only while the driver is still in its
        // seat state, so this must hold first.
        ASSERT_EQ(npc->CurrentAIState(), seat);
        EXPECT_EQ(npc->CrowdAnimator()->speed, c.driverSpeed) << "delay " << c.startDelay;
        EXPECT_EQ(autoRickshaw->isWait, c.startDelay > 1.5f);
        engine::Destroy(autoRickshaw->gameObject());
        // A frame passes after the Destroy before the next case builds objects with the same
        // names.
        driver.Step();
    }
}

TEST_F(VehicleTest, ReverseRouteWaitsTwiceAtTheEnds) {
    VehicleAI* bus = MakeVehicle("Bus", Route("Loop", {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, 0.5f));
    bus->_Type = VehicleAI::Type::ReverseTravelling;
    // Neighbouring points are 1 unit apart, so a hop takes 0.25 s and the wait 0.5 s. The 400
    // steps below are 8 s, enough for about ten stops.
    bus->moveSpeed = 4;
    driver.Step();
    Play();
    int waits = 0;
    bool waiting = true;  // Play's wait
    std::vector<float> stops;
    for (int i = 0; i < 400; ++i) {
        driver.Step();
        // A stop is recorded on the change from moving to waiting. Two waits at the same end are
        // therefore counted separately only because isWait drops between them for at least one
        // observed frame.
        if (bus->isWait && !waiting) stops.push_back(bus->transform()->position().z);
        waiting = bus->isWait;
    }
    waits = int(stops.size());
    ASSERT_GE(waits, 6);
    // After Play's wait: 1, 2, 3, 3 again, 2, 1, 1 again, 2 ...
    std::vector<int> near;
    // Adding 0.5 before the cut rounds to the nearest point: a stop at 2.96 becomes 3, where a
    // plain cast would give 2. This works because the route has no negative z.
    for (float z : stops) near.push_back(int(z + 0.5f));
    EXPECT_EQ(std::vector<int>(near.begin(), near.begin() + 8), (std::vector<int>{1, 2, 3, 3, 2, 1, 1, 2}));
}

TEST_F(VehicleTest, NegativeDelayNeverLeaves) {
    VehicleAI* car = MakeVehicle("Car", Route("Street", {{0, 0, 10}}), false, -1);
    driver.Step();
    Play();
    // Four seconds pass, and the position is then compared exactly: a car that never leaves has
    // had nothing added to its start position. A negative delay means no departure, not an
    // immediate one.
    driver.Step(200);
    EXPECT_EQ(car->transform()->position(), glm::vec3(0));
    EXPECT_TRUE(car->isWait);
}

TEST_F(VehicleTest, TypeAnyShowsExactlyOneBody) {
    // The fixed seed makes the choice of bodies repeatable, so the check for variety at the end
    // cannot fail by chance from run to run.
    engine::Random::InitState(2);
    std::set<int> shownAt;
    for (int n = 0; n < 12; ++n) {
        engine::GameObject* go = engine::GameObject::Create("Vehicle");
        std::vector<engine::Ref<engine::GameObject>> bodies;
        for (int i = 0; i < 3; ++i) bodies.push_back(engine::GameObject::Create("Body", go->transform()));
        // The object is switched off while the component is added and its list filled, because the
        // body is chosen on activation. Activated earlier, the vehicle would choose from an empty
        // list.
        go->SetActive(false);
        auto* v = go->AddComponent<VehicleAI>();
        v->mListVehicles = bodies;
        go->SetActive(true);
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            if (bodies[size_t(i)]->activeSelf()) {
                ++shown;
                shownAt.insert(i);
            }
        EXPECT_EQ(shown, 1);
    }
    // Twelve vehicles must not all show the same body; this would catch a fixed choice that still
    // passes the count of one.
    EXPECT_GT(shownAt.size(), 1u);
}

class PigeonTest : public CrowdTest {
protected:
    PigeonTest() { driver.SetDelta(1.f / 50.f); }
    PigeonAI* MakePigeon(const std::string& name, float delay = 0.5f) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // The pigeon is returned inactive, so a test can set its flags before it wakes. The caller
        // has to activate it, otherwise it never runs.
        go->SetActive(false);
        auto* p = go->AddComponent<PigeonAI>();
        p->_wayPoint = Route(name + "Route", {{0, 2, 2}, {0, 3, 6}}, 0.4f);
        p->delay = delay;
        p->moveSpeed = 4;
        return p;
    }
    void Fire() { MM::OnMissionEvent.Raise(Ev::BulletFired, nullptr); }
    // Works because a pigeon is created at the origin and not moved by the tests. It tells whether
    // the pigeon has left its start, not whether it is moving now.
    static bool Moved(PigeonAI* p) { return p->transform()->position() != glm::vec3(0); }
};

TEST_F(PigeonTest, TakeOffRules) {
    PigeonAI* onPlay = MakePigeon("OnPlay");
    PigeonAI* onShot = MakePigeon("OnShot");
    onShot->isBulletFire = true;
    PigeonAI* onArrival = MakePigeon("OnArrival");
    onArrival->isReachedLocation = true;
    for (PigeonAI* p : {onPlay, onShot, onArrival}) p->gameObject()->SetActive(true);
    driver.Step();

    Play();
    driver.Step(20);  // 0.4 s: still within the 0.5 s wait
    EXPECT_FALSE(Moved(onPlay));
    // These ten steps bring the time since Play to 0.6 s, past the 0.5 s wait.
    driver.Step(10);
    EXPECT_TRUE(onPlay->isFly);
    EXPECT_TRUE(Moved(onPlay));
    EXPECT_FALSE(Moved(onShot));  // the shot pigeon and the arrival pigeon ignore Play
    EXPECT_FALSE(Moved(onArrival));

    Fire();
    driver.Step(20);
    EXPECT_FALSE(Moved(onShot));  // its 0.5 s wait
    driver.Step(10);
    EXPECT_TRUE(Moved(onShot));
    EXPECT_FALSE(Moved(onArrival));  // only the shot pigeon listens to shots

    // A further shot stops the shot pigeon in the air for its wait, then it flies on.
    ASSERT_TRUE(onShot->isFly);
    Fire();
    // The position is read right after the shot, with no step between, so the pigeon must be held
    // from the very next frame. The 20 steps are 0.4 s of its 0.5 s wait, and the 10 after them
    // carry it past the end.
    glm::vec3 held = onShot->transform()->position();
    driver.Step(20);
    EXPECT_EQ(onShot->transform()->position(), held);
    EXPECT_FALSE(onShot->isFly);
    driver.Step(10);
    EXPECT_NE(onShot->transform()->position(), held);

    // The arrival is delivered by method name, so renaming the pigeon's handler would break this
    // without a compile error. The 30 steps are 0.6 s, again just over the wait.
    onArrival->gameObject()->SendMessage("ReachedLocation");
    driver.Step(30);
    EXPECT_TRUE(Moved(onArrival));
}

TEST_F(PigeonTest, IdleCooAboutOnceInFiveUntilTakeOff) {
    // The draw behind the coo: whole numbers 0 to 99, above 80.
    engine::Random::InitState(4);
    int coos = 0;
    // The upper bound is exclusive, so 81 to 99 count: 19 values of 100. Over 10000 draws the
    // standard deviation is about 0.004, which puts the tolerance of 0.015 near four of them.
    for (int i = 0; i < 10000; ++i) coos += engine::Random::Range(0, 100) > 80;
    EXPECT_NEAR(coos / 10000.0, 0.19, 0.015);
    PigeonAI* p = MakePigeon("Cooing", 0);
    p->gameObject()->SetActive(true);
    driver.Step();
    EXPECT_TRUE(p->mPlayBird3DSound);
    Play();
    // With a delay of 0 the take-off comes at once, but the flag is cleared by the idle loop
    // itself, which needs a few frames to run again.
    driver.Step(3);
    EXPECT_FALSE(p->mPlayBird3DSound);  // the idle loop ends at its next resume
}

TEST_F(PigeonTest, StoppingEndHidesOrPerches) {
    PigeonAI* hides = MakePigeon("Hides", 0);
    PigeonAI* perches = MakePigeon("Perches", 0);
    perches->isHide = false;
    for (PigeonAI* p : {hides, perches}) p->gameObject()->SetActive(true);
    driver.Step();
    Play();
    // The two legs are about 2.8 and 4.1 units, 1.7 s at speed 4, plus 0.4 s at a point. Four
    // seconds cover the whole route for both pigeons.
    driver.Step(200);
    EXPECT_FALSE(hides->gameObject()->activeSelf());
    EXPECT_TRUE(perches->gameObject()->activeSelf());
    EXPECT_FALSE(perches->isFly);
    // One frame at speed 4 covers 0.08 units, so the perch is checked to about a step's length and
    // not exactly.
    EXPECT_LT(glm::length(perches->transform()->position() - glm::vec3(0, 3, 6)), 0.11f);
}

TEST_F(CrowdTest, ShotBreakableVanishes) {
    engine::GameObject* bottle = engine::GameObject::Create("Bottle");
    // The shot goes through the BreakableTarget base, so the test also covers the override being
    // reached without knowing the concrete type.
    dt::BreakableTarget* target = bottle->AddComponent<dt::BreakableObject>();
    target->ReceivedGunFier();
    EXPECT_FALSE(bottle->activeSelf());
}

class SlowTimeTest : public CrowdTest {
protected:
    // The time scale and the pause event are global and outlive the test. Left at 0 or paused,
    // they would affect the tests that run afterwards, and a destructor also runs when a test
    // fails early.
    ~SlowTimeTest() override {
        engine::Time::timeScale = 1;
        dt::InGameHudManager::OnGamePause.Raise(false);
    }
    dt::SlowTimeBehaviour slow;
    engine::AnimatorCore core;
    // The whole part of normalizedTime counts finished loops, so 0.5 is the middle of the first
    // pass and 3.5 the middle of the fourth.
    engine::AnimatorStateInfo At(float t) {
        engine::AnimatorStateInfo i;
        i.normalizedTime = t;
        return i;
    }
};

TEST_F(SlowTimeTest, StartBlendAndEnd) {
    slow.LoadFields({{"_StartTimeScale", 0.1}, {"_EndTimeScale", 0.8}, {"_Blend", true}});
    slow.OnStateEnter(core, At(0), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.1f);
    // The blend rises from 0 and not from the start scale: half of 0.8 is 0.4, whereas a blend
    // from 0.1 to 0.8 would give 0.45.
    slow.OnStateUpdate(core, At(0.5f), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.4f);
    slow.OnStateUpdate(core, At(3.5f), 0);  // a looping state stays at the end scale
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.8f);
    slow.OnStateExit(core, At(1), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.8f);
}

TEST_F(SlowTimeTest, NeverLeavesTimeFrozen) {
    // A blend from nothing would stop a scaled-time animator at 0 for good.
    slow.LoadFields({{"_StartTimeScale", 0}, {"_EndTimeScale", 0}, {"_Blend", true}});
    slow.OnStateEnter(core, At(0), 0);
    EXPECT_GE(engine::Time::timeScale, dt::SlowTimeBehaviour::kMinTimeScale);
    slow.OnStateUpdate(core, At(0), 0);
    EXPECT_GE(engine::Time::timeScale, dt::SlowTimeBehaviour::kMinTimeScale);
    // An end scale of 0 is not applied on exit; normal speed returns instead, as nothing would be
    // left running to raise it.
    slow.OnStateExit(core, At(1), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
}

TEST_F(SlowTimeTest, NeverOverridesThePause) {
    slow.LoadFields({{"_StartTimeScale", 0.2}, {"_EndTimeScale", 1}, {"_Blend", true}});
    slow.OnStateEnter(core, At(0), 0);
    // The pause screen freezes time; the state goes on updating and ends on unscaled time.
    dt::InGameHudManager::OnGamePause.Raise(true);
    // The test freezes time by hand here. An unguarded update at 0.5 would write half of the end
    // scale, 0.5, and wake the paused game.
    engine::Time::timeScale = 0;
    slow.OnStateUpdate(core, At(0.5f), 0);
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    slow.OnStateExit(core, At(1), 0);
    EXPECT_EQ(engine::Time::timeScale, 0.f);

    // Entered while frozen (pause or result screen): time is left alone.
    dt::SlowTimeBehaviour other;
    other.LoadFields({{"_StartTimeScale", 0.3}, {"_EndTimeScale", 1}});
    // The pause is lifted but the scale is still 0, so this checks that a frozen scale alone,
    // without the pause event, keeps the state from writing.
    dt::InGameHudManager::OnGamePause.Raise(false);
    other.OnStateEnter(core, At(0), 0);
    other.OnStateExit(core, At(1), 0);
    EXPECT_EQ(engine::Time::timeScale, 0.f);

    // Someone else changed the scale in between (the slow-time power-up): the exit keeps theirs.
    engine::Time::timeScale = 1;
    // Entry sets 0.3 and the exit would set 1. The scale found on exit is 0.1, not what the state
    // wrote, so the state no longer owns it and leaves it.
    other.OnStateEnter(core, At(0), 0);
    engine::Time::timeScale = 0.1f;
    other.OnStateExit(core, At(1), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.1f);
}

}  // namespace
}  // namespace crowdtest

namespace crowdtest {
namespace {

// The world templates a mission scene places: they load cleanly and run from Play.
TEST_F(CrowdTest, WorldTemplatesPlaceAndRun) {
    // The sound types are registered before the SoundManager template is instantiated, since a
    // template can build only components that are known by then.
    dt::RegisterSoundComponents();
    engine::Instantiate(engine::TemplateRef{"SoundManager"});
    const char* names[] = {"Vehicle_Taxi",          "Vehicle_Car",          "Vehicle_AutoRickshaw",
                           "Vehicle_Bus",           "Pigeon_Flock",         "Pigeon_FlockShy",
                           "Breakable_Bottle",      "Breakable_Pot",        "Breakable_Window",
                           "NpcBody_Male",          "NpcBody_Female",       "NpcBody_Cop",
                           "NpcBody_SpecialEnemy1", "NpcBody_SpecialEnemy2"};
    for (const char* n : names) ASSERT_NE(engine::Templates::Get(n), nullptr) << n;
    float x = 0;
    std::vector<dt::VehicleAI*> vehicles;
    for (const char* n : {"Vehicle_Taxi", "Vehicle_Car", "Vehicle_AutoRickshaw", "Vehicle_Bus"}) {
        // The lanes stand at x 20, 40, 60 and 80, far enough apart that no vehicle halts for
        // another.
        engine::GameObject* lane =
            engine::Instantiate(engine::TemplateRef{n}, {x += 20, 0, 0}, engine::Quaternion::identity);
        vehicles.push_back(lane->GetComponentInChildren<dt::VehicleAI>());
    }
    engine::GameObject* flock =
        engine::Instantiate(engine::TemplateRef{"Pigeon_Flock"}, {0, 0, -10}, engine::Quaternion::identity);
    engine::GameObject* pot =
        engine::Instantiate(engine::TemplateRef{"Breakable_Pot"}, {0, 0, -5}, engine::Quaternion::identity);
    driver.SetDelta(1.f / 50.f);
    driver.Step();
    Play();
    driver.Step(150);
    for (dt::VehicleAI* v : vehicles) {
        ASSERT_NE(v, nullptr);
        // The local position is the distance from the lane's own origin, so the lane's offset in x
        // does not pass for movement. Three seconds must bring more than 1 unit.
        EXPECT_GT(glm::length(v->transform()->localPosition()), 1.f)
            << v->transform()->parent()->gameObject()->name;
    }
    int flying = 0;
    // Inactive pigeons are included because one that has finished its route may already have
    // hidden itself. Such a pigeon counts as flown, as does one above half a unit.
    for (auto* p : flock->GetComponentsInChildren<PigeonAI>(true))
        flying += p->transform()->localPosition().y > 0.5f || !p->gameObject()->activeSelf();
    EXPECT_EQ(flying, 6);
    pot->GetComponent<dt::BreakableTarget>()->ReceivedGunFier();
    EXPECT_FALSE(pot->activeSelf());
    // Read at the very end, so that it covers loading, running and the shot together.
    for (const auto& line : logs().Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace crowdtest
