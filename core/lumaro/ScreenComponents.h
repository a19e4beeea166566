// ScreenComponents: registers the screen framework's component types (StateController, UIScreen,
// AnimatedScreen) and its animator-state behaviours ("UIState", "SceneTransitionState", "AnimationState") by
// name. Call once at start-up, before loading any scene that uses them. The template screens, written against
// the game's states, are the game's (dt::RegisterTemplateScreens).
#pragma once

namespace dt {

void RegisterScreenComponents();

}  // namespace dt
