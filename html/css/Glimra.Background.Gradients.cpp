// Gradients of a background made drawable for one tile: the geometry of each family and the
// colour points after the stop fix-up.

#include "Glimra.Background.h"

#include "Glimra.StringId.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Degrees per radian: dividing an angle by it gives radians, multiplying a radian result by it
// gives degrees.
constexpr double kDegrees = 180 / std::numbers::pi;

// The CSS gradient line of an angle in a w x h tile, from the tile's top-left corner.
void linearLine(double angle, double w, double h, TGlimraPoint& start, TGlimraPoint& end) {
    // The four axis angles get exact end points, because sine and cosine would leave tiny residues
    // in them. The caller must bring the angle into 0 .. 360 first; 0 points up and angles grow
    // clockwise.
    if (angle == 0) {
        start = {0, float(h)};
        end = {0, 0};
    } else if (angle == 90) {
        start = {0, 0};
        end = {float(w), 0};
    } else if (angle == 180) {
        start = {0, 0};
        end = {0, float(h)};
    } else if (angle == 270) {
        start = {float(w), 0};
        end = {0, 0};
    } else {
        // y up, centred: the end is the foot of the perpendicular from the corner in the
        // direction's quadrant onto the line through the centre.
        double dx = std::sin(angle / kDegrees), dy = std::cos(angle / kDegrees);
        double cx = angle < 180 ? w / 2 : -w / 2;
        double cy = angle < 90 || angle >= 270 ? h / 2 : -h / 2;
        // In a 200 x 100 tile at 45 degrees the corner is (100, 50), t is about 106 and ex and ey
        // are both 75. The line then runs from (25, 125) to (175, -25), so its ends may lie
        // outside the tile.
        double t = cx * dx + cy * dy;
        double ex = t * dx, ey = t * dy;
        // Tile coordinates grow downwards, so ey is added for the start and subtracted for the
        // end.
        start = {float(w / 2 - ex), float(h / 2 + ey)};
        end = {float(w / 2 + ex), float(h / 2 - ey)};
    }
}

// Each axis is settled on its own: a side keyword wins over a length, and an axis without a flag
// stays in the middle of the tile. The result is in the tile's own coordinate system, not relative
// to its corner.
TGlimraPoint gradientCenter(const TGlimraGradient& gradient, const TGlimraPosition& tile) {
    int32_t flags = gradient.PositionFlags;
    TGlimraPoint center{tile.x + tile.width / 2, tile.y + tile.height / 2};
    if (flags & kGradientLeft)
        center.x = tile.x;
    else if (flags & kGradientRight)
        center.x = tile.Right();
    else if (flags & kGradientLengthX)
        center.x = tile.x + gradient.PositionX.Resolve(tile.width);
    if (flags & kGradientTop)
        center.y = tile.y;
    else if (flags & kGradientBottom)
        center.y = tile.Bottom();
    else if (flags & kGradientLengthY)
        center.y = tile.y + gradient.PositionY.Resolve(tile.height);
    return center;
}

struct CornerVector {
    double x, y;
    double length() const { return std::hypot(x, y); }
};

// The vectors to the corners top-left, top-right, bottom-right, bottom-left.
void cornerVectors(TGlimraPoint c, const TGlimraPosition& tile, CornerVector corners[4]) {
    corners[0] = {tile.x - c.x, tile.y - c.y};
    corners[1] = {tile.Right() - c.x, tile.y - c.y};
    corners[2] = {tile.Right() - c.x, tile.Bottom() - c.y};
    corners[3] = {tile.x - c.x, tile.Bottom() - c.y};
}

// The nearest (or farthest) corner; ties keep the earlier one.
CornerVector pickCorner(const CornerVector corners[4], bool farthest) {
    size_t best = 0;
    for (size_t i = 1; i < 4; ++i) {
        double length = corners[i].length(), bestLength = corners[best].length();
        if (farthest ? length > bestLength : length < bestLength)
            best = i;
    }
    return corners[best];
}

