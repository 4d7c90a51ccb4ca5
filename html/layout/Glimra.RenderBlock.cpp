/*
 * Lays out a block box, places floats and turns a raw child list into a block or inline context.
 * BuildChildren comes first: it numbers list items, splits inline children around blocks, moves
 * the children to a replacement box and recurses. LayoutSelf then runs LayoutContent, clamps the
 * sizes and runs the content once more if the clamps changed the width. contentLaidOutAgain
 * foretells that second run, so that the first can be a cheaper width-only one. The boxes laid out
 * within one formatting context share its list of floats, which is why a repeated run has to take
 * its own floats out first.
 */
#include "Glimra.RenderBlock.h"

#include "Glimra.Container.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.FormattingContext.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderBlockContext.h"
#include "Glimra.RenderInlineContext.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The box whose throwaway first content pass is running, and the content width that pass needs
// to reach at most.
struct TFirstPassEnough {
    const TGlimraRenderBlock* Box = nullptr;
    float Width = std::numeric_limits<float>::infinity();
};

// The entry is matched by box address, so the null box of the initial state matches no box and
// sets no limit.
thread_local TFirstPassEnough t_firstPassEnough;

// Layouts nest: a child's LayoutSelf puts in its own entry, and the destructor brings the parent's
// back before the parent's pass goes on. A copy would restore an outdated entry, so copying is
// barred.
class TFirstPassEnoughScope {
public:
    TFirstPassEnoughScope(const TGlimraRenderBlock* box, float width) : m_saved(t_firstPassEnough) {
        t_firstPassEnough = {box, width};
    }
    ~TFirstPassEnoughScope() { t_firstPassEnough = m_saved; }
    TFirstPassEnoughScope(const TFirstPassEnoughScope&) = delete;
    TFirstPassEnoughScope& operator=(const TFirstPassEnoughScope&) = delete;

private:
    TFirstPassEnough m_saved;
};

constexpr uint8_t kDefinite = 0, kPercent = 1, kAuto = 2, kNone = 3;
constexpr uint8_t kFirstNumberedListStyle = 4;

// Hooks that replace the default classes in BuildChildren; null means the default. They are plain
// globals without a lock, so they must not be set while another thread builds boxes.
Glimra::RenderBlock::TGlimraBlockClass g_blockContextClass = nullptr;
Glimra::RenderBlock::TGlimraBlockClass g_inlineContextClass = nullptr;

std::unique_ptr<TGlimraRenderBlock> makeBlockContext(TGlimraElement* element) {
    if (g_blockContextClass)
        return g_blockContextClass(element);
    return std::make_unique<TGlimraRenderBlockContext>(element);
}

std::unique_ptr<TGlimraRenderBlock> makeInlineContext(TGlimraElement* element) {
    if (g_inlineContextClass)
        return g_inlineContextClass(element);
    return std::make_unique<TGlimraRenderInlineContext>(element);
}

// The whole text must be a number, or the list starts at 1: -3 gives -3, while 12px, +5, an empty
// text, a leading space and a value beyond int32_t all give 1.
int32_t parseStart(const std::string& text) {
    int32_t value = 1;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || next != end)
        return 1;
    return value;
}

bool isInlineLevel(const TGlimraRenderItem& item) {
    return item.Element && item.Element->IsInlineLevel();
}

// Sums of edges are worked out in double and narrowed here once, which avoids a float rounding at
// each addition.
float rebased(double value) { return float(value); }

// A cell in a row is laid out only by its table, which takes nothing but the width from a
// measuring layout and lays every cell out again at its column width before anything reads it:
// the content pass again at the clamped width would change nothing anybody sees.
bool isMeasuredCell(const TGlimraRenderItem& box) {
    return box.Element->Css().display == cdTableCell && box.Parent->Element &&
           box.Parent->Element->Css().display == cdTableRow;
}

} // namespace

void Glimra::RenderBlock::SetBlockContextClass(TGlimraBlockClass blockClass) {
    g_blockContextClass = blockClass;
}

void Glimra::RenderBlock::SetInlineContextClass(TGlimraBlockClass blockClass) {
    g_inlineContextClass = blockClass;
}

