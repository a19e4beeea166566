// GameHooks: what the framework asks of the game that uses it. The framework owns the interface;
// the game installs its side once at start-up (dt::InstallLumaroHooks). Until then screens leave
// the time scale as it is and popups show without a sound.
#pragma once

namespace dt {

class SceneInfo;

// Plays the game's popup interface sound once, at full volume.
class PopupSound {
public:
    virtual ~PopupSound() = default;
    virtual void PlayPopupSound() = 0;
};

struct GameHooks {
    // A screen made while the current state is in this scene group resets the time scale to 1: a
    // mission may have left time frozen or slow.
    const SceneInfo* normalSpeedGroup = nullptr;
    // Played by the popup manager for every popup it shows; not owned, outlives the screens.
    PopupSound* popupSound = nullptr;
};

void InstallGameHooks(const GameHooks& hooks_);
const GameHooks& InstalledGameHooks();

}  // namespace dt
