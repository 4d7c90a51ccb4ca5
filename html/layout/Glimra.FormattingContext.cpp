#include "Glimra.FormattingContext.h"

#include "Glimra.RenderItem.h"

#include <algorithm>

namespace {

bool covers(const TGlimraFloatedBox& floated, float y) {
    return floated.Rectangle.y <= y && y < floated.Rectangle.y + floated.Rectangle.height;
}

float rightEdge(const TGlimraPosition& r) { return float(double(r.x) + r.width); }
float bottomEdge(const TGlimraPosition& r) { return float(double(r.y) + r.height); }

bool inside(const TGlimraRenderItem* box, const TGlimraRenderItem* container) {
    for (const TGlimraRenderItem* step = box; step; step = step->Parent)
        if (step == container)
            return true;
    return false;
}

} // namespace

void TGlimraFormattingContext::EnterBox(float x, float y) {
    m_origin.x += x;
    m_origin.y += y;
}

void TGlimraFormattingContext::LeaveBox(float x, float y) {
    m_origin.x -= x;
    m_origin.y -= y;
}

void TGlimraFormattingContext::AddFloat(const TGlimraFloatedBox& floated) {
    TGlimraFloatedBox copy = floated;
    copy.Rectangle.x += m_origin.x;
    copy.Rectangle.y += m_origin.y;
    if (copy.Side == efLeft) {
        float edge = rightEdge(copy.Rectangle);
        auto at = std::find_if(m_left.begin(), m_left.end(), [edge](const TGlimraFloatedBox& f) {
            return rightEdge(f.Rectangle) < edge;
        });
        m_left.insert(at, copy);
        m_leftCache.Invalidate();
    } else if (copy.Side == efRight) {
        float x = copy.Rectangle.x;
        auto at = std::find_if(m_right.begin(), m_right.end(),
                               [x](const TGlimraFloatedBox& f) { return f.Rectangle.x > x; });
        m_right.insert(at, copy);
        m_rightCache.Invalidate();
    }
}

float TGlimraFormattingContext::LeftEdgeAt(float y) {
    float Y = y + m_origin.y;
    float edge = 0;
    if (m_leftCache.Valid && m_leftCache.Key == Y) {
        edge = m_leftCache.Value;
    } else {
        for (const TGlimraFloatedBox& floated : m_left)
            if (covers(floated, Y)) {
                edge = rightEdge(floated.Rectangle);
                break;
            }
        m_leftCache.Store(Y, edge);
    }
    return std::max(edge - m_origin.x, 0.0f);
}

float TGlimraFormattingContext::RightEdgeAt(float y, float right) {
    float Y = y + m_origin.y;
    float R = right + m_origin.x;
    // The cache keeps the float's own edge, so a later query with another limit still clamps
    // against its own limit.
    if (!(m_rightCache.Valid && m_rightCache.Key == Y)) {
        const TGlimraFloatedBox* found = nullptr;
        for (const TGlimraFloatedBox& floated : m_right)
            if (covers(floated, Y)) {
                found = &floated;
                break;
            }
        m_rightCache.Store(Y, found ? found->Rectangle.x : 0);
        m_rightCache.SecondFlag = found == nullptr;
    }
    if (m_rightCache.SecondFlag)
        return std::max(right, 0.0f);
    return std::max(std::min(m_rightCache.Value, R) - m_origin.x, 0.0f);
}

void TGlimraFormattingContext::LineEdgesAt(float y, float right, float& leftEdge,
                                           float& rightEdge) {
    leftEdge = LeftEdgeAt(y);
    rightEdge = RightEdgeAt(y, right);
}

float TGlimraFormattingContext::FindSpaceY(float y, float width, float right) {
    float Y = y + m_origin.y;
    std::vector<float> candidates;
    auto collect = [&](const std::vector<TGlimraFloatedBox>& floats) {
        for (const TGlimraFloatedBox& floated : floats) {
            float top = floated.Rectangle.y, bottom = bottomEdge(floated.Rectangle);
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
    float chosen = candidates.back();
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0 && candidates[i] == candidates[i - 1])
            continue;
        float l = 0, r = 0;
        LineEdgesAt(candidates[i] - m_origin.y, right, l, r);
        if (r - l >= width) {
            chosen = candidates[i];
            break;
        }
    }
    return chosen - m_origin.y;
}

