/*
 * Draws the basic shapes, paths and markers. Each shape's Draw method returns early if there is
 * nothing to draw, then calls BeginElement, adds its figure to the current path, calls PaintPath
 * and finishes with EndElement. The figure has to come after BeginElement, because a clip or mask
 * outline built there goes through the same path calls. Lines, polylines and paths then place
 * markers at their two ends. A marker's content is rendered with RenderChildren and can carry
 * markers of its own, which m_markerDepth limits.
 */
#include "Glimra.SvgRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Length of a Bezier handle as a fraction of the radius, for which one cubic comes very close to a
// quarter circle. A radius of 100 gives handles of about 55.2.
constexpr float kKappa = 0.5522848f;
constexpr int32_t kMaxMarkerDepth = 4;

// Takes dy before dx, as atan2 does. With y pointing down, (10, 0) gives 90, a line going down;
// two equal points give 0, so a line of no length still has a usable angle.
float degrees(float dy, float dx) {
    return static_cast<float>(std::atan2(double(dy), double(dx)) * 180 / std::numbers::pi);
}

} // namespace

// NaN fails every comparison, so it is tested separately and gets a layer too. The result tells
// EndElement whether a PopLayer is due.
bool TGlimraSvgRendererBase::BeginOpacity(const TGlimraSvgState& state) {
    if (state.Opacity < 1 || std::isnan(state.Opacity)) {
        PushLayer(state.Opacity);
        return true;
    }
    return false;
}

// The transform comes first so that clip and mask are laid out in the element's own coordinates.
// Every call needs one EndElement with the returned prologue, which is why the Draw methods do
// their early returns before calling this.
TGlimraSvgRendererBase::TPrologue TGlimraSvgRendererBase::BeginElement(const TDOMElement* node,
                                                                      const TGlimraSvgState& state) {
    TPrologue prologue;
    Save();
    ApplyTransform(node);
    ApplyClipPath(node);
    ApplyMask(node, prologue.MaskPushed);
    prologue.Layered = BeginOpacity(state);
    return prologue;
}

// Undoes the steps of BeginElement in reverse: the layer was opened inside the mask, so it has to
// be closed before the mask is popped.
void TGlimraSvgRendererBase::EndElement(const TPrologue& prologue) {
    if (prologue.Layered)
        PopLayer();
    if (prologue.MaskPushed)
        PopMask();
    Restore();
}

// An absent attribute counts as "0", so callers that must tell absent from zero, as DrawRect does,
// have to look at the attribute themselves.
float TGlimraSvgRendererBase::lengthX(const TDOMElement* node, std::string_view name) const {
    return ResolveLength(GetAttr(node, name, "0"), ViewportWidth);
}

float TGlimraSvgRendererBase::lengthY(const TDOMElement* node, std::string_view name) const {
    return ResolveLength(GetAttr(node, name, "0"), ViewportHeight);
}

// The figure calls let one builder serve both drawing and outlines: with m_figureMatrix set,
// points go through the outline mapping, otherwise straight to the path. ClosePath carries no
// coordinates and needs no such switch.
void TGlimraSvgRendererBase::figureMoveTo(float x, float y) {
    if (m_figureMatrix)
        outlineMoveTo(*m_figureMatrix, x, y);
    else
        MoveTo(x, y);
}

void TGlimraSvgRendererBase::figureLineTo(float x, float y) {
    if (m_figureMatrix)
        outlineLineTo(*m_figureMatrix, x, y);
    else
        LineTo(x, y);
}

void TGlimraSvgRendererBase::figureCubicTo(float x1, float y1, float x2, float y2, float x,
                                           float y) {
    if (m_figureMatrix)
        outlineCubicTo(*m_figureMatrix, x1, y1, x2, y2, x, y);
    else
        CubicTo(x1, y1, x2, y2, x, y);
}

