/*
 * Obtains and returns memory slabs whose start address is a multiple of their size, using
 * anonymous private mappings.
 */
#include "Glimra.SlotPool.h"

#include <sys/mman.h>

#include <new>

namespace Glimra::SlotPool {

// Maps twice the size and unmaps what lies outside the aligned slab.
void* MapSlab(size_t size) {
    void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    // Rounds up; size must be a power of two. With size 0x10000, start 0x12000 gives 0x20000,
    // leaving 0xE000 bytes before and 0x2000 after.
    const uintptr_t slab = (start + size - 1) & ~(uintptr_t(size) - 1);
    if (slab > start)
        munmap(raw, slab - start);
    const uintptr_t end = start + 2 * size;
    if (slab + size < end)
        munmap(reinterpret_cast<void*>(slab + size), end - slab - size);
    return reinterpret_cast<void*>(slab);
}

void UnmapSlab(void* slab, size_t size) { munmap(slab, size); }

} // namespace Glimra::SlotPool
