// ShowToast: short phone toasts and the clipboard copy, both run on the phone's UI thread. One
// toast at a time: a request while one is pending is dropped until 3 seconds of real time after
// the last one was shown (real time, so a frozen game does not hold the slot). Other platforms
// than Android ignore every call.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"

namespace engine::ui {
class Text;
}

namespace dt {

class ShowToast : public engine::Component,
                  public engine::SceneSingleton<ShowToast, engine::singleton::kLatestLive> {
    ENGINE_COMPONENT(ShowToast, engine::Component)
    static void Reflect(engine::TypeBuilder<ShowToast>& t);

    using SceneSingleton::Instance;  // the most recently created copy; no search

    static constexpr float kToastSlotSeconds = 3.f;

    void ShowToastOnUiThread(const std::string& toastString);
    // Copies the field's text to the clipboard, then toasts "Copied to clipboard: " + the text.
    void ToAndroidClipBoard(engine::ui::Text* txtField);

    bool IsToastPending() const { return !mToastString.empty(); }
    const std::string& PendingToast() const { return mToastString; }

    void Awake() override;
    void OnDestroy() override;

private:
    static bool OnAndroid();
    engine::Routine ReleaseSlot();

    std::string mToastString;
    std::string mInput;
};

}  // namespace dt
