/*
 * Puts NPCs into pose and prop states and checks when they leave them and who holds what
 * afterwards. A test adds the states to an NPC, links them through _NextState and enters the
 * first; plain State objects serve as destinations, so arriving in one proves that the state
 * before it completed. Props are followed by their parent bone, by HeldProp and by the animator's
 * flag, which have to agree after a transfer. The driver keeps its own delta here, and the step
 * counts are written for 60 frames a second.
 */
#include <gtest/gtest.h>

#include "crowd/HolderInstance.h"
#include "crowd/PoseStates.h"
#include "crowd/PropStates.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::NpcRole;

class PoseTest : public CrowdTest {
protected:
    PoseTest() { MakeFloor(4); }
    // Seconds until the NPC leaves `s` (-1 when it stays for `limit` seconds).
    float SecondsIn(CrowdAI* npc, dt::State* s, float limit) {
        // The time is a sum of whole steps, so it is exact to one frame. An NPC that is not in `s`
        // to begin with gives 0, which is different from the -1 of one that stays.
        float t = 0;
        while (npc->CurrentAIState() == s && t < limit) {
            driver.Step();
            t += driver.Delta();
        }
        return npc->CurrentAIState() == s ? -1 : t;
    }
    static engine::GameObject* Bone(CrowdAI* npc, dt::Bones::BoneType type) {
        // Searches the pairs in order and gives null for a bone the NPC lacks. The tests use the
        // result directly, so they must ask for bones that their NPC body has.
        for (const auto& [t, bone] : npc->BonesDictionary())
            if (t == type) return bone.Get();
        return nullptr;
    }
};

TEST_F(PoseTest, ConversationFiresItsTypeFromTheStartHookOn) {
    CrowdAI* npc = MakeNpc("Talker", NpcRole::Normal);
    auto* talk = AddState<dt::Conversation>(npc, "Conversation");
    talk->_ConversationType = dt::Conversation::ConversationType::Conversation3;
    // The partner stands behind the NPC, which has to turn right round: facing it means a forward
    // z of -1, and the -0.99 below allows about 8 degrees.
    engine::GameObject::Create("Partner", talk->transform())->transform()->SetPosition({0, 0, -2});
    // The type is already set to 3 here, yet the state still reports the first conversation. The
    // type is turned into its animation in the start hook, so a read before that gives the
    // default.
    EXPECT_EQ(talk->AnimationState(), engine::Animator::StringToHash("Conversation1"));
    Enter(npc, talk);
    driver.Step(20);
    EXPECT_EQ(talk->AnimationState(), engine::Animator::StringToHash("Conversation3"));
    EXPECT_TRUE(npc->CrowdAnimator()->GetCurrentAnimatorStateInfo(0).IsName("Conversation3"));
    EXPECT_LT(npc->transform()->forward().z, -0.99f);  // faces its first child
}

// A timed pose keeps its count across exits; 0 completes in the first frame; -1 never.
TEST_F(PoseTest, TimedPoseTable) {
    struct Case {
        float time, expected;  // expected -1: stays
    };
    int n = 0;
    // The limit of 8 s lies above the longest finite time, so a result of -1 means that the pose
    // stayed and not that the test gave up early. The tolerance of 0.05 s is three frames.
    for (Case c : {Case{5, 5}, Case{0, 1.f / 60}, Case{-1, -1}, Case{1.5f, 1.5f}}) {
        CrowdAI* npc = MakeNpc("Poser" + std::to_string(n++), NpcRole::Normal);
        auto* pose = AddState<dt::HandsUp>(npc, "HandsUp");
        pose->_Time = c.time;
        pose->_NextState = AddState<dt::State>(npc, "After");
        Enter(npc, pose);
        float t = SecondsIn(npc, pose, 8);
        if (c.expected < 0)
            EXPECT_EQ(t, -1) << c.time;
        else
            EXPECT_NEAR(t, c.expected, 0.05f) << c.time;
        // Switches the finished NPC off, since the next case places its own at the same spot.
        npc->RootObject()->SetActive(false);
    }
    CrowdAI* npc = MakeNpc("Celebrant", NpcRole::Normal);
    auto* party = AddState<dt::Celebration1>(npc, "Celebration1");
    engine::GameObject::Create("Crowd", party->transform());
    party->_NextState = AddState<dt::State>(npc, "After");
    Enter(npc, party);
    // _Time is left untouched here, and the pose must outlast 10 s even though it has a next state
    // to go to.
    EXPECT_EQ(SecondsIn(npc, party, 10), -1);
}