// Passes on the element only; children, position and parent are not copied.
std::unique_ptr<TGlimraRenderItem> TGlimraRenderBlock::CloneForElement() const {
    return std::make_unique<TGlimraRenderBlock>(Element);
}

// Foretells whether LayoutSelf will run the content again and how little the first run then has to
// deliver. kFullLayout is the cautious answer. A change to the clamps in LayoutSelf has to be
// repeated here: a width-only first run with no second one after it would leave the content
// without a full layout.
TGlimraRenderItem::TWidthOnly
TGlimraRenderBlock::contentLaidOutAgain(const TGlimraLayoutConstraints& k, bool measuring,
                                        const TGlimraFormattingContext& context) const {
    if (!Glimra::RenderItem::WidthOnlyLayouts())
        return kFullLayout;
    const uint8_t display = Element->Css().display;
    if (display == cdFlex || display == cdInlineFlex || display == cdGrid ||
        display == cdInlineGrid)
        return kFullLayout;
    TWidthOnly kind = kWidthAndMargins;
    if (measuring) {
        if (!isMeasuredCell(*this))
            return kFullLayout;
    } else {
        // The clamps change the width before the content is laid out (fit-content may after).
        const TGlimraCssProperties& css = Element->Css();
        if (css.width.IsPredefined && css.width.Keyword == cwFitContent)
            return kFullLayout;
        // The same tests in the same order as in LayoutSelf. At 800 with max-width 600 the content
        // runs again at 600. With min-width 800 as well, w is back at 800, yet both places still
        // count it as changed.
        float w = k.RenderWidth.Value;
        bool changed = false;
        if (k.MaxWidth.Kind != kNone && k.MaxWidth.Value < w) {
            w = k.MaxWidth.Value;
            changed = true;
        }
        if (k.MinWidth.Kind != kNone && k.MinWidth.Value > w)
            changed = true;
        // What the first pass leaves of the box itself: the margins its content collapses
        // into, which a width-only pass gets right when no margin or emptiness below depends
        // on the width.
        const bool collapses = CanCollapseTopMargin() || CanCollapseBottomMargin();
        if (!changed || (collapses && !verticalEdgesFixed()))
            return kFullLayout;
        // The edges beside a float depend on y, so with floats already in the context the width
        // cannot be found without the heights.
        if (!context.LeftFloats().empty() || !context.RightFloats().empty())
            return kFullLayout;
        // With no margin to collapse through, the first run owes nothing but the width.
        if (!collapses)
            kind = kWidthAlone;
    }
    return widthsIgnoreHeights() ? kind : kFullLayout;
}

// Any box other than the one whose pass is running gets infinity, so a limit never reaches a
// descendant that asks during the pass.
float TGlimraRenderBlock::widthEnoughForFirstPass() const {
    return t_firstPassEnough.Box == this ? t_firstPassEnough.Width
                                         : std::numeric_limits<float>::infinity();
}

// Content in a block context of its own is not shaped by floats outside it, so its layout holds at
// any position. Other boxes share the outer floats and depend on where they lie.
TGlimraRenderItem::TLayoutReuse TGlimraRenderBlock::layoutReuse() const {
    if (!Element)
        return TLayoutReuse::Never;
    return Element->EstablishesBlockContext() ? TLayoutReuse::Anywhere : TLayoutReuse::AboveFloats;
}

// A plain block has no content rule of its own: it reports width 0 and leaves Pos.height as it
// was.
float TGlimraRenderBlock::LayoutContent(float, float, bool, const TGlimraLayoutConstraints&,
                                        TGlimraFormattingContext*) {
    return 0;
}

