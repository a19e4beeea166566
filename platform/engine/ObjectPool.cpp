#include "platform/engine/ObjectPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine::pool {

namespace detail {
thread_local constinit Stacks tStacks{};
thread_local constinit RunCursor tRun{};
constinit std::atomic<uintptr_t> gRunsBase{0};
constinit std::atomic<uintptr_t> gRunsSpan{0};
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

// Runs: one range of address space reserved up front, made usable 2 MB at a time as runs are cut
// from it (no memory is committed before it is used). A thread keeps its emptied runs for reuse.
constexpr std::size_t kRangeBytes = std::size_t(1) << 30;
thread_local detail::RunHeader* tSpareRuns = nullptr;
thread_local std::size_t tSpareCount = 0;
thread_local std::size_t tRunsInUse = 0;

detail::RunHeader* CutRun() noexcept {
    static std::mutex m;
    static uintptr_t cut = 0, usable = 0;
    std::lock_guard<std::mutex> lock(m);
    if (!detail::gRunsSpan.load(std::memory_order_relaxed)) {
        static bool failed = false;
        if (failed) return nullptr;
        void* r = mmap(nullptr, kRangeBytes + kRegionBytes, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (r == MAP_FAILED) {
            failed = true;
            return nullptr;
        }
        const uintptr_t base =
            (reinterpret_cast<uintptr_t>(r) + kRegionBytes - 1) & ~uintptr_t(kRegionBytes - 1);
        cut = usable = base;
        detail::gRunsBase.store(base, std::memory_order_relaxed);
        detail::gRunsSpan.store(kRangeBytes, std::memory_order_relaxed);
    }
    const uintptr_t end = detail::gRunsBase.load(std::memory_order_relaxed) + kRangeBytes;
    if (cut + detail::kRunBytes > end) return nullptr;
    if (cut == usable) {
        auto* region = reinterpret_cast<void*>(usable);
        if (mprotect(region, kRegionBytes, PROT_READ | PROT_WRITE) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
        madvise(region, kRegionBytes, MADV_HUGEPAGE);
#endif
        usable += kRegionBytes;
    }
    auto* run = reinterpret_cast<detail::RunHeader*>(cut);
    cut += detail::kRunBytes;
    return run;
}

}  // namespace

namespace detail {

void* TakeFromNewRun(std::size_t bytes) noexcept {
    RunHeader* run = tSpareRuns;
    if (run) {
        tSpareRuns = run->nextFree;
        --tSpareCount;
    } else if (!(run = CutRun())) {
        return nullptr;
    }
    ++tRunsInUse;
    RunCursor& c = tRun;
    if (RunHeader* old = c.run)
        if (--old->live == 0) ReleaseRun(old);
    run->live = 1;
    run->nextFree = nullptr;
    c.run = run;
    c.next = reinterpret_cast<char*>(run) + 64;
    c.top = reinterpret_cast<char*>(run) + kRunBytes;
    return TakeFromRun(bytes);
}

void ReleaseRun(RunHeader* run) noexcept {
    run->nextFree = tSpareRuns;
    tSpareRuns = run;
    ++tSpareCount;
    --tRunsInUse;
}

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

RunCounts Runs() {
    return {tRunsInUse, tSpareCount};
}

std::size_t FreeBlocks(std::size_t size) {
    if (!kEnabled || size == 0 || size > kMaxPooledBytes) return 0;
    return detail::tStacks.of[detail::ClassOf(size)].size;
}

}  // namespace engine::pool
