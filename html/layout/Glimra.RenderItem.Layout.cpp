// The layout entry of every box, and what one layout pass keeps so that boxes laid out several
// times per layout of their parent (flex, grid and table boxes measuring and stretching their
// children, blocks clamped by min-width or max-width, shrink-to-fit boxes) do not make nested
// boxes cost a power of their depth: a box answers a request it has already laid out in this
// pass from the rectangle and edges that layout left, and lays its subtree out for real again
// only when somebody reads it, before its next real layout, or when the pass ends. Where only
// the width a layout returns is taken and its boxes are laid out again anyway (a clamped
// block's first content pass, a cell its table measures), the blocks below skip their second
// content pass when no width there depends on a height.
// Mixed nests whose requests differ at every level still double per level; a pass counts its
// real layouts, and past its budget a box answers from the nearest layout it kept.

#include "Glimra.RenderItem.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.FormattingContext.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint8_t kDefiniteKind = 0;

// More different requests than this to one box in one pass, or than the second number to all
// boxes, are laid out without being kept.
constexpr size_t kMaxKeptLayouts = 1024;
constexpr size_t kMaxKeptInPass = size_t(1) << 17;
// A layout that placed floats, or that floats around reached, is kept only in a context of at
// most this many floats.
constexpr size_t kMaxFloatsKept = 64;
// Past this many real layouts in one pass, plus so many per box, a box answers a request it
// has not kept from the nearest one it has.
constexpr size_t kLayoutsPerBox = 16;

std::atomic<size_t> g_allowance{Glimra::RenderItem::kLayoutAllowance};

std::atomic<bool> g_reuse{true};
std::atomic<bool> g_widthOnly{true};

// Inside a width-only layout (see TGlimraRenderItem::widthOnly).
thread_local TGlimraRenderItem::TWidthOnly t_widthOnly = TGlimraRenderItem::kFullLayout;

bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

bool same(const TGlimraTypedValue& a, const TGlimraTypedValue& b) {
    return same(a.Value, b.Value) && a.Kind == b.Kind;
}

bool same(const TGlimraMargins& a, const TGlimraMargins& b) {
    return same(a.left, b.left) && same(a.right, b.right) && same(a.top, b.top) &&
           same(a.bottom, b.bottom);
}

uint64_t mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash;
}

uint64_t bits(const TGlimraTypedValue& value) {
    return uint64_t(std::bit_cast<uint32_t>(value.Value)) << 8 | value.Kind;
}

bool isOutOfFlow(const TGlimraCssProperties& css) {
    return css.position == cpAbsolute || css.position == cpFixed;
}

// A box whose layout lays its content out more than once, or whose parent lays it out more
// than once: flex, grid and table boxes measure and stretch their children; a block with a
// min-width, a max-width or width:fit-content runs its content again at the clamped width;
// floats, atomic inlines and absolute boxes are laid out again at their shrink-to-fit width.
bool isMultiPass(const TGlimraRenderItem& box) {
    if (!box.Element)
        return false;
    const TGlimraCssProperties& css = box.Element->Css();
    switch (css.display) {
    case cdFlex:
    case cdInlineFlex:
    case cdGrid:
    case cdInlineGrid:
    case cdTable:
    case cdInlineTable:
    case cdInlineBlock:
        return true;
    default:
        break;
    }
    return !css.minWidth.IsPredefined || !css.maxWidth.IsPredefined ||
           (css.width.IsPredefined && css.width.Keyword == cwFitContent) || css.floating != 0 ||
           isOutOfFlow(css);
}

bool isFlexRow(const TGlimraCssProperties& css) {
    return (css.display == cdFlex || css.display == cdInlineFlex) && css.flexDirection <= 1;
}

// A length resolved against a reference reads it, even with a zero share of it.
bool readsReference(const TGlimraCssLength& length) {
    return !length.IsPredefined &&
           (length.UsesPercent() || length.IsMath() || length.Units == cssUnitsCalc);
}

// The box's own style reads the height its parent's layout was given (as the reference of a
// percentage or math).
bool readsGivenHeight(const TGlimraCssProperties& css) {
    return readsReference(css.height) || readsReference(css.minHeight) ||
           readsReference(css.maxHeight) || readsReference(css.top) ||
           readsReference(css.bottom) || readsReference(css.flexBasis);
}

