// Ref<T>: a weak handle to an Object (a GameObject or any component type). It reads null once
// the target is destroyed. Eight bytes, trivially copyable; Ref<Base> converts from Ref<Derived>.
// Every stored cross-reference between objects and components is a Ref.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit, like assigning a pointer
        if (target) {
            const Object* o = target;
            mSlot = o->Slot();
            mGeneration = o->Generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* o = Object::Resolve(mSlot, mGeneration);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }  // NOLINT: reads like a pointer

    // Identity comparison: two handles to the same (possibly destroyed) target compare equal.
    template <class U>
    bool SameTarget(const Ref<U>& o) const {
        return mSlot == o.RawSlot() && mGeneration == o.RawGeneration();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    uint32_t RawSlot() const { return mSlot; }
    uint32_t RawGeneration() const { return mGeneration; }

private:
    uint32_t mSlot = 0;
    uint32_t mGeneration = 0;
};

static_assert(sizeof(Ref<Object>) == 8 && std::is_trivially_copyable_v<Ref<Object>>);

}  // namespace engine
