// UiComponents: registers the UI component types by name for the content loader (part of
// engine::RegisterEngineComponents) and installs the event system's frame hook.
#pragma once

namespace engine::ui {

void RegisterUiComponents();
// RegisterUiComponents, then EventSystem::Install (enabling an event system also installs it).
void InstallUi();

}  // namespace engine::ui
