/*
 * Tests the navigation world directly, without game objects or components. Source meshes built by
 * two helpers are baked in SetUp, then agents are created through handles and moved by Update with
 * an explicit time step. The tests cover sampling, routes round a wall, arrival, enabling, warping
 * and handle reuse. Arrival is judged by one shared predicate, which demands an exactly zero
 * velocity while a path is held, so slow creeping near the goal does not pass.
 */
#include <gtest/gtest.h>

#include "platform/engine/nav/NavWorld.h"
#include "tests/support/TestEnv.h"

using namespace engine::nav;

namespace {

// Builds a flat rectangle at min.y; max.y is not used. The index order makes both triangles face
// up (+y), and the reverse order would turn them face down.
NavSourceMesh Quad(glm::vec3 min, glm::vec3 max, int area) {
    NavSourceMesh m;
    m.vertices = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, min.y, max.z}, {min.x, min.y, max.z}};
    m.indices = {0, 2, 1, 0, 3, 2};
    m.area = area;
    return m;
}

NavSourceMesh Box(glm::vec3 min, glm::vec3 max, int area) {
    NavSourceMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z});
    // Two triangles per face, wound to face outward, in the order bottom, top, min x, max x, min
    // z, max z.
    m.indices = {0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2,
                 1, 3, 7, 1, 7, 5, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    m.area = area;
    return m;
}

// A 20 x 20 floor with a wall across the middle (gap at x > 6) and a separate "jump" pad.
class NavWorld_ : public dttest::DtTest {
protected:
    // The wall ends at x = 6 and the floor at x = 10, so the way between the halves runs through
    // that strip. The pad starts 10 units beyond the floor's edge. The retargeting test also calls
    // this by hand to bake again for each case.
    void SetUp() override {
        std::vector<NavSourceMesh> scene = {Quad({-10, 0, -10}, {10, 0, 10}, kWalkableArea),
                                            Box({-10, 0, -0.5f}, {6, 3, 0.5f}, kNotWalkableArea),
                                            Quad({20, 0, -2}, {24, 0, 2}, kJumpArea)};
        ASSERT_TRUE(world.Bake(scene));
    }
    // Steps at a fixed 30 Hz until done() holds or the frame budget runs out; returns frames used.
    template <typename F>
    int RunUntil(F done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            // Checked before the update, so a condition that already holds returns 0 and costs no
            // time.
            if (done()) return i;
            world.Update(1.0f / 30.0f);
        }
        // Negative marks a timeout, so callers test for >= 0. The default budget is 100 s of
        // simulated time.
        return -1;
    }
    // A NavWorld, not the engine world that the component tests step under the same name.
    NavWorld world;
};

bool Arrived(const NavAgent& a, glm::vec3 target) {
    // The straight distance is checked as well because remainingDistance refers to the agent's own
    // destination: after ResetPath it reads 0 wherever the agent stands. The extra 0.01 allows for
    // small position errors. Without a path the velocity is not looked at.
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
           glm::distance(a.nextPosition(), target) <= a.stoppingDistance + 0.01f &&
           (!a.hasPath() || a.velocity() == glm::vec3(0.0f));
}

}  // namespace

