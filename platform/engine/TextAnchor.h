// TextAnchor: where text sits in its box, for UI text, scene text and the renderer alike. The
// order is fixed (UpperLeft = 0 ... LowerRight = 8): content files and the renderer rely on it.
#pragma once

#include "platform/engine/ComponentType.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
ENGINE_ENUM(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
            "LowerLeft", "LowerCenter", "LowerRight")

}  // namespace engine
