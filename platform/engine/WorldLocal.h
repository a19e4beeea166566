// WorldLocal<T>: one T per World, made on first use. Module state that must not leak from one
// World to the next (the physics scene, the list of running animators, the cameras) lives here.
// A World is recognised by its persistent scene's handle, so a new World that happens to reuse a
// destroyed one's address gets a fresh T.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace engine {

template <class T>
class WorldLocal {
public:
    // The current World's T, made on first use.
    static std::shared_ptr<T> Get() {
        World& w = World::Current();
        if (auto found = Lookup(w)) return found;
        auto& list = Entries();
        // Drop entries of Worlds that are gone.
        std::erase_if(list, [](const Entry& e) { return !e.scene; });
        list.push_back({&w, Ref<Scene>(w.PersistentScene()), std::make_shared<T>()});
        return list.back().value;
    }
    // The current World's T, or null when none was made (never creates a World).
    static std::shared_ptr<T> Find() {
        if (!World::HasCurrent()) return nullptr;
        return Lookup(World::Current());
    }

private:
    struct Entry {
        World* world;
        Ref<Scene> scene;
        std::shared_ptr<T> value;
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
    static std::shared_ptr<T> Lookup(World& w) {
        for (auto& e : Entries())
            if (e.world == &w && e.scene.Get() == w.PersistentScene()) return e.value;
        return nullptr;
    }
};

}  // namespace engine