// What a request is told apart by: what a layout reads of its constraints (the clamps and the
// render width are the parent's own, which the box derives afresh from its style; a height not
// imposed is only passed down, to boxes that may not read it), the pass flag, and the edges
// the box brings along when the request keeps them (an imposed size outside measuring).
struct TRequest {
    TGlimraTypedValue Width;
    TGlimraTypedValue Height;
    int32_t ContextIndex = 0;
    int32_t SizeMode = 0;
    bool SecondPass = false;
    TGlimraRenderItem::TWidthOnly WidthOnly = TGlimraRenderItem::kFullLayout;
    bool KeepsEdges = false;
    // The height's value is read by nobody: requests differing only there are the same.
    bool HeightUnread = false;
    TGlimraMargins Margins;
    TGlimraMargins Padding;
    float BorderLeft = 0;
    float BorderRight = 0;

    static TRequest Of(const TGlimraRenderItem& box, const TGlimraLayoutConstraints& constraints,
                       bool secondPass, bool heightUnread) {
        TRequest request;
        request.Width = constraints.Width;
        request.Height = constraints.Height;
        // An imposed size is taken as a definite length whatever kind it came with.
        if (constraints.SizeMode & 1)
            request.Width.Kind = kDefiniteKind;
        if (constraints.SizeMode & 2)
            request.Height.Kind = kDefiniteKind;
        request.ContextIndex = constraints.ContextIndex;
        request.SizeMode = constraints.SizeMode;
        request.HeightUnread = !(constraints.SizeMode & 2) && heightUnread;
        request.SecondPass = secondPass;
        request.WidthOnly = t_widthOnly;
        request.KeepsEdges = !(constraints.SizeMode & TGlimraLayoutConstraints::kMeasuring) &&
                             (constraints.SizeMode & 3) != 0;
        if (request.KeepsEdges) {
            request.Margins = box.Margins();
            request.Padding = box.Padding();
            request.BorderLeft = box.Borders().left;
            request.BorderRight = box.Borders().right;
        }
        return request;
    }
    bool operator==(const TRequest& other) const {
        if (!same(Width, other.Width) || HeightUnread != other.HeightUnread ||
            (!HeightUnread && !same(Height, other.Height)) ||
            ContextIndex != other.ContextIndex || SizeMode != other.SizeMode ||
            SecondPass != other.SecondPass || WidthOnly != other.WidthOnly ||
            KeepsEdges != other.KeepsEdges)
            return false;
        return !KeepsEdges || (same(Margins, other.Margins) && same(Padding, other.Padding) &&
                               same(BorderLeft, other.BorderLeft) &&
                               same(BorderRight, other.BorderRight));
    }
    uint64_t Hash() const {
        uint64_t hash = mix(bits(Width), HeightUnread ? 0 : bits(Height));
        hash = mix(hash, uint64_t(uint32_t(ContextIndex)) << 32 | uint32_t(SizeMode));
        hash = mix(hash, uint64_t(HeightUnread) << 4 | uint64_t(WidthOnly) << 2 |
                             uint64_t(SecondPass) << 1 | uint64_t(KeepsEdges));
        if (KeepsEdges)
            for (float edge : {Margins.left, Margins.right, Margins.top, Margins.bottom,
                               Padding.left, Padding.right, Padding.top, Padding.bottom,
                               BorderLeft, BorderRight})
                hash = mix(hash, std::bit_cast<uint32_t>(edge));
        return hash;
    }
    // Constraints that a layout reads as it read the ones the request came with.
    TGlimraLayoutConstraints Constraints() const {
        TGlimraLayoutConstraints constraints = TGlimraLayoutConstraints::Init();
        constraints.Width = Width;
        constraints.RenderWidth = Width;
        constraints.Height = Height;
        constraints.ContextIndex = ContextIndex;
        constraints.SizeMode = SizeMode;
        return constraints;
    }
    // Gives the box the edges it had when the request came.
    void RestoreEdges(TGlimraRenderItem& box) const {
        if (!KeepsEdges)
            return;
        TGlimraMargins borders = box.Borders();
        borders.left = BorderLeft;
        borders.right = BorderRight;
        box.SetEdges(Margins, Padding, borders);
    }
};

// The box's own fields that its layout writes and its caller reads.
struct TOwnFields {
    TGlimraPosition Pos;
    TGlimraMargins Margins;
    TGlimraMargins Padding;
    TGlimraMargins Borders;
    float PreferredWidthValue = 0;
    float TopInset = 0;
    float BottomInset = 0;
    bool RelativeApplied = false;

