// PhoneUi: stand-in for the phone's UI thread, toast messages and clipboard. The UI thread is the
// main thread on a later frame; toasts queue and each shows for its length on
// engine::Clock::RealSeconds (the window backend draws CurrentToast); the clipboard holds one
// plain-text clip that the window backend may mirror to the desktop clipboard.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/sdk/StandIn.h"

namespace engine::sdk {

enum class ToastLength { Short, Long };

struct Toast {
    bool showing = false;
    std::string text;
    double remainingSeconds = 0;
};

class PhoneUi : public StandIn {
public:
    static PhoneUi& Instance();

    // Runs fn on the UI thread: on the main thread, on a later frame.
    void RunOnUiThread(std::function<void()> fn);

    void ShowToast(const std::string& text, ToastLength length = ToastLength::Short);
    Toast CurrentToast() const;
    size_t QueuedToasts() const { return mQueue.size(); }

    void SetClipboard(const std::string& label, const std::string& text);
    std::string ClipboardText() const { return mClipText; }
    std::string ClipboardLabel() const { return mClipLabel; }
    // The clip label the game uses (setting clipboard.label).
    static std::string DefaultClipLabel();

    // Once a frame (ServicePump "sdk.phone-ui"): moves the toast queue on.
    void Poll();

    void Reset();

    static constexpr size_t kMaxQueuedToasts = 16;

private:
    struct Pending {
        std::string text;
        double seconds;
    };
    void StartNext();

    std::deque<Pending> mQueue;
    Toast mToast;
    double mToastEnd = 0;
    std::string mClipLabel;
    std::string mClipText;
};

}  // namespace engine::sdk
