#include "HeapRelease.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#endif

namespace {
#if defined(__GLIBC__)
constexpr size_t kDefaultTopPad = 128 * 1024;
constexpr size_t kStartHeap = 32 * 1024 * 1024;
constexpr uintptr_t kLargePage = 2 * 1024 * 1024;
// Below the mapping threshold: such blocks come from the heap.
constexpr size_t kHeapBlock = 96 * 1024;

uintptr_t heapEnd()
{
    return reinterpret_cast<uintptr_t>(sbrk(0));
}
#endif
} // namespace

void ReturnFreedMemoryToSystem()
{
#if defined(__GLIBC__)
    // A fixed threshold also keeps blocks of 128 KiB and more in their own mappings, which are
    // unmapped when freed; by default the allocator raises both thresholds after the first
    // such block is freed and keeps the memory of every later one.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

void ReserveStartHeap()
{
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, int(kStartHeap));
    // Blocks are taken until the heap has grown once, by the padding above.
    const uintptr_t before = heapEnd();
    std::vector<void*> blocks;
    while (heapEnd() == before && blocks.size() < 64)
        blocks.push_back(std::malloc(kHeapBlock));
    const uintptr_t end = heapEnd();
    for (void* block : blocks)
        std::free(block);
    const uintptr_t first = (before + kLargePage - 1) & ~(kLargePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

void EndStartHeap()
{
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, int(kDefaultTopPad));
#endif
}
