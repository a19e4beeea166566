// Color32: an 8-bit-per-channel colour, the form content and artists give colours in.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/engine/Maths.h"

namespace engine::ui {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;

    static Color32 FromColor(const Color& c) {
        auto q = [](float v) {
            if (!(v > 0)) return uint8_t(0);
            if (v >= 1) return uint8_t(255);
            return uint8_t(std::lround(v * 255.f));
        };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

}  // namespace engine::ui