// The extent keyword gives the first radii, explicit sizes then replace them, and the floor of
// 0.01 comes last so that a degenerate size does not leave a zero radius.
void radialRadii(const TGlimraGradient& g, TGlimraPoint c, const TGlimraPosition& tile,
                 double& rx, double& ry) {
    // Absolute distances, so a centre placed outside the tile still gives positive radii.
    double dl = std::fabs(c.x - tile.x), dr = std::fabs(tile.Right() - c.x);
    double dt = std::fabs(c.y - tile.y), db = std::fabs(tile.Bottom() - c.y);
    CornerVector corners[4];
    cornerVectors(c, tile, corners);
    bool circle = g.Shape == kGradientCircle;
    switch (g.Extent) {
    case kExtentClosestSide:
        rx = circle ? std::min({dl, dr, dt, db}) : std::min(dl, dr);
        ry = circle ? rx : std::min(dt, db);
        break;
    case kExtentFarthestSide:
        rx = circle ? std::max({dl, dr, dt, db}) : std::max(dl, dr);
        ry = circle ? rx : std::max(dt, db);
        break;
    case kExtentClosestCorner:
    case kExtentFarthestCorner: {
        bool farthest = g.Extent == kExtentFarthestCorner;
        CornerVector v = pickCorner(corners, farthest);
        if (circle) {
            rx = ry = v.length();
            break;
        }
        double horizontal = farthest ? std::max(dl, dr) : std::min(dl, dr);
        double vertical = farthest ? std::max(dt, db) : std::min(dt, db);
        // An ellipse through a corner keeps the proportions of the ellipse through the matching
        // sides. When a side is within 0.01 of the centre the ratio falls back to 1, which also
        // avoids a division by zero.
        double ratio = horizontal > 0.01 && vertical > 0.01 ? horizontal / vertical : 1;
        // Solves x²/rx² + y²/ry² = 1 for the corner with rx = ratio x ry. A centred 200 x 100 tile
        // has ratio 2 and a corner at 100, 50 from the centre, giving radii of about 141.4 and
        // 70.7.
        rx = std::sqrt(v.x * v.x + ratio * ratio * v.y * v.y);
        ry = rx / ratio;
        if (!std::isfinite(ratio) || ratio == 0)
            rx = ry = 0;
        break;
    }
    default:
        rx = ry = 0;
        break;
    }
    // Explicit sizes override the extent. A width alone gives a circle of that radius, while a
    // height alone leaves rx as the extent computed it.
    if (!g.SizeX.IsPredefined) {
        rx = g.SizeX.Resolve(tile.width);
        ry = g.SizeY.IsPredefined ? rx : g.SizeY.Resolve(tile.height);
    } else if (!g.SizeY.IsPredefined) {
        ry = g.SizeY.Resolve(tile.height);
    }
    rx = std::max(rx, 0.01);
    ry = std::max(ry, 0.01);
}

// A range test, so it depends on the gradient ids being consecutive in the string id list, from
// the plain linear kind to the repeating conic one.
bool isGradientKind(int32_t kind) {
    return kind >= sidLinearGradient && kind <= sidRepeatingConicGradient;
}

bool isRepeatingKind(int32_t kind) {
    return kind == sidRepeatingLinearGradient || kind == sidRepeatingRadialGradient ||
           kind == sidRepeatingConicGradient;
}

} // namespace

