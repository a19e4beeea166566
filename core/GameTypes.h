// RegisterGameTypes: registers every component type and animator-state behaviour of the game by
// name (screens, popups, application services, sound, debug tools, the analytics and game-services
// adapters), for the scenes, templates and animator graphs that place them. The app and the
// end-to-end tests call it once at start-up, after engine::RegisterEngineComponents().
#pragma once

namespace dt {

void RegisterGameTypes();
// The template screens alone (UIMainMenu, UIDemoHUD, UIHUD, UISetting); part of RegisterGameTypes.
void RegisterTemplateScreens();

}  // namespace dt
