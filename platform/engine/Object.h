// Object: base of everything that lives in a scene (game objects, components, scenes). Each
// object owns one slot in a global table, so weak handles (Ref<T>) can tell when it is gone.
#pragma once

#include <cstdint>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique while the object lives; never reused for another live object.
    uint64_t GetInstanceID() const { return (uint64_t(mGeneration) << 32) | mSlot; }
    // True once Destroy was requested (the object still exists until the end of the frame).
    bool IsDestroyPending() const { return mDestroyPending; }

    // Resolves a handle's slot and generation; null when the object is gone.
    static Object* Resolve(uint32_t slot, uint32_t generation);
    uint32_t Slot() const { return mSlot; }
    uint32_t Generation() const { return mGeneration; }

protected:
    // A replacement takes over the identity of `old`, so handles to `old` now read this object
    // (used when a transform is replaced by a subclass). `old` gets a fresh identity.
    void TakeIdentityFrom(Object& old);

private:
    friend class WorldInternal;
    friend class GameObject;
    uint32_t mSlot = 0;
    uint32_t mGeneration = 0;
    bool mDestroyPending = false;
};

}  // namespace engine
