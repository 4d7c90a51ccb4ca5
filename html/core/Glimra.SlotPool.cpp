/*
 * Hands out equal-sized slots carved from slabs, under one lock. Allocate serves from the head of
 * the partial list, then from the spare slab, and maps a new slab only when both are missing. Free
 * finds the slab from the slot's address and returns it to the list, or makes it the spare once
 * nothing in it is live. A slab is therefore linked with room left, unlinked because full, or the
 * unlinked spare. The private helpers take no lock themselves and rely on their caller holding
 * m_lock.
 */
#include "Glimra.SlotPool.h"

#include <new>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#define GLIMRA_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMRA_POOL_ASAN 1
#endif
#endif

#ifdef GLIMRA_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define GLIMRA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define GLIMRA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define GLIMRA_POISON(address, size) ((void)(address), (void)(size))
#define GLIMRA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

// A slab is aligned to its size, so a slot finds its slab by masking its address. The header
// is followed by the slots; free slots hold the link to the next free one.
struct TGlimraSlotPool::TSlab {
    TSlab* Previous = nullptr;
    TSlab* Next = nullptr;
    void* FreeList = nullptr;
    // Slots handed out and not freed; slots carved from the slab's unused end so far.
    uint32_t Live = 0;
    uint32_t Carved = 0;
    bool Linked = false;

    // Slots begin this far into the slab; the constructor's static_assert keeps the header fields
    // from growing into the first slot.
    static constexpr size_t kHeader = 64;
    char* slot(size_t index, size_t slotSize) {
        return reinterpret_cast<char*>(this) + kHeader + index * slotSize;
    }
};

// The initializers run before the size check, so a zero size is divided as 1 and then rejected in
// the body. With 48-byte slots a slab holds (65536 - 64) / 48 = 1364.
TGlimraSlotPool::TGlimraSlotPool(size_t slotSize)
    : m_slotSize(slotSize),
      m_slotsPerSlab(uint32_t((kSlabSize - TSlab::kHeader) / (slotSize ? slotSize : 1))) {
    static_assert(sizeof(TSlab) <= TSlab::kHeader);
    if (slotSize < sizeof(void*) || slotSize > kMaxSlot || slotSize % sizeof(void*) != 0)
        throw std::invalid_argument("slot size out of range");
}

// Slots still handed out keep their slabs: only the empty ones go back.
TGlimraSlotPool::~TGlimraSlotPool() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_spare)
        release(m_spare);
    m_spare = nullptr;
}

size_t TGlimraSlotPool::SlabCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_slabs;
}

size_t TGlimraSlotPool::LiveCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_live;
}

TGlimraSlotPool::TSlab* TGlimraSlotPool::newSlab() {
    void* memory = Glimra::SlotPool::MapSlab(kSlabSize);
    auto* slab = new (memory) TSlab();
    GLIMRA_POISON(slab->slot(0, m_slotSize), kSlabSize - TSlab::kHeader);
    ++m_slabs;
    return slab;
}

void TGlimraSlotPool::release(TSlab* slab) {
    // Poison marks belong to addresses, so they are lifted before the range goes back to the
    // platform and may be mapped for something else.
    GLIMRA_UNPOISON(slab->slot(0, m_slotSize), kSlabSize - TSlab::kHeader);
    slab->~TSlab();
    Glimra::SlotPool::UnmapSlab(slab, kSlabSize);
    --m_slabs;
}

void TGlimraSlotPool::link(TSlab* slab) {
    slab->Previous = nullptr;
    slab->Next = m_partial;
    if (m_partial)
        m_partial->Previous = slab;
    m_partial = slab;
    slab->Linked = true;
}

void TGlimraSlotPool::unlink(TSlab* slab) {
    if (slab->Previous)
        slab->Previous->Next = slab->Next;
    else
        m_partial = slab->Next;
    if (slab->Next)
        slab->Next->Previous = slab->Previous;
    slab->Previous = slab->Next = nullptr;
    slab->Linked = false;
}

void* TGlimraSlotPool::Allocate() {
    std::lock_guard<std::mutex> hold(m_lock);
    TSlab* slab = m_partial;
    if (!slab) {
        slab = m_spare ? m_spare : newSlab();
        m_spare = nullptr;
        link(slab);
    }
    char* slot;
    if (slab->FreeList) {
        slot = static_cast<char*>(slab->FreeList);
        // The link to the next free slot lies inside the slot, so it can be read only after
        // unpoisoning.
        GLIMRA_UNPOISON(slot, m_slotSize);
        slab->FreeList = *reinterpret_cast<void**>(slot);
    } else {
        slot = slab->slot(slab->Carved++, m_slotSize);
        GLIMRA_UNPOISON(slot, m_slotSize);
    }
    ++slab->Live;
    ++m_live;
    // A full slab leaves the list, so whatever slab is at the head can always serve; the next Free
    // into it links it again.
    if (!slab->FreeList && slab->Carved == m_slotsPerSlab)
        unlink(slab);
    return slot;
}

void TGlimraSlotPool::Free(void* slot) {
    if (!slot)
        return;
    // With 64 KiB slabs the low 16 bits are cleared: 0x12345678 becomes 0x12340000.
    auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<uintptr_t>(slot) & ~(kSlabSize - 1));
    std::lock_guard<std::mutex> hold(m_lock);
    *reinterpret_cast<void**>(slot) = slab->FreeList;
    slab->FreeList = slot;
    // Poisoning follows the write of the link, which would otherwise be reported itself.
    GLIMRA_POISON(slot, m_slotSize);
    --slab->Live;
    --m_live;
    if (slab->Live == 0) {
        if (slab->Linked)
            unlink(slab);
        // At most one empty slab is kept: the older spare is unmapped before this one replaces it.
        if (m_spare)
            release(m_spare);
        // A spare starts afresh: its slots are carved again from the start.
        slab->FreeList = nullptr;
        slab->Carved = 0;
        m_spare = slab;
    } else if (!slab->Linked) {
        link(slab);
    }
}
