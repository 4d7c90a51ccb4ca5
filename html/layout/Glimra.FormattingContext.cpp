/*
 * Keeps the left and right floats of one block formatting context in two sorted lists and works
 * out where lines, cleared boxes and new floats fit around them. Rectangles are stored in context
 * coordinates: queries add m_origin to the height they are given and take it off the position they
 * return, so EnterBox and LeaveBox must bracket the layout of a box. An edge cache for one height
 * and lazily rebuilt maxima per list shorten the scans, so code that edits a list must bring both
 * up to date and call changed(). Position queries also report the height they asked about to the
 * open watch.
 */
#include "Glimra.FormattingContext.h"

#include "Glimra.RenderItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The range is half open: a float at 10 with height 20 covers 10 but not 30, so a line starting
// exactly at its bottom is free of it. Zero height or a NaN edge covers nothing.
bool covers(const TGlimraFloatedBox& floated, float y) {
    return floated.Rectangle.y <= y && y < floated.Rectangle.y + floated.Rectangle.height;
}

float rightEdge(const TGlimraPosition& r) { return float(double(r.x) + r.width); }
float bottomEdge(const TGlimraPosition& r) { return float(double(r.y) + r.height); }

// Walks the Parent chain and counts the container as inside itself. A null box gives false. The
// parent links of a float's box must still be valid whenever floats are looked up by box.
bool inside(const TGlimraRenderItem* box, const TGlimraRenderItem* container) {
    for (const TGlimraRenderItem* step = box; step; step = step->Parent)
        if (step == container)
            return true;
    return false;
}

// The comparison fails for a NaN value and so keeps limit. The order of the arguments matters: a
// NaN passed as limit would stay.
float maxIgnoringNaN(float limit, float value) { return limit < value ? value : limit; }

// Visits the floats covering y in list order, skipping runs whose lowest cover bottom is at or
// above y, until visit returns true.
template <class Visit>
void scanCovering(const std::vector<TGlimraFloatedBox>& floats,
                  const std::vector<float>& chunkBottom, size_t chunk, float y, Visit visit) {
    for (size_t c = 0; c < chunkBottom.size(); ++c) {
        // Written as a negation so that a NaN y skips every run. chunkBottom must match the
        // present list, which is why callers fetch the extent first.
        if (!(y < chunkBottom[c]))
            continue;
        // The last run may be short: with 70 floats and runs of 32, the third one holds indexes 64
        // to 69.
        size_t end = std::min(floats.size(), (c + 1) * chunk);
        for (size_t i = c * chunk; i < end; ++i)
            if (covers(floats[i], y) && visit(floats[i]))
                return;
    }
}

} // namespace

// Minus infinity loses to every real edge, so a query compared against an empty list finds
// nothing. Stale is false here, and assigning this value is also what clears the flag in a
// rebuild.
TGlimraFormattingContext::TExtent TGlimraFormattingContext::emptyExtent() {
    const float none = -std::numeric_limits<float>::infinity();
    return {none, none, none, none, none, false, false, {}};
}

// Folds one float into the maxima. Calls must come in list order with index as the float's
// position, since the run bottoms are built up by appending.
void TGlimraFormattingContext::include(TExtent& extent, const TGlimraFloatedBox& floated,
                                       float sortEdge, size_t index) {
    const TGlimraPosition& r = floated.Rectangle;
    extent.CoverBottom = maxIgnoringNaN(extent.CoverBottom, r.y + r.height);
    extent.Bottom = maxIgnoringNaN(extent.Bottom, bottomEdge(r));
    extent.Top = maxIgnoringNaN(extent.Top, r.y);
    // The clear tops go by the float's own clear value, not by the list it is in, so a right float
    // with clear left counts in ClearLeftTop.
    if (floated.Clear == ecLeft || floated.Clear == ecBoth)
        extent.ClearLeftTop = maxIgnoringNaN(extent.ClearLeftTop, r.y);
    if (floated.Clear == ecRight || floated.Clear == ecBoth)
        extent.ClearRightTop = maxIgnoringNaN(extent.ClearRightTop, r.y);
    if (std::isnan(sortEdge))
        extent.HasNaNEdge = true;
    float cover = r.y + r.height;
    // Index 64 opens the third run and 65 to 95 are folded into it. Skipping index 64 would mix
    // the floats after it into the second run.
    if (index % kChunk == 0)
        extent.ChunkBottom.push_back(maxIgnoringNaN(-std::numeric_limits<float>::infinity(), cover));
    else
        extent.ChunkBottom.back() = maxIgnoringNaN(extent.ChunkBottom.back(), cover);
}

