// FlatMap: an open-addressing hash map of small, trivially copyable keys and values for the reader's
// and writer's tables (ids, pointers, names): one allocation per growth, none per entry.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::nrbf::detail {

inline uint64_t MixHash(uint64_t h) {
    return h * 0x9E3779B97F4A7C15ull;
}

// Eight bytes at a time: names here are long and share long prefixes.
inline uint64_t HashText(std::string_view s) {
    uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = std::rotl((h ^ w) * 0xBF58476D1CE4E5B9ull, 27);
    }
    uint64_t tail = 0;
    if (i < s.size()) std::memcpy(&tail, s.data() + i, s.size() - i);  // an empty view may have no data
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

template <class K>
struct FlatHash {
    uint64_t operator()(const K& k) const {
        if constexpr (std::is_pointer_v<K>)
            return MixHash(uint64_t(reinterpret_cast<uintptr_t>(k)));
        else if constexpr (std::is_same_v<K, std::string_view>)
            return HashText(k);
        else
            return MixHash(uint64_t(k));
    }
};

template <class K, class V>
class FlatMap {
    static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>);

public:
    V* Find(const K& key) {
        if (mCount == 0) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & mMask) {
            Slot& s = mSlots[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.value;
        }
    }
    const V* Find(const K& key) const { return const_cast<FlatMap*>(this)->Find(key); }

    // Inserts (key, value) unless key is there; the entry's value and whether it was inserted.
    std::pair<V*, bool> Insert(const K& key, const V& value) {
        if ((mCount + 1) * 2 > mSlots.size()) Grow(mSlots.empty() ? 16 : mSlots.size() * 2);
        for (size_t i = Home(key);; i = (i + 1) & mMask) {
            Slot& s = mSlots[i];
            if (!s.used) {
                s = {key, value, true};
                ++mCount;
                return {&s.value, true};
            }
            if (s.key == key) return {&s.value, false};
        }
    }
    void Assign(const K& key, const V& value) {
        auto [slot, inserted] = Insert(key, value);
        if (!inserted) *slot = value;
    }
    // Room for n entries without growing.
    void Reserve(size_t n) {
        if (n * 2 > mSlots.size()) Grow(std::bit_ceil(std::max<size_t>(n * 2, 16)));
    }
    size_t size() const { return mCount; }
    template <class F>
    void ForEach(F&& f) {
        for (Slot& s : mSlots) {
            if (s.used) f(s.key, s.value);
        }
    }

private:
    struct Slot {
        K key{};
        V value{};
        bool used = false;
    };
    size_t Home(const K& key) const { return size_t(FlatHash<K>{}(key) >> mShift); }
    void Grow(size_t capacity) {
        std::vector<Slot> old = std::exchange(mSlots, std::vector<Slot>(capacity));
        mMask = capacity - 1;
        mShift = 64 - std::countr_zero(capacity);
        mCount = 0;
        for (const Slot& s : old) {
            if (s.used) Insert(s.key, s.value);
        }
    }

    std::vector<Slot> mSlots;
    size_t mCount = 0;
    size_t mMask = 0;
    int mShift = 64;
};

}  // namespace engine::nrbf::detail
