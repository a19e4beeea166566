/*
 * Works out a particle's current colour and size from its start values and age, without changing
 * the particle.
 */
#include "platform/engine/fx/ParticleModules.h"

#include <algorithm>

namespace engine::fx {

namespace {
// A lifetime of zero counts as fully elapsed, which also avoids dividing by zero.
float Along(const Particle& p) {
    return p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

glm::vec4 ParticleModules::ColorOf(const Particle& p) const {
    if (!colorOverLifetime) return p.color;
    return p.color * glm::mix(glm::vec4(1.0f), endColor, Along(p));
}

float ParticleModules::SizeOf(const Particle& p) const {
    if (!sizeOverLifetime) return p.size;
    return p.size * glm::mix(1.0f, endSize, Along(p));
}

}  // namespace engine::fx