// The angle is settled first, then the line in tile-local coordinates, then its shift to the
// tile's place, and last the colour points, which need the finished length.
std::unique_ptr<TGlimraLinearGradientLayer>
TGlimraBackground::BuildLinearGradient(int32_t n, const TGlimraBackgroundLayer& layer,
                                       TGlimraWebColor currentColor) const {
    const TGlimraGradient* gradient = gradientAt(n);
    if (!gradient || !gradient->IsLinear())
        return nullptr;
    const TGlimraPosition& tile = layer.TileRect;
    double w = tile.width, h = tile.height;
    double angle = gradient->Angle;
    // Non-zero flags mean a corner target, which replaces the stored angle; without the left flag
    // it is a right corner, without the bottom flag a top one.
    if (gradient->PositionFlags != 0) {
        double a = w, b = h;
        if (gradient->PositionFlags & kGradientLeft)
            b = -b;
        if (gradient->PositionFlags & kGradientBottom)
            a = -a;
        // The angle depends on the tile's shape so that the middle colour runs through the two
        // neighbouring corners. For the top right corner of a 200 x 100 tile, atan2 gives 63.4
        // degrees and the angle becomes 26.6.
        angle = 90 - std::atan2(a, b) * kDegrees;
    }
    // Wraps into one turn, as linearLine compares with exact values and picks quadrants by range:
    // -90 becomes 270 and 450 becomes 90.
    angle -= std::floor(angle / 360) * 360;
    if (angle < 0)
        angle += 360;
    auto result = std::make_unique<TGlimraLinearGradientLayer>();
    linearLine(angle, w, h, result->StartPoint, result->EndPoint);
    result->StartPoint.x += tile.x;
    result->StartPoint.y += tile.y;
    result->EndPoint.x += tile.x;
    result->EndPoint.y += tile.y;
    // Stops given as lengths are turned into fractions of this distance.
    float length = float(std::hypot(double(result->EndPoint.x) - result->StartPoint.x,
                                    double(result->EndPoint.y) - result->StartPoint.y));
    result->ColorSpace = gradient->ColorSpace;
    result->HueMethod = gradient->HueMethod;
    if (!Glimra::Background::BuildColorPoints(*result, length, gradient->Kind,
                                              gradient->ColorStops, currentColor))
        return nullptr;
    return result;
}

std::unique_ptr<TGlimraRadialGradientLayer>
TGlimraBackground::BuildRadialGradient(int32_t n, const TGlimraBackgroundLayer& layer,
                                       TGlimraWebColor currentColor) const {
    const TGlimraGradient* gradient = gradientAt(n);
    if (!gradient || !gradient->IsRadial())
        return nullptr;
    auto result = std::make_unique<TGlimraRadialGradientLayer>();
    result->Center = gradientCenter(*gradient, layer.TileRect);
    double rx = 0, ry = 0;
    // The centre must be set before this call, because the radii are measured from it.
    radialRadii(*gradient, result->Center, layer.TileRect, rx, ry);
    result->RadiusX = float(rx);
    result->RadiusY = float(ry);
    result->ColorSpace = gradient->ColorSpace;
    result->HueMethod = gradient->HueMethod;
    // The horizontal radius is the gradient line, so a stop at 50 px with a radius of 200 lands at
    // offset 0.25.
    if (!Glimra::Background::BuildColorPoints(*result, result->RadiusX, gradient->Kind,
                                              gradient->ColorStops, currentColor))
        return nullptr;
    return result;
}

std::unique_ptr<TGlimraConicGradientLayer>
TGlimraBackground::BuildConicGradient(int32_t n, const TGlimraBackgroundLayer& layer,
                                      TGlimraWebColor currentColor) const {
    const TGlimraGradient* gradient = gradientAt(n);
    if (!gradient || !gradient->IsConic())
        return nullptr;
    auto result = std::make_unique<TGlimraConicGradientLayer>();
    result->Center = gradientCenter(*gradient, layer.TileRect);
    result->StartAngle = gradient->FromAngle;
    CornerVector corners[4];
    cornerVectors(result->Center, layer.TileRect, corners);
    // The distance to the farthest corner makes the circle cover the whole tile wherever the
    // centre lies.
    result->Radius = float(pickCorner(corners, true).length());
    result->ColorSpace = gradient->ColorSpace;
    result->HueMethod = gradient->HueMethod;
    // A conic gradient has no line length. Angle stops are divided by 360 instead, and
    // ExpandRepeating replaces the 0 with the length of a turn.
    if (!Glimra::Background::BuildColorPoints(*result, 0, gradient->Kind, gradient->ColorStops,
                                              currentColor))
        return nullptr;
    return result;
}

