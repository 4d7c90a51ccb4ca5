/*
 * Reads transform lists and path data and replays paths as drawing calls. ParseTransform folds a
 * list of functions into one matrix, which ApplyTransform multiplies on unless it is the identity.
 * ParsePathData just splits the text into letters and numbers; EmitPath groups the numbers, makes
 * coordinates absolute and tracks the current point. Quadratic curves and arcs are turned into
 * cubics, so the drawing side needs only moves, lines, cubics and closes. Malformed input is
 * skipped or simplified, not reported.
 */
#include "Glimra.SvgRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Glimra::SvgRenderer::SvgParseNumber;

namespace {

constexpr double kPi = std::numbers::pi;
// Larger values are refused by the arc code, which squares and multiplies its inputs.
constexpr double kHuge = 1e9;

bool isSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The letter e is no command here, so the exponent in "1e3" cannot be taken for one.
bool isPathCommand(char c) {
    switch (c) {
    case 'A': case 'C': case 'H': case 'L': case 'M': case 'Q': case 'S': case 'T': case 'V':
    case 'Z': case 'a': case 'c': case 'h': case 'l': case 'm': case 'q': case 's': case 't':
    case 'v': case 'z':
        return true;
    default:
        return false;
    }
}

bool unusable(double v) { return !std::isfinite(v) || std::fabs(v) > kHuge; }

// The matrix of one transform function, or false when it is to be ignored.
bool functionMatrix(const std::string& name, const float* args, int count, TGlimraMatrix& f) {
    // The skew functions set a single member and rely on the identity for the rest.
    TGlimraMatrix::Identity(f);
    // Missing second arguments have their own defaults: translate(5) moves by 5 and 0, while
    // scale(2) scales both axes by 2.
    if (name == "translate")
        TGlimraMatrix::Translation(f, args[0], count < 2 ? 0 : args[1]);
    else if (name == "scale")
        TGlimraMatrix::Scaling(f, args[0], count < 2 ? args[0] : args[1]);
    else if (name == "rotate") {
        // A rotation about a point needs both coordinates, so with two arguments the second is
        // ignored and the origin is the centre.
        if (count < 3)
            TGlimraMatrix::Rotation(f, args[0]);
        else
            TGlimraMatrix::RotationAbout(f, args[0], args[1], args[2]);
    } else if (name == "skewx")
        f.c = static_cast<float>(std::tan(args[0] * kPi / 180));
    else if (name == "skewy")
        f.b = static_cast<float>(std::tan(args[0] * kPi / 180));
    else if (name == "matrix" && count >= 6)
        f = {args[0], args[1], args[2], args[3], args[4], args[5]};
    else
        return false;
    return true;
}

} // namespace

void TGlimraSvgRendererBase::ParseTransform(TGlimraMatrix& m, std::string_view text) {
    // Empty or unreadable text thus leaves a valid matrix that changes nothing.
    TGlimraMatrix::Identity(m);
    size_t pos = 0;
    while (pos < text.size()) {
        if (isSeparator(text[pos])) {
            ++pos;
            continue;
        }
        size_t nameStart = pos;
        while (pos < text.size() && isLetter(text[pos]))
            ++pos;
        // Stepping over a character that starts no name keeps the loop moving.
        if (pos == nameStart) {
            ++pos;
            continue;
        }
        std::string name(text.substr(nameStart, pos - nameStart));
        // Lets "skewX" match the lower-case names in functionMatrix.
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        float args[6] = {0, 0, 0, 0, 0, 0};
        int count = 0;
        size_t open = text.find('(', pos);
        pos = open == std::string_view::npos ? text.size() : open + 1;
        while (pos < text.size() && text[pos] != ')') {
            if (isSeparator(text[pos])) {
                ++pos;
                continue;
            }
            size_t start = pos;
            if (text[pos] == '+' || text[pos] == '-')
                ++pos;
            // A sign is taken at the start or right after an exponent letter and otherwise ends
            // the number, so "10-5" reads as 10 and -5.
            while (pos < text.size()) {
                char c = text[pos];
                if (isDigit(c) || c == '.')
                    ++pos;
                else if (c == 'e' || c == 'E') {
                    ++pos;
                    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
                        ++pos;
                } else
                    break;
            }
            // A character that no number can start with is stepped over; otherwise the loop would
            // stay on it.
            if (pos == start) {
                ++pos;
                continue;
            }
            // Numbers after the sixth are read but dropped, which keeps the write inside the
            // array.
            if (count < 6)
                args[count++] = SvgParseNumber(text.substr(start, pos - start));
        }
        if (pos < text.size())
            ++pos; // ")"
        TGlimraMatrix f;
        if (functionMatrix(name, args, count, f)) {
            TGlimraMatrix product;
            // Functions are folded in from left to right. Matrix multiplication is not
            // commutative, so swapping m and f would change the result of a list such as a
            // translation followed by a scale.
            TGlimraMatrix::Multiply(m, product, f);
            m = product;
        }
    }
}

