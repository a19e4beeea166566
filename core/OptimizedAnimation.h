// OptimizedAnimation: a developer script that parents `prefab` under its own object and gives its
// own animator the `runtimeAnim` graph. CopyComponent copies a component's registered fields onto
// a new component of the same type on another object.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace dt {

class OptimizedAnimation : public engine::Component {
    ENGINE_COMPONENT(OptimizedAnimation, engine::Component)
    static void Reflect(engine::TypeBuilder<OptimizedAnimation>& t);

    engine::Ref<engine::GameObject> prefab;
    engine::AssetRef runtimeAnim;  // animator graph name
    engine::AssetRef avatar;       // kept as data

    void Start() override;

    // Null when either side is missing, the type cannot be added, or the copy is not a T.
    template <class T>
    static T* CopyComponent(const T* original, engine::GameObject* destination) {
        return dynamic_cast<T*>(CopyComponentFields(original, destination));
    }
    static engine::Component* CopyComponentFields(const engine::Component* original,
                                                  engine::GameObject* destination);
};

}  // namespace dt