// Runs from the top point through right, bottom and left in four quarter curves. With cx 50 and rx
// 10 the first handle ends at x = 55.52.
void TGlimraSvgRendererBase::AddEllipse(float cx, float cy, float rx, float ry) {
    const float k = kKappa;
    figureMoveTo(cx, cy - ry);
    figureCubicTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    figureCubicTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    figureCubicTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    figureCubicTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    ClosePath();
}

void TGlimraSvgRendererBase::addRectFigure(float x, float y, float w, float h, float rx,
                                           float ry) {
    // Square corners are used only if both radii are zero or less. With one radius at zero the
    // curves below collapse onto the edges, which gives the same shape.
    if (rx <= 0 && ry <= 0) {
        figureMoveTo(x, y);
        figureLineTo(x + w, y);
        figureLineTo(x + w, y + h);
        figureLineTo(x, y + h);
        ClosePath();
        return;
    }
    // Each radius is limited to half its side, so that opposite corners cannot overlap. A 100 by
    // 20 rectangle with radii of 30 keeps rx at 30 and gets ry 10.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    const float k = kKappa;
    figureMoveTo(x + rx, y);
    figureLineTo(x + w - rx, y);
    figureCubicTo(x + w - rx + k * rx, y, x + w, y + ry - k * ry, x + w, y + ry);
    figureLineTo(x + w, y + h - ry);
    figureCubicTo(x + w, y + h - ry + k * ry, x + w - rx + k * rx, y + h, x + w - rx, y + h);
    figureLineTo(x + rx, y + h);
    figureCubicTo(x + rx - k * rx, y + h, x, y + h - ry + k * ry, x, y + h - ry);
    figureLineTo(x, y + ry);
    figureCubicTo(x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y);
    ClosePath();
}

void TGlimraSvgRendererBase::DrawRect(const TDOMElement* node, const TGlimraSvgState& state) {
    const float x = lengthX(node, "x"), y = lengthY(node, "y");
    const float w = lengthX(node, "width"), h = lengthY(node, "height");
    float rx = lengthX(node, "rx"), ry = lengthY(node, "ry");
    if (!(w > 0 && h > 0))
        return;
    // An absent radius takes the other's value; an explicit 0 stays. A negative radius is an
    // error and counts as absent.
    const bool rxGiven = !GetAttr(node, "rx", "").empty() && rx >= 0;
    // Both flags must be worked out before the clamping below, which turns a negative radius into
    // 0 and would hide it. With rx="10" and no ry, ry becomes 10; with ry="0" written out it stays
    // 0.
    const bool ryGiven = !GetAttr(node, "ry", "").empty() && ry >= 0;
    rx = std::max(rx, 0.0f);
    ry = std::max(ry, 0.0f);
    if (rx > 0 && ry == 0 && !ryGiven)
        ry = rx;
    if (ry > 0 && rx == 0 && !rxGiven)
        rx = ry;
    const TPrologue prologue = BeginElement(node, state);
    addRectFigure(x, y, w, h, rx, ry);
    PaintPath(state);
    EndElement(prologue);
}

void TGlimraSvgRendererBase::DrawCircle(const TDOMElement* node, const TGlimraSvgState& state) {
    const float cx = lengthX(node, "cx"), cy = lengthY(node, "cy");
    const float r = ResolveLength(GetAttr(node, "r", "0"), ViewportDiagonal());
    // Written as a negation so that a NaN radius also returns here.
    if (!(r > 0))
        return;
    const TPrologue prologue = BeginElement(node, state);
    AddEllipse(cx, cy, r, r);
    PaintPath(state);
    EndElement(prologue);
}

void TGlimraSvgRendererBase::DrawEllipse(const TDOMElement* node, const TGlimraSvgState& state) {
    const float cx = lengthX(node, "cx"), cy = lengthY(node, "cy");
    const float rx = lengthX(node, "rx"), ry = lengthY(node, "ry");
    if (!(rx > 0 && ry > 0))
        return;
    const TPrologue prologue = BeginElement(node, state);
    AddEllipse(cx, cy, rx, ry);
    PaintPath(state);
    EndElement(prologue);
}