// Each member has a tolerance of 0.0001, so a translation that small counts as none.
bool TGlimraSvgRendererBase::IsIdentity(const TGlimraMatrix& m) {
    return std::fabs(m.a - 1) <= 1e-4f && std::fabs(m.b) <= 1e-4f && std::fabs(m.c) <= 1e-4f &&
           std::fabs(m.d - 1) <= 1e-4f && std::fabs(m.e) <= 1e-4f && std::fabs(m.f) <= 1e-4f;
}

// m is filled in either case; the result only says whether applying it would make a difference.
bool TGlimraSvgRendererBase::GetTransform(const TDOMElement* node, TGlimraMatrix& m) const {
    ParseTransform(m, GetAttr(node, "transform", ""));
    return !IsIdentity(m);
}

void TGlimraSvgRendererBase::ApplyTransform(const TDOMElement* node) {
    TGlimraMatrix m;
    if (GetTransform(node, m))
        MultiplyTransform(m);
}

std::vector<TGlimraSvgPathCmd> TGlimraSvgRendererBase::ParsePathData(std::string_view text) {
    std::vector<TGlimraSvgPathCmd> commands;
    size_t pos = 0;
    std::vector<float> args;
    while (pos < text.size()) {
        // Anything before a command letter is passed over, which is also how parsing recovers
        // after an unreadable argument.
        char letter = text[pos++];
        if (!isPathCommand(letter))
            continue;
        bool arc = letter == 'A' || letter == 'a';
        args.clear();
        args.reserve(32);
        while (pos < text.size()) {
            while (pos < text.size() && isSeparator(text[pos]))
                ++pos;
            if (pos >= text.size() || isPathCommand(text[pos]))
                break;
            // Arc flags are single digits that may be run together with what follows: in "A5 5 0
            // 0110 20" they are 0 and 1, and the end point is 10, 20. The modulo finds the flags
            // in repeated arcs as well.
            size_t index = args.size() % 7;
            if (arc && (index == 3 || index == 4) && (text[pos] == '0' || text[pos] == '1')) {
                args.push_back(text[pos] == '1' ? 1.0f : 0.0f);
                ++pos;
                continue;
            }
            size_t start = pos;
            if (text[pos] == '+' || text[pos] == '-')
                ++pos;
            bool point = false;
            // A second point starts a new number, so "1.5.5" gives 1.5 and 0.5.
            while (pos < text.size() && (isDigit(text[pos]) || (text[pos] == '.' && !point))) {
                point = point || text[pos] == '.';
                ++pos;
            }
            if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E') && pos > start) {
                ++pos;
                if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
                    ++pos;
                while (pos < text.size() && isDigit(text[pos]))
                    ++pos;
            }
            // The arguments so far are kept, but later ones are lost up to the next command
            // letter: "L10 20 # 30 40" gives just 10 and 20.
            if (pos == start)
                break; // skipped at top level
            args.push_back(SvgParseNumber(text.substr(start, pos - start)));
        }
        // Stored even with too few arguments; EmitPath sorts that out.
        commands.push_back({letter, args});
    }
    return commands;
}

