// PhysicsTypes: handles, shapes and records shared by the physics world and its callers.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

// Generational handles: a handle to a removed collider or body reads as gone, never as another one.
// Generation 0 is "none".
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ColliderId&) const = default;
};

struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

// World pose of the object that carries a collider. Scale is the object's lossy (world) scale.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lossyScale{1.0f};
};

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// A shape in the object's local space. A mesh is approximated by its local bounds (center/size).
struct ColliderShape {
    ShapeType type = ShapeType::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box and mesh bounds
    float radius = 0.5f;   // sphere and capsule
    float height = 2.0f;   // capsule, end to end including the caps
    int direction = 1;     // capsule axis: 0 = x, 1 = y, 2 = z

    // Inline: colliders make theirs in every sync to compare it with the last one pushed.
    static ColliderShape Box(const glm::vec3& center, const glm::vec3& size) {
        ColliderShape s;
        s.type = ShapeType::Box;
        s.center = center;
        s.size = size;
        return s;
    }
    static ColliderShape Sphere(const glm::vec3& center, float radius) {
        ColliderShape s;
        s.type = ShapeType::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
    static ColliderShape Capsule(const glm::vec3& center, float radius, float height, int direction = 1) {
        ColliderShape s;
        s.type = ShapeType::Capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = direction;
        return s;
    }
    static ColliderShape MeshBounds(const glm::vec3& center, const glm::vec3& size) {
        ColliderShape s = Box(center, size);
        s.type = ShapeType::Mesh;
        return s;
    }
};

struct ColliderDesc {
    ColliderShape shape;
    Pose pose;
    bool enabled = true;
    bool isTrigger = false;
    int layer = 0;
    uint64_t userData = 0;  // opaque to physics; the component layer maps it back to its component
    std::string name;
    std::string tag;
    BodyId attachedRigidbody;  // the collider follows this body's pose; none = static
};

enum class QueryTriggerInteraction {
    UseGlobal,  // PhysicsWorld::queriesHitTriggers decides (true by default)
    Ignore,
    Collide,
};

struct RaycastHit {
    ColliderId collider;
    BodyId rigidbody;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    int layer = 0;
    uint64_t userData = 0;
    std::string name;
    std::string tag;
};

enum class ForceMode {
    Force,           // mass-scaled, over the next fixed step
    Acceleration,    // over the next fixed step, mass ignored
    Impulse,         // mass-scaled, at once
    VelocityChange,  // at once, mass ignored
};

struct BodyDesc {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
};

}  // namespace engine::physics
