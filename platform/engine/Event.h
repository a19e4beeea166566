// Event<Args...>: a list of callbacks, declared as a static member of the raising class (or as a
// plain member for per-instance lists). Listeners add and remove themselves by owner, usually in
// OnEnable / OnDisable. Raise iterates a snapshot: listeners added during a raise are not called by
// it; listeners removed during a raise are not called after their removal; raises may nest.
//   static inline engine::Event<int> OnCoinsUpdated;
//   OnCoinsUpdated.Add(this, [this](int c) { Show(c); });   ...   OnCoinsUpdated.Remove(this);
//   if (!OnCoinsUpdated.IsEmpty()) OnCoinsUpdated.Raise(coins);
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    // Returns an id that Remove(id) accepts; the same owner may add several callbacks.
    uint64_t Add(const void* owner, Callback fn) {
        auto e = std::make_shared<Entry>(Entry{owner, ++mNextId, std::move(fn), false});
        mEntries.push_back(e);
        return e->id;
    }
    // Removes every callback of the owner.
    void Remove(const void* owner) {
        Erase([&](const Entry& e) { return e.owner == owner; });
    }
    void RemoveId(uint64_t id) {
        Erase([&](const Entry& e) { return e.id == id; });
    }
    bool Contains(const void* owner) const {
        for (auto& e : mEntries)
            if (e->owner == owner) return true;
        return false;
    }
    bool IsEmpty() const { return mEntries.empty(); }
    size_t Count() const { return mEntries.size(); }
    void Clear() {
        Erase([](const Entry&) { return true; });
    }

    void Raise(Args... args) const {
        auto snapshot = mEntries;
        for (auto& e : snapshot) {
            if (e->removed) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& ex) {
                DT_LOG_ERROR("Event listener error: {}", ex.what());
            } catch (...) {
                DT_LOG_ERROR("Event listener error: unknown exception");
            }
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        const void* owner;
        uint64_t id;
        Callback fn;
        bool removed;
    };
    template <class Pred>
    void Erase(Pred pred) {
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            if (pred(**it)) {
                (*it)->removed = true;
                it = mEntries.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::vector<std::shared_ptr<Entry>> mEntries;
    uint64_t mNextId = 0;
};

}  // namespace engine
