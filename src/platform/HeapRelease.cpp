#include "HeapRelease.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemoryToSystem()
{
#if defined(__GLIBC__)
    // A fixed threshold also keeps blocks of 128 KiB and more in their own mappings, which are
    // unmapped when freed; by default the allocator raises both thresholds after the first
    // such block is freed and keeps the memory of every later one.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}
