#pragma once
// Vertical bands over a run of boxes in layout order: the largest bottom of the boxes up to each
// one and the smallest top from each one on, to find the boxes that may meet some rows without
// testing each, and the nearest-text search over such a run. A box without a bounded extent
// reaches every row.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class TGlimraElement;

// extent(index, top, bottom) answers false when the box's extent cannot be bounded; a top below
// its bottom means the box paints and holds nothing.
using TGlimraExtentOf = std::function<bool(size_t index, float& top, float& bottom)>;

// A callable borrowed for the length of one call: nothing is copied or allocated, so the
// callable must outlive the call it is passed to.
template <class TSignature>
class TGlimraCallRef;

template <class TResult, class... TArgs>
class TGlimraCallRef<TResult(TArgs...)> {
public:
    template <class TCallable,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<TCallable>, TGlimraCallRef>>>
    TGlimraCallRef(const TCallable& callable)
        : m_callable(&callable), m_call([](const void* target, TArgs... args) -> TResult {
              return (*static_cast<const TCallable*>(target))(std::forward<TArgs>(args)...);
          }) {}
    TResult operator()(TArgs... args) const {
        return m_call(m_callable, std::forward<TArgs>(args)...);
    }

private:
    const void* m_callable;
    TResult (*m_call)(const void*, TArgs...);
};

// visit(index, best, score) searches one box for the nearest text.
using TGlimraNearestVisit = TGlimraCallRef<void(size_t, TGlimraElement*&, double&)>;

struct TGlimraExtentBands {
    std::vector<float> Bottoms, Tops;
    // How far the boxes may paint past their extents (set by the owner).
    float Reach = 0;

    void Build(size_t count, const TGlimraExtentOf& extent);
    bool Built(size_t count) const { return count > 0 && Bottoms.size() == count; }
    // [first, last): every box before first ends above top and every box from last on starts
    // below bottom. Without bands for count boxes, all of them.
    void Meeting(double top, double bottom, size_t count, size_t& first, size_t& last) const;
};

namespace Glimra::ExtentBands {
// True when the box's bounded extent misses row y.
bool Misses(const TGlimraExtentOf& extent, size_t index, float y);
// The nearest-text search over boxes [0, count) in order at row y: visit(index, best, score)
// searches one box. Boxes too far from y to beat the best score, or the score a box at the row
// already gives, are passed over; the answer is the one a search of every box gives. bands may
// be nullptr (then only the best score so far prunes).
void SearchNearest(size_t count, const TGlimraExtentBands* bands, const TGlimraExtentOf& extent,
                   float y, TGlimraElement*& best, double& bestScore,
                   TGlimraNearestVisit visit);
} // namespace Glimra::ExtentBands