    static TOwnFields Of(const TGlimraRenderItem& box) {
        return {box.Pos,
                box.Margins(),
                box.Padding(),
                box.Borders(),
                box.PreferredWidthValue(),
                box.TopInset(),
                box.BottomInset(),
                box.RelativeApplied};
    }
    void ApplyTo(TGlimraRenderItem& box) const {
        box.Pos = Pos;
        box.SetEdges(Margins, Padding, Borders);
        box.SetPreferredWidthValue(PreferredWidthValue);
        box.SetTopInset(TopInset);
        box.SetBottomInset(BottomInset);
        box.RelativeApplied = RelativeApplied;
    }
};

// The block and table boxes put their content origin at x, y plus the left and top edges.
float contentX(const TGlimraRenderItem& box, float x) {
    return float(double(x) + box.Margins().left + box.Padding().left + box.Borders().left);
}

float contentY(const TGlimraRenderItem& box, float y) {
    return float(double(y) + box.TopExtras());
}

// Room left between a float and a height asked about, for the rounding of the context's sums.
double slack(double height) { return 1e-3 + 1e-6 * std::fabs(height); }

struct TKeptLayout {
    TRequest Request;
    float X = 0;
    float Y = 0;
    // The content origin follows x, y by the edges, so another x, y can be answered too.
    bool Movable = false;
    // A second pass leaves the out-of-flow children as the last first pass left them: the
    // kept first-pass layout that came before, or -1 when it is not kept.
    int32_t After = -1;
    TOwnFields Fields;
    float Result = 0;
    // For a box in its parent's formatting context: the context's origin when the request
    // came; the lowest height the layout asked about, from y below that origin; whether it
    // asked for a left edge or a one-side clear, whose answers depend on where the box lies,
    // so that only the same place can be answered.
    TGlimraPoint Origin;
    float LowestAsked = std::numeric_limits<float>::infinity();
    bool PinnedX = false;
    bool PinnedY = false;
    // The other floats that reached the heights the layout asked about, and the floats it left
    // in the context, in the context's coordinates: such a layout is answered only at the same
    // place, among the same floats, and puts its floats back.
    std::vector<TGlimraFloatedBox> Around;
    std::vector<TGlimraFloatedBox> Own;
    bool SeesFloats() const { return !Around.empty() || !Own.empty(); }
};

// How far apart two requested sizes lie; equal ones (infinite ones too) are 0 apart.
double distance(float a, float b) {
    if (same(a, b))
        return 0;
    const double apart = std::fabs(double(a) - double(b));
    return std::isnan(apart) ? std::numeric_limits<double>::infinity() : apart;
}

double baseY(TGlimraPoint origin, float y) { return double(origin.y) + y; }

bool same(const TGlimraFloatedBox& a, const TGlimraFloatedBox& b) {
    return same(a.Rectangle.x, b.Rectangle.x) && same(a.Rectangle.y, b.Rectangle.y) &&
           same(a.Rectangle.width, b.Rectangle.width) &&
           same(a.Rectangle.height, b.Rectangle.height) && a.Side == b.Side &&
           a.Clear == b.Clear && a.Box == b.Box && a.ContextIndex == b.ContextIndex &&
           same(a.MinimumWidth, b.MinimumWidth);
}

bool same(const std::vector<TGlimraFloatedBox>& a, const std::vector<TGlimraFloatedBox>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

// The height from which on floats count as reaching a layout that asked down to lowest.
float reachingFrom(double lowest) { return float(lowest - slack(lowest)); }

// A kept layout that saw or placed floats fits where the floats around it are the ones it saw
// and none of the box's own is left from an earlier layout.
bool fitsFloats(const TKeptLayout& kept, const TGlimraRenderItem& box, float x, float y,
                const TGlimraFormattingContext& context) {
    const TGlimraPoint origin = context.Origin();
    if (!(same(kept.Origin.x, origin.x) && same(kept.Origin.y, origin.y) && same(kept.X, x) &&
          same(kept.Y, y)))
        return false;
    if (context.LeftFloats().size() + context.RightFloats().size() > kMaxFloatsKept ||
        context.HoldsFloatsOf(&box))
        return false;
    std::vector<TGlimraFloatedBox> around;
    context.CollectFloats(&box, false, reachingFrom(baseY(origin, y) + kept.LowestAsked), around);
    return same(around, kept.Around);
}

// The floats of the context lie above every height the kept layout asked about when asked at
// x, y, and the place matches where the layout's answers depend on it.
bool fitsContext(const TKeptLayout& kept, const TGlimraRenderItem& box, float x, float y,
                 const TGlimraFormattingContext& context) {
    if (kept.SeesFloats())
        return fitsFloats(kept, box, x, y, context);
    const TGlimraPoint origin = context.Origin();
    if (kept.PinnedX && !(same(kept.Origin.x, origin.x) && same(kept.X, x)))
        return false;
    if (kept.PinnedY && !(same(kept.Origin.y, origin.y) && same(kept.Y, y)))
        return false;
    if (std::isinf(kept.LowestAsked) && kept.LowestAsked > 0)
        return true;
    const double lowest = baseY(origin, y) + kept.LowestAsked;
    return double(context.FloatsReach()) < lowest - slack(lowest);
}

} // namespace

