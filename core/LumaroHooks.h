// InstallLumaroHooks: installs the game's side of the framework's hooks (core/lumaro/GameHooks.h):
// the menus' scene group, whose screens run at normal speed, and the popup sound played through
// the sound manager. The app and the end-to-end tests call it once at start-up.
#pragma once

namespace dt {

void InstallLumaroHooks();

}  // namespace dt
