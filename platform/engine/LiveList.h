// LiveList<T>: the live items of one kind (renderers, sound sources, agents, ...) in the order they
// joined, with removal in constant time. Each item keeps a LiveSlot; a removal leaves a hole that
// Items() closes in one pass, so destroying N items costs O(N) instead of N linear searches.
//
//   static LiveList<Renderer>& Live();                   // one list, made on first use
//   Renderer() { Live().Add(this, mLiveSlot); }
//   ~Renderer() { Live().Remove(mLiveSlot); }
//   for (Renderer* r : Live().Items()) ...               // no holes, join order
//
// Removing while iterating Items() leaves a null in its place (skip it); adding while iterating is
// not allowed, as with any vector.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// The item's place in its list; -1 while not in one. Copies start outside any list.
struct LiveSlot {
    int index = -1;
    LiveSlot() = default;
    LiveSlot(const LiveSlot&) {}
    LiveSlot& operator=(const LiveSlot&) { return *this; }
    bool listed() const { return index >= 0; }
};

template <class T>
class LiveList {
public:
    void Add(T* item, LiveSlot& slot) {
        if (slot.listed()) return;
        // Holes close here too when nobody reads the list for a while (adding never runs inside
        // a loop over Items()).
        if (mHoles > 64 && mHoles * 2 > mItems.size()) Compact();
        slot.index = static_cast<int>(mItems.size());
        mItems.push_back(item);
        mSlots.push_back(&slot);
    }

    void Remove(LiveSlot& slot) {
        if (!slot.listed()) return;
        const auto i = static_cast<size_t>(slot.index);
        slot.index = -1;
        mItems[i] = nullptr;  // a hole even at the end, so a loop over Items() stays valid
        mSlots[i] = nullptr;
        ++mHoles;
    }

    // Every live item in join order, holes closed.
    const std::vector<T*>& Items() {
        if (mHoles) Compact();
        return mItems;
    }
    size_t size() const { return mItems.size() - mHoles; }
    bool empty() const { return size() == 0; }

private:
    void Compact() {
        size_t out = 0;
        for (size_t i = 0; i < mItems.size(); ++i) {
            if (!mItems[i]) continue;
            mItems[out] = mItems[i];
            mSlots[out] = mSlots[i];
            mSlots[out]->index = static_cast<int>(out);
            ++out;
        }
        mItems.resize(out);
        mSlots.resize(out);
        mHoles = 0;
    }

    std::vector<T*> mItems;
    std::vector<LiveSlot*> mSlots;
    size_t mHoles = 0;
};

}  // namespace engine
