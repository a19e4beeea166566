// ParticleModules: what a particle emitter gives each particle and does to it while it lives: the
// emission shape (a cone along local +Z or a sphere), start speed, size and colour, gravity, colour
// and size over the lifetime, and the space particles live in (Local: they move with the emitter).
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine::fx {

enum class ShapeType { Sphere, Cone };
enum class SimulationSpace { Local, World };

struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;      // start size
    glm::vec4 color{1.0f};  // start colour
};

// count particles at time seconds into each cycle of the duration.
struct Burst {
    float time = 0.0f;
    int count = 0;
};

struct ParticleModules {
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float gravityModifier = 0.0f;  // times the world's gravity (0, -9.81, 0)
    ShapeType shape = ShapeType::Cone;
    float shapeAngle = 25.0f;  // cone half angle, degrees
    float shapeRadius = 1.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    std::vector<Burst> bursts;
    // Over the lifetime the start colour is multiplied from white to endColor and the start size
    // from 1 to endSize, each when enabled.
    bool colorOverLifetime = false;
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool sizeOverLifetime = false;
    float endSize = 0.0f;

    // A particle's colour and size at its age.
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
};

}  // namespace engine::fx