TEST_F(NavWorld_, SamplePositionHitsWithinTheDistanceAndMissesBeyondIt) {
    struct Case {
        glm::vec3 point;
        float maxDistance;
        int mask;
        bool hit;
    } cases[] = {
        {{2, 3, 5}, 1.0f, kAllAreas, false},  // 3 above the floor, only 1 allowed
        {{2, 3, 5}, 3.5f, kAllAreas, true},   // now in reach
        {{2, 0.2f, 5}, 1.0f, 1 << kWalkableArea, true},
        {{22, 0, 0}, 1.0f, 1 << kWalkableArea, false},  // the jump pad is not in the mask
        {{22, 0, 0}, 1.0f, 1 << kJumpArea, true},
        {{16, 0, 0}, 1.0f, kAllAreas, false},  // between floor and pad, too far from both
        {{0, 0, 0}, 0.2f, kAllAreas, false},   // inside the wall, eroded away from the floor
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        const bool got = world.SamplePosition(c.point, hit, c.maxDistance, c.mask);
        EXPECT_EQ(got, c.hit) << c.point.x << "," << c.point.y << "," << c.point.z << " d=" << c.maxDistance;
        // The flag in the result must agree with the return value, on a miss too.
        EXPECT_EQ(hit.hit, c.hit);
        if (got) {
            EXPECT_LE(hit.distance, c.maxDistance);
            // The distance is measured in three dimensions from the query point, so height counts
            // towards the limit.
            EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.point), 1e-4f);
        } else {
            // A miss hands back the query point itself as the position.
            EXPECT_EQ(hit.position, c.point);
        }
    }
    NavMeshHit hit;
    ASSERT_TRUE(world.SamplePosition({2, 3, 5}, hit, 3.5f, kAllAreas));
    EXPECT_NEAR(hit.position.x, 2.0f, 1e-3f);
    // The height gets a wider tolerance than x, as the baked surface need not lie exactly at the
    // height of its source.
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    // The result holds the area as a bit, in the same form as the mask passed in, not as the plain
    // area number.
    EXPECT_EQ(hit.mask, 1 << kWalkableArea);
}

TEST_F(NavWorld_, BakeWithoutWalkableGeometryFailsAndSamplingMisses) {
    NavWorld empty;
    std::vector<NavSourceMesh> scene = {Box({0, 0, 0}, {1, 1, 1}, kNotWalkableArea)};
    EXPECT_FALSE(empty.Bake(scene));
    EXPECT_TRUE(logs().ContainsPrefix("NavMesh:"));
    NavMeshHit hit;
    EXPECT_FALSE(empty.SamplePosition({0, 0, 0}, hit, 100.0f, kAllAreas));
    // An agent can be created even with no mesh: the handle is valid, but the agent is off the
    // mesh and refuses destinations.
    NavAgent* a = empty.Agent(empty.CreateAgent({0, 0, 0}));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({1, 0, 1}));
}

TEST_F(NavWorld_, AgentWalksAroundTheWallAndStopsWithZeroVelocity) {
    NavAgent* a = world.Agent(world.CreateAgent({-5, 0, -5}));
    ASSERT_NE(a, nullptr);
    const glm::vec3 goal(-5, 0, 5);
    ASSERT_TRUE(a->SetDestination(goal));
    // The path is ready as soon as SetDestination returns, with no update in between.
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    // The straight line is only 10 long. Round the wall's end it is about 11.9 + 1 + 11.9 = 24.8,
    // so 20 separates the two routes.
    EXPECT_GT(a->remainingDistance(), 20.0f);  // the way round the wall's end, not through it
    EXPECT_GT(a->steeringTarget().x, 5.0f);
    bool sawMotion = false;
    const int frames = RunUntil([&] {
        // Kept once set, since the velocity is zero again by the time the agent has arrived.
        sawMotion |= glm::length(a->velocity()) > 1.0f;
        return Arrived(*a, goal);
    });
    ASSERT_GE(frames, 0);
    EXPECT_TRUE(sawMotion);
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
    EXPECT_NEAR(a->nextPosition().x, goal.x, 1e-3f);
    EXPECT_NEAR(a->nextPosition().z, goal.z, 1e-3f);
    // One more update shows that the agent stays at rest and does not overshoot or correct itself.
    world.Update(1.0f / 30.0f);
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
}

