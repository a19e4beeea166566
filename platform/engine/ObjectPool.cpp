#include "platform/engine/ObjectPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine::pool {

namespace detail {
thread_local constinit Stacks tStacks{};
}  // namespace detail

namespace {

using detail::FreeStack;
using detail::kGrain;

constexpr std::size_t kSlabBytes = 64 * 1024;

void Grow(FreeStack& s, std::size_t need) {
    std::size_t capacity = s.capacity ? s.capacity * 2 : 256;
    while (capacity < need) capacity *= 2;
    auto** items = static_cast<void**>(::operator new(capacity * sizeof(void*)));
    if (s.size) std::memcpy(items, s.items, s.size * sizeof(void*));
    ::operator delete(s.items);
    s.items = items;
    s.capacity = capacity;
}

// Slabs live for the program; the list keeps them reachable for leak checkers.
void KeepSlab(void* slab) {
    static std::mutex m;
    static auto* slabs = new std::vector<void*>();
    std::lock_guard<std::mutex> lock(m);
    slabs->push_back(slab);
}

// Slabs are cut from 2 MB regions the kernel may back with huge pages: many objects alive at once
// then cost few address translations.
constexpr std::size_t kRegionBytes = 2 * 1024 * 1024;
thread_local char* tRegion = nullptr;
thread_local std::size_t tRegionLeft = 0;

char* NewSlab(std::size_t bytes) {
    // Every slab starts on a cache line, so blocks of 64 or 128 bytes never straddle one more.
    bytes = (bytes + 63) & ~std::size_t(63);
    if (tRegionLeft < bytes) {
        void* region = nullptr;
        if (posix_memalign(&region, kRegionBytes, kRegionBytes) != 0 || !region) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(region, kRegionBytes, MADV_HUGEPAGE);
#endif
        KeepSlab(region);
        tRegion = static_cast<char*>(region);
        tRegionLeft = kRegionBytes;
    }
    char* slab = tRegion;
    tRegion += bytes;
    tRegionLeft -= bytes;
    return slab;
}

// Carves a slab into blocks, stacked so they are taken in address order.
void Refill(FreeStack& s, std::size_t cls) {
    const std::size_t block = (cls + 1) * kGrain;
    const std::size_t count = kSlabBytes / block;
    if (s.size + count > s.capacity) Grow(s, s.size + count);
    char* slab = NewSlab(block * count);
    for (std::size_t i = count; i-- > 0;) s.items[s.size++] = slab + i * block;
}

}  // namespace

namespace detail {

void* AllocateSlow(std::size_t size) {
    if (!kEnabled || size == 0 || size > kMaxPooledBytes) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    FreeStack& s = tStacks.of[cls];
    if (!s.size) Refill(s, cls);
    return s.items[--s.size];
}

void FreeSlow(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kEnabled || size == 0 || size > kMaxPooledBytes) {
        ::operator delete(p);
        return;
    }
    FreeStack& s = tStacks.of[ClassOf(size)];
    if (s.size == s.capacity) {
        try {
            Grow(s, s.size + 1);
        } catch (...) {
            return;  // no room to list it: the block is given up, never reused
        }
    }
    s.items[s.size++] = p;
}

}  // namespace detail

std::size_t FreeBlocks(std::size_t size) {
    if (!kEnabled || size == 0 || size > kMaxPooledBytes) return 0;
    return detail::tStacks.of[detail::ClassOf(size)].size;
}

}  // namespace engine::pool
