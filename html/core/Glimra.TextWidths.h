#pragma once
// The widths of the texts measured in one font: open addressing over a power-of-two table
// whose slots keep each text's hash beside it, so that a lookup mostly reads one slot and
// compares one number before it compares any text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TGlimraTextWidths {
public:
    static uint64_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
    // The width kept for the text (hash: Hash of it), or nullptr.
    const float* Find(std::string_view text, uint64_t hash) const;
    // Keeps the width of a text that is not kept yet.
    void Add(std::string_view text, uint64_t hash, float width);
    size_t size() const { return m_count; }
    // Forgets every text; the table keeps its room.
    void clear();

private:
    struct TSlot {
        uint64_t Hash = 0;
        float Width = 0;
        bool Used = false;
        std::string Text;
    };
    void grow();

    std::vector<TSlot> m_slots; // empty, or a power of two at most three quarters used
    size_t m_count = 0;
};
