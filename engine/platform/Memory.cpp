// The allocator's threshold for blocks of their own, fixed at its starting value, and the heap's
// free pages handed back on request.
#include "engine/platform/Memory.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gx {

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // 128 KiB is the C library's own starting value; setting it turns off the raising.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void returnFreeMemoryToTheSystem() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace gx
