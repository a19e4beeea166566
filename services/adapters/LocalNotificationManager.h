// LocalNotificationManager: phone notifications while the player is away. Going to the background
// schedules the energy-full notification, one per running upgrade delivery and four come-back
// reminders, and stores their ids (save file LOCAL_NOTIFICATION_LIST); coming back, and also a
// cold start, cancels every stored id.
// Ids: 0 energy full, 1..4 reminders after 1, 3, 7 and 30 days, and for an upgrade timer
// "r_c_u_l" the id 5RRCCUULL (two digits per part), unique for parts 0..99.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/nrbf/Archive.h"
#include "platform/sdk/Rgba8.h"

namespace dt {

class LocalNotificationManager : public engine::Component {
    ENGINE_COMPONENT(LocalNotificationManager, engine::Component)

    struct NotificationData {
        static constexpr std::string_view kClassName = "LocalNotificationManager+NotificationData";
        enum class NotificationType : int32_t {
            ENERGY_REFILLED,
            INACTIVE_1_DAY,
            INACTIVE_3_DAY,
            INACTIVE_7_DAY,
            INACTIVE_30_DAY,
            UPGRADE_COMPLETED
        };
        engine::nrbf::Dictionary<int32_t, NotificationType> mDictonaryOfNotifications;

        template <class V>
        static void Describe(V& v) {
            v.Member("mDictonaryOfNotifications", &NotificationData::mDictonaryOfNotifications);
        }
        bool operator==(const NotificationData&) const = default;

        bool Contains(int32_t id) const;
        // Schedules what is due and not yet recorded.
        void RegisterNotification();
        // Cancels every recorded id, in recorded order, then empties the record.
        void ClearAllNotification();

    private:
        void Schedule(int32_t id, int64_t delaySeconds, const std::string& title, const std::string& text,
                      NotificationType type);
    };
    using NotificationType = NotificationData::NotificationType;

    static constexpr engine::sdk::Rgba8 kColor{255, 68, 68, 255};
    static constexpr std::string_view kTimerPrefix = "TimerObj";
    static constexpr int kMaxEnergy = 10;

    // Seconds until the meter is full at energy E (0..9): (10 - E) * 300 - E.
    static int64_t EnergyDelaySeconds(int energy);
    // The notification id of an upgrade timer id "r_c_u_l"; nothing for another id.
    static std::optional<int32_t> UpgradeNotificationId(std::string_view timerId);

    // The listener on InterruptHandler.OnApplicationPauseEvent.
    void cbOnApplicationInBackground(bool flag_);
    const std::optional<NotificationData>& Data() const { return mNotificationData; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void CancelStored();

    std::optional<NotificationData> mNotificationData;
};

}  // namespace dt

template <>
struct engine::nrbf::EnumClass<dt::LocalNotificationManager::NotificationType> {
    static constexpr std::string_view kClassName =
        "LocalNotificationManager+NotificationData+NotificationType";
};
