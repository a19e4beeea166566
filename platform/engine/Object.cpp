#include "platform/engine/Object.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace engine {

namespace detail {
constinit SlotTable gSlots{};
}  // namespace detail

namespace {

using detail::gSlots;

template <class T>
void GrowArray(T*& items, uint32_t& capacity) {
    const uint32_t next = capacity ? capacity * 2 : 1024;
    void* grown = std::realloc(items, size_t(next) * sizeof(T));
    if (!grown) throw std::bad_alloc();
    items = static_cast<T*>(grown);
    capacity = next;
}

}  // namespace

namespace detail {

uint32_t AcquireSlow(Object* o, uint32_t& generation) {
    if (gSlots.freeCount) {
        const FreeSlot f = gSlots.free[--gSlots.freeCount];
        gSlots.entries[f.slot] = {o, f.generation};
        generation = f.generation;
        return f.slot;
    }
    if (gSlots.size == 0) {
        // Slot 0 stays empty, so a default handle reads null.
        GrowArray(gSlots.entries, gSlots.capacity);
        gSlots.entries[0] = {nullptr, 1};
        gSlots.size = 1;
    }
    if (gSlots.size == gSlots.capacity) GrowArray(gSlots.entries, gSlots.capacity);
    const uint32_t index = gSlots.size++;
    gSlots.entries[index] = {o, 1};
    generation = 1;
    return index;
}

// The entry already reads empty with its next generation; the free list has no room.
void ReleaseSlow(uint32_t index, uint32_t generation) {
    if (gSlots.freeCount == gSlots.freeCapacity) {
        // Without room to list it the slot is left unused, never handed out twice.
        try {
            GrowArray(gSlots.free, gSlots.freeCapacity);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    gSlots.free[gSlots.freeCount++] = {index, generation};
}

}  // namespace detail

void Object::TakeIdentityFrom(Object& old) {
    std::swap(mSlot, old.mSlot);
    std::swap(mGeneration, old.mGeneration);
    gSlots.entries[mSlot].object = this;
    gSlots.entries[old.mSlot].object = &old;
}

}  // namespace engine
