// ObjectPool: recycled memory for scene objects. Object's operator new and delete draw from
// per-thread free lists in 16-byte size classes up to kMaxPooledBytes, filled from 64 KB slabs, so
// making and destroying thousands of game objects and components costs no trip to malloc. Freed
// blocks stay with the pool for the next objects (the newest freed block of a size is reused
// first). Handles never depend on addresses (slot and generation), so an object built in a reused
// block reads as a fresh object and handles to the old one stay null. Under AddressSanitizer the
// pool passes every request to the global heap, so use-after-free stays visible.
//
// Copies (CopyScope, held while Instantiate builds one) take their blocks one after another from
// 32 KB runs instead, so a copy's objects and parts lie in creation order in one stretch of memory
// and every later walk over it reads memory in order. A run counts its live blocks and is reused
// once all of them are freed; until then any block of it keeps the whole run (an object moved out
// of its copy and kept keeps at most 32 KB). Runs are for scene objects, made and freed on the main
// thread: a run's count is not shared between threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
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

// Runs: kRunBytes each, aligned to their size inside one reserved range, a header in the first line.
inline constexpr std::size_t kRunBytes = 32 * 1024;
struct RunHeader {
    uint32_t live;  // blocks not yet freed, plus one while it is the thread's open run
    RunHeader* nextFree;
};
// The thread's open run, used while a copy scope is open (depth > 0): objects and parts are cut
// upwards from `next`, the small blocks (their lists) downwards from `top`, so the lists leave no
// gaps between line-aligned objects.
struct RunCursor {
    char* next;
    char* top;
    RunHeader* run;
    uint32_t depth;
};
extern thread_local constinit RunCursor tRun __attribute__((tls_model("initial-exec")));
// The reserved range: [gRunsBase, gRunsBase + gRunsSpan); the span is 0 until the first copy.
extern constinit std::atomic<uintptr_t> gRunsBase;
extern constinit std::atomic<uintptr_t> gRunsSpan;
void* TakeFromNewRun(std::size_t bytes) noexcept;  // null: no run to be had, use the free lists
void ReleaseRun(RunHeader* run) noexcept;

// Blocks keep their size class; those of a multiple of 64 bytes start on a line, as in slabs.
inline void* TakeFromRun(std::size_t size) noexcept {
    const std::size_t bytes = (size + kGrain - 1) & ~(kGrain - 1);
    RunCursor& c = tRun;
    const auto next = reinterpret_cast<uintptr_t>(c.next), top = reinterpret_cast<uintptr_t>(c.top);
    if (bytes < 64) {
        if (bytes <= top - next) {
            c.top -= bytes;
            ++c.run->live;
            return c.top;
        }
    } else {
        const uintptr_t at = bytes % 64 ? next : (next + 63) & ~uintptr_t(63);
        if (at + bytes <= top) {
            c.next = reinterpret_cast<char*>(at + bytes);
            ++c.run->live;
            return reinterpret_cast<char*>(at);
        }
    }
    return TakeFromNewRun(bytes);
}
inline bool InRun(const void* p) {
    return reinterpret_cast<uintptr_t>(p) - gRunsBase.load(std::memory_order_relaxed) <
           gRunsSpan.load(std::memory_order_relaxed);
}
inline void FreeInRun(void* p) noexcept {
    auto* run = reinterpret_cast<RunHeader*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kRunBytes - 1));
    if (--run->live == 0) ReleaseRun(run);
}
}  // namespace detail

// False when requests go straight to the global heap (sanitizer builds).
constexpr bool Enabled() {
    return kEnabled;
}

inline constexpr std::size_t kAhead = 3;  // blocks between a prefetch and its use