void TGlimraSvgRendererBase::DrawLine(const TDOMElement* node, const TGlimraSvgState& state) {
    // A line has no area to fill, so without a stroke nothing is drawn, markers included.
    if (!state.HasStroke)
        return;
    const float x1 = lengthX(node, "x1"), y1 = lengthY(node, "y1");
    const float x2 = lengthX(node, "x2"), y2 = lengthY(node, "y2");
    const TPrologue prologue = BeginElement(node, state);
    MoveTo(x1, y1);
    LineTo(x2, y2);
    PaintPath(state);
    const float angle = degrees(y2 - y1, x2 - x1);
    // Markers come after PaintPath so that they lie on top of the line, and before EndElement so
    // that they share its transform, clip and opacity.
    DrawMarkers(node, state, x1, y1, x2, y2, angle, angle);
    EndElement(prologue);
}

void TGlimraSvgRendererBase::DrawPoly(const TDOMElement* node, const TGlimraSvgState& state,
                                      bool closed) {
    std::vector<float> points;
    ParseNumberList(points, GetAttr(node, "points", ""));
    if (points.size() < 4)
        return;
    // Integer division drops a last number that has no partner.
    const size_t pairs = points.size() / 2;
    const TPrologue prologue = BeginElement(node, state);
    MoveTo(points[0], points[1]);
    for (size_t i = 1; i < pairs; ++i)
        LineTo(points[2 * i], points[2 * i + 1]);
    if (closed)
        ClosePath();
    PaintPath(state);
    if (!closed) {
        // At least two pairs exist here, so last[-2] and last[-1] are the point before the last.
        // For "0,0 10,0 10,10" last is (10, 10) and the one before it (10, 0), which gives a start
        // angle of 0 and an end angle of 90.
        const float* last = &points[2 * (pairs - 1)];
        DrawMarkers(node, state, points[0], points[1], last[0], last[1],
                    degrees(points[3] - points[1], points[2] - points[0]),
                    degrees(last[1] - last[-1], last[0] - last[-2]));
    }
    EndElement(prologue);
}

void TGlimraSvgRendererBase::DrawPathElement(const TDOMElement* node,
                                             const TGlimraSvgState& state) {
    const std::string d = GetAttr(node, "d", "");
    if (d.empty())
        return;
    const TPrologue prologue = BeginElement(node, state);
    const std::vector<TGlimraSvgPathCmd> commands = ParsePathData(d);
    EmitPath(commands);
    TGlimraSvgMarkerPoints points;
    ComputeMarkerPoints(commands, points);
    // The angles stay 0 for a path without segments, such as a single move.
    float startAngle = 0, endAngle = 0;
    if (points.HasDirection) {
        startAngle = degrees(points.FirstY - points.StartY, points.FirstX - points.StartX);
        endAngle = degrees(points.EndY - points.LastY, points.EndX - points.LastX);
    }
    PaintPath(state);
    DrawMarkers(node, state, points.StartX, points.StartY, points.EndX, points.EndY, startAngle,
                endAngle);
    EndElement(prologue);
}

