// LocalNotifications: stand-in for the local-notification plug-in. Notifications are scheduled by
// id with a delay and their presentation, and cancelled by id; the schedule is listed in
// local_notifications.json in the persistent data folder (rewritten on every change), where a
// tester or the window backend can read it. Scheduling and cancelling give no feedback.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/EnumName.h"
#include "platform/sdk/Rgba8.h"
#include "platform/sdk/StandIn.h"

namespace engine::sdk {

enum class NotificationExecuteMode { Inexact, Exact, ExactAndAllowWhileIdle };
ENGINE_ENUM(NotificationExecuteMode, "Inexact", "Exact", "ExactAndAllowWhileIdle")

struct LocalNotification {
    int id = 0;
    int64_t delaySeconds = 0;
    std::string title;
    std::string text;
    Rgba8 backgroundColor;
    bool sound = true;
    bool vibrate = false;
    bool lights = true;
    std::string largeIcon;
    NotificationExecuteMode mode = NotificationExecuteMode::Inexact;
    int64_t fireAtUnixMicros = 0;  // engine clock at scheduling + delay
};

class LocalNotifications : public StandIn {
public:
    static LocalNotifications& Instance();

    // Loads the listed schedule; entries already due are dropped as delivered.
    void Initialise();
    bool IsInitialised() const { return mInitialised; }

    // Same id again replaces the earlier notification, as on the phone.
    void Send(int id, int64_t delaySeconds, const std::string& title, const std::string& text,
              Rgba8 backgroundColor, bool sound, bool vibrate, bool lights, const std::string& largeIcon,
              NotificationExecuteMode mode);
    void Cancel(int id);

    std::vector<LocalNotification> Scheduled() const;
    bool IsScheduled(int id) const { return mScheduled.count(id) > 0; }
    static std::string ListPath();
    // Reads the listed file as it is on disk (for tests and tools).
    static std::vector<LocalNotification> ReadList();

    void Reset();

private:
    void Write() const;

    bool mInitialised = false;
    std::map<int, LocalNotification> mScheduled;
};

}  // namespace engine::sdk
