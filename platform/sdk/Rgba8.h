// Rgba8: an 8-bit-per-channel colour as the platform SDKs take it.
#pragma once

#include <cstdint>

namespace engine::sdk {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba8&) const = default;
};

}  // namespace engine::sdk