void TGlimraSvgRendererBase::EmitPath(const std::vector<TGlimraSvgPathCmd>& commands) {
    float cx = 0, cy = 0;         // current point
    float sx = 0, sy = 0;         // subpath start
    float lastCx = 0, lastCy = 0; // remembered control point
    char previous = 0;
    for (const TGlimraSvgPathCmd& command : commands) {
        const char letter = command.Cmd;
        const bool relative = letter >= 'a' && letter <= 'z';
        const char upper = relative ? static_cast<char>(letter - 'a' + 'A') : letter;
        const std::vector<float>& a = command.Args;
        size_t group = 0;
        switch (upper) {
        case 'M': case 'L': case 'T': group = 2; break;
        case 'H': case 'V': group = 1; break;
        case 'C': group = 6; break;
        case 'S': case 'Q': group = 4; break;
        case 'A': group = 7; break;
        default: group = 0; break;
        }
        // Handled before the loop below, which would not advance with a group size of 0. Closing
        // puts the current point back at the subpath start, where a following relative command
        // continues.
        if (upper == 'Z') {
            ClosePath();
            cx = sx;
            cy = sy;
            previous = letter;
            continue;
        }
        bool drew = false;
        // A command repeats for each full group and drops the remainder: "L10 10 20 20 5" draws
        // two lines and ignores the 5.
        for (size_t i = 0; i + group <= a.size(); i += group) {
            const float* g = a.data() + i;
            // Taken anew for each group, because relative coordinates count from the end of the
            // previous one: "l10 0 10 0" starting at 0 ends at x = 20.
            const float ox = relative ? cx : 0;
            const float oy = relative ? cy : 0;
            drew = true;
            switch (upper) {
            case 'M':
                // Only the first pair moves and sets the subpath start; further pairs are lines,
                // and a later Z returns to that first point.
                if (i == 0) {
                    MoveTo(g[0] + ox, g[1] + oy);
                    sx = g[0] + ox;
                    sy = g[1] + oy;
                } else
                    LineTo(g[0] + ox, g[1] + oy);
                cx = g[0] + ox;
                cy = g[1] + oy;
                break;
            case 'L':
                cx = g[0] + ox;
                cy = g[1] + oy;
                LineTo(cx, cy);
                break;
            case 'H':
                cx = g[0] + ox;
                LineTo(cx, cy);
                break;
            case 'V':
                cy = g[0] + oy;
                LineTo(cx, cy);
                break;
            case 'C':
                CubicTo(g[0] + ox, g[1] + oy, g[2] + ox, g[3] + oy, g[4] + ox, g[5] + oy);
                lastCx = g[2] + ox;
                lastCy = g[3] + oy;
                cx = g[4] + ox;
                cy = g[5] + oy;
                break;
            case 'S': {
                // The first control point mirrors the last one about the current point: with the
                // last at 30, 0 and the current point at 40, 10 it is 50, 20. This holds only
                // after a cubic command or an earlier group of this one; otherwise the current
                // point itself serves.
                const bool smooth = i > 0 || previous == 'C' || previous == 'c' ||
                                    previous == 'S' || previous == 's';
                const float x1 = smooth ? 2 * cx - lastCx : cx;
                const float y1 = smooth ? 2 * cy - lastCy : cy;
                CubicTo(x1, y1, g[0] + ox, g[1] + oy, g[2] + ox, g[3] + oy);
                lastCx = g[0] + ox;
                lastCy = g[1] + oy;
                cx = g[2] + ox;
                cy = g[3] + oy;
                break;
            }
            case 'Q':
            case 'T': {
                float qx, qy, x, y;
                if (upper == 'Q') {
                    qx = g[0] + ox;
                    qy = g[1] + oy;
                    x = g[2] + ox;
                    y = g[3] + oy;
                } else {
                    // The same mirroring for quadratics, so a T after a cubic starts from the
                    // current point instead.
                    const bool smooth = i > 0 || previous == 'Q' || previous == 'q' ||
                                        previous == 'T' || previous == 't';
                    qx = smooth ? 2 * cx - lastCx : cx;
                    qy = smooth ? 2 * cy - lastCy : cy;
                    x = g[0] + ox;
                    y = g[1] + oy;
                }
                // A cubic equals the quadratic when its controls lie two thirds of the way from
                // each end to the quadratic's control: from 0 to 60 with a control at 30 they are
                // 20 and 40.
                CubicTo(cx + 2.0f / 3 * (qx - cx), cy + 2.0f / 3 * (qy - cy),
                        x + 2.0f / 3 * (qx - x), y + 2.0f / 3 * (qy - y), x, y);
                // The quadratic's own control is remembered, not the converted ones, since a
                // following T mirrors that one.
                lastCx = qx;
                lastCy = qy;
                cx = x;
                cy = y;
                break;
            }
            case 'A':
                // The arc starts at the current point, so that is updated only afterwards. It
                // moves to the end point even when the arc draws nothing.
                ArcToCubics(cx, cy, g[0], g[1], g[2], g[3] != 0, g[4] != 0, g[5] + ox, g[6] + oy);
                cx = g[5] + ox;
                cy = g[6] + oy;
                break;
            }
        }
        // An S or T that drew nothing has set no control point, so the command before it still
        // decides about mirroring.
        if (drew || (upper != 'S' && upper != 'T'))
            previous = letter;
    }
}