// Rebuilds in place if an edit left the maxima stale. After this call m_leftExtent itself is
// current, and the callers that then read its ChunkBottom directly rely on that.
const TGlimraFormattingContext::TExtent& TGlimraFormattingContext::leftExtent() const {
    if (m_leftExtent.Stale) {
        m_leftExtent = emptyExtent();
        for (size_t i = 0; i < m_left.size(); ++i)
            include(m_leftExtent, m_left[i], rightEdge(m_left[i].Rectangle), i);
    }
    return m_leftExtent;
}

const TGlimraFormattingContext::TExtent& TGlimraFormattingContext::rightExtent() const {
    if (m_rightExtent.Stale) {
        m_rightExtent = emptyExtent();
        for (size_t i = 0; i < m_right.size(); ++i)
            include(m_rightExtent, m_right[i], m_right[i].Rectangle.x, i);
    }
    return m_rightExtent;
}

// Open watches form a chain through Outer. The watch is not owned and must stay alive until its
// EndWatch.
void TGlimraFormattingContext::BeginWatch(TGlimraContextWatch& watch) {
    watch.Outer = m_watch;
    m_watch = &watch;
}

// Watches must end in the reverse order of their start, because the outer one simply becomes
// current again.
void TGlimraFormattingContext::EndWatch(TGlimraContextWatch& watch) {
    m_watch = watch.Outer;
    if (m_watch) {
        m_watch->LowestAsked = std::min(m_watch->LowestAsked, watch.LowestAsked);
        m_watch->AskedLeftEdge |= watch.AskedLeftEdge;
        m_watch->AskedSideClear |= watch.AskedSideClear;
        m_watch->Changed |= watch.Changed;
    }
}

void TGlimraFormattingContext::NoteAsked(float lowestAsked, bool leftEdge, bool sideClear) {
    if (!m_watch)
        return;
    asked(lowestAsked);
    m_watch->AskedLeftEdge |= leftEdge;
    m_watch->AskedSideClear |= sideClear;
}

// LowestAsked can only fall: questions at 40, 25 and 60 leave 25. It is const because queries that
// are const themselves record through the pointer.
void TGlimraFormattingContext::asked(float contextY) const {
    // NaN asks about every height.
    if (m_watch && !(m_watch->LowestAsked <= contextY))
        m_watch->LowestAsked = std::isnan(contextY) ? -std::numeric_limits<float>::infinity()
                                                    : std::min(m_watch->LowestAsked, contextY);
}

void TGlimraFormattingContext::changed() {
    if (m_watch)
        m_watch->Changed = true;
}

// Tops are included because a float with negative height has its bottom above its top. Reach takes
// the same three values for a single float, and the two must agree.
float TGlimraFormattingContext::FloatsReach() const {
    float reach = -std::numeric_limits<float>::infinity();
    for (const TExtent* extent : {&leftExtent(), &rightExtent()}) {
        reach = maxIgnoringNaN(reach, extent->CoverBottom);
        reach = maxIgnoringNaN(reach, extent->Bottom);
        reach = maxIgnoringNaN(reach, extent->Top);
    }
    return reach;
}

float TGlimraFormattingContext::Reach(const TGlimraFloatedBox& floated) {
    const TGlimraPosition& r = floated.Rectangle;
    float reach = maxIgnoringNaN(-std::numeric_limits<float>::infinity(), r.y + r.height);
    reach = maxIgnoringNaN(reach, bottomEdge(r));
    return maxIgnoringNaN(reach, r.y);
}

bool TGlimraFormattingContext::HoldsFloatsOf(const TGlimraRenderItem* box) const {
    for (const auto* floats : {&m_left, &m_right})
        for (const TGlimraFloatedBox& floated : *floats)
            if (inside(floated.Box, box))
                return true;
    return false;
}

// With own set, reaching is ignored. Otherwise minus infinity as reaching takes every float
// outside the box, as Reach does not return NaN.
void TGlimraFormattingContext::CollectFloats(const TGlimraRenderItem* box, bool own,
                                             float reaching,
                                             std::vector<TGlimraFloatedBox>& out) const {
    for (const auto* floats : {&m_left, &m_right})
        for (const TGlimraFloatedBox& floated : *floats)
            if (own ? inside(floated.Box, box)
                    : !inside(floated.Box, box) && Reach(floated) >= reaching)
                out.push_back(floated);
}

void TGlimraFormattingContext::EnterBox(float x, float y) {
    m_entered.push_back(m_origin);
    m_origin.x += x;
    m_origin.y += y;
}