// Finds the two ends of the path and the points that give its direction there. First is the point
// the path heads for from its start, Last the one it comes from at its end. For "M0 0 10 0 V10"
// the first segment sets First to (10, 0), V10 sets Last to (10, 0), and End is (10, 10), so the
// angles are 0 and 90.
void TGlimraSvgRendererBase::ComputeMarkerPoints(const std::vector<TGlimraSvgPathCmd>& commands,
                                                 TGlimraSvgMarkerPoints& points) {
    points = {};
    float cx = 0, cy = 0, sx = 0, sy = 0;
    bool first = true;
    // First is set once, by the earliest segment, while Last is overwritten by each one and so
    // ends up with the final segment's value.
    auto segment = [&](float firstX, float firstY, float lastX, float lastY) {
        if (first) {
            points.FirstX = firstX;
            points.FirstY = firstY;
            points.HasDirection = true;
            first = false;
        }
        points.LastX = lastX;
        points.LastY = lastY;
    };
    if (!commands.empty() && (commands[0].Cmd == 'M' || commands[0].Cmd == 'm') &&
        commands[0].Args.size() >= 2) {
        // Right for "m" as well, since a relative move at the start of a path counts from the
        // origin.
        points.StartX = commands[0].Args[0];
        points.StartY = commands[0].Args[1];
    }
    for (const TGlimraSvgPathCmd& command : commands) {
        const bool relative = command.Cmd >= 'a' && command.Cmd <= 'z';
        const char upper = relative ? static_cast<char>(command.Cmd - 'a' + 'A') : command.Cmd;
        const std::vector<float>& a = command.Args;
        if (upper == 'Z') {
            // Closing counts as a line only if the current point is away from the subpath's start;
            // otherwise it would have no length and no direction.
            if (cx != sx || cy != sy)
                segment(sx, sy, cx, cy);
            cx = sx;
            cy = sy;
            continue;
        }
        size_t group = upper == 'H' || upper == 'V' ? 1
                       : upper == 'C'               ? 6
                       : upper == 'S' || upper == 'Q' ? 4
                       : upper == 'A'               ? 7
                                                    : 2;
        // An incomplete last group is skipped, so the g[] reads below stay within the arguments.
        for (size_t i = 0; i + group <= a.size(); i += group) {
            const float* g = a.data() + i;
            // Taken anew for each group, because a relative group counts from the end of the one
            // before: "m 5 5 10 0" moves to (5, 5) and draws a line to (15, 5).
            const float ox = relative ? cx : 0, oy = relative ? cy : 0;
            float x = cx, y = cy;
            bool line = true; // lines point from their start to their end
            switch (upper) {
            case 'M':
            case 'L':
            case 'T':
                x = g[0] + ox;
                y = g[1] + oy;
                // Only the first pair of a move starts a subpath; further pairs are lines to each
                // point.
                if (upper == 'M' && i == 0) {
                    sx = x;
                    sy = y;
                    line = false;
                }
                break;
            case 'H':
                x = g[0] + ox;
                break;
            case 'V':
                y = g[0] + oy;
                break;
            // An arc counts as the straight line between its ends, so marker angles follow the
            // chord.
            case 'A':
                x = g[5] + ox;
                y = g[6] + oy;
                break;
            case 'C':
                segment(g[0] + ox, g[1] + oy, g[2] + ox, g[3] + oy);
                x = g[4] + ox;
                y = g[5] + oy;
                line = false;
                break;
            case 'Q':
            case 'S':
                // The one control point written in the command serves both ends, as the curve's
                // direction at the start and at the end.
                segment(g[0] + ox, g[1] + oy, g[0] + ox, g[1] + oy);
                x = g[2] + ox;
                y = g[3] + oy;
                line = false;
                break;
            default:
                line = false;
                break;
            }
            if (line)
                segment(x, y, cx, cy);
            cx = x;
            cy = y;
        }
    }
    points.EndX = cx;
    points.EndY = cy;
}

void TGlimraSvgRendererBase::DrawMarkers(const TDOMElement*, const TGlimraSvgState& state,
                                         float x0, float y0, float x1, float y1,
                                         float startAngle, float endAngle) {
    // Markers sit only at the two ends; marker-mid is kept in the state but never drawn.
    if (state.MarkerStart.empty() && state.MarkerMid.empty() && state.MarkerEnd.empty())
        return;
    // A value such as "none" holds no '#', so it yields an empty id and no marker.
    if (std::string id = ExtractUrlId(state.MarkerStart); !id.empty())
        DrawMarker(id, x0, y0, startAngle, state.StrokeWidth, state, true);
    if (std::string id = ExtractUrlId(state.MarkerEnd); !id.empty())
        DrawMarker(id, x1, y1, endAngle, state.StrokeWidth, state, false);
}

