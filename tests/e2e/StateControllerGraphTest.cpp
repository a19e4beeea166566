/*
 * Checks the content's animator graph from the code's side: each state in UIScreenState::All() is
 * looked up by hash in the graph, then its behaviour and its screen template are tested. A graph
 * state with no counterpart in that list goes unnoticed.
 */
#include <gtest/gtest.h>

#include "app/setup/GameSetup.h"
#include "core/UIScreenState.h"
#include "core/lumaro/SceneTransitionState.h"
#include "core/lumaro/UIScreen.h"
#include "core/lumaro/UIState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/anim/Animator.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

namespace {

using dt::UIScreenState;

class StateControllerGraph : public dttest::DtTest {
protected:
    // The set-up has to come before the scene text is loaded, since the components there are named
    // by type.
    StateControllerGraph() : driver(world) { dt::SetUpGame(); }
    dttest::Driver driver;
};

// The content's state controller graph, with every layer's types registered: a state per screen state, each
// with one UIState (the loading state's a SceneTransitionState), whose screen template, when it names one, is
// a screen.
TEST_F(StateControllerGraph, HasAStatePerScreenState) {
    ASSERT_NE(
        driver.LoadSceneText(R"({"objects": [{"id": 1, "name": "C", "components": [{"type": "Transform"},
        {"type": "Animator", "runtimeAnimatorController": "StateController"}]}]})"),
        nullptr);
    auto* animator = engine::FindObjectOfType<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    int withScreens = 0;
    for (const dt::StateInfo* state : UIScreenState::All()) {
        SCOPED_TRACE(state->StateName());
        ASSERT_TRUE(animator->HasState(0, state->StateHash()));
        auto behaviours = animator->core().GetBehaviours(state->StateHash());
        // Exactly one, which also makes the index 0 below valid.
        ASSERT_EQ(behaviours.size(), 1u);
        auto* uiState = dynamic_cast<dt::UIState*>(behaviours[0]);
        ASSERT_NE(uiState, nullptr);
        // Compares both ways: it fails if Loading lacks the transition type and if another state
        // has it.
        EXPECT_EQ(dynamic_cast<dt::SceneTransitionState*>(uiState) != nullptr,
                  state == &UIScreenState::Loading);
        if (uiState->_Screen.empty()) continue;
        ++withScreens;
        engine::GameObject* copy = engine::Instantiate(engine::TemplateRef{uiState->_Screen});
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->GetComponent<dt::UIScreen>(), nullptr);
        // Removed at once, so no screen is left in the world while the next state's is made.
        engine::DestroyImmediate(copy);
    }
    // Guards the skip above: a state that lost its screen name would pass the loop silently, but
    // leave 7 here.
    EXPECT_EQ(withScreens, 8);
}

}  // namespace
