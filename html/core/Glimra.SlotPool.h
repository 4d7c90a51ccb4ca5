#pragma once
// Fixed-size slots for the objects a long page holds by the hundred thousand (its words and
// spaces, their text runs), carved from 64 KiB slabs without the heap's header and rounding
// per block. A slab goes back to the heap when its last slot is freed. Any thread may allocate
// and free; one lock guards a pool. Under AddressSanitizer a free slot is poisoned, so a use
// after free is reported as for heap blocks.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

class TGlimraSlotPool {
public:
    static constexpr size_t kSlabSize = 64 * 1024;
    static constexpr size_t kMaxSlot = 1024;

    // Slots of slotSize bytes, a multiple of 8 from 8 to kMaxSlot.
    explicit TGlimraSlotPool(size_t slotSize);
    ~TGlimraSlotPool();
    TGlimraSlotPool(const TGlimraSlotPool&) = delete;
    TGlimraSlotPool& operator=(const TGlimraSlotPool&) = delete;

    size_t SlotSize() const { return m_slotSize; }
    // A slot; throws std::bad_alloc when the heap has no slab to give.
    void* Allocate();
    // A slot of this pool, or nullptr.
    void Free(void* slot);
    // For a class's operator new and delete: a block of size bytes, a slot when the size is the
    // slot size (the class itself, not a larger subclass), else from the heap.
    void* AllocateSized(size_t size) {
        return size == m_slotSize ? Allocate() : ::operator new(size);
    }
    void FreeSized(void* block, size_t size) {
        if (size == m_slotSize)
            Free(block);
        else
            ::operator delete(block);
    }
    // Slabs held now, and slots handed out and not freed.
    size_t SlabCount() const;
    size_t LiveCount() const;

private:
    struct TSlab;

    const size_t m_slotSize;
    const uint32_t m_slotsPerSlab;
    mutable std::mutex m_lock;
    // The slabs with a free slot, most recently freed into first.
    TSlab* m_partial = nullptr;
    // One slab emptied last, kept so that a page freeing and making a run does not churn.
    TSlab* m_spare = nullptr;
    size_t m_slabs = 0;
    size_t m_live = 0;

    TSlab* newSlab();
    void link(TSlab* slab);
    void unlink(TSlab* slab);
    void release(TSlab* slab);
};


namespace Glimra::SlotPool {
// The platform's pages for one slab of size bytes aligned to its size (a power of two), not
// the heap's: its aligned blocks leave holes that a long page's other blocks do not fill.
// Throws std::bad_alloc when there are none.
void* MapSlab(size_t size);
void UnmapSlab(void* slab, size_t size);
} // namespace Glimra::SlotPool
