/*
 * Checks when a node the hero can move to shows its arrow, whom it tells when the player arrives,
 * and how it computes positions. The arrow tests build a node with MakeNode, set its conditions
 * and then call Offer, which starts the waiting time. Each driver step after that lets the node
 * judge its conditions again, and ArrowShown gives the answer. The remaining tests call the node
 * directly, without offering it.
 */
#include "gameplay/ReachableLocation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/HeroScript.h"
#include "platform/engine/ui/Image.h"
#include "tests/gameplay/GameplayFixture.h"

using dt::NpcRole;
using dt::ReachableLocation;
using gameplaytest::StandInNpc;

namespace {

class ReachableLocation_ : public gameplaytest::GameplayTest {
protected:
    // An active node with its arrow image, its start already run (so it stays active).
    ReachableLocation* MakeNode(const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        // Kept inactive while it is put together, so that its start does not run before Offer
        // switches it on.
        go->SetActive(false);
        auto* node = go->AddComponent<ReachableLocation>();
        engine::GameObject::Create("Arrow", go->transform())->AddComponent<engine::ui::Image>();
        return node;
    }
    // Brings a node to the state in which it is on offer. The node has to be activated twice,
    // because its start switches it off again during the first frame.
    void Offer(ReachableLocation* node) {
        node->gameObject()->SetActive(true);
        driver.Step();  // its start hides it
        node->gameObject()->SetActive(true);
        // Comes last because the arrow delay counts from this call.
        node->ResetCondtionStatementVariable();
    }
};

// With a delay of 2 s and frames of 0.5 s, the first four frames reach 0.5, 1, 1.5 and 2 s and
// stay hidden; the fifth reaches 2.5 s and shows the arrow.
TEST_F(ReachableLocation_, ArrowDelayCountsRealTimeFromTheOffer) {
    struct Case {
        float delay;
        int framesHidden;  // at 0.5 s a frame
    };
    driver.SetDelta(0.5f);
    // A delay of 2 s shows the arrow on the first frame after more than 2 s; a negative one never.
    for (Case c : {Case{0, 0}, Case{2, 4}, Case{-1, 1000}}) {
        SCOPED_TRACE(c.delay);
        ReachableLocation* node = MakeNode("Node");
        node->_ConditionObject._ArrowDelayTime = c.delay;
        Offer(node);
        int hidden = 0;
        driver.SetTimeScale(0);  // real time still counts
        while (hidden < 20) {
            driver.Step();
            if (node->ArrowShown()) break;
            ++hidden;
        }
        driver.SetTimeScale(1);
        // The loop gives up after 20 hidden frames, so the 1000 that stands for never is cut to
        // 20.
        EXPECT_EQ(hidden, std::min(c.framesHidden, 20));
        engine::DestroyImmediate(node->gameObject());
    }
}

TEST_F(ReachableLocation_, CrowdConditionHoldsWhenAllAreDeadAndStaysHeld) {
    MakeRules();
    StandInNpc* a = MakeNpc("A", NpcRole::Enemy);
    StandInNpc* b = MakeNpc("B", NpcRole::Enemy);
    auto* empty = engine::GameObject::Create("NoNpc");
    ReachableLocation* node = MakeNode("Node");
    // The third entry has no NPC on it. It must not block the condition, or the arrow would never
    // appear.
    node->_ConditionObject._CrowdList = {engine::Ref<engine::GameObject>(a->gameObject()),
                                         engine::Ref<engine::GameObject>(b->gameObject()),
                                         engine::Ref<engine::GameObject>(empty)};
    ReachableLocation* open = MakeNode("Open");  // an empty list holds at once
    Offer(node);
    Offer(open);
    driver.Step();
    EXPECT_FALSE(node->ArrowShown());
    EXPECT_TRUE(open->ArrowShown());
    // One dead out of two is not enough; the arrow still waits for B.
    a->dead = true;
    driver.Step();
    EXPECT_FALSE(node->ArrowShown());
    b->dead = true;
    driver.Step();
    EXPECT_TRUE(node->ArrowShown());
    b->dead = false;  // latched
    driver.Step();
    EXPECT_TRUE(node->ArrowShown());
    // Hides the arrow although the crowd condition is still held, so both have to agree before it
    // shows.
    node->SetHandleArrowCondition(false);  // the scope is up
    driver.Step();
    EXPECT_FALSE(node->ArrowShown());
}

// The receiver without an NPC comes first in the list, so the message log for the second one
// proves that the loop went on after the failure.
TEST_F(ReachableLocation_, AReceiverWithoutItsComponentIsLoggedAndTheOthersAreTold) {
    MakeRules();
    auto* stranger = engine::GameObject::Create("Stranger");
    StandInNpc* npc = MakeNpc("Npc", NpcRole::Normal);
    ReachableLocation* node = MakeNode("Node");
    ReachableLocation::LocationReachedEventReceiver r;
    r._ReceiverType = ReachableLocation::ReceiverType::HUMAN;
    r._Receivers = {engine::Ref<engine::GameObject>(stranger),
                    engine::Ref<engine::GameObject>(npc->gameObject())};
    // No method has this name, so delivery to the NPC leaves a log line the test can look for.
    r._fnName = "Missing";
    r._OneShot = true;
    node->_LocationReachedEventReceiverList = {r};
    node->PlayerReached();
    EXPECT_TRUE(logs().ContainsSubstring("receiver 'Stranger' has no MissionNpc"));
    EXPECT_TRUE(logs().ContainsSubstring("SendMessage Missing has no receiver"));
    EXPECT_TRUE(node->_LocationReachedEventReceiverList[0]._Receivers.empty());  // one shot
}

// Without a mesh point the result is the zero vector, not the node's own position.
TEST_F(ReachableLocation_, GroundPositionWithoutANavigationMeshIsLogged) {
    ReachableLocation* node = MakeNode("Node");
    node->transform()->SetPosition({3, 0, 4});
    EXPECT_EQ(node->GetGroundPos(), glm::vec3(0));
    EXPECT_TRUE(
        logs().ContainsSubstring("ReachableLocation 'Node': no navigation-mesh point within 10 units"));
}

TEST_F(ReachableLocation_, RotateVectorXZTurnsAboutTheNode) {
    ReachableLocation* node = MakeNode("Node");
    node->transform()->SetPosition({1, 0, 1});
    // The offset from the node is (1, 0) in x and z. A turn of 90 degrees makes it (0, 1), and
    // adding the node's (1, 1) gives x 1 and z 2. The height of 5 passes through unchanged.
    glm::vec3 p = node->RotateVectorXZ(90, {2, 5, 1});
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 5, 1e-5);
    EXPECT_NEAR(p.z, 2, 1e-5);
}

}  // namespace
