// The timed combat states: PullOutGun, the hostage takers and the hostages' responses.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "crowd/CostumeConfig.h"
#include "crowd/HoldingHostage.h"
#include "crowd/PullOutGun.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::NpcRole;
using dt::State;

// Shared base of the timed tests. They build NPCs and states by hand, enter a state with
// SetAIState and then drive the frames themselves, so state times are measured against the
// driver's clock. One step is 1/60 s at time scale 1: 180 steps make 3 s. The derived fixtures add
// a captor with a hostage, or a floor for the hostages' agents.
class TimedStates : public CrowdTest {
protected:
    // Scaled seconds until `done` holds (at most `limit`); -1 when it never does.
    float SecondsUntil(const std::function<bool()>& done, float limit = 12) {
        // The condition is tested before each step, so one that already holds gives 0 and no frame
        // runs. The limit counts scaled time too, so the time scale must be above zero for it to
        // end the wait.
        float t = 0;
        while (t <= limit) {
            if (done()) return t;
            driver.Step();
            t += driver.Delta();
        }
        return -1;
    }
};

TEST_F(TimedStates, PullOutGunTimes) {
    struct Case {
        float time;
        float completesAfter;  // -1: never
    };
    int n = 0;
    // The cases cover a long, a short, a zero and a negative time. The negative one must stay in
    // the state for the whole 12 s that SecondsUntil waits, well past the longest real time of 5
    // s.
    for (Case c : {Case{5, 5}, Case{0.5f, 0.5f}, Case{0, 0}, Case{-1, -1}}) {
        CrowdAI* npc = MakeNpc("Drawer" + std::to_string(n++), NpcRole::Enemy);
        auto* draw = AddState<dt::PullOutGun>(npc, "PullOutGun");
        State* after = AddState<State>(npc, "After");
        draw->_Time = c.time;
        draw->_NextState = after;
        driver.Step();
        // Cleared for each case after the setup step, so the count at the end covers only this
        // drawer's turn in the state.
        events.clear();
        npc->SetAIState(draw);
        float t = SecondsUntil([&] { return npc->CurrentAIState() == after; });
        if (c.completesAfter < 0) {
            EXPECT_EQ(t, -1) << c.time;
        } else {
            // Completion needs the elapsed time to exceed the set time, not just reach it. With
            // time 0 the state therefore still lasts at least one frame: t must be above 0 and at
            // most two steps.
            EXPECT_GT(t, c.completesAfter) << c.time;  // strictly past the time
            EXPECT_LE(t, c.completesAfter + 2 * driver.Delta()) << c.time;
        }
        // Exactly one event per entry, however long the state lasts: the drawer that never
        // completes has been in it for about 12 s by now and still counts one.
        EXPECT_EQ(Count(Ev::GunSpotted), 1) << c.time;
    }
}

TEST_F(TimedStates, PullOutGunFacesTheHeroOrItsTargetAndHoldsAtTimeScaleZero) {
    CrowdAI* npc = MakeNpc("Drawer", NpcRole::Enemy);
    CrowdAI* target = MakeNpc("Target", NpcRole::Normal, {3, 0, 0});
    auto* draw = AddState<dt::PullOutGun>(npc, "PullOutGun");
    State* after = AddState<State>(npc, "After");
    // The target stands at x = 3, so a drawer that has turned to it looks along +x and its forward
    // x is 1.
    draw->_Target = target->RootObject()->transform();
    draw->_Holder._Go = engine::TemplateRef{"NpcProp_Gun"};
    draw->_NextState = after;
    driver.Step();
    npc->SetAIState(draw);
    driver.Step();
    EXPECT_NEAR(npc->transform()->forward().x, 1, 1e-4f);
    // The gun is in the hand.
    EXPECT_NE(npc->gameObject()->GetComponentInChildren<dt::HolderInstance>(), nullptr);
    // At scale 0 the 600 steps, 10 s at normal speed, must add nothing to the state's elapsed
    // time.
    driver.SetTimeScale(0);
    driver.Step(600);
    EXPECT_EQ(npc->CurrentAIState(), draw);
    driver.SetTimeScale(1);
    // The time is left at its default of about 5 s. One step was spent before the freeze, so
    // roughly 4.98 s remain; a state that had counted the frozen frames would end at once.
    EXPECT_GT(SecondsUntil([&] { return npc->CurrentAIState() == after; }), 4.9f);
}

// A state left early by an event goes on counting from where it stopped when entered again.
TEST_F(TimedStates, ElapsedTimeSurvivesAnExit) {
    CrowdAI* npc = MakeNpc("Drawer", NpcRole::Enemy);
    auto* draw = AddState<dt::PullOutGun>(npc, "PullOutGun");
    State* other = AddState<State>(npc, "Other");
    draw->_NextState = other;
    driver.Step();
    npc->SetAIState(draw);
    driver.Step(180);  // 3 s
    // This leaves before the time is up. The 10 s spent in the other state must not count towards
    // the draw.
    npc->SetAIState(other);
    driver.Step(600);
    npc->SetAIState(draw);
    // About 3 of the 5 s were used before the exit, so 2 s are left. A count restarted on entry
    // would give 5 s here.
    float t = SecondsUntil([&] { return npc->CurrentAIState() == other; });
    EXPECT_GT(t, 1.9f);
    EXPECT_LT(t, 2.1f);
}

