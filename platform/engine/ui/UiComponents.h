// UiComponents: registers the UI component types by name for the content loader (the game calls
// it at start-up with the other modules' registration functions) and installs the event system's
// frame hook.
#pragma once

namespace engine::ui {

void RegisterUiComponents();
// RegisterUiComponents, then EventSystem::Install. Once at start-up.
void InstallUi();

}  // namespace engine::ui
