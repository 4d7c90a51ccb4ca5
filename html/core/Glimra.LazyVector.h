#pragma once
// A vector held behind one pointer and made on the first insert: an empty list (a text
// element's or text run's children) costs 8 bytes instead of 24. It reads like the vector it
// holds; an empty one hands out the iterators of a shared empty vector.

#include <memory>
#include <utility>
#include <vector>

template <typename T>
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
            m_items.reset();
        else
            m_items = std::make_unique<Vector>(std::move(items));
        return *this;
    }

    // The items as a vector (a shared empty one while there are none).
    const Vector& items() const { return m_items ? *m_items : none(); }
    operator const Vector&() const& { return items(); }
    // Moves the items out; this list is left empty.
    operator Vector() && {
        Vector out;
        if (m_items)
            out = std::move(*m_items);
        m_items.reset();
        return out;
    }

    size_t size() const { return m_items ? m_items->size() : 0; }
    bool empty() const { return !m_items || m_items->empty(); }
    T& operator[](size_t i) { return (*m_items)[i]; }
    const T& operator[](size_t i) const { return (*m_items)[i]; }
    T& front() { return m_items->front(); }
    const T& front() const { return m_items->front(); }
    T& back() { return m_items->back(); }
    const T& back() const { return m_items->back(); }

    iterator begin() { return m_items ? m_items->begin() : none().begin(); }
    iterator end() { return m_items ? m_items->end() : none().end(); }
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
        if (!m_items) // position is the shared empty vector's end
            return made().insert(m_items->end(), std::move(item));
        return m_items->insert(position, std::move(item));
    }
    iterator erase(const_iterator position) { return m_items->erase(position); }
    iterator erase(const_iterator first, const_iterator last) {
        return first == last ? begin() + (first - items().begin()) : m_items->erase(first, last);
    }
    void pop_back() { m_items->pop_back(); }
    void reserve(size_t count) {
        if (count)
            made().reserve(count);
    }
    void clear() { m_items.reset(); }

private:
    std::unique_ptr<Vector> m_items;

    Vector& made() {
        if (!m_items)
            m_items = std::make_unique<Vector>();
        return *m_items;
    }
    static Vector& none() {
        static Vector empty;
        return empty;
    }
};
