// DisableOnLowQuality: switches its object off at creation below the highest graphics quality.
// A later change of the quality level does not switch it back on.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class DisableOnLowQuality : public engine::Component {
    ENGINE_COMPONENT(DisableOnLowQuality, engine::Component)

    enum class QualityLevel : int { Low = 0, Mid = 1, High = 2 };
    ENGINE_NESTED_ENUM(QualityLevel, "Low", "Mid", "High")

    static int GetCurrentQualityLevel();
    void Awake() override;
};

}  // namespace dt
