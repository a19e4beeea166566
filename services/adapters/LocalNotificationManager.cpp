/*
 * Schedules phone notifications when the pause event reports the background and withdraws them
 * when it reports the return. RegisterNotification goes through the energy meter, the active
 * timers and the fixed reminder table, and Schedule sends a notification and records its id in one
 * step. The record is then stored, because the process may end in the background and the next
 * Awake must still find the ids to cancel.
 */
#include "services/adapters/LocalNotificationManager.h"

#include <algorithm>
#include <vector>

#include "core/InterruptHandler.h"
#include "core/SavedData.h"
#include "data/EnergyManager.h"
#include "data/TimerManager.h"
#include "data/TimerObj.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/NumberFormat.h"
#include "platform/sdk/LocalNotifications.h"

namespace dt {
namespace {

engine::sdk::LocalNotifications& Plugin() {
    return engine::sdk::LocalNotifications::Instance();
}

struct Reminder {
    int32_t id;
    int64_t delay;
    const char* text;
    LocalNotificationManager::NotificationType type;
};
// Delays are seconds counted from the pause: 259200 is 3 * 86400. Ids 1 to 4 stay clear of 0 for
// energy and of the upgrade ids, which start at 500000000.
constexpr Reminder kReminders[] = {
    {1, 86400, "Crime is rising, we need you to stop it!",
     LocalNotificationManager::NotificationType::INACTIVE_1_DAY},
    {2, 259200, "Come back to the action right now!",
     LocalNotificationManager::NotificationType::INACTIVE_3_DAY},
    {3, 604800, "One week missing, what happened?",
     LocalNotificationManager::NotificationType::INACTIVE_7_DAY},
    {4, 2592000, "Are you kidnapped? Why so silent?",
     LocalNotificationManager::NotificationType::INACTIVE_30_DAY},
};

}  // namespace

// Energy 0 gives 10 * 300 - 0 = 3000 and energy 9 gives 300 - 9 = 291; a negative energy counts as
// 0. At 10 the result would be -10, so RegisterNotification asks only below a full meter.
int64_t LocalNotificationManager::EnergyDelaySeconds(int energy) {
    energy = std::max(energy, 0);
    return int64_t(kMaxEnergy - energy) * 300 - energy;
}

// Splits at the underscores and packs four numbers in decimal: "1_2_3_4" gives 500000000 + 1000000
// + 20000 + 300 + 4 = 501020304. Three or five parts give nothing.
std::optional<int32_t> LocalNotificationManager::UpgradeNotificationId(std::string_view timerId) {
    std::vector<int> parts;
    for (size_t from = 0;;) {
        size_t cut = timerId.find('_', from);
        std::string_view part =
            timerId.substr(from, cut == std::string_view::npos ? timerId.npos : cut - from);
        int value = 0;
        // Two digits at most keep a part from spilling into its neighbour's places, and the
        // largest id, 599999999, fits int32_t. A trailing underscore leaves an empty last part,
        // which fails here.
        bool digits = !part.empty() && part.size() <= 2 &&
                      std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || !engine::NumberFormat::TryParseInt(part, value)) return std::nullopt;
        parts.push_back(value);
        if (cut == std::string_view::npos) break;
        from = cut + 1;
    }
    if (parts.size() != 4) return std::nullopt;
    return 500000000 + parts[0] * 1000000 + parts[1] * 10000 + parts[2] * 100 + parts[3];
}

bool LocalNotificationManager::NotificationData::Contains(int32_t id) const {
    return std::any_of(mDictonaryOfNotifications.entries.begin(), mDictonaryOfNotifications.entries.end(),
                       [id](const auto& e) { return e.first == id; });
}

// Appends without looking for the id, so callers test Contains first.
void LocalNotificationManager::NotificationData::Schedule(int32_t id, int64_t delaySeconds,
                                                          const std::string& title, const std::string& text,
                                                          NotificationType type) {
    Plugin().Send(id, delaySeconds, title, text, kColor, true, false, true, "",
                  engine::sdk::NotificationExecuteMode::Inexact);
    mDictonaryOfNotifications.entries.emplace_back(id, type);
}

