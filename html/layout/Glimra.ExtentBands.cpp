#include "Glimra.ExtentBands.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kFar = 3.0e38f;
// A line away counts this many pixels in the nearest-text score.
constexpr double kLineWeight = 10000;

// How far the point may move while it is mapped down into a box's descendants: each level
// rounds it to single precision, which far from the origin is many pixels.
double pointSlack(float y) { return 1e-4 * std::fabs(double(y)); }

// The least score any text of a box with this extent can have at row y.
double scoreFloor(float top, float bottom, float y) {
    const double above = double(top) - y, below = double(y) - bottom;
    const double distance = (above > 0 ? above : below > 0 ? below : 0) - pointSlack(y);
    return (distance > 0 ? distance : 0) * kLineWeight;
}

} // namespace

void TGlimraExtentBands::Build(size_t count, const TGlimraExtentOf& extent) {
    Bottoms.assign(count, 0);
    Tops.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        float top = -kFar, bottom = kFar;
        if (!extent(i, top, bottom) || !(top == top) || !(bottom == bottom))
            top = -kFar, bottom = kFar;
        else if (top > bottom)
            top = kFar, bottom = -kFar; // holds nothing
        Bottoms[i] = std::max(bottom, i ? Bottoms[i - 1] : -kFar);
        Tops[i] = top;
    }
    for (size_t i = count; i-- > 1;)
        Tops[i - 1] = std::min(Tops[i - 1], Tops[i]);
}

void TGlimraExtentBands::Meeting(double top, double bottom, size_t count, size_t& first,
                                 size_t& last) const {
    first = 0;
    last = count;
    if (!Built(count))
        return;
    first = size_t(std::lower_bound(Bottoms.begin(), Bottoms.end(), top,
                                    [](float value, double limit) { return value < limit; }) -
                   Bottoms.begin());
    last = size_t(std::upper_bound(Tops.begin(), Tops.end(), bottom,
                                   [](double limit, float value) { return limit < value; }) -
                  Tops.begin());
    last = std::max(first, last);
}

bool Glimra::ExtentBands::Misses(const TGlimraExtentOf& extent, size_t index, float y) {
    float top = 0, bottom = 0;
    return extent(index, top, bottom) && (y < top || y > bottom);
}

void Glimra::ExtentBands::SearchNearest(
    size_t count, const TGlimraExtentBands* bands, const TGlimraExtentOf& extent, float y,
    TGlimraElement*& best, double& bestScore, TGlimraNearestVisit visit) {
    size_t first = 0, last = count;
    double limit = std::numeric_limits<double>::infinity();
    if (bands && bands->Built(count)) {
        // The bounded boxes at the row, or its neighbours above and below, give a score to beat.
        bands->Meeting(y, y, count, first, last);
        if (first >= last) {
            first = first > 0 ? first - 1 : 0;
            last = std::min(count, first + 2);
        }
        TGlimraElement* near = nullptr;
        double nearScore = 0;
        float top = 0, bottom = 0;
        for (size_t i = first; i < last; ++i)
            if (extent(i, top, bottom))
                visit(i, near, nearScore);
        if (near && nearScore == nearScore)
            limit = nearScore;
        // Boxes further away than that lie outside these rows (a little more, for rounding).
        const double reach = limit / kLineWeight * (1 + 1e-9) + 1e-9 + pointSlack(y);
        bands->Meeting(double(y) - reach, double(y) + reach, count, first, last);
    }
    for (size_t i = first; i < last; ++i) {
        float top = 0, bottom = 0;
        if (extent(i, top, bottom)) {
            const double floor = scoreFloor(top, bottom, y);
            if (floor > limit || (best && floor >= bestScore))
                continue;
        }
        visit(i, best, bestScore);
    }
}
