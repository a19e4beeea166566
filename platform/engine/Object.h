// Object: base of everything that lives in a scene (game objects, components, scenes). Each
// object owns one slot in a global table, so weak handles (Ref<T>) can tell when it is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/engine/ObjectPool.h"

namespace engine {

class Object {
public:
    inline Object();
    inline virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects live in recycled blocks (ObjectPool.h); over-aligned types use the global heap.
    static void* operator new(std::size_t size) { return pool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept {
        ::operator delete(p, a);
    }

    // Unique while the object lives; never reused for another live object.
    uint64_t GetInstanceID() const { return (uint64_t(mGeneration) << 32) | mSlot; }
    // True once Destroy was requested (the object still exists until the end of the frame).
    bool IsDestroyPending() const { return mDestroyPending; }

    // Resolves a handle's slot and generation; null when the object is gone.
    static inline Object* Resolve(uint32_t slot, uint32_t generation);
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

protected:
    // A bit a kind keeps in its first line, in room that would be padding (Transform: its world
    // cache was made, so its destructor reads its second line only then).
    mutable bool mKindFlag = false;

private:
    // Index of this object in the copy being made (Instantiate); checked against the copy's list.
    uint32_t mCopyIndex = 0;
};

namespace detail {
// The handle table: one entry per slot; entry 0 never holds an object. Plain storage that is never
// destroyed, so objects that outlive static destruction still release their slots safely.
struct SlotEntry {
    Object* object;
    uint32_t generation;
};
// A released slot with the generation its next object gets, so taking and releasing a slot only
// write its entry.
struct FreeSlot {
    uint32_t slot;
    uint32_t generation;
};
struct SlotTable {
    SlotEntry* entries;
    uint32_t size;
    uint32_t capacity;
    FreeSlot* free;
    uint32_t freeCount;
    uint32_t freeCapacity;
};
extern SlotTable gSlots;
// The first slot of the table, a full table and a full free list (Object.cpp).
uint32_t AcquireSlow(Object* o, uint32_t& generation);
void ReleaseSlow(uint32_t slot, uint32_t generation);
}  // namespace detail

// Taking and releasing a slot only write its entry (and the free list): inline for the common case.
Object::Object() {
    detail::SlotTable& t = detail::gSlots;
    if (t.freeCount) {
        const detail::FreeSlot f = t.free[--t.freeCount];
        t.entries[f.slot] = {this, f.generation};
        mSlot = f.slot;
        mGeneration = f.generation;
    } else {
        mSlot = detail::AcquireSlow(this, mGeneration);
    }
}

Object::~Object() {
    detail::SlotTable& t = detail::gSlots;
    uint32_t next = mGeneration + 1;
    if (next == 0) next = 1;
    t.entries[mSlot] = {nullptr, next};
    if (t.freeCount < t.freeCapacity)
        t.free[t.freeCount++] = {mSlot, next};
    else
        detail::ReleaseSlow(mSlot, next);
}

inline Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    const detail::SlotTable& t = detail::gSlots;
    if (slot >= t.size) return nullptr;
    const detail::SlotEntry& s = t.entries[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