void TGlimraFormattingContext::LeaveBox(float x, float y) {
    if (m_entered.empty()) {
        m_origin.x -= x;
        m_origin.y -= y;
        return;
    }
    // Restores the saved origin instead of subtracting, because float addition may not undo
    // itself: 16777216 + 1 rounds to 16777216, and taking 1 off again gives 16777215.
    m_origin = m_entered.back();
    m_entered.pop_back();
}

// Must run while the origin is that of the box the rectangle is relative to: at origin y 100, a
// float at 20 is stored at 120.
void TGlimraFormattingContext::AddFloat(const TGlimraFloatedBox& floated) {
    TGlimraFloatedBox copy = floated;
    copy.Rectangle.x += m_origin.x;
    copy.Rectangle.y += m_origin.y;
    PutFloat(copy);
}

void TGlimraFormattingContext::PutFloat(const TGlimraFloatedBox& copy) {
    if (copy.Side == efLeft || copy.Side == efRight)
        changed();
    if (copy.Side == efLeft) {
        float edge = rightEdge(copy.Rectangle);
        // Strictly smaller, so a float with an equal edge goes behind those already there: 80 put
        // into 120, 80, 50 lands just before 50.
        auto before = [edge](const TGlimraFloatedBox& f) { return rightEdge(f.Rectangle) < edge; };
        // The list stays sorted, so the first smaller edge is found by halving unless a NaN
        // edge breaks the order.
        const TExtent& extent = leftExtent();
        auto at = extent.HasNaNEdge
                      ? std::find_if(m_left.begin(), m_left.end(), before)
                      : std::partition_point(m_left.begin(), m_left.end(),
                                             [&](const TGlimraFloatedBox& f) { return !before(f); });
        at = m_left.insert(at, copy);
        // An append leaves the other runs as they are, so the maxima can be extended. An insertion
        // further up moves later floats to other runs and forces a rebuild. A NaN edge compares
        // false with everything and so ends up here, where include notes it.
        if (at + 1 == m_left.end())
            include(m_leftExtent, copy, edge, m_left.size() - 1);
        else
            m_leftExtent.Stale = true;
        m_leftCache.Invalidate();
    } else if (copy.Side == efRight) {
        float x = copy.Rectangle.x;
        // Mirrors the left list with x ascending, and equal positions again keep their order of
        // insertion.
        auto after = [x](const TGlimraFloatedBox& f) { return f.Rectangle.x > x; };
        const TExtent& extent = rightExtent();
        auto at = extent.HasNaNEdge
                      ? std::find_if(m_right.begin(), m_right.end(), after)
                      : std::partition_point(m_right.begin(), m_right.end(),
                                             [&](const TGlimraFloatedBox& f) { return !after(f); });
        at = m_right.insert(at, copy);
        if (at + 1 == m_right.end())
            include(m_rightExtent, copy, x, m_right.size() - 1);
        else
            m_rightExtent.Stale = true;
        m_rightCache.Invalidate();
    }
}

float TGlimraFormattingContext::LeftEdgeAt(float y) {
    float Y = y + m_origin.y;
    asked(Y);
    if (m_watch)
        m_watch->AskedLeftEdge = true;
    float edge = 0;
    // The key is a context height, so the entry stays usable when EnterBox or LeaveBox moves the
    // origin.
    if (m_leftCache.Valid && m_leftCache.Key == Y) {
        edge = m_leftCache.Value;
    } else if (Y < leftExtent().CoverBottom) {
        scanCovering(m_left, m_leftExtent.ChunkBottom, kChunk, Y,
                     [&edge](const TGlimraFloatedBox& floated) {
                         // The list runs from the largest right edge down, so the first float
                         // covering the line is the one reaching furthest and the scan can stop.
                         edge = rightEdge(floated.Rectangle);
                         return true;
                     });
        m_leftCache.Store(Y, edge);
    } else {
        m_leftCache.Store(Y, edge);
    }
    // With the origin at x 30, a float edge at 100 gives 70. An edge left of the box, or no float
    // at all, gives 0.
    return std::max(edge - m_origin.x, 0.0f);
}