float Glimra::Background::ResolveStopPosition(const TGlimraCssLength& length, float lineLength) {
    double l = lineLength;
    if (length.IsPredefined)
        return 0;
    // A math expression may carry the percentage unit too, but has to be resolved first, so it is
    // kept out of this shortcut.
    if (length.Units == cssUnitsPercentage && !length.IsMath())
        return length.Value / 100;
    if (length.IsMath())
        return l == 0 ? 0 : float(length.Resolve(lineLength) / l);
    // A calc value holds a length part and a percentage part: 10 px + 50% on a line of 200 gives
    // 0.05 + 0.5 = 0.55.
    if (length.IsCalc())
        return l == 0 ? 0 : float(length.Value / l + length.Percent / 100.0);
    return l == 0 ? length.Value : float(length.Value / l);
}

// The order of the passes matters: collect, fix the ends, make positioned offsets ascend, fill the
// gaps, clamp the hints, pad, split transparent points, repeat. Each pass relies on the one before
// it. Points already in the target are discarded.
bool Glimra::Background::BuildColorPoints(TGlimraGradientBase& target, float lineLength,
                                          int32_t kind,
                                          const std::vector<TGlimraGradientColorStop>& stops,
                                          TGlimraWebColor currentColor) {
    if (!isGradientKind(kind))
        return false;
    std::vector<TGlimraColorPoint>& points = target.ColorPoints;
    points.clear();
    // Runs parallel to points and tells a real offset from the placeholder 0; it is out of step
    // once the padding below inserts points.
    std::vector<bool> positioned;
    bool anyTransparent = false;
    auto offsetOf = [&](const TGlimraGradientColorStop& stop) {
        return stop.HasAngle ? stop.AngleDeg / 360 : ResolveStopPosition(stop.Position, lineLength);
    };
    for (const TGlimraGradientColorStop& stop : stops) {
        if (stop.IsHint) {
            // A hint belongs to the stop before it, so one ahead of the first stop is dropped. Of
            // two hints in a row the later one wins.
            if (points.empty())
                continue;
            float hint = offsetOf(stop);
            points.back().Hint = hint;
            points.back().HasHint = std::isfinite(hint);
            continue;
        }
        TGlimraColorPoint point;
        TGlimraWebColor color = stop.Color.IsCurrentColor ? currentColor : stop.Color;
        // Clears the marker even if the passed colour carries it, so the points hold plain
        // channels.
        color.IsCurrentColor = false;
        bool hasPosition = stop.HasPosition || stop.HasAngle;
        float offset = hasPosition ? offsetOf(stop) : 0;
        point.Init(std::isfinite(offset) ? offset : 0, color);
        anyTransparent = anyTransparent || color.A == 0;
        points.push_back(point);
        positioned.push_back(hasPosition);
    }
    if (points.empty())
        return false;
    // An unpositioned first stop already has offset 0, so marking it is enough; an unpositioned
    // last one moves to 1. With both ends fixed, the search for the next positioned stop below
    // always finds one.
    positioned.front() = true;
    if (!positioned.back()) {
        points.back().Offset = 1;
        positioned.back() = true;
    }
    float highest = points.front().Offset;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!positioned[i])
            continue;
        // A stop placed before an earlier one is pulled up to it: offsets 0.6 and 0.3 become 0.6
        // and 0.6, a hard edge.
        points[i].Offset = std::max(points[i].Offset, highest);
        highest = points[i].Offset;
    }
    // Unpositioned runs are spaced evenly between their positioned neighbours.
    for (size_t i = 1; i < points.size(); ++i) {
        if (positioned[i])
            continue;
        size_t j = i;
        while (!positioned[j])
            ++j;
        // For offsets 0, none, none, 0.9 the run starts at i = 1 and ends at j = 3, so the step is
        // 0.9 / 3 and the gaps become 0.3 and 0.6.
        float step = (points[j].Offset - points[i - 1].Offset) / float(j - i + 1);
        for (; i < j; ++i)
            points[i].Offset = points[i - 1].Offset + step;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i].HasHint)
            continue;
        // A hint after the last stop has no second colour to lead to. The others are clamped
        // between their neighbours, which needs the offsets in ascending order.
        if (i + 1 == points.size())
            points[i].HasHint = false;
        else
            points[i].Hint = std::clamp(points[i].Hint, points[i].Offset, points[i + 1].Offset);
    }
    bool repeating = isRepeatingKind(kind);
    // Plain gradients are extended with their end colours to cover 0 .. 1. Repeating ones keep
    // their own ends, because the distance between them is the period.
    if (!repeating) {
        if (points.front().Offset > 0) {
            TGlimraColorPoint first;
            first.Init(0, points.front().Color);
            points.insert(points.begin(), first);
        }
        if (points.back().Offset < 1) {
            TGlimraColorPoint last;
            last.Init(1, points.back().Color);
            points.push_back(last);
        }
    }
    // Must come before the repetition, so that each copy includes the split points.
    if (anyTransparent)
        target.SplitTransparentPoints();
    if (repeating)
        ExpandRepeating(points, lineLength);
    return true;
}

