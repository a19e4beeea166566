/*
 * On start, moves one object under this one and sets the animator's graph; separately, a static
 * copier duplicates a component onto another object. The copier walks the type's registered
 * fields, so it needs no knowledge of the concrete class, and a field left out of Reflect is not
 * copied.
 */
#include "core/OptimizedAnimation.h"

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

namespace {

// References keep pointing at what the original points at.
struct SameTargets : engine::CopyContext {
    engine::Object* Map(engine::Object* original) const override { return original; }
};

}  // namespace

void OptimizedAnimation::Reflect(engine::TypeBuilder<OptimizedAnimation>& t) {
    t.Field("prefab", &OptimizedAnimation::prefab)
        .Field("runtimeAnim", &OptimizedAnimation::runtimeAnim)
        .Field("avatar", &OptimizedAnimation::avatar);
}

void OptimizedAnimation::Start() {
    // The referenced object itself is reparented; no instance is made of it.
    if (engine::GameObject* p = prefab.Get()) p->transform()->SetParent(transform());
    if (auto* animator = GetComponent<engine::Animator>(); animator && !runtimeAnim.empty())
        animator->SetController(runtimeAnim.name);
}

engine::Component* OptimizedAnimation::CopyComponentFields(const engine::Component* original,
                                                           engine::GameObject* destination) {
    if (!original || !destination) {
        engine::Log::Warning("CopyComponent: no source or no destination");
        return nullptr;
    }
    const engine::ComponentType& type = original->GetType();
    // Checked before anything is added, so a refused type leaves the destination untouched.
    if (!type.CanCreate() || type.IsTransform()) {
        DT_LOG_WARNING("CopyComponent: a {} cannot be added", type.Name());
        return nullptr;
    }
    engine::Component* copy = destination->AddComponent(type);
    if (!copy) return nullptr;
    SameTargets same;
    // The cast only serves the address lookup; the source is read from, not written.
    auto* src = const_cast<engine::Component*>(original);
    type.ForEachField([&](const engine::FieldInfo& f) {
        engine::Log::Info("Hiiii this is null");
        f.ops->copy(f.address(src), f.address(copy), same);
    });
    return copy;
}

}  // namespace dt