// A captor with a hostage 0.4 in front of it. SetUp can be called again in a test after the scene
// is emptied, and then points both members at the new NPCs.
class HoldingHostage : public TimedStates {
protected:
    void SetUp() override {
        captor = MakeNpc("Captor", NpcRole::Enemy);
        hostage = MakeNpc("Hostage", NpcRole::Normal, {0, 0, 0.4f});
        // Its death does not end the mission, so the captor still goes on to its next state.
        hostage->RootObject()->GetComponent<dt::AIConfig>()->_NormalOptional = true;
    }
    // Adds the state to whichever NPC `captor` points to now, aimed at the current hostage. S
    // needs a holder, a target and a next state, and a test may still change the target or time
    // before entering it.
    template <class S>
    S* AddTaker(const char* prop) {
        auto* s = AddState<S>(captor, "Hold");
        s->_Holder._Go = engine::TemplateRef{prop};
        s->_Target = hostage->RootObject()->transform();
        // The next state is kept in the member as well, so a test can compare against it. A second
        // call overwrites it.
        s->_NextState = after = AddState<State>(captor, "After");
        return s;
    }
    CrowdAI* captor = nullptr;
    CrowdAI* hostage = nullptr;
    State* after = nullptr;
};

// At the end of the time the captor shoots (the held gun is the shot's source) or stabs.
TEST_F(HoldingHostage, KillsTheHostageWhenTheTimeRunsOut) {
    struct Case {
        const char* what;
        bool knife;
        int deathType;
    };
    // The gun is turned 90 degrees on the hand: the shot's death plays as from the side.
    for (Case c : {Case{"gun", false, 3}, Case{"knife", true, 0}}) {
        SCOPED_TRACE(c.what);
        // Each case begins in an empty scene, so no NPC of the case before takes part. The rules
        // object has to be made again before the NPCs.
        driver.LoadSceneText(R"({"objects": []})");
        rules = engine::GameObject::Create("Rules")->AddComponent<MM>();
        SetUp();
        // The two branches give pointers to different state classes; the cast to the common base
        // lets the conditional have one type.
        State* hold = c.knife ? static_cast<State*>(AddTaker<dt::HoldingHostageKnife>("NpcProp_Knife"))
                              : AddTaker<dt::HoldingHostageGun>("NpcProp_Gun");
        captor->RootObject()->GetComponent<dt::AttributeConfig>()->_Health = 100;
        captor->RootObject()->GetComponent<dt::AttributeConfig>()->_Damage = 1000;
        driver.Step();
        captor->SetAIState(hold);
        // The two waits bracket the default 5 s: 290 steps are 4.83 s, with the hostage still
        // alive, and 310 steps are 5.17 s, with the kill and the switch both done.
        driver.Step(290);  // 4.8 s
        EXPECT_FALSE(hostage->IsDead());
        driver.Step(20);
        EXPECT_TRUE(hostage->IsDead());
        EXPECT_EQ(captor->CurrentAIState(), after);
        EXPECT_EQ(hostage->CrowdAnimator()->GetInteger("DeathType"), c.deathType);
    }
}

TEST_F(HoldingHostage, WithoutAHostageCompletesAndHurtsNobody) {
    auto* plain = engine::GameObject::Create("NotAnNpc");
    std::vector<std::pair<CrowdAI*, State*>> captors;
    // Two ways to have no hostage: no target at all, and a target object that is no NPC. Each is
    // logged with its own message.
    for (engine::Transform* target : {static_cast<engine::Transform*>(nullptr), plain->transform()}) {
        captor = MakeNpc("Captor" + std::to_string(captors.size()), NpcRole::Enemy);
        auto* hold = AddTaker<dt::HoldingHostageGun>("NpcProp_Gun");
        // Replaces the fixture's hostage that AddTaker set. That hostage stays in the scene to
        // show that nobody nearby is hurt instead.
        hold->_Target = target;
        hold->_Time = 0.5f;
        // Both members are overwritten on the next turn of the loop, so each captor is stored with
        // its own next state.
        captors.emplace_back(captor, after);
        captor->SetAIState(hold);
    }
    // 40 steps are 0.67 s, past the 0.5 s set above.
    driver.Step(40);
    for (auto [npc, next] : captors) EXPECT_EQ(npc->CurrentAIState(), next);
    EXPECT_FALSE(hostage->Injured());
    EXPECT_TRUE(logs().ContainsSubstring("no hostage; the state completes without hurting anyone"));
    EXPECT_TRUE(logs().ContainsSubstring("hostage 'NotAnNpc' has no NPC controller"));
}

TEST_F(HoldingHostage, ADeadCaptorHurtsNobody) {
    auto* hold = AddTaker<dt::HoldingHostageKnife>("NpcProp_Knife");
    driver.Step();
    captor->SetAIState(hold);
    driver.Step(120);
    // Killed 2 s into the hold. The next 10 s cover the moment the stab would have come, and the
    // dead captor must neither stab nor move on to its next state.
    captor->ReceivedGunFier(true, false, 1000, nullptr);
    driver.Step(600);
    EXPECT_FALSE(hostage->Injured());
    EXPECT_EQ(captor->CurrentAIState(), hold);
}

