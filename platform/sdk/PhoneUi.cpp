/*
 * Shows one toast at a time from a first-in, first-out queue, using an end time on the real-time
 * clock. ShowToast starts a toast directly when none is showing; otherwise Poll must be called
 * regularly to move on. The clipboard is a separate label and text pair.
 */
#include "platform/sdk/PhoneUi.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/Settings.h"
#include "platform/sdk/SdkSettings.h"

namespace engine::sdk {

namespace {
constexpr size_t kMaxClipBytes = 64 * 1024;
}

PhoneUi& PhoneUi::Instance() {
    static PhoneUi instance;
    return instance;
}

void PhoneUi::RunOnUiThread(std::function<void()> fn) {
    mCalls.Add("RunOnUiThread");
    if (fn) Later(std::move(fn));
}

void PhoneUi::ShowToast(const std::string& text, ToastLength length) {
    mCalls.Add("ShowToast", {text, length == ToastLength::Short ? "short" : "long"});
    // Counts waiting toasts only; the one showing has already left the queue.
    if (mQueue.size() >= kMaxQueuedToasts) {
        DT_LOG_WARNING("PhoneUi: toast queue full, toast dropped");
        return;
    }
    double seconds = length == ToastLength::Short ? Settings::GetDouble(SdkSettings::kToastShortSeconds, 2.0)
                                                  : Settings::GetDouble(SdkSettings::kToastLongSeconds, 3.5);
    // Written as a negation so that NaN from the settings also falls back to 2 seconds.
    if (!(seconds > 0) || seconds > 30) seconds = 2.0;
    mQueue.push_back({text, seconds});
    if (!mToast.showing) StartNext();
}

void PhoneUi::StartNext() {
    if (mQueue.empty()) {
        mToast = Toast{};
        return;
    }
    auto next = std::move(mQueue.front());
    mQueue.pop_front();
    mToast = Toast{true, std::move(next.text), next.seconds};
    // Timed from the actual start, so a late Poll does not shorten the next toast.
    mToastEnd = Clock::RealSeconds() + next.seconds;
    DT_LOG_INFO("PhoneUi: toast \"{}\"", mToast.text);
}

// mToast keeps the full length; the remaining time is worked out on a copy and never goes below
// zero.
Toast PhoneUi::CurrentToast() const {
    Toast t = mToast;
    if (t.showing) t.remainingSeconds = std::max(0.0, mToastEnd - Clock::RealSeconds());
    return t;
}

void PhoneUi::Poll() {
    if (mToast.showing && Clock::RealSeconds() >= mToastEnd) StartNext();
}

void PhoneUi::SetClipboard(const std::string& label, const std::string& text) {
    mCalls.Add("SetClipboard", {label, text});
    mClipLabel = label;
    // The limit is in bytes; longer text is cut, not refused.
    mClipText = text.size() <= kMaxClipBytes ? text : text.substr(0, kMaxClipBytes);
}

std::string PhoneUi::DefaultClipLabel() {
    return Settings::GetString(SdkSettings::kClipboardLabel, "text");
}

void PhoneUi::Reset() {
    DropPending();
    mCalls.Clear();
    mQueue.clear();
    mToast = Toast{};
    mToastEnd = 0;
    mClipLabel.clear();
    mClipText.clear();
}

}  // namespace engine::sdk