TEST_F(NavWorld_, AgentRetargetedEveryFrameStillArrivesWithExactlyZeroVelocity) {
    struct Case {
        float stoppingDistance;
        float jitter;  // how much the re-set goal wanders each frame
        bool autoBraking;
    } cases[] = {{0.0f, 0.0f, true},
                 {0.3f, 0.0f, true},
                 {0.3f, 1e-4f, true},
                 {0.0f, 1e-5f, false},
                 {0.5f, 0.0f, false}};
    for (const Case& c : cases) {
        NavWorld_::SetUp();
        NavAgent* a = world.Agent(world.CreateAgent({2, 0, 2}));
        ASSERT_NE(a, nullptr);
        a->stoppingDistance = c.stoppingDistance;
        a->autoBraking = c.autoBraking;
        const glm::vec3 goal(8, 0, 7);
        int frame = 0;
        int arrivedAt = -1;
        for (; frame < 600; ++frame) {
            // The offset flips sign each frame, so with a jitter of 1e-4 successive goals lie 2e-4
            // apart and are never equal. Recognising an unchanged goal by exact comparison would
            // not be enough here.
            const float j = (frame % 2 ? 1.0f : -1.0f) * c.jitter;
            a->SetDestination(goal + glm::vec3(j, 0, 0));
            // Tested right after the goal was set again, so arrival has to survive the retargeting
            // itself.
            if (Arrived(*a, goal)) {
                arrivedAt = frame;
                break;
            }
            world.Update(1.0f / 30.0f);
        }
        ASSERT_GE(arrivedAt, 0) << "stop " << c.stoppingDistance << " jitter " << c.jitter;
        // Keeps standing: re-targeting at the same goal never restarts it.
        for (int i = 0; i < 30; ++i) {
            a->SetDestination(goal);
            world.Update(1.0f / 30.0f);
            EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
        }
        // With a stopping distance of 0 this demands a remaining distance of exactly 0.
        EXPECT_LE(a->remainingDistance(), c.stoppingDistance);
    }
}

TEST_F(NavWorld_, DisabledAgentNeverMovesAndRefusesDestinations) {
    NavAgent* a = world.Agent(world.CreateAgent({-5, 0, -5}));
    ASSERT_TRUE(a->SetDestination({5, 0, -5}));
    world.Update(0.5f);
    // The second argument is where the object stands; here the agent is switched off in place.
    a->SetEnabled(false, a->nextPosition());
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
    // Taken once the agent is disabled and compared exactly after another second of updates.
    const glm::vec3 where = a->nextPosition();
    EXPECT_FALSE(a->SetDestination({-5, 0, 5}));
    EXPECT_TRUE(logs().ContainsPrefix("NavAgent: SetDestination needs an enabled agent"));
    for (int i = 0; i < 30; ++i) world.Update(1.0f / 30.0f);
    EXPECT_EQ(a->nextPosition(), where);

    // Re-enabled where the object now stands (moved by the game meanwhile, 0.3 above the floor).
    a->SetEnabled(true, {-7, 0.3f, 7});
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->nextPosition().x, -7.0f, 1e-3f);
    EXPECT_NEAR(a->nextPosition().z, 7.0f, 1e-3f);
    EXPECT_NEAR(a->nextPosition().y, 0.0f, 0.15f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_TRUE(a->SetDestination({-5, 0, 5}));
}

TEST_F(NavWorld_, TimeScaleZeroFreezesAgents) {
    NavAgent* a = world.Agent(world.CreateAgent({-5, 0, -5}));
    ASSERT_TRUE(a->SetDestination({5, 0, -5}));
    const glm::vec3 start = a->nextPosition();
    // A time step of zero is what a time scale of 0 amounts to here. The agent has a path, so any
    // movement would show.
    for (int i = 0; i < 10; ++i) world.Update(0.0f);
    EXPECT_EQ(a->nextPosition(), start);
}

