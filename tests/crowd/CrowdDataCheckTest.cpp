// CheckCrowdData: the load check each NPC runs at its controller's start. Each fault is one
// "Crowd data:" line, and what cannot be used is cleared.
#include "crowd/CrowdDataCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crowd/GunAttack.h"
#include "crowd/KnifeAttack.h"
#include "platform/engine/anim/Animator.h"
#include "tests/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using dt::CrowdAI;
using dt::NpcRole;
using dt::State;

// Adds nothing to CrowdTest; it only groups these tests under their own name.
class CrowdDataCheck : public CrowdTest {};

// Each row spoils one NPC before its controller starts, and the single step then runs the check.
// The log must name the spoiled NPC and not its neighbour, and a reference that cannot be used
// must be empty afterwards.
TEST_F(CrowdDataCheck, EachFaultIsOneLineAndIsSkipped) {
    // The work is split in two because the clearing happens in between: breakIt runs before the
    // step and returns a function that is called after it. Its first argument is the NPC to spoil,
    // the second a sound one to borrow from.
    struct Case {
        const char* what;
        // Breaks the NPC's data; returns the check that the faulty reference was cleared.
        std::function<std::function<bool()>(CrowdAI*, CrowdAI*)> breakIt;
        // The text that follows "Crowd data: NPC 'Npc'" in the log, so it starts with its own
        // space or colon.
        std::string line;
    };
    // Puts the state beside the controller, under the NPC's root, where the check expects states
    // to lie.
    auto add = [](CrowdAI* npc, const char* name) -> State* {
        return engine::GameObject::Create(name, npc->transform()->parent())->AddComponent<State>();
    };
    // An object outside any NPC, so no controller can be found for it as a target.
    auto plain = [] { return engine::GameObject::Create("Plain")->transform(); };
    const std::vector<Case> cases = {
        {"next state of another NPC",
         [&](CrowdAI* npc, CrowdAI* other) {
             State* s = add(npc, "S");
             // The borrowed state is in its proper place under the other NPC; only the reference
             // across NPCs is at fault, which is why the other NPC gets no line.
             s->_NextState = add(other, "Theirs");
             return std::function<bool()>([s] { return !s->_NextState; });
         },
         " state 'S': _NextState 'Theirs' belongs to another NPC"},
        {"handler target of another NPC",
         [&](CrowdAI* npc, CrowdAI* other) {
             State* s = add(npc, "S");
             s->handler.push_back({Ev::GunSpotted, add(other, "Theirs")});
             // The entry stays in the table and only its target is emptied. A handler without a
             // target switches nothing when its event comes.
             return std::function<bool()>([s] { return !s->handler[0]._State; });
         },
         " state 'S': handler target 'Theirs' belongs to another NPC"},
        {"gun target without a controller",
         [&](CrowdAI* npc, CrowdAI*) {
             // Built by hand because the add helper makes a plain State, and the target belongs to
             // the attack class.
             auto* s = engine::GameObject::Create("Shoot", npc->transform()->parent())
                           ->AddComponent<dt::GunAttack>();
             s->_Target = plain();
             return std::function<bool()>([s] { return !s->_Target; });
         },
         " state 'Shoot': target 'Plain' has no NPC controller; the hero is the target"},
        {"knife target without a controller",
         [&](CrowdAI* npc, CrowdAI*) {
             auto* s = engine::GameObject::Create("KnifeAttack", npc->transform()->parent())
                           ->AddComponent<dt::KnifeAttack>();
             s->_Target = plain();
             return std::function<bool()>([s] { return !s->_Target; });
         },
         " state 'KnifeAttack': target 'Plain' has no NPC controller; the hero is the target"},
        {"trigger the graph lacks",
         [&](CrowdAI* npc, CrowdAI*) {
             add(npc, "Dance")->SetAnimationState(engine::Animator::StringToHash("Dance"));
             // Nothing is cleared for this fault, so the function always returns true and the row
             // rests on the log line alone.
             return std::function<bool()>([] { return true; });
         },
         " state 'Dance': its trigger is not in graph 'NpcAnimator'"},
        {"no first state",
         [&](CrowdAI* npc, CrowdAI*) {
             npc->RootObject()->GetComponent<dt::AIConfig>()->_FirstState = nullptr;
             return std::function<bool()>([] { return true; });
         },
         ": no first state; the NPC never starts"},
        {"state under the controller",
         [&](CrowdAI* npc, CrowdAI*) {
             // The parent here is the controller's own object and not the NPC's root, which is the
             // whole fault.
             engine::GameObject::Create("Inside", npc->transform())->AddComponent<State>();
             return std::function<bool()>([] { return true; });
         },
         " state 'Inside': lies under the controller object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene and an empty log for each row, so that neither an NPC nor a line of an
        // earlier row can decide this one.
        driver.LoadSceneText(R"({"objects": []})");
        logs().Clear();
        CrowdAI* npc = MakeNpc("Npc", NpcRole::Normal);
        CrowdAI* other = MakeNpc("Other", NpcRole::Normal, {3, 0, 0});
        std::function<bool()> cleared = c.breakIt(npc, other);
        driver.Step();
        EXPECT_TRUE(logs().ContainsSubstring("Crowd data: NPC 'Npc'" + c.line)) << c.line;
        EXPECT_FALSE(logs().ContainsSubstring("Crowd data: NPC 'Other'"));
        EXPECT_TRUE(cleared());
    }
}

// Guards the rows above: if the untouched template already logged a fault, their lines would prove
// less about the data each row spoils.
TEST_F(CrowdDataCheck, TheTemplateIsClean) {
    CrowdAI* npc = MakeNpc("Npc", NpcRole::Normal);
    driver.Step();
    EXPECT_FALSE(logs().ContainsSubstring("Crowd data:"));
    // The check has already run once when the controller started; called again by hand, it must
    // return 0 for the same data.
    EXPECT_EQ(dt::CheckCrowdData(*npc), 0);
}

}  // namespace
}  // namespace crowdtest
