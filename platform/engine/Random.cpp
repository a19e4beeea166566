/*
 * Draws integers, floats and random points from one xorshift128 state shared by the whole process.
 * Seeding sets that state and each draw advances it, so a seed repeats its results only when the
 * same calls follow in the same order. The point functions redraw until a candidate fits, so they
 * use a varying number of draws.
 */
#include "platform/engine/Random.h"

#include <cmath>

namespace engine {
namespace {

// xorshift128, seeded through splitmix so every seed gives a usable state.
struct Stream {
    uint32_t s[4] = {123456789u, 362436069u, 521288629u, 88675123u};

    void Seed(uint32_t seed) {
        uint64_t z = seed;
        for (auto& w : s) {
            z += 0x9E3779B97F4A7C15ull;
            uint64_t x = z;
            x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
            x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
            w = static_cast<uint32_t>(x ^ (x >> 31));
            // xorshift cannot leave an all-zero state, so no word may be zero.
            if (w == 0) w = 1;
        }
    }

    uint32_t Next() {
        uint32_t t = s[3];
        uint32_t x = s[0];
        s[3] = s[2];
        s[2] = s[1];
        s[1] = x;
        t ^= t << 11;
        t ^= t >> 8;
        s[0] = t ^ x ^ (x >> 19);
        return s[0];
    }
};

Stream& G() {
    static Stream g;
    return g;
}

}  // namespace

void Random::InitState(uint32_t seed) {
    G().Seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting: from -2000000000 to 2000000000 the span is 4000000000, too large
    // for int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // For Range(-2, 3) the span is 5; a draw of 13 leaves 3 and gives 1.
    return static_cast<int>(min + static_cast<int64_t>(G().Next() % span));
}

float Random::value() {
    // 24 random bits mapped onto [0, 1] inclusive.
    return static_cast<float>(G().Next() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Points at or near the centre have no usable direction and are redrawn.
        if (len > 1e-4f) return p / len;
    }
}

}  // namespace engine