// Takes the margin-box corner and carries two widths: w, which the box gets, and c, which its
// content asks for. Pos.width receives w, while the result is c plus the horizontal extras. An
// auto-width block given 800 with 120 of content and 20 of extras ends 800 wide and returns 140,
// which lets PlaceFloat shrink a float to its content.
float TGlimraRenderBlock::LayoutSelf(float x, float y, const TGlimraLayoutConstraints& given,
                                     TGlimraFormattingContext* context, bool secondPass) {
    TGlimraLayoutConstraints k;
    DeriveContentConstraints(k, given);
    const TGlimraCssProperties& css = Element->Css();
    bool measuring = (given.SizeMode & TGlimraLayoutConstraints::kMeasuring) != 0;
    float c = 0;
    {
        TWidthOnly kind = widthOnlyKind();
        bool again = false;
        // An outer width-only pass has already set the kind, which then goes down unchanged. The
        // other two tests match those of the second run below, because a first run may be cut
        // short only if that one follows.
        if (kind == kFullLayout && !secondPass && Parent) {
            kind = contentLaidOutAgain(k, measuring, *context);
            again = kind != kFullLayout;
        }
        // The scope must end before the clamps: widthOnly() below has to answer for the pass
        // around this box, not for its own first run, or the second run would be skipped.
        TWidthOnlyScope scope(kind);
        // Such a pass keeps only min(C, max-width) of its content width C (the clamps below).
        float enough = std::numeric_limits<float>::infinity();
        // With max-width 600, contents of 650 and of 2000 both end as 600, so the search can stop
        // there. A percentage limit is left out because it does not bound c below.
        if (again && !measuring && k.MaxWidth.Kind != kNone &&
            css.maxWidth.Units != cssUnitsPercentage)
            enough = k.MaxWidth.Value;
        TFirstPassEnoughScope firstPass(this, enough);
        c = LayoutContent(x, y, secondPass, k, context);
    }
    // A list item without content still takes up one line, so that its marker has room.
    if (css.display == cdListItem && Pos.height == 0)
        Pos.height = css.GetLineHeight();

    float w;
    // When measured, the box is as wide as its content; otherwise it fills the given width. A
    // definite width replaces c too: at 300px, text of 40 still reports 300.
    if (measuring) {
        w = c;
        if (k.Width.Kind == kDefinite)
            w = c = k.Width.Value;
    } else {
        w = k.RenderWidth.Value;
        if (k.Width.Kind == kDefinite)
            c = w;
    }
    bool changed = false;
    if (!measuring && css.width.IsPredefined && css.width.Keyword == cwFitContent && c < w) {
        w = c;
        changed = true;
    }
    if (k.MaxWidth.Kind != kNone) {
        if (k.MaxWidth.Value < w) {
            w = k.MaxWidth.Value;
            changed = true;
        }
        // A percentage rests on the containing width, which a shrink-to-fit caller may itself work
        // out from this result. It therefore limits w but not c.
        if (!(css.maxWidth.Units == cssUnitsPercentage))
            c = std::min(c, k.MaxWidth.Value);
    }
    // The minimum comes after the maximum and so wins: max-width 300 with min-width 400 gives 400.
    if (k.MinWidth.Kind != kNone) {
        if (k.MinWidth.Value > w) {
            w = k.MinWidth.Value;
            changed = true;
        }
        if (!(css.minWidth.Units == cssUnitsPercentage))
            c = std::max(c, k.MinWidth.Value);
    } else if (w < 0) {
        w = 0;
    }
    Pos.width = w;
    // Only the width is taken from a width-only layout and from a cell its table measures.
    const bool widthTaken =
        widthOnly() ||
        (measuring && isMeasuredCell(*this) && Glimra::RenderItem::WidthOnlyLayouts());
    // Floats placed by the first run have to leave the context, or the second would place them
    // again and flow around the old ones. In a shared context only this box's floats may go, since
    // those of other boxes still count.
    if (changed && !secondPass && Parent && !widthTaken) {
        if (Element->EstablishesBlockContext())
            context->RemoveFloatsFrom(-1);
        else
            context->RemoveFloatsOf(this);
        TGlimraLayoutConstraints again = TGlimraLayoutConstraints::WithWidth(k, w, 0);
        LayoutContent(x, y, true, again, context);
        Pos.width = w;
    }

    float h = Pos.height;
    // Only a box with its own block context grows to enclose its floats; from any other box they
    // hang out at the bottom.
    if (k.Height.Kind == kAuto || measuring) {
        if (Element->EstablishesBlockContext())
            h = std::max(h, context->FloatsLimitY(0));
    } else if (css.display == cdTableCell) {
        // A cell treats its height as a minimum: without extras, content of 80 in a 50px cell
        // stays 80, where another block would become 50 and overflow.
        h = std::max(h, rebased(double(k.Height.Value) - BoxSizingExtrasY()));
    } else if (!(k.Height.Kind == kPercent && k.Height.Value <= 0)) {
        // A percentage height that comes to 0 or less does not get here, and the content height
        // stays.
        h = rebased(double(k.Height.Value) - BoxSizingExtrasY());
    }
    if (measuring && k.Height.Kind == kDefinite)
        h = k.Height.Value;
    if (h < 0)
        h = 0;
    // Needs the final width, and replaces the content height even if that is larger: 320 wide at a
    // ratio of 2 gives 160. The height clamps come later and can still overrule it.
    if (css.aspectRatio > 0 && css.height.IsPredefined && w > 0)
        h = TGlimraCssLength::ClampPixels(w / css.aspectRatio);
    if (k.MaxHeight.Kind != kNone && k.MaxHeight.Value < h)
        h = k.MaxHeight.Value;
    if (k.MinHeight.Kind != kNone && k.MinHeight.Value > h)
        h = k.MinHeight.Value;
    // Pos is the content corner. The margins are read only now because the content may have
    // collapsed its own margins into them during its run.
    Pos.x = rebased(double(x) + Margins().left + Padding().left + Borders().left);
    Pos.y = rebased(double(y) + TopExtras());
    TGlimraDocument* document = Element->Document();
    // Comes after the clamps, so a tall marker image can raise the item above its max-height.
    if (css.display == cdListItem && !css.listStyleImage.empty() && document &&
        document->Container) {
        TGlimraSize size;
        document->Container->GetImageSize(css.listStyleImage, css.listStyleImageBaseUrl, size);
        h = std::max(h, size.height);
    }
    Pos.height = h;
    return rebased(double(HorizontalExtras()) + c);
}

