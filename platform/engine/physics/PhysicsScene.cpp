#include "platform/engine/physics/PhysicsScene.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldLocal.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine::physics {
namespace {

const char* MessageName(TriggerPhase phase) {
    switch (phase) {
        case TriggerPhase::Enter:
            return "OnTriggerEnter";
        case TriggerPhase::Stay:
            return "OnTriggerStay";
        case TriggerPhase::Exit:
            return "OnTriggerExit";
    }
    return "";
}

// To the collider's object, and to its body's object when that is another one.
void Deliver(const char* message, Collider* self, Collider* other) {
    if (!self) return;
    Ref<GameObject> own(self->gameObject());
    Rigidbody* body = self->attachedRigidbody();
    Ref<GameObject> bodyObject(body ? body->gameObject() : nullptr);
    MessageArg arg = static_cast<Object*>(other);
    if (GameObject* g = own.Get()) g->SendMessage(message, arg, SendMessageOptions::DontRequireReceiver);
    if (bodyObject.Get() && !bodyObject.SameTarget(own))
        bodyObject->SendMessage(message, arg, SendMessageOptions::DontRequireReceiver);
}

void SendTo(ColliderId id, const PhysicsWorld& world, const char* message) {
    const ColliderDesc* d = world.GetCollider(id);
    Collider* c = d ? Collider::FromUserData(d->userData) : nullptr;
    if (c && c->gameObject())
        c->gameObject()->SendMessage(message, {}, SendMessageOptions::DontRequireReceiver);
}

}  // namespace

std::shared_ptr<PhysicsScene> PhysicsScene::Current() {
    return WorldLocal<PhysicsScene>::Get();
}

std::shared_ptr<PhysicsScene> PhysicsScene::Find() {
    return WorldLocal<PhysicsScene>::Find();
}

void PhysicsScene::SyncTransforms() {
    // The sync only reads poses: each transform is checked up its chain once in it.
    // No pose stamped anywhere since the last sync: no world pose moved (a collider or body added
    // since took its pose then), so only the other values are looked at.
    Transform::ReadScope reads;
    const bool poses = Transform::LastPoseStamp() != mSyncedPoseStamps;
    for (Rigidbody* b : bodies.Items()) b->SyncToPhysics(poses);
    // Most colliders are looked at and left: the walk waits on memory, so the lines of the next
    // colliders, of their objects and of their transforms are asked for a few colliders ahead.
    const std::vector<Collider*>& items = colliders.Items();
    const size_t n = items.size();
    auto ask = [](const void* p, size_t offset) { __builtin_prefetch(static_cast<const char*>(p) + offset); };
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) {
            ask(items[i + 8], 0);
            ask(items[i + 8], 64);
            ask(items[i + 8], 192);
        }
        if (i + 4 < n) {
            const GameObject* g = items[i + 4]->gameObject();
            ask(g, 0);
            ask(g, 64);
        }
        if (i + 2 < n) ask(items[i + 2]->gameObject()->transform(), 64);
        items[i]->SyncToPhysics(poses);
    }
    mSyncedPoseStamps = Transform::LastPoseStamp();
}

void PhysicsScene::FixedStep(float dt) {
    SyncTransforms();
    world.SetTriggerListener(this);
    world.Simulate(dt);
    for (Rigidbody* b : bodies.Items()) b->WriteBack();
    // Receivers may change or destroy anything: deliver from a copy.
    std::vector<PendingTrigger> pending;
    pending.swap(mPending);
    for (auto& p : pending) {
        const char* message = MessageName(p.phase);
        Deliver(message, p.trigger.Get(), p.other.Get());
        Deliver(message, p.other.Get(), p.trigger.Get());
    }
}

void PhysicsScene::OnTrigger(TriggerPhase phase, const TriggerContact& contact) {
    mPending.push_back({phase, Collider::FromUserData(contact.triggerUserData),
                        Collider::FromUserData(contact.otherUserData)});
}

void PhysicsScene::PointerFrame() {
    // Finger 0 is the first finger or, without one, the mouse's left button.
    const Touch* touch = nullptr;
    Touch found;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        if (t.fingerId == 0) {
            found = t;
            touch = &found;
            break;
        }
    }
    if (!touch) return;
    Camera* cam = Camera::main();
    if (touch->phase == TouchPhase::Began) {
        if (!cam) return;
        Ray ray = cam->ScreenPointToRay(glm::vec3(touch->position, 0));
        ColliderId id = mPointer.PointerDown(world, ray, cam->farClipPlane - cam->nearClipPlane,
                                             cam->cullingMask & LayerMask::kDefaultRaycastLayers);
        if (id) SendTo(id, world, "OnMouseDown");
    } else if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
        if (!mPointer.Pressed(world)) return;
        if (!cam || touch->phase == TouchPhase::Canceled) {
            ColliderId pressed = mPointer.Pressed(world);
            mPointer.Cancel();
            SendTo(pressed, world, "OnMouseUp");
            return;
        }
        Ray ray = cam->ScreenPointToRay(glm::vec3(touch->position, 0));
        auto release = mPointer.PointerUp(world, ray, cam->farClipPlane - cam->nearClipPlane,
                                          cam->cullingMask & LayerMask::kDefaultRaycastLayers);
        if (release.up) SendTo(release.up, world, "OnMouseUp");
        if (release.upAsButton) SendTo(release.upAsButton, world, "OnMouseUpAsButton");
    } else if (ColliderId pressed = mPointer.Pressed(world)) {
        SendTo(pressed, world, "OnMouseDrag");
    }
}

void InstallPhysicsHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    World::AddPhaseHook(Phase::FixedStep, "physics.step", [] {
        if (auto s = PhysicsScene::Find()) s->FixedStep(Time::fixedDeltaTime);
    });
    // Runs on every frame, also at time scale 0: poses for this frame's queries, then presses.
    World::AddPhaseHook(
        Phase::PreUpdate, "physics.frame",
        [] {
            if (auto s = PhysicsScene::Find()) {
                s->SyncTransforms();
                s->PointerFrame();
            }
        },
        -100);
}

}  // namespace engine::physics
