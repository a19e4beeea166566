/*
 * Answers the game's physics queries by passing them to the current scene's world, then turning
 * the raw hits into components through the user data each collider registered. Hits whose
 * component no longer resolves are dropped, so callers never receive a null collider. Settings
 * such as gravity are read and written directly on that same world. Registration makes the
 * component types known and gives primitives their colliders.
 */
#include "platform/engine/physics/Physics.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/Primitive.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Looked up on each call and not kept, so a query follows whichever scene is current at that
// moment.
physics::PhysicsWorld& W() {
    return physics::PhysicsScene::Current()->world;
}

// False for a hit whose component is gone (never expected: colliders leave the scene when disabled).
bool Convert(const physics::RaycastHit& h, RaycastHit& out) {
    Collider* c = Collider::FromUserData(h.userData);
    // Returns before anything is written, so a failed conversion leaves the caller's hit as it
    // was.
    if (!c) return false;
    out.collider = c;
    out.transform = c->transform();
    // Null when the collider has no live body on its object or a parent.
    out.rigidbody = c->attachedRigidbody();
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    return true;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // Nearest first; a stale entry (none expected) falls through to the next hit.
    if (physics::RaycastHit h; W().Raycast(ray, h, maxDistance, layerMask, triggers) && Convert(h, hit))
        return true;
    for (auto& h : W().RaycastAll(ray, maxDistance, layerMask, triggers))
        if (Convert(h, hit)) return true;
    return false;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Filled and thrown away: this form shares the full query, so both overloads agree on what
    // counts as a hit.
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    for (auto& h : W().RaycastAll(ray, maxDistance, layerMask, triggers)) {
        RaycastHit hit;
        if (Convert(h, hit)) out.push_back(hit);
    }
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    auto& w = W();
    // Two lookups, id to description and description to component. Either can come back null, and
    // that entry is then skipped.
    for (physics::ColliderId id : w.OverlapSphere(position, radius, layerMask, triggers))
        if (const physics::ColliderDesc* d = w.GetCollider(id))
            if (Collider* c = Collider::FromUserData(d->userData)) out.push_back(c);
    return out;
}

glm::vec3 Physics::gravity() {
    return W().gravity;
}
void Physics::SetGravity(const glm::vec3& g) {
    W().gravity = g;
}
bool Physics::queriesHitTriggers() {
    return W().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    W().queriesHitTriggers = value;
}
// The queries above do not call this themselves. After moving a transform mid-frame, call it first
// so that they test the new pose.
void Physics::SyncTransforms() {
    physics::PhysicsScene::Current()->SyncTransforms();
}

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Collider>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<CapsuleCollider>();
    ComponentRegistry::Register<MeshCollider>();
    ComponentRegistry::Register<Rigidbody>();
    physics::InstallPhysicsHooks();
    // Primitives made at run time get the collider that matches their mesh.
    static const int sPrimitiveOwner = 0;
    // The static's address is the handler's key; its value is unused. Removing before adding keeps
    // one handler when registration runs again, where a second would give each new cube two box
    // colliders.
    Primitive::OnPrimitiveCreated.Remove(&sPrimitiveOwner);
    Primitive::OnPrimitiveCreated.Add(&sPrimitiveOwner, [](GameObject* go, PrimitiveType type) {
        switch (type) {
            case PrimitiveType::Cube:
                go->AddComponent<BoxCollider>();
                break;
            case PrimitiveType::Sphere:
                go->AddComponent<SphereCollider>();
                break;
            // A cylinder gets a capsule too, so its collision ends are round. The component's
            // defaults apply: radius 0.5, height 2, along y.
            case PrimitiveType::Capsule:
            case PrimitiveType::Cylinder:
                go->AddComponent<CapsuleCollider>();
                break;
            case PrimitiveType::Plane:
                // Replaces the default size of 1 on each axis. Around the zero centre this spans
                // -5 to 5 in x and z with no thickness in y.
                go->AddComponent<MeshCollider>()->size = {10, 0, 10};
                break;
            case PrimitiveType::Quad:
                // A quad stands upright, so its flat axis is z where the plane's is y.
                go->AddComponent<MeshCollider>()->size = {1, 1, 0};
                break;
        }
    });
}

}  // namespace engine
