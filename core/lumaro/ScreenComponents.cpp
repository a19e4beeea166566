/*
 * Registers the component types and animator-state behaviours of the screen framework in the
 * engine's registries, so that content can refer to them.
 */
#include "core/lumaro/ScreenComponents.h"

#include "core/lumaro/AnimatedScreen.h"
#include "core/lumaro/AnimationState.h"
#include "core/lumaro/SceneTransitionState.h"
#include "core/lumaro/StateController.h"
#include "core/lumaro/UIState.h"
#include "platform/engine/ComponentType.h"

namespace dt {

void RegisterScreenComponents() {
    engine::ComponentRegistry::Register<StateController>();
    engine::ComponentRegistry::Register<UIScreen>();
    engine::ComponentRegistry::Register<AnimatedScreen>();
    // The string is the "type" written in the controller's animator graph, so renaming one here
    // means changing the graphs as well.
    engine::StateMachineBehaviour::Register<UIState>("UIState");
    engine::StateMachineBehaviour::Register<SceneTransitionState>("SceneTransitionState");
    engine::StateMachineBehaviour::Register<AnimationState>("AnimationState");
}

}  // namespace dt