// The hostages stand on a navigation mesh: an agent off the mesh pins its object.
class HoldingHostageResponse : public TimedStates {
protected:
    // The floor is made in the constructor, before a test body runs, so the mesh surface exists
    // before the first hostage with an agent.
    HoldingHostageResponse() {
        auto* floor = engine::GameObject::Create("Floor");
        floor->AddComponent<engine::MeshFilter>()->mesh.name = "Plane";
        floor->AddComponent<engine::NavMeshSurface>();
    }
};

// The hostage's model moves into the captor's hold by its gender's offset, once; the agent radius
// is 0 meanwhile and comes back on any mission event or at the completion.
TEST_F(HoldingHostageResponse, ShiftsByGenderAndRestoresTheRadius) {
    using G = dt::NpcGender;
    struct Case {
        G gender;
        float offset;
    };
    int n = 0;
    for (bool knife : {false, true}) {
        for (Case c : {Case{G::Male, 0.153f}, Case{G::Female, 0.17f}, Case{G::Cop, 0.17f},
                       Case{G::SpecialEnemy1, 0.17f}, Case{G::SpecialEnemy2, 0.17f}}) {
            SCOPED_TRACE(testing::Message() << "knife " << knife << " gender " << int(c.gender));
            CrowdAI* npc = MakeNpc("Hostage" + std::to_string(n++), NpcRole::Normal);
            npc->RootObject()->GetComponent<dt::CostumeConfig>()->_Gender = c.gender;
            State* response = knife ? static_cast<State*>(AddState<dt::HoldingHostageKnifeResponse>(npc, "R"))
                                    : AddState<dt::HoldingHostageGunResponse>(npc, "R");
            State* other = AddState<State>(npc, "Other");
            driver.Step();
            // Read before the state is entered, since entering sets it to 0. The check that it is
            // above 0 keeps the later comparison from passing with 0 on both sides.
            float radius = npc->Agent()->radius;
            ASSERT_GT(radius, 0);
            glm::vec3 before = npc->transform()->localPosition();
            npc->SetAIState(response);
            driver.Step();
            EXPECT_EQ(npc->Agent()->radius, 0);
            EXPECT_NEAR(npc->transform()->localPosition().z - before.z, c.offset, 1e-4f);
            // The event reaches the state even without a matching handler: the radius comes back
            // while the NPC stays in the response.
            MM::OnMissionEvent.Raise(Ev::ObjectTaken, nullptr);  // no handler matches
            EXPECT_EQ(npc->CurrentAIState(), response);
            EXPECT_EQ(npc->Agent()->radius, radius);
            driver.Step(60);
            EXPECT_NEAR(npc->transform()->localPosition().z - before.z, c.offset, 1e-4f);
            // Leaves and enters again with no frame between. A shift made on each entry would show
            // as twice the offset, 0.306 for a male.
            npc->SetAIState(other);
            npc->SetAIState(response);  // entered again: no second shift
            driver.Step();
            EXPECT_NEAR(npc->transform()->localPosition().z - before.z, c.offset, 1e-4f);
        }
    }
}

TEST_F(HoldingHostageResponse, CompletionRestoresTheRadius) {
    CrowdAI* npc = MakeNpc("Hostage", NpcRole::Normal);
    auto* response = AddState<dt::HoldingHostageKnifeResponse>(npc, "R");
    State* after = AddState<State>(npc, "After");
    response->_NextState = after;
    driver.Step();
    float radius = npc->Agent()->radius;
    npc->SetAIState(response);
    driver.Step();
    EXPECT_EQ(npc->Agent()->radius, 0);
    // One step of the default 5 s is already used, so about 4.98 s are left. No event is raised by
    // the test, which leaves the completion to bring the radius back.
    float t = SecondsUntil([&] { return npc->CurrentAIState() == after; });
    EXPECT_GT(t, 4.95f);
    EXPECT_LT(t, 5.05f);
    EXPECT_EQ(npc->Agent()->radius, radius);
}

// A handler of the response's table switches as in any state, after the radius is back.
TEST_F(HoldingHostageResponse, EventsSwitchByTheTable) {
    CrowdAI* npc = MakeNpc("Hostage", NpcRole::Normal);
    auto* response = AddState<dt::HoldingHostageGunResponse>(npc, "R");
    State* flee = AddState<State>(npc, "Flee");
    response->handler.push_back({Ev::SomeoneGotKilled, flee});
    driver.Step();
    float radius = npc->Agent()->radius;
    npc->SetAIState(response);
    driver.Step();
    // No step follows: the radius and the switch are both expected as soon as Raise returns.
    MM::OnMissionEvent.Raise(Ev::SomeoneGotKilled, nullptr);
    EXPECT_EQ(npc->CurrentAIState(), flee);
    EXPECT_EQ(npc->Agent()->radius, radius);
}

}  // namespace
}  // namespace crowdtest