struct TGlimraLayoutMemo {
    // The box's pointer to this memo, cleared when the pass ends.
    TGlimraLayoutMemo** Slot = nullptr;
    std::vector<TKeptLayout> Layouts;
    std::vector<uint64_t> Hashes;
    // The kept layouts the subtree shows: the last one, and the last first pass, which placed
    // the out-of-flow children; -1 for none.
    int32_t Shown = -1;
    int32_t ShownFirst = -1;
    // The last first-pass request answered, at FirstX, FirstY in a context at FirstOrigin; -1
    // when it is not kept.
    int32_t First = -1;
    float FirstX = 0;
    float FirstY = 0;
    TGlimraPoint FirstOrigin;
    // The kept layout last answered while the subtree shows another, -1 for none; at Wanted.
    int32_t Wanted = -1;
    float WantedX = 0;
    float WantedY = 0;
    TGlimraPoint WantedOrigin;

    // A second pass leaves the out-of-flow children where the first pass before it put them;
    // without such children it lays the subtree out alike after any first pass, so a kept
    // second pass answers whichever first pass came before. -1 until asked.
    mutable int8_t KeepsFirst = -1;
    bool SecondPassKeepsFirst(const TGlimraRenderItem& box) const {
        if (KeepsFirst < 0) {
            KeepsFirst = 0;
            for (const auto& child : box.Children)
                if (child->Element && isOutOfFlow(child->Element->Css()))
                    KeepsFirst = 1;
        }
        return KeepsFirst != 0;
    }

    // Past this many kept layouts they are found through ByHash: the earliest that fits.
    static constexpr size_t kIndexedFrom = 16;
    std::unordered_multimap<uint64_t, int32_t> ByHash;

    void Add(uint64_t hash) {
        Hashes.push_back(hash);
        if (Hashes.size() < kIndexedFrom)
            return;
        if (Hashes.size() == kIndexedFrom)
            for (size_t i = 0; i + 1 < Hashes.size(); ++i)
                ByHash.emplace(Hashes[i], int32_t(i));
        ByHash.emplace(hash, int32_t(Hashes.size() - 1));
    }
    bool Fits(int32_t index, const TGlimraRenderItem& box, const TRequest& request, float x,
              float y, const TGlimraFormattingContext* context) const {
        const TKeptLayout& kept = Layouts[size_t(index)];
        return kept.Request == request &&
               (kept.Movable || (same(kept.X, x) && same(kept.Y, y))) &&
               (!request.SecondPass || (kept.After >= 0 && kept.After == First) ||
                !SecondPassKeepsFirst(box)) &&
               (!context || fitsContext(kept, box, x, y, *context));
    }
    int32_t Find(const TGlimraRenderItem& box, const TRequest& request, uint64_t hash, float x,
                 float y, const TGlimraFormattingContext* context) const {
        if (Hashes.size() >= kIndexedFrom) {
            int32_t found = -1;
            auto [it, end] = ByHash.equal_range(hash);
            for (; it != end; ++it)
                if ((found < 0 || it->second < found) && Fits(it->second, box, request, x, y, context))
                    found = it->second;
            return found;
        }
        for (size_t i = 0; i < Hashes.size(); ++i)
            if (Hashes[i] == hash && Fits(int32_t(i), box, request, x, y, context))
                return int32_t(i);
        return -1;
    }
    // Past the pass's budget: the kept layout of the same kind nearest in width, then in
    // height, that fits the place and the context; -1 for none.
    int32_t FindNearest(const TGlimraRenderItem& box, const TRequest& request, float x, float y,
                        const TGlimraFormattingContext* context) const {
        int32_t found = -1;
        double bestWidth = 0;
        double bestHeight = 0;
        for (size_t i = 0; i < Layouts.size(); ++i) {
            const TRequest& kept = Layouts[i].Request;
            if (kept.SizeMode != request.SizeMode || kept.SecondPass != request.SecondPass ||
                kept.WidthOnly != request.WidthOnly || kept.ContextIndex != request.ContextIndex ||
                kept.Width.Kind != request.Width.Kind || kept.Height.Kind != request.Height.Kind)
                continue;
            const double width = distance(kept.Width.Value, request.Width.Value);
            const double height = distance(kept.Height.Value, request.Height.Value);
            if (found >= 0 && (width > bestWidth || (width == bestWidth && height >= bestHeight)))
                continue;
            if (!Fits(int32_t(i), box, kept, x, y, context))
                continue;
            found = int32_t(i);
            bestWidth = width;
            bestHeight = height;
        }
        return found;
    }
    // The subtree shows what the requests answered last would leave.
    bool ShowsAnswered(int32_t answered) const {
        return Shown == answered && ShownFirst == First;
    }
};