inline void* Allocate(std::size_t size) {
    if (kEnabled && size - 1 < kMaxPooledBytes) {
        if (detail::tRun.depth)
            if (void* p = detail::TakeFromRun(size)) return p;
        detail::FreeStack& s = detail::tStacks.of[detail::ClassOf(size)];
        if (s.size) {
            // The next blocks of this size are known: start bringing in the one a few requests
            // ahead (the nearer ones were asked for by the requests before), so several are on
            // their way while objects are built.
            if (s.size > kAhead) {
                char* next = static_cast<char*>(s.items[s.size - 1 - kAhead]);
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
        if (detail::InRun(p)) {
            detail::FreeInRun(p);
            return;
        }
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

// While one is open on this thread, pooled requests are served from runs (see above). Scopes nest.
class CopyScope {
public:
    CopyScope() noexcept { ++detail::tRun.depth; }
    ~CopyScope() { --detail::tRun.depth; }
    CopyScope(const CopyScope&) = delete;
    CopyScope& operator=(const CopyScope&) = delete;
};
// Runs holding live blocks, and emptied runs waiting for reuse, on this thread (for tests).
struct RunCounts {
    std::size_t inUse;
    std::size_t spare;
};
RunCounts Runs();
// True when `p` is a block cut from a run.
inline bool FromRun(const void* p) {
    return kEnabled && detail::InRun(p);
}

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

// The lists objects keep (components, children, a scene's roots) in one pooled block: a pointer
// and two 32-bit counts, 16 bytes where a std::vector takes 24, with the vector operations those
// lists use. Items are destroyed front to back, as a vector does.
template <class T>
class List {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    List() = default;
    // An empty list with room for n items (none when n is 0).
    static List WithCapacity(std::size_t n) {
        List l;
        if (n) {
            l.mData = static_cast<T*>(Allocate(n * sizeof(T)));
            l.mCapacity = uint32_t(n);
        }
        return l;
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    List(List&& other) noexcept : mData(other.mData), mSize(other.mSize), mCapacity(other.mCapacity) {
        other.mData = nullptr;
        other.mSize = other.mCapacity = 0;
    }
    List& operator=(List&& other) noexcept {
        if (this != &other) {
            Release();
            mData = other.mData;
            mSize = other.mSize;
            mCapacity = other.mCapacity;
            other.mData = nullptr;
            other.mSize = other.mCapacity = 0;
        }
        return *this;
    }
    ~List() { Release(); }

    T* begin() { return mData; }
    T* end() { return mData + mSize; }
    const T* begin() const { return mData; }
    const T* end() const { return mData + mSize; }
    std::size_t size() const { return mSize; }
    std::size_t capacity() const { return mCapacity; }
    bool empty() const { return mSize == 0; }
    T* data() { return mData; }
    const T* data() const { return mData; }
    T& operator[](std::size_t i) { return mData[i]; }
    const T& operator[](std::size_t i) const { return mData[i]; }
    T& front() { return mData[0]; }
    const T& front() const { return mData[0]; }
    T& back() { return mData[mSize - 1]; }
    const T& back() const { return mData[mSize - 1]; }

    void reserve(std::size_t n) {
        if (n > mCapacity) Reallocate(n);
    }
    template <class... A>
    T& emplace_back(A&&... args) {
        if (mSize == mCapacity) {
            T item(std::forward<A>(args)...);  // the arguments may be items of this list
            Reallocate(mCapacity ? std::size_t(mCapacity) * 2 : 1);
            return Append(std::move(item));
        }
        return Append(std::forward<A>(args)...);
    }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    void pop_back() { mData[--mSize].~T(); }
    void clear() { Shrink(0); }
    void resize(std::size_t n) {
        if (n <= mSize) {
            Shrink(n);
            return;
        }
        reserve(n);
        for (; mSize < n; ++mSize) ::new (static_cast<void*>(mData + mSize)) T();
    }
    T* erase(const T* at) {
        T* p = mData + (at - mData);
        for (T* q = p; q + 1 < end(); ++q) *q = std::move(q[1]);
        pop_back();
        return p;
    }
    T* insert(const T* at, T&& item) {
        const std::size_t i = std::size_t(at - mData);
        if (i == mSize) return &emplace_back(std::move(item));
        emplace_back(std::move(mData[mSize - 1]));
        for (std::size_t k = mSize - 2; k > i; --k) mData[k] = std::move(mData[k - 1]);
        mData[i] = std::move(item);
        return mData + i;
    }

private:
    template <class... A>
    T& Append(A&&... args) {
        T* item = ::new (static_cast<void*>(mData + mSize)) T(std::forward<A>(args)...);
        ++mSize;
        return *item;
    }
    // Destroys the items from index n on, front to back.
    void Shrink(std::size_t n) {
        for (std::size_t i = n; i < mSize; ++i) mData[i].~T();
        mSize = uint32_t(n);
    }
    void Reallocate(std::size_t capacity) {
        T* items = static_cast<T*>(Allocate(capacity * sizeof(T)));
        for (std::size_t i = 0; i < mSize; ++i) {
            ::new (static_cast<void*>(items + i)) T(std::move(mData[i]));
            mData[i].~T();
        }
        if (mData) Free(mData, std::size_t(mCapacity) * sizeof(T));
        mData = items;
        mCapacity = uint32_t(capacity);
    }
    void Release() {
        Shrink(0);
        if (mData) Free(mData, std::size_t(mCapacity) * sizeof(T));
        mData = nullptr;
        mCapacity = 0;
    }

    T* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mCapacity = 0;
};

}  // namespace engine::pool