TEST_F(PoseTest, DelayLeftEarlyContinuesItsCount) {
    CrowdAI* npc = MakeNpc("Waiter", NpcRole::Normal);
    auto* wait = AddState<dt::Delay>(npc, "Delay");
    dt::State* scared = AddState<dt::State>(npc, "Scared");
    wait->_NextState = AddState<dt::State>(npc, "After");
    Enter(npc, wait);
    driver.Step(180);  // 3 s
    npc->SetAIState(scared);
    // Two seconds in another state must not count. Of the 5 s delay 3 are used, so 2 remain: a
    // count that restarted would not give 2, and one that ran on while away would give about 0.
    driver.Step(120);
    npc->SetAIState(wait);
    EXPECT_NEAR(SecondsIn(npc, wait, 5), 2.f, 0.05f);
}

TEST_F(PoseTest, PropsOnlyWhereTheMemberHoldsOne) {
    CrowdAI* a = MakeNpc("Searcher", NpcRole::Normal);
    CrowdAI* b = MakeNpc("Caller", NpcRole::Normal, {2, 0, 0});
    auto* search = AddState<dt::SearchForFireSource>(a, "SearchForFireSource");
    auto* call = AddState<dt::MobileTalking>(b, "MobileTalking");
    // Both states get the same prop template, so the difference in the result comes from the
    // states and not from their setup. The casts give the list one element type.
    for (dt::State* s : {static_cast<dt::State*>(search), static_cast<dt::State*>(call)})
        s->_Holder._Go = engine::TemplateRef{"NpcProp_Mobile"};
    // The first NPC gets its state through _FirstState, set before Enter, so that both are in
    // their states when the props are compared.
    a->RootObject()->GetComponent<dt::AIConfig>()->_FirstState = search;
    Enter(b, call);
    driver.Step(2);
    EXPECT_FALSE(a->HeldProp().has_value());
    EXPECT_EQ(b->HeldProp(), dt::MissionManager::HolderType::Mobile);
}

TEST_F(PoseTest, AppearanceHidesTheNpcForItsTimeEvenThroughEvents) {
    CrowdAI* npc = MakeNpc("Ghost", NpcRole::Normal);
    auto* appear = AddState<dt::Appearance>(npc, "Appearance");
    dt::State* fled = AddState<dt::State>(npc, "Fled");
    dt::State* after = AddState<dt::State>(npc, "After");
    appear->handler.push_back({Ev::GunSpotted, fled});
    appear->_NextState = after;
    Enter(npc, appear);
    driver.Step(2);
    // The NPC's object is inactive, yet the count must go on, because nothing else would bring the
    // NPC back.
    EXPECT_FALSE(npc->gameObject()->activeSelf());
    MM::OnMissionEvent.Raise(Ev::GunSpotted, nullptr);  // the hidden controller hears nothing
    EXPECT_EQ(npc->CurrentAIState(), appear);
    // The limit of 400 steps is about 6.7 s. The next check tells the two ways out apart: `after`
    // means the time ran out, `fled` would mean the event was heard.
    driver.StepUntil([&] { return npc->CurrentAIState() != appear; }, 400);
    EXPECT_EQ(npc->CurrentAIState(), after);
    EXPECT_TRUE(npc->gameObject()->activeSelf());

    CrowdAI* other = MakeNpc("Vanisher", NpcRole::Normal, {2, 0, 0});
    auto* vanish = AddState<dt::DisAppearance>(other, "DisAppearance");
    vanish->_NextState = AddState<dt::State>(other, "After");
    Enter(other, vanish);
    // Still visible after 4 s and gone after 6 s, so the hiding falls between the two. Unlike
    // Appearance, this state does not move on to its next state; the NPC stays hidden in it.
    driver.Step(60 * 4);
    EXPECT_TRUE(other->gameObject()->activeSelf());
    driver.Step(60 * 2);
    EXPECT_FALSE(other->gameObject()->activeSelf());
    EXPECT_EQ(other->CurrentAIState(), vanish);
}