void TGlimraSvgRendererBase::DrawMarker(const std::string& id, float x, float y, float angle,
                                        float strokeWidth, const TGlimraSvgState& state,
                                        bool isStart) {
    const TDOMElement* marker = FindById(id);
    if (!marker || marker->TagName != "marker" || m_markerDepth >= kMaxMarkerDepth)
        return;
    // A marker inside another marker's content also costs one unit of m_elementBudget, which
    // limits how far nested markers can multiply.
    if (m_markerDepth > 0) {
        if (m_elementBudget < 1)
            return;
        --m_elementBudget;
    }
    const float width = ParseLength(GetAttr(marker, "markerWidth", "3"));
    const float height = ParseLength(GetAttr(marker, "markerHeight", "3"));
    const float refX = ParseLength(GetAttr(marker, "refX", "0"));
    const float refY = ParseLength(GetAttr(marker, "refY", "0"));
    const std::string orient = GetAttr(marker, "orient", "auto");
    const std::string units = GetAttr(marker, "markerUnits", "strokeWidth");
    float vbX, vbY, vbW, vbH;
    ParseViewBox(GetAttr(marker, "viewBox", ""), vbX, vbY, vbW, vbH);
    float sx = 1, sy = 1;
    // Without a usable viewBox the content keeps its own scale, and the origin is reset because
    // the steps below read it either way.
    if (vbW > 0 && vbH > 0) {
        sx = width / vbW;
        sy = height / vbH;
    } else {
        vbX = vbY = 0;
    }
    TGlimraMatrix m, step, product;
    TGlimraMatrix::Translation(m, x, y);
    // Appends a step on the right, so the step added last acts on a point first: viewBox origin,
    // scale, reference point, stroke width, rotation, position. With viewBox "0 0 10 10",
    // markerWidth and markerHeight 5, refX 10 and refY 5, the point (10, 5) scales to (5, 2.5),
    // shifts to (0, 0) and so lands exactly on (x, y).
    auto then = [&](const TGlimraMatrix& next) {
        TGlimraMatrix::Multiply(m, product, next);
        m = product;
    };
    if (orient == "auto" || orient == "auto-start-reverse") {
        TGlimraMatrix::Rotation(step, angle + (isStart && orient == "auto-start-reverse" ? 180 : 0));
        then(step);
    }
    if (units == "strokeWidth") {
        TGlimraMatrix::Scaling(step, strokeWidth, strokeWidth);
        then(step);
    }
    TGlimraMatrix::Translation(step, -sx * (refX - vbX), -sy * (refY - vbY));
    then(step);
    TGlimraMatrix::Scaling(step, sx, sy);
    then(step);
    TGlimraMatrix::Translation(step, -vbX, -vbY);
    then(step);
    Save();
    MultiplyTransform(m);
    // Kept because a marker within this one replaces these values with those of its own shape; the
    // outer content needs the old ones back afterwards.
    const TGlimraWebColor keptFill = ContextFill, keptStroke = ContextStroke;
    const bool keptFillSet = ContextFillSet, keptStrokeSet = ContextStrokeSet;
    ContextFill = state.FillColor;
    ContextStroke = state.StrokeColor;
    // Only a plain colour is passed on; a fill given by a URL leaves the context fill unset.
    ContextFillSet = state.HasFill && state.FillUrl.empty();
    ContextStrokeSet = state.HasStroke && state.StrokeUrl.empty();
    ++m_markerDepth;
    // The style starts from RootState, so the content does not inherit from the shape that carries
    // the marker; that shape's colours reach it only through the Context fields.
    RenderChildren(marker, ComputeStyle(marker, RootState));
    --m_markerDepth;
    ContextFill = keptFill;
    ContextStroke = keptStroke;
    ContextFillSet = keptFillSet;
    ContextStrokeSet = keptStrokeSet;
    Restore();
}
