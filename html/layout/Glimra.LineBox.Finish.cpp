// Finishing a line: white-space trimming at its end, text-align with justification,
// vertical-align of every item, the line height with half-leading, and the fragments of the
// inline boxes on the line.

#include "Glimra.LineBox.h"

#include "Glimra.Element.h"
#include "Glimra.RenderItem.h"

#include <algorithm>
#include <cmath>

using namespace Glimra::LineBox;

namespace {

// The numeric order matters: TextAlign and the element's verticalAlign arrive as plain uint8_t
// values and are compared with these.
enum : uint8_t { kAlignLeft, kAlignRight, kAlignCenter, kAlignJustify, kAlignWebkitCenter,
                 kAlignWebkitLeft, kAlignWebkitRight };
enum : uint8_t { kVaBaseline, kVaSub, kVaSuper, kVaTop, kVaTextTop, kVaMiddle, kVaBottom,
                 kVaTextBottom };

float sum(double a, double b) { return float(a + b); }

// Tells whether the box stands on the line as one unit, which is any display but inline and inline
// text. A box without an element counts as inline.
bool isAtomic(const TGlimraRenderItem& box) {
    uint8_t display = box.Element ? box.Element->Css().display : uint8_t(cdInline);
    return display != cdInline && display != cdInlineText;
}

uint8_t verticalAlignOf(const TGlimraRenderItem& box) {
    return box.Element ? box.Element->Css().verticalAlign : uint8_t(kVaBaseline);
}

bool isTopOrBottom(uint8_t align) { return align == kVaTop || align == kVaBottom; }

// An atomic inline aligned to the line's top or bottom.
bool alignsToLineEdge(const TGlimraLineBoxItem& item) {
    return !item.IsMarker() && isAtomic(*item.Box()) && isTopOrBottom(verticalAlignOf(*item.Box()));
}

// Returns a reference to one of two objects, so the fallback must outlive the result.
const TGlimraFontMetrics& metricsOf(const TGlimraRenderItem& box,
                                    const TGlimraFontMetrics& fallback) {
    return box.Element ? box.Element->Css().fontMetrics : fallback;
}

// A top- or bottom-aligned inline box on the line and the extent of its subtree, found in the
// first pass for its start or continue marker and read in the second.
struct TEdgeBox {
    // Both extents are measured from the box's own baseline, which the first pass takes as 0, so
    // the top is zero or negative and the bottom zero or positive.
    const TGlimraRenderItem* Box;
    float ExtentTop = 0;
    float ExtentBottom = 0;
};

// The alignment state in force while the items are walked. A start or continue marker saves the
// outer state on a stack, and the end marker brings it back.
struct TVaContext {
    float LineHeight = 0;
    float Baseline = 0;
    TGlimraFontMetrics Metrics;
    int32_t Marker = -1; // the edge box in force, an index into the line's list; -1 for none

    // The baseline of a child with this vertical-align, font metrics m and bounds t, b.
    float BaselineFor(uint8_t align, const TGlimraFontMetrics& m, float t, float b) const {
        // Y grows downward, so sub adds its shift and super subtracts it. For text-top, a parent
        // baseline of 0 with line height 20 and descent 4, and a child with 12 and 3, give 0 - 16
        // + 9 = -7; the child's top is then at -16, level with the parent's.
        switch (align) {
        case kVaSub:
            return sum(Baseline, Metrics.SubShift);
        case kVaSuper:
            return float(double(Baseline) - Metrics.SuperShift);
        case kVaTop:
            return float(double(t) + m.LineHeight - m.Descent);
        case kVaTextTop:
            return float(double(Baseline) - (double(Metrics.LineHeight) - Metrics.Descent) +
                         (double(m.LineHeight) - m.Descent));
        case kVaMiddle:
            return float(double(Baseline) - Metrics.XHeight * 0.5);
        case kVaBottom:
            return float(double(b) - m.Descent);
        case kVaTextBottom:
            return float(double(Baseline) + Metrics.Descent - m.Descent);
        default:
            return Baseline;
        }
    }
};

// The vertical reach of a group of items. Top and Bottom start at 0, so the baseline is part of
// it: a single item from -12 to -3 gives a Height of 12, although Tallest is 9.
struct TGlimraLineExtent {
    float Top = 0;
    float Bottom = 0;
    int32_t Count = 0;
    float Tallest = 0;

