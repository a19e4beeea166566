// SdkEvent: a list of listeners for one event of a platform stand-in. Listeners are added and
// removed by owner (the component that subscribed); a raise iterates a snapshot, so a listener may
// remove itself or others while the event runs, and raises may nest.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace engine::sdk {

template <typename... Args>
class SdkEvent {
public:
    using Listener = std::function<void(Args...)>;

    void Add(const void* owner, Listener fn) {
        if (fn) mListeners.push_back({owner, std::move(fn)});
    }
    void Remove(const void* owner) {
        mListeners.erase(std::remove_if(mListeners.begin(), mListeners.end(),
                                        [&](const Entry& e) { return e.owner == owner; }),
                         mListeners.end());
    }
    void Clear() { mListeners.clear(); }
    bool Empty() const { return mListeners.empty(); }
    size_t Count() const { return mListeners.size(); }

    void Raise(const Args&... args) const {
        auto snapshot = mListeners;
        for (auto& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        const void* owner;
        Listener fn;
    };
    std::vector<Entry> mListeners;
};

}  // namespace engine::sdk
