// GameObject: a named node of a scene with a transform, ordered children and components. Objects
// own their children and components; scenes own root objects. Hold other objects through Ref<T>.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tag.h"
#include "platform/engine/Transform.h"

namespace engine {
enum class PrimitiveType : int;  // platform/engine/graphics/Mesh.h
}  // namespace engine

namespace engine {

namespace detail {
class ContentBuild;
}

class WorldInternal;
enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };
using ComponentList = pool::List<std::unique_ptr<Component>>;

class GameObject : public Object {
public:
    // A new active root object in the active scene of the current world.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    std::string name;
    Transform* transform() const { return mTransform; }
    Scene* scene() const { return mScene; }

    Tag tag;  // "Untagged" until set; reads as a const std::string&
    bool CompareTag(std::string_view t) const { return tag == t; }
    int layer() const { return mLayer; }
    void SetLayer(int layer);  // 0..31; other values are logged and ignored

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool value);

    // Components. Adding to an active object runs Awake and OnEnable inside the call. Adding a
    // transform kind replaces the transform (keeping pose, children and handles).
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    Component* AddComponent(const ComponentType& type);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    Component* GetComponent(std::string_view typeName) const;
    // Self first, then children depth-first in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    const ComponentList& components() const { return mComponents; }

    // Named messages through each component type's message table. Inactive objects receive none.
    void SendMessage(std::string_view method, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void BroadcastMessage(std::string_view method, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void SendMessageUpwards(std::string_view method, const MessageArg& arg = {},
                            SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // Lookups across every loaded scene and the persistent scene. Find takes a name or a path
    // ("Canvas/Panel/Text") and returns active objects only.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // An object with that primitive's mesh and renderer (platform/engine/graphics/Primitive.h).
    static GameObject* CreatePrimitive(PrimitiveType type);

    // Internal: hierarchy storage, used by Transform, World and the loader.
    GameObject* parentObject() const { return mParent; }
    const ObjectList& childObjects() const { return mChildren; }

private:
    friend class WorldInternal;
    friend class Transform;
    friend class Scene;
    friend class detail::ContentBuild;
    explicit GameObject(std::string name);
    // A copy's object: its transform of that kind (with the original's hook bits), room for its
    // components and children.
    GameObject(WorldInternal& world, const std::string& baseName, std::string_view suffix,
               const ComponentType& transformType, uint8_t transformHooks, size_t components,
               size_t children);
    void CollectComponents(bool includeInactive, bool self, std::vector<Component*>& out) const;
    // Every change of mParent goes through here: the transform keeps its parent's transform.
    void LinkParent(GameObject* parent);
    int SendMessageHere(std::string_view method, const MessageArg& arg);

    Transform* mTransform = nullptr;
    Scene* mScene = nullptr;
    GameObject* mParent = nullptr;
    ComponentList mComponents;  // [0] is the transform
    ObjectList mChildren;
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mDoomed = false;  // swept at the end of the destroy pass
};

namespace detail {
Component* MatchingComponent(const Component* original, GameObject* copyRoot);
// Depth-first over every loaded scene, then the persistent scene.
void ForEachLoadedObject(const std::function<bool(GameObject*)>& visit);
}  // namespace detail

// Deferred to the end of the frame (or after `delay` scaled seconds). Destroying a transform is
// refused; destroying an object destroys its children.
void Destroy(Object* object, float delay = 0.f);
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0.f) {
    Destroy(static_cast<Object*>(ref.Get()), delay);
}
// Immediate. Never call it on an object whose hook is running further up the stack.
void DestroyImmediate(Object* object);
// Moves a root object to the persistent scene, which single loads leave alone.
void DontDestroyOnLoad(Object* object);

// Copies an object (or a template's prototype) with its children and components, copying
// registered fields only and remapping references into the copied hierarchy to the copies.
// Awake/OnEnable of the copy run inside the call. The root gets "(Clone)" appended to its name.
GameObject* Instantiate(const GameObject* original);
// worldPositionStays = false keeps the original's local pose under the new parent.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// Copies the component's object and returns the matching component of the copy.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->gameObject(), parent, false);
    return copy ? static_cast<T*>(detail::MatchingComponent(original, copy)) : nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---- templates ----------------------------------------------------------------------------------

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : mComponents)
        if (auto* t = detail::ComponentCast<T>(c.get())) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : mComponents)
        if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    CollectComponents(includeInactive, true, all);
    for (auto* c : all)
        if (auto* t = detail::ComponentCast<T>(c)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    CollectComponents(includeInactive, true, all);
    std::vector<T*> out;
    for (auto* c : all)
        if (auto* t = detail::ComponentCast<T>(c)) out.push_back(t);
    return out;
}
template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* g = this; g; g = g->mParent) {
        if (!includeInactive && !g->mActiveInHierarchy) continue;
        if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* g = this; g; g = g->mParent) {
        if (!includeInactive && !g->mActiveInHierarchy) continue;
        for (auto* t : g->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return mGameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return mGameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return mGameObject->GetComponentInParent<T>(includeInactive);
}

template <class T>
std::vector<T*> Component::GetComponents() const {
    return mGameObject->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return mGameObject->GetComponentsInChildren<T>(includeInactive);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::ForEachLoadedObject([&](GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy()) return true;
        for (auto& c : g->components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                return false;
            }
        }
        return true;
    });
    return found;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    detail::ForEachLoadedObject([&](GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy()) return true;
        for (auto& c : g->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return true;
    });
    return out;
}

}  // namespace engine
