// Component: behaviour attached to a GameObject. The engine calls its hooks:
//   Awake        once, when its object is first active in the hierarchy (inside the load or
//                Instantiate, before any Start of that batch; field values are already set)
//   OnEnable     after Awake and on every change to active-and-enabled
//   Start        once, just before its first frame hook, while active and enabled
//   FixedUpdate / Update / LateUpdate   every fixed step / frame, while active, enabled and started
//   OnDisable    on every change away from active-and-enabled (and before OnDestroy)
//   OnDestroy    when destroyed (only if Awake ran)
//   OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit
// Routines and delayed invocations run on the component (see Routine.h).
#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/ComponentType.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    // Leaves the world's lists only when it is in one (most parts never are).
    ~Component() override {
        if (mRoutineCount > 0 || mHasInvokes || mStartQueued || (mUpdateSlot & mLateSlot & mFixedSlot) >= 0)
            ForgetOnDestroy();
    }
    virtual const ComponentType& GetType() const = 0;

    GameObject* gameObject() const { return mGameObject; }
    Transform* transform() const;
    // The object's name and tag.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return mEnabled; }
    void SetEnabled(bool value);
    // Active in hierarchy and enabled.
    bool isActiveAndEnabled() const;

    // Shorthands for the object's lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines. The first segment runs inside this call. An inactive object starts nothing (logged).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed and repeating calls of this component's own registered no-argument messages, on
    // scaled time. They survive disabling and deactivation and end with the component.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Calls a registered message of this component. False (and logged) if unknown or mistyped.
    bool CallMessage(std::string_view name, const MessageArg& arg = {});
    // The same with the message already found in this component's type (FindMessage of `name`).
    bool CallMessage(const MessageInfo& found, std::string_view name, const MessageArg& arg);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class WorldInternal;
    friend class Transform;
    friend struct ComponentAccess;
    void ForgetOnDestroy();
    // The engine's state of the component, packed into one cache line with Object's.
    GameObject* mGameObject = nullptr;
    uint64_t mSequence = 0;  // creation order, ties in execution order
    int mUpdateSlot = -1, mLateSlot = -1, mFixedSlot = -1;
    int mRoutineCount = 0;
    bool mEnabled = true;
    bool mAwakeCalled = false;
    bool mEnableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool mStartCalled = false;
    bool mStartQueued = false;
    bool mHasInvokes = false;
    // The type's ComponentType::HookMask, set when attached (all bits until then).
    uint8_t mHooks = 0xff;
};

namespace detail {
// A type with its own ENGINE_COMPONENT (not one that inherits a registered base's StaticType).
template <class T>
concept DeclaredComponent = std::is_same_v<typename T::EngineSelf, T>;

// dynamic_cast<T*>(c) of the lookups: a declared component type is found through its registered
// type chain; interfaces and other types cast.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (DeclaredComponent<T>) {
        T* t = c && c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
        assert(t == dynamic_cast<T*>(c) && "ENGINE_COMPONENT base differs from the class's base");
        return t;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

}  // namespace engine
