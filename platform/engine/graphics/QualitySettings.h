// QualitySettings: the graphics quality levels 0..2 ("Low", "Medium", "High"). The level starts at
// the setting "quality.level" (2 when unset). OnLevelChanged tells the window backend; expensive
// changes (anti-aliasing, shadow maps) are applied only when the caller allows them.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace engine {

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Out-of-range levels are logged and ignored.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

    // (level, applyExpensiveChanges) after each change.
    static inline Event<int, bool> OnLevelChanged;

    // Back to the level of the settings (tests).
    static void Reset();
};

}  // namespace engine
