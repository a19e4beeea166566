/*
 * Caches the button in Awake and listens to its clicks only while the component is enabled; each
 * click goes to the SoundManager, if there is one.
 */
#include "core/UISoundHandler.h"

#include "platform/engine/GameObject.h"

namespace dt {

void UISoundHandler::Reflect(engine::TypeBuilder<UISoundHandler>& t) {
    t.Field("_MainSoundName", &UISoundHandler::_MainSoundName)
        .Message("ClickEventListener", &UISoundHandler::ClickEventListener);
}

void UISoundHandler::Awake() {
    mButton = GetComponent<engine::ui::Button>();
}

void UISoundHandler::OnEnable() {
    if (engine::ui::Button* b = mButton.Get()) b->onClick.AddListener(this, [this] { ClickEventListener(); });
}

void UISoundHandler::OnDisable() {
    // The listener is removed by the same `this` key it was added with in OnEnable.
    if (engine::ui::Button* b = mButton.Get()) b->onClick.RemoveListener(static_cast<const void*>(this));
}

void UISoundHandler::ClickEventListener() {
    if (SoundManager* m = SoundManager::Instance()) m->PlayUISound(_MainSoundName, false, 1.0f);
}

}  // namespace dt