// Lays the float out at the first height its clear allows, then moves it to where it fits, because
// its size is known only after layout. The result is measured at that first height, y0, even when
// the float ends up lower.
float TGlimraRenderBlock::PlaceFloat(TGlimraRenderBlock* container, TGlimraRenderItem* child,
                                     float y, const TGlimraLayoutConstraints& k,
                                     TGlimraFormattingContext* context) {
    const TGlimraCssProperties& css = child->Element->Css();
    float r = k.RenderWidth.Value;
    int32_t n = k.ContextIndex;
    // Values past the last keyword count as right and as both, which keeps the casts inside the
    // enums.
    auto side = TGlimraElementFloat(std::min<uint8_t>(css.floating, efRight));
    auto clear = TGlimraElementClear(std::min<uint8_t>(css.clear, ecBoth));
    float y0 = context->ClearPosition(clear, side, y);
    float left = 0, right = 0;
    context->LineEdgesAt(y0, r, left, right);
    float w = child->Layout(left, y0, TGlimraLayoutConstraints::WithWidth(k, right, 0), context,
                            false);
    // Shrink-to-fit: an auto-width float first fills the space, then is laid out again at its
    // content width. Outer width 400, w = 120 and extras of 20 give c = 100. The minimum is
    // applied last, so it wins. A fit-content float is left out because LayoutSelf has already
    // shrunk it.
    if (child->OuterWidth() > w && css.width.IsPredefined && css.width.Keyword != cwFitContent) {
        double c = double(w) - child->HorizontalExtras();
        if (!(css.maxWidth.IsPredefined))
            c = std::min(c, double(css.maxWidth.Resolve(r)) - child->BoxSizingExtrasX());
        if (!(css.minWidth.IsPredefined))
            c = std::max(c, double(css.minWidth.Resolve(r)) - child->BoxSizingExtrasX());
        if (c < 0)
            c = 0;
        child->Layout(left, y0,
                      TGlimraLayoutConstraints::WithWidth(k, rebased(c + child->BoxSizingExtrasX()),
                                                          1),
                      context, false);
    }
    TGlimraFloatedBox floated;
    float outerWidth = child->OuterWidth();
    // Floats are kept apart by their margin boxes, so the corner is worked back from the content
    // corner in Pos.
    floated.Rectangle = {rebased(double(child->Pos.x) - child->Margins().left -
                                 child->Padding().left - child->Borders().left),
                         rebased(double(child->Pos.y) - child->TopExtras()), outerWidth,
                         child->OuterHeight()};
    floated.Side = side;
    floated.Clear = clear;
    floated.Box = child;
    floated.ContextIndex = n;
    floated.MinimumWidth = w;
    TGlimraPosition& box = floated.Rectangle;
    float top = box.y;
    if (side == efLeft) {
        // At x 300, 250 wide and with the right edge at 500, 550 > 500 sends the float down. The
        // left edge is asked for again there, as other floats may have ended by then.
        if (double(box.x) + outerWidth > right) {
            top = context->FindSpaceY(box.y, outerWidth, r);
            box.x = context->LeftEdgeAt(top);
        }
    } else if (double(left) + outerWidth > right) {
        top = context->FindSpaceY(box.y, outerWidth, r);
        box.x = rebased(double(context->RightEdgeAt(top, r)) - outerWidth);
    } else {
        // Flush with the right edge: a 200 wide float with the edge at 500 starts at 300.
        box.x = rebased(double(right) - outerWidth);
    }
    float dx = rebased(double(box.x) - (double(child->Pos.x) - child->Margins().left -
                                        child->Padding().left - child->Borders().left));
    // Taken before box.y is overwritten; afterwards the difference would be 0 and the child would
    // stay behind its rectangle.
    float dy = rebased(double(top) - box.y);
    box.y = top;
    child->Pos.x = rebased(double(child->Pos.x) + dx);
    child->ShiftY(dy);
    context->AddFloat(floated);
    container->FloatPlaced(side, k, context);
    float result = side == efLeft ? context->LeftFloatWidth(y0, n)
                                  : std::min(rebased(double(r) - context->RightFloatLimit(y0, r, n)), r);
    // Comes after the rectangle is recorded, so a relative offset moves the box while the content
    // around it still flows past the original place.
    child->ApplyRelativeOffset(k);
    return result;
}