TEST_F(NavWorld_, WarpResetPathAndStoppedFlag) {
    NavAgent* a = world.Agent(world.CreateAgent({-5, 0, -5}));
    ASSERT_TRUE(a->SetDestination({5, 0, -5}));
    // Stopping holds the agent but keeps its path, so clearing the flag sets it walking again
    // without a new SetDestination.
    a->isStopped = true;
    world.Update(0.5f);
    EXPECT_NEAR(a->nextPosition().x, -5.0f, 1e-4f);
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(a->hasPath());
    a->isStopped = false;
    world.Update(0.5f);
    EXPECT_GT(a->nextPosition().x, -5.0f);

    EXPECT_TRUE(a->Warp({3, 0, 6}));
    EXPECT_FALSE(a->hasPath());
    EXPECT_NEAR(a->nextPosition().x, 3.0f, 1e-3f);
    // A failed warp does not leave the agent where it was on the mesh: it is off the mesh
    // afterwards, and the test warps it back before giving it a goal.
    EXPECT_FALSE(a->Warp({100, 0, 100}));
    EXPECT_FALSE(a->isOnNavMesh());

    ASSERT_TRUE(a->Warp({3, 0, 6}));
    ASSERT_TRUE(a->SetDestination({5, 0, 8}));
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    // Without a path the destination reads as the agent's own position, which fits the remaining
    // distance of 0.
    EXPECT_EQ(a->destination(), a->nextPosition());
}

TEST_F(NavWorld_, StaleHandleReadsAsNone) {
    AgentHandle h = world.CreateAgent({0, 0, 5});
    world.DestroyAgent(h);
    EXPECT_EQ(world.Agent(h), nullptr);
    AgentHandle again = world.CreateAgent({0, 0, 5});
    // The slot is reused, so the index alone cannot tell the two agents apart. The old handle must
    // keep reading as null although its index is live again.
    EXPECT_EQ(again.index, h.index);
    EXPECT_EQ(world.Agent(h), nullptr);
    EXPECT_NE(world.Agent(again), nullptr);
    EXPECT_EQ(world.Agent(AgentHandle{}), nullptr);
}

TEST_F(NavWorld_, FollowsTheObjectWhenTheGameMovesIt) {
    NavAgent* a = world.Agent(world.CreateAgent({-5, 0, 5}));
    ASSERT_TRUE(a->SetDestination({5, 0, 5}));
    const glm::quat facing = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    // A push of 0.2 moves the agent from z = 5 to 5.2, and it keeps its path.
    a->SyncFromObject(a->nextPosition() + glm::vec3(0, 0, 0.2f), facing);  // a small shift
    EXPECT_NEAR(a->nextPosition().z, 5.2f, 1e-3f);
    EXPECT_EQ(a->rotation(), facing);
    EXPECT_TRUE(a->hasPath());
    a->SyncFromObject({-5, 0, -5}, facing);  // a teleport across the wall keeps the goal
    EXPECT_NEAR(a->nextPosition().z, -5.0f, 1e-3f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->destination().x, 5.0f, 1e-3f);
    // From the new place even the straight line to the goal is about 14.1, and the way round the
    // wall is longer.
    EXPECT_GT(a->remainingDistance(), 10.0f);
}

TEST_F(NavWorld_, ChaserFollowsAMovingTargetAndStopsWithinItsStoppingDistance) {
    NavAgent* a = world.Agent(world.CreateAgent({-8, 0, 8}));
    a->stoppingDistance = 0.3f;
    glm::vec3 target(-2, 0, 8);
    int frames = 0;
    for (; frames < 900; ++frames) {
        // Over 60 frames the target moves 60 * 0.02 = 1.2, from x = -2 to -0.8, at 0.6 units per
        // second.
        if (frames < 60) target.x += 0.02f;  // walks away slowly, then stands
        a->SetDestination(target);
        // Arrival counts only once the target stands still, so catching up with it on the move
        // does not end the loop.
        if (frames > 60 && Arrived(*a, target)) break;
        world.Update(1.0f / 30.0f);
    }
    ASSERT_LT(frames, 900);
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
    // The stopping distance of 0.3 plus the 0.01 that Arrived allows.
    EXPECT_LE(glm::distance(a->nextPosition(), target), 0.31f);
}