// Finds the ellipse's centre from the two end points, then the start angle and the turn, and draws
// the turn in pieces of at most a quarter. Input that allows no proper arc becomes a straight
// line.
void TGlimraSvgRendererBase::ArcToCubics(float x0, float y0, float radiusX, float radiusY,
                                         float angle, bool largeArc, bool sweep, float x,
                                         float y) {
    // Without a usable end point not even the fallback line can be drawn.
    if (unusable(x) || unusable(y))
        return;
    if (unusable(x0) || unusable(y0) || unusable(radiusX) || unusable(radiusY) ||
        unusable(angle)) {
        LineTo(x, y);
        return;
    }
    // With both ends in one place the arc has no defined centre, so nothing is drawn.
    if (std::fabs(x - x0) < 0.001f && std::fabs(y - y0) < 0.001f)
        return;
    double rx = std::fabs(radiusX);
    double ry = std::fabs(radiusY);
    if (rx < 0.001 || ry < 0.001) {
        LineTo(x, y);
        return;
    }
    const double phi = angle * kPi / 180;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Half the chord, turned below into the ellipse's own axes, where the centre is easier to
    // find.
    const double dx = (double(x0) - x) / 2, dy = (double(y0) - y) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    // Above 1 the ellipse is too small to reach both points, and both radii grow just enough. Two
    // radii of 5 over a chord of 20 give 100 / 25 = 4, so each is doubled to 10.
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    if (!(den > 0)) {
        LineTo(x, y);
        return;
    }
    // After the radii have grown, the numerator is 0 in theory and may round to just below it; max
    // keeps the root real.
    double coefficient =
        std::sqrt(std::max(0.0, (rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1) / den));
    // Two ellipses pass through both points; the flags together decide which centre is used.
    if (largeArc == sweep)
        coefficient = -coefficient;
    const double cxp = coefficient * rx * y1 / ry;
    const double cyp = -coefficient * ry * x1 / rx;
    const double centreX = cosPhi * cxp - sinPhi * cyp + (double(x0) + x) / 2;
    const double centreY = sinPhi * cxp + cosPhi * cyp + (double(y0) + y) / 2;
    const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    const double uLength = std::hypot(ux, uy), vLength = std::hypot(vx, vy);
    double theta = std::acos(std::clamp(ux / std::max(uLength, 1e-4), -1.0, 1.0));
    // acos gives 0 to pi alone, so the sign has to come from the side on which the start point
    // lies.
    if (uy < 0)
        theta = -theta;
    double delta =
        std::acos(std::clamp((ux * vx + uy * vy) / std::max(uLength * vLength, 1e-4), -1.0, 1.0));
    // The sign of the cross product tells in which direction the shorter turn goes.
    if (ux * vy - uy * vx < 0)
        delta = -delta;
    // Bends the turn into the direction asked for: -90 degrees with sweep set becomes 270.
    if (sweep && delta < 0)
        delta += 2 * kPi;
    else if (!sweep && delta > 0)
        delta -= 2 * kPi;
    const double quarters = std::ceil(std::fabs(delta) / (kPi / 2));
    // One piece per started quarter, so 270 degrees takes 3. Non-finite values are kept away from
    // the integer conversion, which would be undefined for them.
    const int segments = std::isfinite(quarters) ? std::max(1, static_cast<int>(std::min(quarters, 8.0))) : 8;
    const double step = delta / segments;
    // Control distance relative to the tangent; for a quarter turn it is 4/3 * tan(22.5 degrees),
    // about 0.5523. It is negative for a negative step, which turns the controls the right way.
    const double k = 4.0 / 3 * std::tan(step / 4);
    // A full turn needs four pieces, so five or more, like a centre that is far out or not finite,
    // means that the numbers cannot be used.
    if (!std::isfinite(centreX) || !std::isfinite(centreY) || !std::isfinite(theta) ||
        !std::isfinite(k) || std::fabs(centreX) > kHuge || std::fabs(centreY) > kHuge ||
        segments >= 5) {
        LineTo(x, y);
        return;
    }
    auto point = [&](double t, double& px, double& py) {
        px = centreX + rx * cosPhi * std::cos(t) - ry * sinPhi * std::sin(t);
        py = centreY + rx * sinPhi * std::cos(t) + ry * cosPhi * std::sin(t);
    };
    // The derivative of point with respect to the angle, which gives the tangent at t.
    auto direction = [&](double t, double& qx, double& qy) {
        qx = -rx * cosPhi * std::sin(t) - ry * sinPhi * std::cos(t);
        qy = -rx * sinPhi * std::sin(t) + ry * cosPhi * std::cos(t);
    };
    for (int i = 0; i < segments; ++i) {
        const double t0 = theta + i * step, t1 = t0 + step;
        double p0x, p0y, d0x, d0y, p1x, p1y, d1x, d1y;
        point(t0, p0x, p0y);
        direction(t0, d0x, d0y);
        point(t1, p1x, p1y);
        direction(t1, d1x, d1y);
        // The controls lie on the tangents at both ends of the piece, so neighbouring pieces join
        // smoothly.
        CubicTo(static_cast<float>(p0x + k * d0x), static_cast<float>(p0y + k * d0y),
                static_cast<float>(p1x - k * d1x), static_cast<float>(p1y - k * d1y),
                static_cast<float>(p1x), static_cast<float>(p1y));
    }
}