    void Add(const TGlimraLineBoxItem& item) {
        Top = std::min(Top, item.Top());
        Bottom = std::max(Bottom, item.Bottom());
        Tallest = std::max(Tallest, item.Height());
        ++Count;
    }
    float Height() const { return Bottom - Top; }
};

// An inline box whose end marker has not been met yet, with the fragment begun for it on this
// line.
struct TInlineItemBox {
    TGlimraRenderItem* Box;
    TGlimraPosition Fragment;
};

void moveRectangleBy(TGlimraLineBoxItem& item, float dx, float dy) {
    TGlimraPosition rect = item.GetPosition();
    item.MoveRectangle(sum(rect.x, dx), sum(rect.y, dy));
}

} // namespace

// Takes a box out of the line. The width is read before anything changes, the items behind slide
// left by it, and UsedWidth shrinks by the same amount.
void TGlimraLineBox::removeItem(size_t index) {
    float width = Items[index].Width();
    Items[index].Box()->Excluded = true;
    UsedWidth = float(double(UsedWidth) - width);
    for (size_t i = index + 1; i < Items.size(); ++i)
        moveRectangleBy(Items[i], -width, 0);
    Items.erase(Items.begin() + ptrdiff_t(index));
}

// Only the justify branch of Finish uses the answer, so true for the other alignments has no
// effect there.
bool TGlimraLineBox::justificationAllowed(bool lastLine) const {
    if (lastLine || EndedByForcedBreak)
        return false;
    if (TextAlign == kAlignJustify)
        for (const auto& item : Items)
            if (!item.IsMarker() && IsNonClearingBreak(item.Box()))
                return false;
    return true;
}

// On the last line this steps back over markers and removes collapsible spaces until another box
// is met, and nothing is carried. On other lines it also removes line breaks, and start markers at
// the end move to the next line, since their content begins there. For example, a word, a space
// and a start marker become the word alone, with the marker carried.
void TGlimraLineBox::trim(bool lastLine, TGlimraLineItems& carried) {
    if (lastLine) {
        for (size_t i = Items.size(); i-- > 0;) {
            TGlimraLineBoxItem& item = Items[i];
            if (item.IsMarker())
                continue;
            if (!item.Box()->Element || !item.Box()->Element->IsCollapsibleSpace())
                break;
            removeItem(i);
        }
        return;
    }
    TGlimraLineItems starts;
    while (!Items.empty()) {
        TGlimraLineBoxItem& last = Items.back();
        if (last.Kind() == TGlimraLineBoxItem::kStart) {
            UsedWidth = float(double(UsedWidth) - last.Width());
            // Markers come off back to front, so inserting at the front keeps their original
            // order.
            starts.insert(starts.begin(), Items.back());
            Items.pop_back();
            continue;
        }
        // An end or continue marker stops the trimming, so a space in front of it stays on the
        // line.
        if (last.IsMarker())
            break;
        const TGlimraElement* element = last.Box()->Element;
        if (!element || !(element->IsLineBreak() || element->IsCollapsibleSpace()))
            break;
        removeItem(Items.size() - 1);
    }
    for (auto& start : starts)
        carried.push_back(start);
}

