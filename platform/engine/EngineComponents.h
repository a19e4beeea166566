// EngineComponents: registers the engine's own component types by name for the content loader.
// Registration pattern for every library (static libraries drop unreferenced self-registering
// objects, so nothing registers itself at static-initialisation time):
//   - each module has one function, e.g. engine::ui::RegisterUiComponents(), that calls
//     engine::ComponentRegistry::Register<T>() for each of its types;
//   - the game calls all of them from one function at start-up, before loading any scene
//     (the app and the test driver call engine::RegisterEngineComponents() first).
#pragma once

namespace engine {

void RegisterEngineComponents();

}  // namespace engine