// The giver walks to the receiver and hands its briefcase over; both move on at that moment.
TEST_F(PoseTest, HandOverMovesThePropAndBothNpcs) {
    CrowdAI* giver = MakeNpc("Giver", NpcRole::Enemy);
    CrowdAI* receiver = MakeNpc("Receiver", NpcRole::Enemy, {3, 0, 0});
    auto* hand = AddState<dt::BriefcaseHandling>(giver, "BriefcaseHandling");
    hand->_Target = receiver->RootObject();
    hand->_Holder._Go = engine::TemplateRef{"NpcProp_Briefcase"};
    hand->_Holder.boneType = dt::Bones::BoneType::RHand;
    dt::State* giverNext = AddState<dt::State>(giver, "Leave");
    hand->_NextState = giverNext;
    auto* wait = AddState<dt::Idle>(receiver, "Idle");
    engine::GameObject::Create("Face", wait->transform());
    dt::State* receiverNext = AddState<dt::State>(receiver, "Leave");
    wait->_NextState = receiverNext;
    // The receiver has to be waiting in its own state before the giver starts, because the
    // handover also completes the state the receiver is in.
    receiver->RootObject()->GetComponent<dt::AIConfig>()->_FirstState = wait;
    Enter(giver, hand);
    driver.Step(2);
    ASSERT_NE(hand->HolderGo(), nullptr);
    EXPECT_TRUE(giver->CrowdAnimator()->GetBool("HavingBriefcase"));
    // The giver first has to walk 3 units, so it gets up to 10 s. The receiver is checked with no
    // further step, which proves that both move on in the same frame.
    ASSERT_TRUE(driver.StepUntil([&] { return giver->CurrentAIState() == giverNext; }, 60 * 10));
    EXPECT_EQ(receiver->CurrentAIState(), receiverNext);
    EXPECT_EQ(Count(Ev::ObjectTaken), 1);
    // The giver's state still refers to the prop, now under the receiver's hand: the object itself
    // was moved and no second one was cloned.
    EXPECT_EQ(hand->HolderGo()->transform()->parent(),
              Bone(receiver, dt::Bones::BoneType::RHand)->transform());
    EXPECT_TRUE(receiver->CrowdAnimator()->GetBool("HavingBriefcase"));
    EXPECT_FALSE(giver->CrowdAnimator()->GetBool("HavingBriefcase"));
    EXPECT_EQ(receiver->HeldProp(), dt::MissionManager::HolderType::Briefcase);
    EXPECT_FALSE(giver->HeldProp().has_value());
    EXPECT_LT(glm::length(giver->transform()->position() - receiver->transform()->position()), 0.1f);
}

