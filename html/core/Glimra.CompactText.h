#pragma once
// A UTF-8 text in 16 bytes: up to 15 bytes are kept in place, a longer text in one heap block
// that holds its length. A word of a page is nearly always short. It reads as a string_view.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

class TGlimraCompactText {
public:
    static constexpr size_t kInline = 15;

    TGlimraCompactText() { clearInline(); }
    TGlimraCompactText(std::string_view text) { assign(text); }
    TGlimraCompactText(const TGlimraCompactText& other) { assign(other.view()); }
    TGlimraCompactText(TGlimraCompactText&& other) noexcept {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.clearInline();
    }
    TGlimraCompactText& operator=(const TGlimraCompactText& other) {
        if (this != &other)
            *this = other.view();
        return *this;
    }
    TGlimraCompactText& operator=(TGlimraCompactText&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.clearInline();
        }
        return *this;
    }
    TGlimraCompactText& operator=(std::string_view text) {
        // The text may lie in this one's own heap block: copy first, then free.
        TGlimraCompactText copy(text);
        *this = std::move(copy);
        return *this;
    }
    ~TGlimraCompactText() { release(); }

    std::string_view view() const {
        if (isInline())
            return {m_bytes, size_t(uint8_t(m_bytes[kInline]))};
        const char* heap = heapBlock();
        size_t size;
        std::memcpy(&size, heap, sizeof size);
        return {heap + sizeof size, size};
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    const char* data() const { return view().data(); }
    size_t size() const { return view().size(); }
    bool empty() const { return size() == 0; }

    friend bool operator==(const TGlimraCompactText& a, std::string_view b) {
        return a.view() == b;
    }
    friend bool operator==(const TGlimraCompactText& a, const TGlimraCompactText& b) {
        return a.view() == b.view();
    }
    friend std::ostream& operator<<(std::ostream& out, const TGlimraCompactText& text) {
        return out << text.view();
    }

private:
    // Bytes 0-14 the text and byte 15 its length; or bytes 0-7 the heap block (the length, then
    // the text) and byte 15 kOnHeap.
    static constexpr char kOnHeap = char(0x7F);
    char m_bytes[16];

    bool isInline() const { return m_bytes[kInline] != kOnHeap; }
    void clearInline() { std::memset(m_bytes, 0, sizeof m_bytes); }
    char* heapBlock() const {
        char* heap;
        std::memcpy(&heap, m_bytes, sizeof heap);
        return heap;
    }
    void assign(std::string_view text) {
        if (text.size() <= kInline) {
            clearInline();
            if (!text.empty())
                std::memcpy(m_bytes, text.data(), text.size());
            m_bytes[kInline] = char(text.size());
            return;
        }
        const size_t size = text.size();
        char* heap = new char[sizeof size + size];
        std::memcpy(heap, &size, sizeof size);
        std::memcpy(heap + sizeof size, text.data(), size);
        std::memcpy(m_bytes, &heap, sizeof heap);
        m_bytes[kInline] = kOnHeap;
    }
    void release() {
        if (!isInline())
            delete[] heapBlock();
        clearInline();
    }
};
