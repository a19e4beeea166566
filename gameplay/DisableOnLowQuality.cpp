/*
 * Switches the owning object off unless the quality level equals High (2), so 0, 1 or a 3 would
 * all do it.
 */
#include "gameplay/DisableOnLowQuality.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/QualitySettings.h"

namespace dt {

int DisableOnLowQuality::GetCurrentQualityLevel() {
    return engine::QualitySettings::GetQualityLevel();
}

void DisableOnLowQuality::Awake() {
    if (GetCurrentQualityLevel() != int(QualityLevel::High)) gameObject()->SetActive(false);
}

}  // namespace dt