// Called for every block, but only the first list item among its siblings does the work and
// numbers them all: start 3 with three items gives 3, 4 and 5.
void TGlimraRenderBlock::numberListItems() {
    TGlimraElement* parent = Element->Parent();
    if (Element->Css().display != cdListItem || !parent)
        return;
    const auto& siblings = parent->Children();
    auto first = std::find_if(siblings.begin(), siblings.end(), [](const TGlimraElement* e) {
        return e->Css().display == cdListItem;
    });
    if (first == siblings.end() || *first != Element)
        return;
    int32_t number = parseStart(parent->GetAttribute("start", "1"));
    for (auto it = first; it != siblings.end(); ++it) {
        TGlimraElement* item = *it;
        if (item->Css().display != cdListItem)
            continue;
        // An item whose style is not a numbered one gets no attribute but still uses up its
        // number.
        if (item->Css().listStyleType >= kFirstNumberedListStyle)
            item->SetAttribute("list_index", std::to_string(number));
        // Stops at the largest value, since signed overflow is undefined.
        if (number < INT32_MAX)
            ++number;
    }
}

// Replaces an inline child that contains a block by three boxes: a span with text, a div and more
// text becomes span, div, span. The index stays on the first part, so a second block left in the
// last part is split in its turn. The answer decides which context BuildChildren makes.
bool TGlimraRenderBlock::splitInlineChildren() {
    // Every child the walk steps past is final: a split child's parts are looked at in turn.
    bool hasBlock = false;
    // A floated block does not count, so text with only a float beside it still gets an inline
    // context.
    const auto stepPast = [&](const TGlimraRenderItem& child) {
        hasBlock = hasBlock || (child.Element && !child.Element->IsFloated() &&
                                child.Element->IsBlockLevel());
    };
    for (size_t index = 0; index < Children.size();) {
        TGlimraRenderItem& child = *Children[index];
        if (!child.Element || child.Element->Css().display != cdInline || child.Children.empty()) {
            stepPast(child);
            ++index;
            continue;
        }
        std::unique_ptr<TGlimraRenderItem> before, block, after;
        child.SplitAroundBlock(before, block, after);
        if (!block) {
            stepPast(child);
            ++index;
            continue;
        }
        // This frees child, so the reference must not be used from here on.
        Children.erase(Children.begin() + ptrdiff_t(index)); // the emptied child goes here
        std::unique_ptr<TGlimraRenderItem> parts[] = {std::move(before), std::move(block),
                                                      std::move(after)};
        // Whenever block is set, before and after must be set too, as all three are dereferenced.
        for (size_t i = 0; i < 3; ++i) {
            parts[i]->Parent = this;
            Children.insert(Children.begin() + ptrdiff_t(index + i), std::move(parts[i]));
        }
    }
    return hasBlock;
}