namespace {

struct TLayoutPass {
    uint32_t Serial = 0;
    // Stable addresses: the boxes point at their memos.
    std::deque<TGlimraLayoutMemo> Memos;
    size_t Kept = 0;
    // The box the pass started at; the real layouts so far, and how many the pass allows (the
    // fixed allowance until it is reached, then the allowance plus so many per box).
    const TGlimraRenderItem* Root = nullptr;
    Glimra::RenderItem::TLayoutPassFigures Figures;
    bool BudgetCounted = false;

    // Counts one real layout; the boxes are counted once the fixed allowance is used up.
    void Count() {
        if (++Figures.Layouts > Figures.Budget && !BudgetCounted) {
            BudgetCounted = true;
            Figures.Budget += kLayoutsPerBox * boxesBelow(*Root);
        }
    }
    bool Past() const { return Figures.Layouts > Figures.Budget; }

    static size_t boxesBelow(const TGlimraRenderItem& root) {
        size_t count = 0;
        std::vector<const TGlimraRenderItem*> stack{&root};
        while (!stack.empty()) {
            const TGlimraRenderItem* box = stack.back();
            stack.pop_back();
            ++count;
            for (const auto& child : box->Children)
                stack.push_back(child.get());
        }
        return count;
    }
};

thread_local Glimra::RenderItem::TLayoutPassFigures t_lastFigures;

thread_local TLayoutPass* t_pass = nullptr;
thread_local uint32_t t_lastSerial = 0;

// Runs a pass when none is running on this thread; at its end the boxes forget their memos.
class TPassScope {
public:
    explicit TPassScope(const TGlimraRenderItem& box) {
        if (t_pass)
            return;
        if (++t_lastSerial == 0)
            ++t_lastSerial;
        TLayoutPass& pass = m_pass.emplace();
        pass.Serial = t_lastSerial;
        pass.Root = &box;
        pass.Figures.Budget = g_allowance.load(std::memory_order_relaxed);
        t_pass = &pass;
    }
    ~TPassScope() {
        if (!m_pass)
            return;
        for (TGlimraLayoutMemo& memo : m_pass->Memos)
            *memo.Slot = nullptr;
        t_lastFigures = m_pass->Figures;
        t_pass = nullptr;
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;
    bool Owner() const { return m_pass.has_value(); }

private:
    // Made only by the scope that runs the pass: an empty deque already allocates.
    std::optional<TLayoutPass> m_pass;
};

} // namespace
void Glimra::RenderItem::SetLayoutReuse(bool enabled) { g_reuse = enabled; }

void Glimra::RenderItem::SetLayoutAllowance(size_t layouts) { g_allowance = layouts; }

Glimra::RenderItem::TLayoutPassFigures Glimra::RenderItem::LastLayoutPass() {
    return t_lastFigures;
}

void Glimra::RenderItem::SetWidthOnlyLayouts(bool enabled) { g_widthOnly = enabled; }

bool Glimra::RenderItem::WidthOnlyLayouts() { return g_widthOnly.load(std::memory_order_relaxed); }

TGlimraRenderItem::TWidthOnly TGlimraRenderItem::widthOnlyKind() { return t_widthOnly; }

TGlimraRenderItem::TWidthOnlyScope::TWidthOnlyScope(TWidthOnly kind) : m_saved(t_widthOnly) {
    t_widthOnly = kind;
}

TGlimraRenderItem::TWidthOnlyScope::~TWidthOnlyScope() { t_widthOnly = m_saved; }

bool TGlimraRenderItem::ignoresGivenHeight() const {
    return (!Element || !readsGivenHeight(Element->Css())) &&
           (subtreeTraits() & kGivenHeightUnread);
}

uint8_t TGlimraRenderItem::subtreeTraits() const {
    constexpr uint8_t kAll =
        kWidthsIgnoreHeights | kVerticalEdgesFixed | kGivenHeightUnread | kNoReplacedBox;
    if (Children.empty())
        return kAll;
    TRareFields& kept = rare();
    const uint32_t pass = t_pass ? t_pass->Serial : 0;
    if (pass && kept.TraitsPass == pass)
        return kept.Traits;
    uint8_t traits = kAll;
    for (size_t i = 0; traits && i < Children.size(); ++i) {
        const TGlimraRenderItem& child = *Children[i];
        const uint8_t below = child.subtreeTraits();
        if (const TGlimraElement* element = child.Element) {
            const TGlimraCssProperties& css = element->Css();
            const bool flex = css.display == cdFlex || css.display == cdInlineFlex;
            // A flex row's width is its items' measured widths whatever heights it stretches
            // them to, unless a replaced box below takes a width from such a height.
            const bool row = isFlexRow(css) && (below & kNoReplacedBox);
            if (css.floating != 0 || css.position == cpAbsolute || css.position == cpFixed ||
                (flex && !row) || css.display == cdGrid || css.display == cdInlineGrid)
                traits &= uint8_t(~kWidthsIgnoreHeights);
            if (element->IsReplaced())
                traits &= uint8_t(~kNoReplacedBox);
            if (css.marginTop.UsesPercent() || css.marginBottom.UsesPercent() ||
                css.paddingTop.UsesPercent() || css.paddingBottom.UsesPercent() ||
                css.aspectRatio > 0 || element->IsReplaced())
                traits &= uint8_t(~kVerticalEdgesFixed);
            if (readsGivenHeight(css))
                traits &= uint8_t(~kGivenHeightUnread);
        }
        traits &= below;
    }
    kept.TraitsPass = pass;
    kept.Traits = traits;
    return traits;
}

bool TGlimraRenderItem::holdsMultiPassBox() const {
    if (Children.empty())
        return isMultiPass(*this); // nothing below to remember
    TRareFields& kept = rare();
    if (kept.HoldsPass == t_pass->Serial)
        return kept.HoldsMultiPass;
    bool holds = isMultiPass(*this);
    for (size_t i = 0; !holds && i < Children.size(); ++i)
        holds = Children[i]->holdsMultiPassBox();
    kept.HoldsPass = t_pass->Serial;
    kept.HoldsMultiPass = holds;
    return holds;
}

TGlimraRenderItem::TLayoutReuse TGlimraRenderItem::reusesLayouts() const {
    if (!g_reuse.load(std::memory_order_relaxed))
        return TLayoutReuse::Never;
    const TLayoutReuse reuse = layoutReuse();
    return reuse != TLayoutReuse::Never && holdsMultiPassBox() ? reuse : TLayoutReuse::Never;
}

namespace {

// The context a shared box was laid out in: its origin, how far its floats reached, and what
// the layout asked of it.
struct TSharedContext {
    TGlimraPoint Origin;
    float Reach = 0;
    // The context held few enough floats and none of the box's own before the layout.
    bool FloatsKeepable = false;
    TGlimraContextWatch Watch;
};

// The kept layout that answers the request: one made for it, or past the pass's budget the
// nearest of its kind; -1 for none.
int32_t findKept(const TGlimraRenderItem& box, const TGlimraLayoutMemo& memo,
                 const TRequest& request, uint64_t hash, float x, float y,
                 const TGlimraFormattingContext* shared) {
    int32_t found = memo.Find(box, request, hash, x, y, shared);
    if (found < 0 && t_pass->Past()) {
        found = memo.FindNearest(box, request, x, y, shared);
        if (found >= 0)
            ++t_pass->Figures.Nearest;
    }
    return found;
}

// Answers the request from the kept layout found for it, as the box's Layout returns it.
float answerKept(TGlimraRenderItem& box, TGlimraLayoutMemo& memo, int32_t found,
                 const TRequest& request, float x, float y, TGlimraFormattingContext* shared) {
    const TKeptLayout& kept = memo.Layouts[size_t(found)];
    kept.Fields.ApplyTo(box);
    if (kept.Movable) {
        box.Pos.x = contentX(box, x);
        box.Pos.y = contentY(box, y);
    }
    const TGlimraPoint origin = shared ? shared->Origin() : TGlimraPoint{};
    if (shared) {
        shared->NoteAsked(float(baseY(origin, y) + kept.LowestAsked), kept.PinnedX,
                          kept.PinnedY);
        for (const TGlimraFloatedBox& floated : kept.Own)
            shared->PutFloat(floated);
    }
    if (!request.SecondPass) {
        memo.First = found;
        memo.FirstX = x;
        memo.FirstY = y;
        memo.FirstOrigin = origin;
    }
    if (memo.ShowsAnswered(found)) {
        memo.Wanted = -1;
    } else {
        memo.Wanted = found;
        memo.WantedX = x;
        memo.WantedY = y;
        memo.WantedOrigin = origin;
    }
    return kept.Result;
}

// Keeps the layout the box just made when it may be answered again, and notes what the
// subtree now shows.
void keepLayout(const TGlimraRenderItem& box, TGlimraLayoutMemo& memo, const TRequest& request,
                uint64_t hash, float x, float y, float result, const TSharedContext* shared,
                const TGlimraFormattingContext* context) {
    int32_t index = -1;
    const double lowest = shared ? double(shared->Watch.LowestAsked) : 0;
    const bool askedNothing = std::isinf(lowest) && lowest > 0;
    // A layout that placed, moved or removed floats, or that floats already there reached, is
    // kept with those floats, and only among few floats.
    bool keepable =
        !shared || (!shared->Watch.Changed &&
                    (askedNothing || double(shared->Reach) < lowest - slack(lowest)));
    const bool withFloats = !keepable && shared->FloatsKeepable &&
                            context->LeftFloats().size() + context->RightFloats().size() <=
                                kMaxFloatsKept;
    keepable = keepable || withFloats;
    if (keepable && memo.Layouts.size() < kMaxKeptLayouts && t_pass->Kept < kMaxKeptInPass) {
        TKeptLayout& kept = memo.Layouts.emplace_back();
        memo.Add(hash);
        ++t_pass->Kept;
        kept.Request = request;
        kept.X = x;
        kept.Y = y;
        kept.Movable = same(box.Pos.x, contentX(box, x)) && same(box.Pos.y, contentY(box, y));
        kept.After = request.SecondPass ? memo.First : -1;
        kept.Fields = TOwnFields::Of(box);
        kept.Result = result;
        if (shared) {
            kept.Origin = shared->Origin;
            kept.LowestAsked = askedNothing ? shared->Watch.LowestAsked
                                            : float(lowest - baseY(shared->Origin, y));
            kept.PinnedX = shared->Watch.AskedLeftEdge;
            kept.PinnedY = shared->Watch.AskedSideClear;
        }
        if (withFloats) {
            context->CollectFloats(&box, false,
                                   reachingFrom(baseY(kept.Origin, y) + kept.LowestAsked),
                                   kept.Around);
            context->CollectFloats(&box, true, 0, kept.Own);
            kept.Movable = false;
        }
        index = int32_t(memo.Layouts.size() - 1);
    }
    memo.Wanted = -1;
    memo.Shown = index;
    if (!request.SecondPass) {
        memo.ShownFirst = memo.First = index;
        memo.FirstX = x;
        memo.FirstY = y;
        memo.FirstOrigin = shared ? shared->Origin : TGlimraPoint{};
    }
}

} // namespace

float TGlimraRenderItem::Layout(float x, float y, const TGlimraLayoutConstraints& constraints,
                                TGlimraFormattingContext* context, bool secondPass) {
    TRareFields& record = rare();
    ++record.LayoutCount;
    record.LastConstraints = constraints;
    TPassScope scope(*this);
    if (!Parent)
        NewLayoutPass();
    TLayoutReuse reuse = reusesLayouts();
    // Without a context the box starts a fresh one, which nobody watches.
    if (reuse == TLayoutReuse::AboveFloats && !context)
        reuse = TLayoutReuse::Never;
    TGlimraFormattingContext* shared = reuse == TLayoutReuse::AboveFloats ? context : nullptr;
    TGlimraLayoutMemo* memo = nullptr;
    TRequest request;
    uint64_t hash = 0;
    float result = 0;
    if (reuse != TLayoutReuse::Never) {
        TGlimraLayoutMemo*& slot = rare().Memo;
        if (!slot) {
            slot = &t_pass->Memos.emplace_back();
            slot->Slot = &slot;
        }
        memo = slot;
        request = TRequest::Of(*this, constraints, secondPass, ignoresGivenHeight());
        hash = request.Hash();
        const int32_t found = findKept(*this, *memo, request, hash, x, y, shared);
        if (found >= 0)
            return answerKept(*this, *memo, found, request, x, y, shared);
        // The subtree is laid out from what the requests answered last left, as when every
        // request is laid out.
        SettleLayout();
        // A second pass over out-of-flow children that show another first pass.
        if (secondPass && memo->ShownFirst != memo->First && memo->First >= 0) {
            const TOwnFields fields = TOwnFields::Of(*this);
            replayLayout(memo->First, memo->FirstX, memo->FirstY, memo->FirstOrigin);
            fields.ApplyTo(*this);
        }
    } else if (TGlimraLayoutMemo* own = this->memo()) {
        SettleLayout();
        forgetLayoutState();
        own->First = -1;
    }
    TSharedContext around;
    if (shared) {
        around.Origin = shared->Origin();
        around.Reach = shared->FloatsReach();
        const size_t floats = shared->LeftFloats().size() + shared->RightFloats().size();
        around.FloatsKeepable =
            floats == 0 || (floats <= kMaxFloatsKept && !shared->HoldsFloatsOf(this));
        shared->BeginWatch(around.Watch);
    }
    t_pass->Count();
    result = layoutNow(x, y, constraints, context, secondPass);
    if (shared)
        shared->EndWatch(around.Watch);
    if (memo)
        keepLayout(*this, *memo, request, hash, x, y, result, shared ? &around : nullptr,
                   shared);
    if (scope.Owner())
        settleSubtree();
    return result;
}

float TGlimraRenderItem::LayoutForWidth(float x, float y,
                                        const TGlimraLayoutConstraints& constraints,
                                        TGlimraFormattingContext* context) {
    bool skip = false;
    if (g_widthOnly.load(std::memory_order_relaxed) && Element && !Element->IsReplaced() &&
        (!context || (context->LeftFloats().empty() && context->RightFloats().empty()))) {
        const TGlimraCssProperties& css = Element->Css();
        const bool block = css.display == cdBlock || css.display == cdListItem ||
                           css.display == cdFlowRoot || css.display == cdInlineBlock;
        skip = (block || (isFlexRow(css) && (subtreeTraits() & kNoReplacedBox))) &&
               css.floating == 0 && css.position != cpAbsolute && css.position != cpFixed &&
               widthsIgnoreHeights();
    }
    TWidthOnlyScope scope(skip ? kWidthAlone : widthOnlyKind());
    return Layout(x, y, constraints, context, false);
}

void TGlimraRenderItem::replayLayout(int32_t kept, float x, float y, TGlimraPoint origin) {
    TGlimraLayoutMemo* const own = memo();
    const TRequest request = own->Layouts[size_t(kept)].Request;
    request.RestoreEdges(*this);
    // No float reached the kept layout: a context without any, at the same origin, asks the
    // same of the subtree.
    TGlimraFormattingContext context;
    context.EnterBox(origin.x, origin.y);
    for (const TGlimraFloatedBox& floated : own->Layouts[size_t(kept)].Around)
        context.PutFloat(floated);
    TWidthOnlyScope scope(request.WidthOnly);
    if (t_pass)
        t_pass->Count();
    layoutNow(x, y, request.Constraints(), &context, request.SecondPass);
    own->Shown = kept;
    if (!request.SecondPass)
        own->ShownFirst = kept;
}

void TGlimraRenderItem::SettleLayout() const {
    TGlimraLayoutMemo* memo = this->memo();
    if (!memo || memo->Wanted < 0)
        return;
    auto& box = const_cast<TGlimraRenderItem&>(*this);
    const int32_t wanted = memo->Wanted;
    memo->Wanted = -1;
    // The caller may have moved the box or changed its margins since it was answered.
    const TOwnFields fields = TOwnFields::Of(box);
    const int32_t count = LayoutCount();
    const TGlimraLayoutConstraints last = LastConstraints();
    if (memo->Layouts[size_t(wanted)].Request.SecondPass && memo->ShownFirst != memo->First)
        box.replayLayout(memo->First, memo->FirstX, memo->FirstY, memo->FirstOrigin);
    box.replayLayout(wanted, memo->WantedX, memo->WantedY, memo->WantedOrigin);
    fields.ApplyTo(box);
    box.rare().LayoutCount = count;
    box.rare().LastConstraints = last;
}

void TGlimraRenderItem::settleSubtree() const {
    for (const auto& child : Children) {
        if (!child->holdsMultiPassBox())
            continue; // nothing below keeps layouts
        child->SettleLayout();
        child->settleSubtree();
    }
}

void TGlimraRenderItem::forgetLayoutState() {
    if (TGlimraLayoutMemo* kept = memo())
        kept->Shown = kept->ShownFirst = -1;
}
