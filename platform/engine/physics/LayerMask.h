// LayerMask: layers 0..31 as bits of a 32-bit mask. Layer 2 is the ignore-raycast layer: the default
// raycast mask leaves it out, while overlap queries default to every layer.
#pragma once

#include <cstdint>

namespace engine::physics {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDefaultLayer = 0;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = -1;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    static constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
    static constexpr int Bit(int layer) {
        return IsValidLayer(layer) ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
    }
    static constexpr bool Contains(int mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace engine::physics
