/*
 * Keeps the schedule in a map keyed by id and mirrors the whole map to a JSON file after a change.
 * Initialise loads that file once, and Send and Cancel run it first when needed, since writing
 * from an unloaded map would wipe the stored entries. Nothing here acts when a notification falls
 * due: the entry stays until it is cancelled, replaced or reset, or is found overdue by the next
 * load.
 */
#include "platform/sdk/LocalNotifications.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/io/Paths.h"
#include "platform/sdk/JsonFile.h"

namespace engine::sdk {

namespace {

using nlohmann::json;

constexpr const char* kWho = "LocalNotifications";
constexpr size_t kMaxScheduled = 500;
// Counted in bytes, not characters; applies to title, text and largeIcon.
constexpr size_t kMaxText = 1024;
// Ten years: anything longer is a bad value, not a reminder.
constexpr int64_t kMaxDelaySeconds = 10LL * 365 * 24 * 3600;

// An unknown mode reads and writes as Inexact.
std::string ModeName(NotificationExecuteMode m) {
    return EnumName(m, "Inexact");
}

NotificationExecuteMode ModeFromName(const std::string& s) {
    return EnumFromName(s, NotificationExecuteMode::Inexact);
}

// The colour is stored as an array of four numbers in r, g, b, a order, which FromJson relies on.
json ToJson(const LocalNotification& n) {
    return {{"id", n.id},
            {"delaySeconds", n.delaySeconds},
            {"fireAtUnixMicros", n.fireAtUnixMicros},
            {"title", n.title},
            {"text", n.text},
            {"backgroundColor",
             {n.backgroundColor.r, n.backgroundColor.g, n.backgroundColor.b, n.backgroundColor.a}},
            {"sound", n.sound},
            {"vibrate", n.vibrate},
            {"lights", n.lights},
            {"largeIcon", n.largeIcon},
            {"mode", ModeName(n.mode)}};
}

// Only id and fireAtUnixMicros are required, as integers; without them the entry can be neither
// keyed nor timed. Other absent fields take the same defaults as the struct.
bool FromJson(const json& j, LocalNotification& n) {
    if (!j.is_object()) return false;
    auto id = j.find("id");
    auto at = j.find("fireAtUnixMicros");
    if (id == j.end() || !id->is_number_integer() || at == j.end() || !at->is_number_integer()) return false;
    n.id = id->get<int>();
    n.fireAtUnixMicros = at->get<int64_t>();
    n.delaySeconds = j.value("delaySeconds", int64_t{0});
    n.title = j.value("title", std::string());
    n.text = j.value("text", std::string());
    n.sound = j.value("sound", true);
    n.vibrate = j.value("vibrate", false);
    n.lights = j.value("lights", true);
    n.largeIcon = j.value("largeIcon", std::string());
    n.mode = ModeFromName(j.value("mode", std::string()));
    auto c = j.find("backgroundColor");
    // An array of another length is ignored and the default colour stays. Within a good array a
    // non-integer channel keeps its default, and numbers are clamped, so 300 becomes 255 and -5
    // becomes 0.
    if (c != j.end() && c->is_array() && c->size() == 4) {
        uint8_t* parts[] = {&n.backgroundColor.r, &n.backgroundColor.g, &n.backgroundColor.b,
                            &n.backgroundColor.a};
        for (size_t i = 0; i < 4; ++i)
            if ((*c)[i].is_number_integer())
                *parts[i] = static_cast<uint8_t>(std::clamp((*c)[i].get<int>(), 0, 255));
    }
    return true;
}

std::string Clip(const std::string& s) {
    return s.size() <= kMaxText ? s : s.substr(0, kMaxText);
}

}  // namespace

LocalNotifications& LocalNotifications::Instance() {
    static LocalNotifications instance;
    return instance;
}

std::string LocalNotifications::ListPath() {
    return Paths::PersistentDataDir() + "/local_notifications.json";
}

// Touches no member state, so it can be called before Initialise. A missing file or list gives an
// empty result.
std::vector<LocalNotification> LocalNotifications::ReadList() {
    std::vector<LocalNotification> out;
    auto j = JsonFile::ReadObject(ListPath(), kWho);
    if (!j) return out;
    auto list = j->find("scheduled");
    if (list == j->end() || !list->is_array()) return out;
    for (auto& item : *list) {
        // Malformed entries do not count towards the limit, because only accepted ones are in out.
        if (out.size() >= kMaxScheduled) break;
        LocalNotification n;
        if (FromJson(item, n))
            out.push_back(std::move(n));
        else
            DT_LOG_WARNING("LocalNotifications: a malformed entry in {} skipped", ListPath());
    }
    return out;
}

void LocalNotifications::Initialise() {
    mCalls.Add("Initialise");
    if (mInitialised) return;
    // From here on Send and Cancel no longer trigger a load, even if the file turned out to be
    // missing or corrupt.
    mInitialised = true;
    mScheduled.clear();
    int64_t now = Clock::NowUnixMicros();
    size_t delivered = 0;
    for (auto& n : ReadList()) {
        // An entry due exactly now counts as delivered. If an id occurs twice in the file, the
        // later entry wins.
        if (n.fireAtUnixMicros <= now)
            ++delivered;
        else
            mScheduled[n.id] = std::move(n);
    }
    // The file is rewritten only when something was dropped; otherwise it already matches the map.
    if (delivered) {
        DT_LOG_INFO("LocalNotifications: {} notification(s) were delivered while the game was away",
                    delivered);
        Write();
    }
}

void LocalNotifications::Send(int id, int64_t delaySeconds, const std::string& title, const std::string& text,
                              Rgba8 backgroundColor, bool sound, bool vibrate, bool lights,
                              const std::string& largeIcon, NotificationExecuteMode mode) {
    // Recorded before the checks and with the caller's raw values, so a dropped send or an
    // unclamped delay still shows in the call log.
    mCalls.Add("Send", {std::to_string(id), std::to_string(delaySeconds), title, text,
                        fmt::format("{},{},{},{}", backgroundColor.r, backgroundColor.g, backgroundColor.b,
                                    backgroundColor.a),
                        sound ? "true" : "false", vibrate ? "true" : "false", lights ? "true" : "false",
                        largeIcon, ModeName(mode)});
    if (!mInitialised) {
        DT_LOG_WARNING("LocalNotifications: send before initialisation; initialising now");
        Initialise();
    }
    // The limit blocks new ids only; with 500 scheduled, an existing id can still be replaced.
    if (!mScheduled.count(id) && mScheduled.size() >= kMaxScheduled) {
        DT_LOG_ERROR("LocalNotifications: {} notifications already scheduled, {} dropped", kMaxScheduled, id);
        return;
    }
    // Out-of-range delays are adjusted, not rejected: -5 becomes 0, which makes the entry due at
    // once.
    if (delaySeconds < 0 || delaySeconds > kMaxDelaySeconds) {
        DT_LOG_WARNING("LocalNotifications: delay {} s of {} out of range, clamped", delaySeconds, id);
        delaySeconds = std::clamp<int64_t>(delaySeconds, 0, kMaxDelaySeconds);
    }
    LocalNotification n;
    n.id = id;
    n.delaySeconds = delaySeconds;
    n.title = Clip(title);
    n.text = Clip(text);
    n.backgroundColor = backgroundColor;
    n.sound = sound;
    n.vibrate = vibrate;
    n.lights = lights;
    n.largeIcon = Clip(largeIcon);
    n.mode = mode;
    // Uses the clamped delay, which keeps the product in range: ten years is 315,360,000 s, or
    // about 3.15e14 microseconds, far below the int64_t limit.
    n.fireAtUnixMicros = Clock::NowUnixMicros() + delaySeconds * 1000000;
    mScheduled[id] = std::move(n);
    Write();
}

void LocalNotifications::Cancel(int id) {
    mCalls.Add("Cancel", {std::to_string(id)});
    if (!mInitialised) Initialise();
    // An unknown id erases nothing, so the file is left alone.
    if (mScheduled.erase(id)) Write();
}

// Returns copies in ascending id order, not in order of firing.
std::vector<LocalNotification> LocalNotifications::Scheduled() const {
    std::vector<LocalNotification> out;
    for (auto& [id, n] : mScheduled) out.push_back(n);
    return out;
}

void LocalNotifications::Write() const {
    // Starting from an explicit array makes an empty schedule write as [], which ReadList accepts;
    // a default json value would be null.
    json list = json::array();
    for (auto& [id, n] : mScheduled) list.push_back(ToJson(n));
    // The result is ignored: after a failed write the map keeps the change, and the next
    // successful write stores it.
    JsonFile::WriteAtomic(ListPath(), json{{"scheduled", list}}, kWho);
}

// The file on disk is kept, so the next Initialise loads the stored schedule again.
void LocalNotifications::Reset() {
    DropPending();
    mCalls.Clear();
    mInitialised = false;
    mScheduled.clear();
}

}  // namespace engine::sdk