// Settles the line's geometry in two passes, because the line height depends on every item and the
// final y of every item depends on the line height. The result holds the markers the next line
// must begin with: a continue marker for each box still open, then the start markers that trim
// took off.
TGlimraLineItems TGlimraLineBox::Finish(bool lastLine, const TGlimraLayoutConstraints& k) {
    TGlimraLineItems carried;
    // Must be asked before trim, which can remove the very line break the check looks for.
    bool justify = justificationAllowed(lastLine);
    trim(lastLine, carried);

    // Without visible content the height comes from the line's own computed line height. In a
    // quirks cell it falls to 0, unless a line break among the items supplies its own line height
    // and descent.
    if (IsEmpty()) {
        Height = ComputedLineHeight;
        BaselineToBottom = Metrics.Descent;
        if (QuirksCell) {
            Height = 0;
            BaselineToBottom = 0;
            for (const auto& item : Items) {
                if (!item.IsMarker() && item.Box()->Element && item.Box()->Element->IsLineBreak()) {
                    const TGlimraCssProperties& css = item.Box()->Element->Css();
                    Height = css.usedLineHeight;
                    BaselineToBottom = css.fontMetrics.Descent;
                    break;
                }
            }
        }
        return carried;
    }

    // Horizontal alignment.
    float free = float(double(Right) - Left - UsedWidth);
    // The line as a whole moves by shift, while extra is spread over the gaps between items. An
    // overfull line has negative free space and gets neither.
    float shift = 0, extra = 0;
    switch (TextAlign) {
    case kAlignRight:
    case kAlignWebkitRight:
        shift = free > 0 ? free : 0;
        break;
    case kAlignCenter:
    case kAlignWebkitCenter:
        shift = free > 0 ? float(free * 0.5) : 0;
        break;
    case kAlignJustify:
        // A line that is too short is not stretched: with UsedWidth 400, free space of 100 is
        // spread, but 101 leaves the line as it is.
        if (justify && free > 0)
            extra = free > UsedWidth * 0.25 ? 0 : free;
        break;
    default:
        break;
    }
    // Markers count as items here, so they take part in the division too. With extra 10 and four
    // items the gap is 3.33, and the second and third items move by 3 and 6.
    double gap = Items.size() >= 2 ? double(extra) / double(Items.size() - 1) : 0;

    // First pass: horizontal positions, vertical positions relative to the baseline, extents.
    TVaContext context{ComputedLineHeight, 0, Metrics, -1};
    std::vector<TVaContext> stack;
    std::vector<TEdgeBox> edges;
    // Four groups are measured apart: m takes inline content and markers, p atomic inlines placed
    // against the baseline, n what is aligned to the line's top and o what is aligned to its
    // bottom. The contents of a top- or bottom-aligned inline box go to n or o as well.
    TGlimraLineExtent m, n, o, p;
    // While f is set, an explicit line height applies and g is the largest one so far. The flag h
    // records that a box, not just a marker, went into m.
    bool f = !LineHeight.IsPredefined;
    float g = f ? ComputedLineHeight : 0;
    bool h = false;
    double offset = 0;
    // The last item is placed from the right edge instead of by its offset, so rounding in the
    // shift or the gaps does not leave it short of the edge.
    bool alignLast = (TextAlign == kAlignRight && shift != 0) || extra != 0;
    for (size_t d = 0; d < Items.size(); ++d) {
        TGlimraLineBoxItem& item = Items[d];
        TGlimraRenderItem& box = *item.Box();
        ContentWidth = sum(ContentWidth, item.Advance());
        TGlimraPosition rect = item.GetPosition();
        if (extra != 0 && d > 0) {
            // The sum is kept in double and truncated only when used, so the lost fractions do not
            // pile up.
            offset += gap;
            rect.x = float(double(rect.x) + std::trunc(offset));
        }
        if (alignLast && d + 1 == Items.size())
            rect.x = float(double(Right) - rect.width - RightExtras(box));
        else if (shift != 0)
            rect.x = sum(rect.x, shift);

        int32_t kind = item.Kind();
        uint8_t align = verticalAlignOf(box);
        const TGlimraFontMetrics& boxMetrics = metricsOf(box, Metrics);
        if (kind == TGlimraLineBoxItem::kStart || kind == TGlimraLineBoxItem::kContinue) {
            // Saved before the change, so that the matching end marker can restore the outer
            // state.
            stack.push_back(context);
            if (isTopOrBottom(align)) {
                // The height of the line is not known yet, so the subtree is laid out around a
                // baseline of 0 and measured in an extent of its own; the second pass moves it
                // into place.
                context.Baseline = 0;
                context.Marker = int32_t(edges.size());
                edges.push_back({&box});
            } else {
                const TEdgeBox* marker =
                    context.Marker >= 0 ? &edges[size_t(context.Marker)] : nullptr;
                float t = marker ? marker->ExtentTop : m.Top;
                float b = marker ? marker->ExtentBottom : m.Bottom;
                context.Baseline = context.BaselineFor(align, boxMetrics, t, b);
            }
            context.Metrics = boxMetrics;
            context.LineHeight = box.Element ? box.Element->Css().usedLineHeight : 0;
        }

        // In this step x is the baseline to align with and y the distance from the outer top to
        // the content box. Branches that do not set rect.y fall through to the common formula,
        // which puts the box's last baseline on x.
        double x = context.Baseline, y = 0;
        bool ySet = false, edge = false;
        if (isAtomic(box)) {
            y = TopExtras(box);
            switch (align) {
            case kVaTop:
            case kVaBottom:
                // The y found for these items is provisional: their height counts here, and the
                // second pass places them against the line's edges.
                x = 0;
                edge = true;
                break;
            case kVaTextTop:
                // With a baseline of 0, an ascent of 12 and top extras of 5 the content starts at
                // -7, so the outer top is at -12, the top of the parent's text.
                rect.y = float(y + x - context.Metrics.Ascent);
                ySet = true;
                break;
            case kVaMiddle:
                // A replaced element is centred by its border box, leaving the margins out, while
                // other atomic boxes are centred by their outer height. With x 0, an x-height of 8
                // and an outer height of 30, the outer top lands at -4 - 15 = -19.
                if (box.Element && box.Element->IsReplaced()) {
                    double borderBox = double(box.Pos.height) + box.Padding().top +
                                       box.Padding().bottom + box.Borders().top +
                                       box.Borders().bottom;
                    rect.y = float(y + x - context.Metrics.XHeight * 0.5 - borderBox * 0.5 -
                                   box.Margins().top);
                } else {
                    rect.y = float(y + x - context.Metrics.XHeight * 0.5 -
                                   double(box.OuterHeight()) * 0.5);
                }
                ySet = true;
                break;
            case kVaTextBottom:
                rect.y = float(y + context.Metrics.Descent + x - box.OuterHeight());
                ySet = true;
                break;
            default:
                x = context.BaselineFor(align, boxMetrics, m.Top, m.Bottom);
                break;
            }
        }
        if (!ySet)
            rect.y = float(y + x - box.LastBaseline());
        // The item must be moved before it is added to a group below, because the groups read Top
        // and Bottom back from it.
        item.MoveRectangle(rect.x, rect.y);

        if (edge) {
            (align == kVaTop ? n : o).Add(item);
        } else if (context.Marker >= 0) {
            // Items inside an edge box widen that box's extent, which the second pass needs to
            // place it, and also count toward the group of the line edge it is aligned to.
            TEdgeBox& marker = edges[size_t(context.Marker)];
            marker.ExtentTop = std::min(marker.ExtentTop, item.Top());
            marker.ExtentBottom = std::max(marker.ExtentBottom, item.Bottom());
            (verticalAlignOf(*marker.Box) == kVaTop ? n : o).Add(item);
        } else if (isAtomic(box) && !item.IsMarker()) {
            p.Add(item);
        } else {
            m.Add(item);
            if (!item.IsMarker())
                h = true;
        }

        // An inline box with an explicit line height can only raise the line's value once one is
        // in force.
        if (!isAtomic(box) && box.Element && !box.Element->Css().lineHeight.IsPredefined) {
            float lineHeight = box.Element->Css().usedLineHeight;
            if (f) {
                g = std::max(g, lineHeight);
            } else {
                f = true;
                g = lineHeight;
            }
        }
        // Restored after the end marker has been placed, so the marker itself still sits on the
        // inner baseline.
        if (kind == TGlimraLineBoxItem::kEnd && !stack.empty()) {
            context = stack.back();
            stack.pop_back();
        }
    }

    // Line height and the baseline.
    double w = 0, b = 0;
    // With an explicit line height, the difference from the content height is split evenly above
    // and below. For g 24 and content from -12 to 4, z is 4, w (line top to baseline) 16 and b
    // (baseline to bottom) 8. A line height below the content height makes z negative and pulls
    // both in.
    if (f) {
        double height = g;
        if (m.Count > 0 && (h || !QuirksCell)) {
            double z = (double(g) - m.Height()) * 0.5;
            w = std::fabs(m.Top) + z;
            b = double(m.Bottom) + z;
            if (p.Count > 0) {
                // Atomic inlines get no half-leading; they only push the line outward where they
                // stick out. Continuing the example, one from -20 to 10 adds 4 above and 2 below:
                // height 30, w 20 and b 10.
                double grow = std::fabs(p.Top) - w;
                if (grow > 0) {
                    height += grow;
                    w += grow;
                }
                double below = double(p.Bottom) - (double(m.Bottom) + z);
                if (below > 0)
                    height += below;
                b = height - w; // follows growth at the bottom only
            }
        } else if (p.Count > 0) {
            // With atomic inlines alone, a quirks cell is as high as they are. Otherwise the
            // line's own font still claims its ascent and descent plus half-leading as a minimum.
            if (QuirksCell) {
                w = std::fabs(p.Top);
                b = p.Bottom;
            } else {
                double z = (double(g) - Metrics.LineHeight) * 0.5;
                w = std::max<double>(std::fabs(p.Top), z + Metrics.Ascent);
                b = std::max<double>(p.Bottom, z + Metrics.Descent);
            }
            height = w + b;
        }
        double tallest = std::max(n.Tallest, o.Tallest);
        if (tallest > height) {
            if (o.Count > 0)
                w += double(o.Height()) - height;
            height = tallest;
        }
        Height = float(height);
    } else if (QuirksCell && !h && p.Count > 0) {
        // A quirks cell without text ignores m, so the markers' font heights do not enlarge a line
        // that holds only atomic inlines.
        Height = std::max({p.Height(), n.Height(), o.Height()});
        w = std::fabs(p.Top);
        b = p.Bottom;
    } else {
        // Without an explicit line height the content extents decide. For content from -12 to 4
        // and a bottom-aligned group 30 high, the height is 30, w is max(12, 30 - 4) = 26 and b is
        // 4.
        m.Top = std::min(m.Top, p.Top);
        m.Bottom = std::max(m.Bottom, p.Bottom);
        Height = std::max({m.Height(), n.Height(), o.Height()});
        w = std::max(double(-m.Top), double(o.Height()) - m.Bottom);
        b = m.Bottom;
    }
    BaselineToBottom = float(b);

    // Second pass: final positions and the inline boxes' fragments.
    context = TVaContext{ComputedLineHeight, 0, Metrics, -1};
    stack.clear();
    size_t nextEdge = 0;
    std::vector<TInlineItemBox> open;
    for (TGlimraLineBoxItem& item : Items) {
        TGlimraRenderItem& box = *item.Box();
        int32_t kind = item.Kind();
        uint8_t align = verticalAlignOf(box);
        bool startsBox = kind == TGlimraLineBoxItem::kStart || kind == TGlimraLineBoxItem::kContinue;
        if (startsBox) {
            stack.push_back(context);
            context.Metrics = metricsOf(box, Metrics);
            if (align == kVaTop) {
                // With Top 100 and an extent top of -12 the baseline becomes 112, so the highest
                // point of the subtree touches the line's top.
                context.Baseline = float(double(Top) - edges[nextEdge].ExtentTop);
                context.Marker = int32_t(nextEdge++);
            } else if (align == kVaBottom) {
                context.Baseline = float(double(Top) + Height - edges[nextEdge].ExtentBottom);
                context.Marker = int32_t(nextEdge++);
            }
        } else if (kind == TGlimraLineBoxItem::kEnd && !stack.empty()) {
            context = stack.back();
            stack.pop_back();
        }

        TGlimraPosition rect = item.GetPosition();
        if (context.Marker >= 0) {
            rect.y = float(double(context.Baseline) - box.LastBaseline() + TopExtras(box));
        } else if (item.IsMarker() || !alignsToLineEdge(item)) {
            // The first pass left y relative to the baseline, which lies w below the line's top.
            rect.y = float(double(rect.y) + Top + w);
        } else if (align == kVaTop) {
            rect.y = sum(Top, TopExtras(box));
        } else {
            rect.y = float(double(Top) + Height - (double(item.Bottom()) - item.Top()) +
                           TopExtras(box));
        }
        item.MoveRectangle(rect.x, rect.y);

        if (!item.IsMarker()) {
            // Relative offsets come after the line height is settled, so they do not change it.
            // The offset given to a start or continue marker does pass into the fragment opened
            // from it below.
            box.ApplyRelativeOffset(k);
        } else if (startsBox) {
            float dx = 0, dy = 0;
            box.GetRelativeOffset(k, dx, dy);
            if (dx != 0 || dy != 0)
                moveRectangleBy(item, dx, dy);
        }

        // Only the start marker clears the list; a continue marker must keep the fragments added
        // by earlier lines.
        if (kind == TGlimraLineBoxItem::kStart)
            box.ClearFragments();
        if (startsBox) {
            // The width stays 0 until the end marker, or the end of the line, shows where the box
            // stops.
            open.push_back({&box,
                            {item.Left(), float(double(item.Top()) - TopExtras(box)), 0,
                             float(double(item.Height()) + TopExtras(box) + BottomExtras(box))}});
        } else if (kind == TGlimraLineBoxItem::kEnd && !open.empty()) {
            // Inline boxes nest, so an end marker closes the one opened last.
            TInlineItemBox entry = open.back();
            open.pop_back();
            entry.Fragment.width = float(double(item.Right()) - entry.Fragment.x);
            entry.Box->AddFragment(entry.Fragment);
        }
    }

    // Inline boxes still open continue on the next line, outermost first.
    float lastRight = Items.empty() ? Left : Items.back().Right();
    // Going from the innermost box outward and inserting at the front gives the right order: open
    // boxes a and b with a carried start marker s become b, s and then a, b, s.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        it->Fragment.width = float(double(lastRight) - it->Fragment.x);
        it->Box->AddFragment(it->Fragment);
        carried.insert(carried.begin(), TGlimraLbiContinue(it->Box));
    }
    return carried;
}
