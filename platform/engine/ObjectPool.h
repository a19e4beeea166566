// ObjectPool: recycled memory for scene objects. Object's operator new and delete draw from
// per-thread free lists in 16-byte size classes up to kMaxPooledBytes, filled from 64 KB slabs, so
// making and destroying thousands of game objects and components costs no trip to malloc. Freed
// blocks stay with the pool for the next objects (the newest freed block of a size is reused
// first). Handles never depend on addresses (slot and generation), so an object built in a reused
// block reads as a fresh object and handles to the old one stay null. Under AddressSanitizer the
// pool passes every request to the global heap, so use-after-free stays visible.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace engine::pool {

inline constexpr std::size_t kMaxPooledBytes = 1024;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kEnabled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kEnabled = false;
#else
inline constexpr bool kEnabled = true;
#endif
#else
inline constexpr bool kEnabled = true;
#endif

namespace detail {
inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kClasses = kMaxPooledBytes / kGrain;
// The free blocks of one size as a dense stack of addresses: freeing never touches the block and
// taking one reads only the stack, so a block's memory is first touched by its new object.
struct FreeStack {
    void** items;
    std::size_t size;
    std::size_t capacity;
};
struct Stacks {
    FreeStack of[kClasses];
};
// Trivial and constant-initialised: no constructor, destructor or access wrapper per thread.
extern thread_local constinit Stacks tStacks __attribute__((tls_model("initial-exec")));
inline std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}
void* AllocateSlow(std::size_t size);
void FreeSlow(void* p, std::size_t size) noexcept;
}  // namespace detail

// False when requests go straight to the global heap (sanitizer builds).
constexpr bool Enabled() {
    return kEnabled;
}

inline void* Allocate(std::size_t size) {
    if (kEnabled && size - 1 < kMaxPooledBytes) {
        detail::FreeStack& s = detail::tStacks.of[detail::ClassOf(size)];
        if (s.size) {
            // The next block of this size is known: start bringing it in for its object.
            if (s.size > 1) {
                char* next = static_cast<char*>(s.items[s.size - 2]);
                for (std::size_t line = 0; line < size; line += 64) __builtin_prefetch(next + line, 1);
            }
            return s.items[--s.size];
        }
    }
    return detail::AllocateSlow(size);
}

// `size` must be the size passed to Allocate.
inline void Free(void* p, std::size_t size) noexcept {
    if (kEnabled && p && size - 1 < kMaxPooledBytes) {
        detail::FreeStack& s = detail::tStacks.of[detail::ClassOf(size)];
        if (s.size < s.capacity) {
            s.items[s.size++] = p;
            return;
        }
    }
    detail::FreeSlow(p, size);
}

// Blocks of `size` bytes free on this thread (for tests).
std::size_t FreeBlocks(std::size_t size);

// For the small lists objects keep (components, children): same blocks, same rules.
template <class T>
struct Allocator {
    static_assert(alignof(T) <= 16, "pooled blocks are 16-byte aligned");
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};
template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace engine::pool
