// ScreenComponents: registers the screen framework's component types (StateController, UIScreen and
// the template screens) and its animator-state behaviours ("UIState", "SceneTransitionState",
// "AnimationState") by name. Call once at start-up, before loading any scene that uses them.
#pragma once

namespace dt {

void RegisterScreenComponents();

}  // namespace dt