float TGlimraFormattingContext::RightEdgeAt(float y, float right) {
    float Y = y + m_origin.y;
    float R = right + m_origin.x;
    asked(Y);
    // The cache keeps the float's own edge, so a later query with another limit still clamps
    // against its own limit.
    if (!(m_rightCache.Valid && m_rightCache.Key == Y)) {
        const TGlimraFloatedBox* found = nullptr;
        if (Y < rightExtent().CoverBottom)
            scanCovering(m_right, m_rightExtent.ChunkBottom, kChunk, Y,
                         [&found](const TGlimraFloatedBox& floated) {
                             found = &floated;
                             return true;
                         });
        m_rightCache.Store(Y, found ? found->Rectangle.x : 0);
        // The flag tells a missing float from one whose x really is 0, the value stored in both
        // cases.
        m_rightCache.SecondFlag = found == nullptr;
    }
    if (m_rightCache.SecondFlag)
        return std::max(right, 0.0f);
    // With origin x 30 and right 200, the limit is 230 in the context: a float at 180 gives 150,
    // one at 250 gives 200.
    return std::max(std::min(m_rightCache.Value, R) - m_origin.x, 0.0f);
}

void TGlimraFormattingContext::LineEdgesAt(float y, float right, float& leftEdge,
                                           float& rightEdge) {
    leftEdge = LeftEdgeAt(y);
    rightEdge = RightEdgeAt(y, right);
}

// Tries float tops and bottoms from y down. The height y itself is tested only if a float edge
// lies exactly there.
float TGlimraFormattingContext::FindSpaceY(float y, float width, float right) {
    float Y = y + m_origin.y;
    asked(Y);
    // Neither a top nor a bottom at or below Y: no candidate at all.
    if (!(Y <= std::max(leftExtent().Top, leftExtent().Bottom)) &&
        !(Y <= std::max(rightExtent().Top, rightExtent().Bottom)))
        return y;
    std::vector<float> candidates;
    auto collect = [&](const std::vector<TGlimraFloatedBox>& floats) {
        for (const TGlimraFloatedBox& floated : floats) {
            float top = floated.Rectangle.y, bottom = bottomEdge(floated.Rectangle);
            // Both comparisons fail for NaN, which keeps NaN out of the list and the sort below
            // valid.
            if (Y <= top)
                candidates.push_back(top);
            if (Y <= bottom)
                candidates.push_back(bottom);
        }
    };
    collect(m_left);
    collect(m_right);
    if (candidates.empty())
        return y;
    std::sort(candidates.begin(), candidates.end());
    // Used when no candidate is wide enough: the lowest edge is returned even though the width may
    // not fit there.
    float chosen = candidates.back();
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0 && candidates[i] == candidates[i - 1])
            continue;
        float l = 0, r = 0;
        LineEdgesAt(candidates[i] - m_origin.y, right, l, r);
        // With right at 300 and a left float 100 wide from 0 to 50, a width of 250 fails at 0 with
        // 200 free and fits at 50 with 300.
        if (r - l >= width) {
            chosen = candidates[i];
            break;
        }
    }
    return chosen - m_origin.y;
}

// The floats' bottom starts from the context's own top: every float counts, wherever it is.
float TGlimraFormattingContext::LeftFloatsBottom() const {
    // The lowest bottom can come from a float at any height, so the question is recorded as one
    // about all heights.
    asked(-std::numeric_limits<float>::infinity());
    // Can be negative: with the origin at 100 and the lowest bottom at 60 the result is -40.
    return maxIgnoringNaN(0, leftExtent().Bottom) - m_origin.y;
}

float TGlimraFormattingContext::RightFloatsBottom() const {
    asked(-std::numeric_limits<float>::infinity());
    return maxIgnoringNaN(0, rightExtent().Bottom) - m_origin.y;
}

float TGlimraFormattingContext::FloatsLimitY(int32_t filter) const {
    const TExtent& left = leftExtent();
    const TExtent& right = rightExtent();
    // Starting from the origin keeps the result from going below 0: at origin 100, bottoms of 60
    // and 140 give 40, and 60 alone gives 0. An unknown filter also gives 0.
    float limit = m_origin.y;
    asked(limit);
    if (filter == 0)
        limit = maxIgnoringNaN(maxIgnoringNaN(limit, left.Bottom), right.Bottom);
    else if (filter == 1)
        limit = maxIgnoringNaN(maxIgnoringNaN(limit, left.ClearLeftTop), right.ClearLeftTop);
    else if (filter == 2)
        limit = maxIgnoringNaN(maxIgnoringNaN(limit, left.ClearRightTop), right.ClearRightTop);
    return limit - m_origin.y;
}

