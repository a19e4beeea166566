/*
 * Adapts the sound manager to the popup-sound interface and installs that adapter together with
 * the main home screen's scene tag.
 */
#include "core/LumaroHooks.h"

#include "core/SoundManager.h"
#include "core/UIScreenState.h"
#include "core/lumaro/GameHooks.h"
#include "core/lumaro/StateInfo.h"

namespace dt {
namespace {

class SoundManagerPopupSound final : public PopupSound {
public:
    void PlayPopupSound() override {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlayUISound(SoundManager::UISOUND::POPUP, false, 1.f);
    }
};

}  // namespace

void InstallLumaroHooks() {
    // Static, because the hooks receive its address and may use it after this function returns.
    static SoundManagerPopupSound popupSound;
    InstallGameHooks({UIScreenState::MainHome.StateSceneTag(), &popupSound});
}

}  // namespace dt
