/*
 * Holds the current quality level, read from the settings at the first query and kept until it is
 * set or reset. Setting a level notifies listeners; reading or resetting doesn't.
 */
#include "platform/engine/graphics/QualitySettings.h"

#include <optional>

#include "platform/engine/Log.h"
#include "platform/engine/io/Settings.h"

namespace engine {

namespace {
std::optional<int>& Level() {
    static std::optional<int> level;
    return level;
}
constexpr int kLevels = 3;
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n{"Low", "Medium", "High"};
    return n;
}

int QualitySettings::GetQualityLevel() {
    auto& level = Level();
    if (!level) {
        int v = Settings::GetInt("quality.level", kLevels - 1);
        // The replacement is stored below, so the warning isn't repeated at each query.
        if (v < 0 || v >= kLevels) {
            DT_LOG_WARNING("QualitySettings: setting quality.level {} is out of range; using {}", v,
                           kLevels - 1);
            v = kLevels - 1;
        }
        level = v;
    }
    return *level;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    if (index < 0 || index >= kLevels) {
        DT_LOG_ERROR("QualitySettings: no quality level {} (0..{})", index, kLevels - 1);
        return;
    }
    // Stored before the event, so a listener that asks for the level gets the new one.
    Level() = index;
    OnLevelChanged.Raise(index, applyExpensiveChanges);
}

void QualitySettings::Reset() {
    Level().reset();
}

}  // namespace engine