float TGlimraFormattingContext::LeftFloatsBottom() const {
    float bottom = 0;
    for (const TGlimraFloatedBox& floated : m_left)
        bottom = std::max(bottom, bottomEdge(floated.Rectangle));
    return bottom - m_origin.y;
}

float TGlimraFormattingContext::RightFloatsBottom() const {
    float bottom = 0;
    for (const TGlimraFloatedBox& floated : m_right)
        bottom = std::max(bottom, bottomEdge(floated.Rectangle));
    return bottom - m_origin.y;
}

float TGlimraFormattingContext::FloatsLimitY(int32_t filter) const {
    float limit = m_origin.y;
    auto scan = [&](const std::vector<TGlimraFloatedBox>& floats) {
        for (const TGlimraFloatedBox& floated : floats) {
            if (filter == 0)
                limit = std::max(limit, bottomEdge(floated.Rectangle));
            else if (filter == 1 && (floated.Clear == ecLeft || floated.Clear == ecBoth))
                limit = std::max(limit, floated.Rectangle.y);
            else if (filter == 2 && (floated.Clear == ecRight || floated.Clear == ecBoth))
                limit = std::max(limit, floated.Rectangle.y);
        }
    };
    scan(m_left);
    scan(m_right);
    return limit - m_origin.y;
}

float TGlimraFormattingContext::ClearPosition(TGlimraElementClear clear, TGlimraElementFloat side,
                                              float y) {
    float limit = 0;
    switch (clear) {
    case ecLeft:
        limit = LeftFloatsBottom();
        break;
    case ecRight:
        limit = RightFloatsBottom();
        break;
    case ecBoth:
        limit = FloatsLimitY(0);
        break;
    default:
        if (side == efNone)
            return y;
        limit = FloatsLimitY(side);
        break;
    }
    return limit != 0 && y < limit ? limit : y;
}

void TGlimraFormattingContext::RemoveFloatsFrom(int32_t contextIndex) {
    auto drop = [contextIndex](std::vector<TGlimraFloatedBox>& floats, TGlimraEdgeCache& cache) {
        size_t before = floats.size();
        std::erase_if(floats, [contextIndex](const TGlimraFloatedBox& floated) {
            return floated.ContextIndex >= contextIndex;
        });
        if (floats.size() != before)
            cache.Invalidate();
    };
    drop(m_left, m_leftCache);
    drop(m_right, m_rightCache);
}

void TGlimraFormattingContext::RemoveFloatsOf(const TGlimraRenderItem* box) {
    auto drop = [box](std::vector<TGlimraFloatedBox>& floats, TGlimraEdgeCache& cache) {
        size_t before = floats.size();
        std::erase_if(floats,
                      [box](const TGlimraFloatedBox& floated) { return inside(floated.Box, box); });
        if (floats.size() != before)
            cache.Invalidate();
    };
    drop(m_left, m_leftCache);
    drop(m_right, m_rightCache);
}

void TGlimraFormattingContext::ShiftFloatsOf(float dy, const TGlimraRenderItem* box) {
    auto shift = [dy, box](std::vector<TGlimraFloatedBox>& floats, TGlimraEdgeCache& cache) {
        for (TGlimraFloatedBox& floated : floats)
            if (inside(floated.Box, box)) {
                floated.Rectangle.y += dy;
                cache.Invalidate();
            }
    };
    shift(m_left, m_leftCache);
    shift(m_right, m_rightCache);
}

float TGlimraFormattingContext::LeftFloatWidth(float y, int32_t contextIndex) const {
    float Y = y + m_origin.y;
    double sum = 0;
    for (const TGlimraFloatedBox& floated : m_left)
        if (floated.ContextIndex == contextIndex && covers(floated, Y))
            sum += floated.MinimumWidth;
    return std::max(float(sum), 0.0f);
}

float TGlimraFormattingContext::RightFloatLimit(float y, float right, int32_t contextIndex) const {
    float Y = y + m_origin.y;
    double sum = 0;
    for (const TGlimraFloatedBox& floated : m_right)
        if (floated.ContextIndex == contextIndex && covers(floated, Y))
            sum += floated.MinimumWidth;
    return std::max(float(right - sum), 0.0f);
}
