#pragma once
// A vector held behind one pointer and made on the first insert: an empty list (a text
// element's or text run's children) costs 8 bytes instead of 24. It reads like the vector it
// holds; an empty one hands out the iterators of a shared empty vector. The block behind the
// pointer may carry the owner's rarely set fields too (Extra, which says when it is empty), so
// that one pointer serves both; the block then lives while either holds something.

#include <memory>
#include <utility>
#include <vector>

// No fields beside the items.
struct TGlimraNoExtra {
    bool empty() const { return true; }
};

template <typename T, typename Extra = TGlimraNoExtra>
class TGlimraLazyVector {
public:
    using Vector = std::vector<T>;
    using value_type = T;
    using iterator = typename Vector::iterator;
    using const_iterator = typename Vector::const_iterator;

    TGlimraLazyVector() = default;
    TGlimraLazyVector(Vector&& items) { *this = std::move(items); }
    TGlimraLazyVector(TGlimraLazyVector&&) noexcept = default;
    TGlimraLazyVector& operator=(TGlimraLazyVector&&) noexcept = default;
    TGlimraLazyVector& operator=(Vector&& items) {
        if (items.empty())
            dropItems();
        else
            made() = std::move(items);
        return *this;
    }

    // The items as a vector (a shared empty one while there are none).
    const Vector& items() const { return hasItems() ? m_block->Items : none(); }
    operator const Vector&() const& { return items(); }
    // Moves the items out; this list is left empty.
    operator Vector() && {
        Vector out;
        if (m_block)
            out = std::move(m_block->Items);
        dropItems();
        return out;
    }

    size_t size() const { return m_block ? m_block->Items.size() : 0; }
    bool empty() const { return !m_block || m_block->Items.empty(); }
    T& operator[](size_t i) { return m_block->Items[i]; }
    const T& operator[](size_t i) const { return m_block->Items[i]; }
    T& front() { return m_block->Items.front(); }
    const T& front() const { return m_block->Items.front(); }
    T& back() { return m_block->Items.back(); }
    const T& back() const { return m_block->Items.back(); }

    iterator begin() { return hasItems() ? m_block->Items.begin() : none().begin(); }
    iterator end() { return hasItems() ? m_block->Items.end() : none().end(); }
    const_iterator begin() const { return items().begin(); }
    const_iterator end() const { return items().end(); }
    auto rbegin() { return std::make_reverse_iterator(end()); }
    auto rend() { return std::make_reverse_iterator(begin()); }
    auto rbegin() const { return std::make_reverse_iterator(end()); }
    auto rend() const { return std::make_reverse_iterator(begin()); }

    void push_back(T item) { made().push_back(std::move(item)); }
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        return made().emplace_back(std::forward<Args>(args)...);
    }
    iterator insert(const_iterator position, T item) {
        if (!hasItems()) // position is the shared empty vector's end
            return made().insert(made().end(), std::move(item));
        return m_block->Items.insert(position, std::move(item));
    }
    iterator erase(const_iterator position) { return m_block->Items.erase(position); }
    iterator erase(const_iterator first, const_iterator last) {
        return first == last ? begin() + (first - items().begin())
                             : m_block->Items.erase(first, last);
    }
    void pop_back() { m_block->Items.pop_back(); }
    void reserve(size_t count) {
        if (count)
            made().reserve(count);
    }
    void clear() { dropItems(); }

    // The owner's other fields; nullptr while the block is not made.
    Extra* extra() const { return m_block ? &m_block->More : nullptr; }
    Extra& madeExtra() { return block().More; }
    // Frees the block once neither the items nor the other fields hold anything.
    void dropIfEmpty() {
        if (m_block && m_block->Items.empty() && m_block->More.empty())
            m_block.reset();
    }

private:
    struct TBlock {
        Vector Items;
        [[no_unique_address]] Extra More;
    };
    std::unique_ptr<TBlock> m_block;

    // Whether the items' vector exists; iterators into it stay valid while it does.
    bool hasItems() const { return m_block != nullptr; }
    TBlock& block() {
        if (!m_block)
            m_block = std::make_unique<TBlock>();
        return *m_block;
    }
    Vector& made() { return block().Items; }
    // Empties the items and frees their room; the block goes with them when nothing else is
    // in it.
    void dropItems() {
        if (!m_block)
            return;
        if (m_block->More.empty())
            m_block.reset();
        else
            Vector().swap(m_block->Items);
    }
    static Vector& none() {
        static Vector empty;
        return empty;
    }
};