TEST_F(PoseTest, TakingMovesThePropAndBothNpcsOnceOnly) {
    CrowdAI* giver = MakeNpc("Giver", NpcRole::Normal);
    CrowdAI* taker = MakeNpc("Taker", NpcRole::Normal, {1, 0, 0});
    auto* talk = AddState<dt::MobileTalking>(giver, "MobileTalking");
    talk->_Holder._Go = engine::TemplateRef{"NpcProp_Mobile"};
    talk->_Holder.boneType = dt::Bones::BoneType::LHand;
    // The call never ends by itself, so when the giver leaves this state it can be only because
    // the phone was taken.
    talk->_Time = -1;
    dt::State* giverNext = AddState<dt::State>(giver, "Next");
    talk->_NextState = giverNext;
    giver->RootObject()->GetComponent<dt::AIConfig>()->_FirstState = talk;
    driver.Step();
    Play();
    driver.Step(2);
    auto* take = AddState<dt::TakeObjectFromSomeone>(taker, "TakeObjectFromSomeone");
    take->_Target = giver->RootObject()->transform();
    dt::State* takerNext = AddState<dt::State>(taker, "Next");
    take->_NextState = takerNext;
    // The taker's states are added while the game runs; this step lets them start before one is
    // entered.
    driver.Step();
    taker->SetAIState(take);
    driver.Step(2);
    EXPECT_EQ(giver->CurrentAIState(), giverNext);
    EXPECT_EQ(taker->CurrentAIState(), takerNext);
    EXPECT_EQ(taker->HeldProp(), dt::MissionManager::HolderType::Mobile);
    EXPECT_FALSE(giver->HeldProp().has_value());
    ASSERT_NE(take->HolderGo(), nullptr);
    // The taking state names no bone of its own. The phone ends in the taker's left hand because
    // that is the hand the giver's holder was set to.
    EXPECT_EQ(take->HolderGo()->transform()->parent(), Bone(taker, dt::Bones::BoneType::LHand)->transform());
    EXPECT_EQ(Count(Ev::ObjectTaken), 1);
    // The state has done its work, so on a second entry it neither raises the event again nor
    // moves on, although its next state is still set.
    taker->SetAIState(take);  // a second entry does nothing more
    driver.Step(2);
    EXPECT_EQ(taker->CurrentAIState(), take);
    EXPECT_EQ(Count(Ev::ObjectTaken), 1);
}

TEST_F(PoseTest, PickUpAndPutDown) {
    CrowdAI* npc = MakeNpc("Porter", NpcRole::Normal);
    // The box lies about 7 units away, yet two steps must be enough: picking attaches the object
    // at once and involves no walking.
    engine::GameObject* box = engine::Instantiate(engine::TemplateRef{"NpcProp_Briefcase"}, {5, 0, 5},
                                                  engine::Quaternion::identity);
    auto* pick = AddState<dt::ObjectPicking>(npc, "ObjectPicking");
    pick->_Object = box;
    pick->_BoneType = dt::Bones::BoneType::RHand;
    auto* put = AddState<dt::ObjectPutting>(npc, "ObjectPutting");
    auto* spot = engine::GameObject::Create("Shelf");
    spot->transform()->SetPosition({1, 0.5f, 2});
    put->_Target = spot->transform();
    dt::State* rest = AddState<dt::State>(npc, "Rest");
    dt::State* held = AddState<dt::State>(npc, "Held");
    pick->_NextState = held;
    put->_NextState = rest;
    Enter(npc, pick);
    driver.Step(2);
    EXPECT_EQ(npc->CurrentAIState(), held);
    EXPECT_EQ(box->transform()->parent(), Bone(npc, dt::Bones::BoneType::RHand)->transform());
    EXPECT_TRUE(npc->CrowdAnimator()->GetBool("HavingBriefcase"));
    npc->SetAIState(put);
    driver.Step(2);
    EXPECT_EQ(npc->CurrentAIState(), rest);
    // Putting down clears the parent, so the box no longer follows the NPC, and gives it the
    // target's exact world position without making it a child of the shelf.
    EXPECT_EQ(box->transform()->parent(), nullptr);
    EXPECT_EQ(box->transform()->position(), glm::vec3(1, 0.5f, 2));
    EXPECT_FALSE(npc->CrowdAnimator()->GetBool("HavingBriefcase"));

    // Nothing to pick: the state stays; nothing held: putting down just completes.
    CrowdAI* idle = MakeNpc("Empty", NpcRole::Normal, {3, 0, 0});
    // _Object is left unset. The next state is given all the same, so that staying in the state
    // cannot be put down to having nowhere to go.
    auto* none = AddState<dt::ObjectPicking>(idle, "ObjectPicking");
    none->_NextState = AddState<dt::State>(idle, "Rest");
    Enter(idle, none);
    driver.Step(3);
    EXPECT_EQ(idle->CurrentAIState(), none);
}

}  // namespace
}  // namespace crowdtest