// Returns the box that takes this one's place, or null if the children stay here. The caller must
// put the result into its slot, as the last loop does for the children; this box has by then given
// all its children away.
std::unique_ptr<TGlimraRenderItem> TGlimraRenderBlock::BuildChildren() {
    numberListItems();
    const bool hasBlock = splitInlineChildren();
    std::unique_ptr<TGlimraRenderBlock> replacement =
        hasBlock ? makeBlockContext(Element) : makeInlineContext(Element);
    // Only a class hook can yield null here; the children then go back into this box.
    TGlimraRenderItem* target = replacement ? replacement.get() : this;
    if (replacement) {
        replacement->Parent = Parent;
        replacement->Pos = Pos;
    }
    std::vector<std::unique_ptr<TGlimraRenderItem>> children = std::move(Children);
    // Since target may be this box, its list has to be empty before it is filled again.
    Children.clear();
    if (hasBlock) {
        std::vector<std::unique_ptr<TGlimraRenderItem>> run;
        bool runHasContent = false;
        // Wraps the collected inline children in an anonymous block, so that they can stand beside
        // block children: text, div, text becomes block, div, block.
        auto closeRun = [&] {
            TGlimraDocument* document = Element->Document();
            if (!run.empty() && runHasContent && !document) {
                for (auto& item : run) // nowhere to keep an anonymous element
                    target->AddChild(std::move(item));
            } else if (!run.empty() && runHasContent) {
                // The document takes ownership of the tag and the box only points to it, so the
                // element outlives this call.
                std::unique_ptr<TGlimraHtmlTag> tag =
                    TGlimraHtmlTag::CreateAnonymous(Element, "display: block");
                tag->IsAnonymous = true;
                TGlimraElement* anonymous = document->AddElement(std::move(tag));
                auto box = std::make_unique<TGlimraRenderBlock>(anonymous);
                box->Children.reserve(run.size());
                for (auto& item : run)
                    box->AddChild(std::move(item));
                target->AddChild(std::move(box));
            }
            run.clear(); // a run of collapsible white space only is freed
            runHasContent = false;
        };
        for (auto& child : children) {
            if (isInlineLevel(*child) && !child->Element->IsFloated() &&
                child->Element->IsInFlow()) {
                if (!child->Element->IsCollapsibleSpace())
                    runHasContent = true;
                run.push_back(std::move(child));
                continue;
            }
            // The run is closed before the child is added, which keeps the children in document
            // order.
            closeRun();
            target->AddChild(std::move(child));
        }
        // Without this call, inline children after the last block would be lost.
        closeRun();
    } else {
        // Exactly as long as needed: a paragraph holds a box per word and per space.
        target->Children.reserve(children.size());
        for (auto& child : children)
            target->AddChild(std::move(child));
    }
    // The element has to know target and not this box, which goes away once the replacement takes
    // its slot.
    if (Element)
        Element->AddRenderItem(target);
    // Children are built only once they hang under target. The anonymous blocks made above pass
    // through here as well, which is how they get a context for their inline children.
    for (auto& child : target->Children) {
        std::unique_ptr<TGlimraRenderItem> built = child->BuildChildren();
        if (built) {
            built->Parent = target;
            child = std::move(built);
        }
    }
    return replacement;
}
