/*
 * Tests the agent component together with the game object it moves. The fixture lays out a floor
 * marked as a surface, and the tests add an agent, give it a destination and step the world.
 * Position flows both ways: a walking agent writes its object's transform, while a standing one
 * picks up moves made by other code. The tests therefore compare nextPosition with the transform
 * after a step, and look for writes that should not happen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

class NavMeshAgent_ : public dttest::DtTest {
protected:
    NavMeshAgent_() {
        // Scaled by 2, the 10 x 10 plane covers -10 to 10 on x and z, which bounds the points the
        // tests use. The floor exists before any agent is added.
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetLocalScale({2, 1, 2});  // the plane is 10 x 10
        floor->AddComponent<MeshFilter>()->mesh.name = "Plane";
        floor->AddComponent<NavMeshSurface>();
    }
    NavMeshAgent* MakeAgent(glm::vec3 at) {
        GameObject* go = GameObject::Create("Walker");
        // The position is set before the component is added, so the agent starts out at this place
        // and not at the origin.
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
};

TEST_F(NavMeshAgent_, RetargetedEveryFrameStillArrivesWithZeroVelocity) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -5});
    const glm::vec3 goal{4, 0, 3};
    // 400 frames are about 13.3 s for a straight way of about 12 units, with the destination set
    // again before each step.
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(agent->SetDestination(goal));
        world.Step(1.0f / 30.0f);
    }
    // Exact zero, not merely small: setting the same goal again must not leave a residue of speed.
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(agent->pathPending());
    const glm::vec3 p = agent->transform()->position();
    EXPECT_NEAR(p.x, goal.x, 1e-4f);
    EXPECT_NEAR(p.y, goal.y, 1e-3f);
    EXPECT_NEAR(p.z, goal.z, 1e-4f);
    EXPECT_EQ(p, agent->nextPosition());
}

TEST_F(NavMeshAgent_, DisabledAgentNeverMovesItsObjectAndReenablesWhereItStands) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -5});
    ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
    world.Step(0.1f);
    agent->SetEnabled(false);
    // Read after disabling, so the comparison below catches any movement from the path that was
    // under way.
    const glm::vec3 held = agent->transform()->position();
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_TRUE(logs().ContainsSubstring("SetDestination can only be called on an active agent"));
    for (int i = 0; i < 30; ++i) world.Step(0.1f);
    EXPECT_EQ(agent->transform()->position(), held);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(agent->hasPath());

    // Moved while disabled. Enabling must take the object's present place, not the one where the
    // agent was switched off, and the step after it must not resume the old path.
    agent->transform()->SetPosition({2, 0, -3});
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(glm::distance(agent->nextPosition(), glm::vec3(2, 0, -3)), 0.0f, 1e-3f);
    world.Step(0.1f);
    EXPECT_NEAR(glm::distance(agent->transform()->position(), glm::vec3(2, 0, -3)), 0.0f, 1e-3f);
}

TEST_F(NavMeshAgent_, StandingAgentLeavesItsObjectUntouchedAndStillFollowsMoves) {
    // Under a turned parent off the grid, a write of the pose it already has would not give back
    // the same local numbers.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({0.1f, 0, 0.3f});
    holder->transform()->SetRotation(Quaternion::Euler(0, 33, 0));
    GameObject* go = GameObject::Create("Stander", holder->transform());
    go->transform()->SetLocalPosition({0.7f, 0, 0.9f});
    go->transform()->SetLocalRotation(Quaternion::Euler(0, 71, 0));
    auto* agent = go->AddComponent<NavMeshAgent>();
    // The first step may still settle the agent on the mesh, so the reference values are read
    // after it.
    world.Step(0.1f);
    const glm::vec3 local = go->transform()->localPosition();
    const glm::quat turn = go->transform()->localRotation();
    // The version must stand still too, a check that does not rest on the pose numbers alone.
    const uint64_t version = go->transform()->WorldVersion();
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    EXPECT_EQ(go->transform()->localPosition(), local);
    EXPECT_EQ(go->transform()->localRotation(), turn);
    EXPECT_EQ(go->transform()->WorldVersion(), version);

    // Moved by someone else, it stands where it was put; sent off, it walks.
    holder->transform()->SetPosition({-2, 0, 1});
    // Only the parent moved, so the child's local position is unchanged and the agent has to
    // notice the move through the world pose.
    world.Step(0.1f);
    EXPECT_NEAR(glm::distance(agent->nextPosition(), go->transform()->position()), 0.0f, 1e-4f);
    ASSERT_TRUE(agent->SetDestination({3, 0, 3}));
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    // The local position still equalled the recorded value after the parent's move, so a
    // difference here comes from the agent walking.
    EXPECT_NE(go->transform()->localPosition(), local);
    EXPECT_NEAR(glm::distance(go->transform()->position(), agent->nextPosition()), 0.0f, 1e-4f);
}

// The step reads a standing object's pose again only after something changed it: a turn of the
// object itself, or a new parent (set up before the object, so its own stamps are older).
TEST_F(NavMeshAgent_, StandingAgentFollowsATurnAndANewParent) {
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetPosition({1.5f, 0, -1});
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    // Two steps let the agent come to rest, so the turn below reaches one that is already
    // standing.
    world.Step(0.1f);
    world.Step(0.1f);
    const glm::quat turned = Quaternion::Euler(0, 40, 0);
    agent->transform()->SetRotation(turned);
    world.Step(0.1f);
    // A quaternion and its negative are the same rotation, hence the absolute value; 1 means
    // equal.
    EXPECT_NEAR(std::abs(glm::dot(agent->transform()->rotation(), turned)), 1.0f, 1e-6f);
    ASSERT_TRUE(agent->SetDestination({3, 0, 0}));
    EXPECT_TRUE(agent->hasPath());
    // Dropped before any step, so the agent has not left the origin when it gets its new parent.
    agent->ResetPath();

    // With false the local position (0, 0, 0) is kept, so the object jumps to the parent's place,
    // (1.5, 0, -1), and the agent must follow.
    agent->transform()->SetParent(other->transform(), false);
    world.Step(0.1f);
    EXPECT_NEAR(glm::distance(agent->nextPosition(), agent->transform()->position()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(agent->nextPosition(), glm::vec3(1.5f, 0, -1)), 0.0f, 1e-3f);
}

TEST_F(NavMeshAgent_, SamplePositionBakesFromTheMarkedGeometry) {
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({3, 1, 3}, hit, 2.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.0f, 1e-3f);
    // The nearest floor corner, (10, 0, 10), is about 28 units away, far beyond the reach of 2.
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 30}, hit, 2.0f, NavMesh::AllAreas));
}

}  // namespace
