// AdapterSingleton<T, Rule>: how a service adapter is reached through T::Instance().
//   FirstKept    the first copy claims in its creation hook and is kept across loads (a root object;
//                a child goes with its parent); a later copy
//                destroys its own object. Instance() falls back to the first copy in the loaded
//                scenes, which is then kept too. Never creates one.
//   Latest       the newest copy claims; no search, not kept.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace dt {

enum class AdapterRule { FirstKept, Latest };

template <class T, AdapterRule R>
class AdapterSingleton {
public:
    static T* Instance() {
        if (T* stored = sSlot.Get()) return stored;
        if constexpr (R == AdapterRule::FirstKept) {
            if (T* found = engine::FindObjectOfType<T>()) {
                sSlot = found;
                Keep(found);
                return found;
            }
        }
        return nullptr;
    }
    static T* StoredInstance() { return sSlot.Get(); }
    bool IsInstance() const { return sSlot.Get() == static_cast<const T*>(this); }

protected:
    // From T's creation hook; false when this copy's object was destroyed (stop the hook there).
    bool ClaimInstance() {
        T* self = static_cast<T*>(this);
        if constexpr (R == AdapterRule::FirstKept) {
            if (T* stored = sSlot.Get(); stored && stored != self) {
                engine::Destroy(self->gameObject());
                return false;
            }
            Keep(self);
        }
        sSlot = self;
        return true;
    }
    void ReleaseInstance() {
        if (sSlot.Get() == static_cast<T*>(this)) sSlot = nullptr;
    }

private:
    // A child goes with its (kept) parent.
    static void Keep(T* copy) {
        if (!copy->gameObject()->parentObject()) engine::DontDestroyOnLoad(copy->gameObject());
    }
    static inline engine::Ref<T> sSlot;
};

}  // namespace dt