// The clear value takes precedence, and side matters only when clear is ecNone.
float TGlimraFormattingContext::ClearPosition(TGlimraElementClear clear, TGlimraElementFloat side,
                                              float y) {
    float limit = 0;
    if (clear != ecNone || side != efNone)
        asked(y + m_origin.y);
    // The bottom of one side's floats is taken from the context's own top.
    if ((clear == ecLeft || clear == ecRight) && m_watch)
        m_watch->AskedSideClear = true;
    switch (clear) {
    case ecLeft:
        limit = maxIgnoringNaN(0, leftExtent().Bottom) - m_origin.y;
        break;
    case ecRight:
        limit = maxIgnoringNaN(0, rightExtent().Bottom) - m_origin.y;
        break;
    case ecBoth:
        limit = FloatsLimitY(0);
        break;
    default:
        if (side == efNone)
            return y;
        // Passes the enum value as the filter, so efLeft and efRight must stay 1 and 2. A new left
        // float is thereby kept from starting above the top of a float that clears left.
        limit = FloatsLimitY(side);
        break;
    }
    // A limit of 0 counts as no limit, so a negative y is kept then. Otherwise the lower position
    // wins: with limit 40, y 10 becomes 40 and y 60 stays.
    return limit != 0 && y < limit ? limit : y;
}

void TGlimraFormattingContext::RemoveFloatsFrom(int32_t contextIndex) {
    bool dropped = false;
    auto drop = [contextIndex, &dropped](std::vector<TGlimraFloatedBox>& floats,
                                         TGlimraEdgeCache& cache, TExtent& extent) {
        size_t before = floats.size();
        // Erasing keeps the order of the remaining floats, so the list stays sorted for the next
        // insertion.
        std::erase_if(floats, [contextIndex](const TGlimraFloatedBox& floated) {
            return floated.ContextIndex >= contextIndex;
        });
        // If nothing was removed, the cache, the maxima and the open watch are left alone.
        if (floats.size() != before) {
            cache.Invalidate();
            extent.Stale = true;
            dropped = true;
        }
    };
    drop(m_left, m_leftCache, m_leftExtent);
    drop(m_right, m_rightCache, m_rightExtent);
    if (dropped)
        changed();
}

void TGlimraFormattingContext::RemoveFloatsOf(const TGlimraRenderItem* box) {
    bool dropped = false;
    auto drop = [box, &dropped](std::vector<TGlimraFloatedBox>& floats, TGlimraEdgeCache& cache,
                                TExtent& extent) {
        size_t before = floats.size();
        std::erase_if(floats,
                      [box](const TGlimraFloatedBox& floated) { return inside(floated.Box, box); });
        if (floats.size() != before) {
            cache.Invalidate();
            extent.Stale = true;
            dropped = true;
        }
    };
    drop(m_left, m_leftCache, m_leftExtent);
    drop(m_right, m_rightCache, m_rightExtent);
    if (dropped)
        changed();
}

void TGlimraFormattingContext::ShiftFloatsOf(float dy, const TGlimraRenderItem* box) {
    bool moved = false;
    auto shift = [dy, box, &moved](std::vector<TGlimraFloatedBox>& floats,
                                   TGlimraEdgeCache& cache, TExtent& extent) {
        for (TGlimraFloatedBox& floated : floats)
            if (inside(floated.Box, box)) {
                // Only y moves, and the lists are sorted by horizontal edges, so no resorting is
                // needed. The cached edge and the maxima depend on y and must go.
                floated.Rectangle.y += dy;
                moved = true;
                cache.Invalidate();
                extent.Stale = true;
            }
    };
    shift(m_left, m_leftCache, m_leftExtent);
    shift(m_right, m_rightCache, m_rightExtent);
    if (moved)
        changed();
}

float TGlimraFormattingContext::LeftFloatWidth(float y, int32_t contextIndex) const {
    float Y = y + m_origin.y;
    asked(Y);
    double sum = 0;
    if (!(Y < leftExtent().CoverBottom))
        return 0;
    scanCovering(m_left, m_leftExtent.ChunkBottom, kChunk, Y, [&](const TGlimraFloatedBox& f) {
        if (f.ContextIndex == contextIndex)
            sum += f.MinimumWidth;
        // Returning false keeps the scan going, since every covering float of this level adds to
        // the sum and not just the first.
        return false;
    });
    return std::max(float(sum), 0.0f);
}

float TGlimraFormattingContext::RightFloatLimit(float y, float right, int32_t contextIndex) const {
    float Y = y + m_origin.y;
    asked(Y);
    double sum = 0;
    if (!(Y < rightExtent().CoverBottom))
        return std::max(right, 0.0f);
    scanCovering(m_right, m_rightExtent.ChunkBottom, kChunk, Y, [&](const TGlimraFloatedBox& f) {
        if (f.ContextIndex == contextIndex)
            sum += f.MinimumWidth;
        return false;
    });
    // With right 300, covering floats of 80 and 50 leave 170, and a sum above right gives 0. Only
    // widths are subtracted, so the origin's x plays no part.
    return std::max(float(right - sum), 0.0f);
}
