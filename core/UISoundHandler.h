// UISoundHandler: plays an interface sound when the button on its object is clicked.
#pragma once

#include "core/SoundManager.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Button.h"

namespace dt {

class UISoundHandler : public engine::Component {
    ENGINE_COMPONENT(UISoundHandler, engine::Component)
    static void Reflect(engine::TypeBuilder<UISoundHandler>& t);

    // Plays _MainSoundName once at full volume.
    void ClickEventListener();

    engine::Ref<engine::ui::Button> mButton;
    SoundManager::UISOUND _MainSoundName = SoundManager::UISOUND::BUTTON_CLICK;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace dt