void LocalNotificationManager::NotificationData::RegisterNotification() {
    if (EnergyManager* energy = EnergyManager::Instance()) {
        int e = energy->CurrentEnergy();
        if (e <= kMaxEnergy - 1 && !Contains(0))
            Schedule(0, EnergyDelaySeconds(e), "Orvanta: Energy Filled!", "Time to get back to action now",
                     NotificationType::ENERGY_REFILLED);
    }
    if (TimerManager* timers = TimerManager::Instance()) {
        for (const auto& [key, ref] : timers->activeTimers) {
            TimerObj* timer = ref.Get();
            if (!timer) continue;
            const std::string& objectName = timer->gameObject()->name;
            // rfind with position 0 can match only at the start, so this is a prefix test:
            // "TimerObj1_2_3_4" passes and leaves "1_2_3_4" for the id.
            if (objectName.rfind(kTimerPrefix.data(), 0, kTimerPrefix.size()) != 0) continue;
            std::optional<int32_t> id =
                UpgradeNotificationId(std::string_view(objectName).substr(kTimerPrefix.size()));
            if (!id) continue;  // the energy timer and other non-upgrade ids
            // The cast drops the fraction of the elapsed count, so the delay rounds up: 60 less
            // 12.9 gives 48.
            int remaining = timer->_Time1 - static_cast<int>(timer->_tempCounter);
            if (remaining > 0 && !Contains(*id) && timer->timerState == TimerObj::State::Start)
                Schedule(*id, remaining, "Orvanta: Upgraded!", "Your upgrade is now ready for use!",
                         NotificationType::UPGRADE_COMPLETED);
        }
    }
    for (const Reminder& r : kReminders)
        if (!Contains(r.id)) Schedule(r.id, r.delay, "Orvanta", r.text, r.type);
}

void LocalNotificationManager::NotificationData::ClearAllNotification() {
    for (const auto& [id, type] : mDictonaryOfNotifications.entries) Plugin().Cancel(id);
    // Without this, Contains would still find the old ids and the next pause would not schedule
    // them again.
    mDictonaryOfNotifications.entries.clear();
}

void LocalNotificationManager::Awake() {
    Plugin().Initialise();
    // Notifications scheduled before the game was stopped are stale once it runs again. A fresh
    // install has no list yet, which is not worth the missing file's error line.
    const std::string list = SavedData::Name(SavedData::LOCAL_DISK_DATA::LOCAL_NOTIFICATION_LIST) + ".bin";
    std::optional<std::string> path = engine::Files::DataFilePath(list);
    if (path && engine::Files::Exists(*path))
        CancelStored();
    else
        mNotificationData = NotificationData{};
}

void LocalNotificationManager::OnEnable() {
    // The lambda holds a bare this, so OnDisable has to remove it under the same key before the
    // component goes away.
    InterruptHandler::OnApplicationPauseEvent.Add(
        this, [this](bool paused) { cbOnApplicationInBackground(paused); });
}

void LocalNotificationManager::OnDisable() {
    InterruptHandler::OnApplicationPauseEvent.Remove(this);
}

void LocalNotificationManager::CancelStored() {
    mNotificationData =
        SavedData::GetData<NotificationData>(SavedData::LOCAL_DISK_DATA::LOCAL_NOTIFICATION_LIST);
    if (mNotificationData)
        mNotificationData->ClearAllNotification();
    else
        mNotificationData = NotificationData{};
}

void LocalNotificationManager::cbOnApplicationInBackground(bool flag_) {
    if (flag_) {
        if (!mNotificationData) mNotificationData = NotificationData{};
        // Must run before StoreData, or the new ids would not reach the disk. A second pause with
        // no return between adds just the ids not yet recorded.
        mNotificationData->RegisterNotification();
        SavedData::StoreData(SavedData::LOCAL_DISK_DATA::LOCAL_NOTIFICATION_LIST, *mNotificationData);
    } else {
        CancelStored();
    }
}

}  // namespace dt
