/*
 * Keeps text widths in a linear-probing hash table, with hashes supplied by the caller. Add grows
 * the table before it gets too full, and the free slots this leaves are what end the probing
 * loops. A pointer from Find holds only until the next Add or clear.
 */
#include "Glimra.TextWidths.h"

#include <utility>

const float* TGlimraTextWidths::Find(std::string_view text, uint64_t hash) const {
    if (m_slots.empty())
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const TSlot& slot = m_slots[i];
        if (!slot.Used)
            return nullptr;
        if (slot.Hash == hash && slot.Text == text)
            return &slot.Width;
    }
}

void TGlimraTextWidths::Add(std::string_view text, uint64_t hash, float width) {
    // An empty table grows to 64 slots here; those take 48 texts, and the 49th doubles them, since
    // 49 * 4 > 64 * 3.
    if ((m_count + 1) * 4 > m_slots.size() * 3)
        grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(hash) & mask;
    while (m_slots[i].Used)
        i = (i + 1) & mask;
    TSlot& slot = m_slots[i];
    slot.Hash = hash;
    slot.Width = width;
    slot.Used = true;
    slot.Text.assign(text);
    ++m_count;
}

void TGlimraTextWidths::clear() {
    for (TSlot& slot : m_slots)
        slot = TSlot{};
    m_count = 0;
}

void TGlimraTextWidths::grow() {
    std::vector<TSlot> old(m_slots.empty() ? 64 : m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (TSlot& slot : old) {
        if (!slot.Used)
            continue;
        // The stored hash is enough to place the slot again under the wider mask.
        size_t i = size_t(slot.Hash) & mask;
        while (m_slots[i].Used)
            i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
    }
}