void Glimra::Background::ExpandRepeating(std::vector<TGlimraColorPoint>& points,
                                         float lineLength) {
    if (points.empty())
        return;
    double first = points.front().Offset, last = points.back().Offset;
    double period = last - first;
    double length = lineLength <= 0 ? 6283 : lineLength; // a conic turn: 2 pi x 1000
    // Also catches a period of zero, which would otherwise be a divisor below. The average is
    // taken before the list is cut down to two points.
    if (length * period < 0.01 || !std::isfinite(period)) {
        TGlimraWebColor average = AverageColor(points, period);
        points.resize(2);
        points[0].Init(0, average);
        points[1].Init(1, average);
        return;
    }
    if (first <= 0 && last >= 1)
        return;
    // Whole periods to shift so that the copies reach from 0 or below to 1 or above. Offsets 0.25
    // .. 0.5 give k0 = -1 and k1 = 2, so four copies run from 0 to 1.
    double k0 = std::floor(-first / period);
    double k1 = std::ceil((1 - last) / period);
    double limit = double(kMaxColorPoints / points.size());
    // The inner maximum keeps the upper bound of the clamp from falling below its lower bound when
    // the list is longer than the point limit.
    size_t copies = size_t(std::clamp(k1 - k0 + 1, 1.0, std::max(limit, 1.0)));
    std::vector<TGlimraColorPoint> repeated;
    repeated.reserve(copies * points.size());
    for (size_t j = 0; j < copies; ++j) {
        double shift = (double(j) + k0) * period;
        for (TGlimraColorPoint point : points) {
            point.Offset = float(point.Offset + shift);
            // Hints are offsets too and have to move with their point.
            point.Hint = float(point.Hint + shift);
            repeated.push_back(point);
        }
    }
    points = std::move(repeated);
}

TGlimraWebColor Glimra::Background::AverageColor(const std::vector<TGlimraColorPoint>& points,
                                                 double period) {
    if (points.empty())
        return TGlimraWebColor::Transparent();
    if (points.size() == 1)
        return points[0].Color;
    double alpha = 0, red = 0, green = 0, blue = 0;
    // Without a usable period the segments count equally instead of by their width.
    bool usable = period > 0 && std::isfinite(period);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        double weight = usable ? (double(points[i + 1].Offset) - points[i].Offset) / period
                               : 1.0 / double(points.size() - 1);
        for (const TGlimraColorPoint* end : {&points[i], &points[i + 1]}) {
            // Each segment gives half its weight to either end, scaled by alpha so that
            // transparent ends add no colour. Opaque red to transparent averages to full red with
            // alpha 128, not to a darker red.
            double share = end->Color.A / 255.0 * weight * 0.5;
            alpha += share;
            red += share * end->Color.R;
            green += share * end->Color.G;
            blue += share * end->Color.B;
        }
    }
    // Nothing visible was summed, and the division by alpha below would fail.
    if (alpha <= 0)
        return TGlimraWebColor::Transparent();
    auto channel = [](double value) { return uint8_t(std::min(std::nearbyint(value), 255.0)); };
    return TGlimraWebColor::Create(channel(red / alpha), channel(green / alpha),
                                   channel(blue / alpha), channel(alpha * 255));
}
