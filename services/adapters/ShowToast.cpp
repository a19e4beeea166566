/*
 * Posts toasts and clipboard copies to the phone's UI thread. mToastString is both the pending
 * text and the busy mark: ShowToastOnUiThread fills it, and ReleaseSlot or the branch for an
 * inactive object empties it. A clipboard copy ends in the same toast method and so obeys the same
 * limit. Posted work holds an engine Ref and tests it before touching the component.
 */
#include "services/adapters/ShowToast.h"

#include "platform/engine/Log.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdk/PhoneUi.h"

namespace dt {

void ShowToast::Reflect(engine::TypeBuilder<ShowToast>& t) {
    t.Message("ToAndroidClipBoard", &ShowToast::ToAndroidClipBoard);
}

void ShowToast::Awake() {
    ClaimInstance();
}

void ShowToast::OnDestroy() {
    ReleaseInstance();
}

bool ShowToast::OnAndroid() {
    return engine::Application::platform() == engine::RuntimePlatform::Android;
}

void ShowToast::ShowToastOnUiThread(const std::string& toastString) {
    // An empty text is refused because an empty mToastString means a free slot, so such a toast
    // could not hold it.
    if (!OnAndroid() || IsToastPending() || toastString.empty()) return;
    mToastString = toastString;
    // The UI thread gets its own copy of the text; the slot is released on the game's frame loop.
    engine::Ref<ShowToast> self = this;
    engine::sdk::PhoneUi::Instance().RunOnUiThread([self, text = toastString] {
        engine::Log::Info("ShowToast: Running on UI thread");
        engine::sdk::PhoneUi::Instance().ShowToast(text, engine::sdk::ToastLength::Short);
        ShowToast* toast = self.Get();
        if (!toast) return;
        // An inactive object runs no routine; its slot is freed at once rather than never.
        if (toast->gameObject()->activeInHierarchy())
            toast->StartCoroutine(toast->ReleaseSlot());
        else
            toast->mToastString.clear();
    });
}

engine::Routine ShowToast::ReleaseSlot() {
    co_await engine::WaitForSecondsRealtime{kToastSlotSeconds};
    mToastString.clear();
}

void ShowToast::ToAndroidClipBoard(engine::ui::Text* txtField) {
    if (!OnAndroid()) return;
    if (!txtField) {
        engine::Log::Warning("ShowToast: ToAndroidClipBoard without a text field");
        return;
    }
    mInput = txtField->text;
    engine::Ref<ShowToast> self = this;
    engine::sdk::PhoneUi::Instance().RunOnUiThread([self, text = mInput] {
        engine::Log::Info("ShowToast: Running on UI thread");
        // The copy does not depend on the toast: while another toast is pending, the text still
        // reaches the clipboard and just the message is dropped.
        engine::sdk::PhoneUi::Instance().SetClipboard(engine::sdk::PhoneUi::DefaultClipLabel(), text);
        if (ShowToast* toast = self.Get()) toast->ShowToastOnUiThread("Copied to clipboard: " + text);
    });
}

}  // namespace dt
