// Random: one global seedable stream with the engine's range rules.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // [min, max); returns min when the range is empty or reversed.
    static int Range(int min, int max);
    // [min, max], both bounds included.
    static float Range(float min, float max);
    // [0, 1]
    static float value();
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
};

}  // namespace engine
