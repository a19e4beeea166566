#include "platform/engine/Object.h"

#include <vector>

namespace engine {
namespace {

struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never used, so a default handle reads null.
std::vector<SlotEntry>& Slots() {
    static std::vector<SlotEntry> s(1);
    return s;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> f;
    return f;
}

uint32_t Acquire(Object* o, uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = o;
    generation = slots[index].generation;
    return index;
}

void Release(uint32_t index) {
    auto& s = Slots()[index];
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    FreeSlots().push_back(index);
}

}  // namespace

Object::Object() {
    mSlot = Acquire(this, mGeneration);
}

Object::~Object() {
    Release(mSlot);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    auto& slots = Slots();
    if (slot == 0 || slot >= slots.size()) return nullptr;
    const SlotEntry& s = slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

void Object::TakeIdentityFrom(Object& old) {
    auto& slots = Slots();
    std::swap(mSlot, old.mSlot);
    std::swap(mGeneration, old.mGeneration);
    slots[mSlot].object = this;
    slots[old.mSlot].object = &old;
}

}  // namespace engine
