// The layout entry of every box, and what one layout pass keeps so that flex, grid and table
// boxes, which lay their children out several times to measure and to stretch them, do not
// make nested boxes cost a power of their depth: a box answers a request it has already laid
// out in this pass from the rectangle and edges that layout left, and lays its subtree out for
// real again only when somebody reads or moves it.

#include "Glimra.RenderItem.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

// More different requests than this to one box in one pass are laid out without being kept.
constexpr size_t kMaxKeptLayouts = 64;

std::atomic<bool> g_reuse{true};

bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

bool same(const TGlimraTypedValue& a, const TGlimraTypedValue& b) {
    return same(a.Value, b.Value) && a.Kind == b.Kind;
}

bool same(const TGlimraMargins& a, const TGlimraMargins& b) {
    return same(a.left, b.left) && same(a.right, b.right) && same(a.top, b.top) &&
           same(a.bottom, b.bottom);
}

bool same(const TGlimraLayoutConstraints& a, const TGlimraLayoutConstraints& b) {
    return same(a.Width, b.Width) && same(a.RenderWidth, b.RenderWidth) &&
           same(a.MinWidth, b.MinWidth) && same(a.MaxWidth, b.MaxWidth) &&
           same(a.Height, b.Height) && same(a.MinHeight, b.MinHeight) &&
           same(a.MaxHeight, b.MaxHeight) && a.ContextIndex == b.ContextIndex &&
           a.SizeMode == b.SizeMode;
}

bool isMultiPass(const TGlimraRenderItem& box) {
    if (!box.Element)
        return false;
    switch (box.Element->Css().display) {
    case cdFlex:
    case cdInlineFlex:
    case cdGrid:
    case cdInlineGrid:
    case cdTable:
    case cdInlineTable:
        return true;
    default:
        return false;
    }
}

// What a request is told apart by: the constraints and the pass flag, and the edges the box
// brings along when the request keeps them (an imposed size outside measuring).
struct TRequest {
    TGlimraLayoutConstraints Constraints;
    bool SecondPass = false;
    bool KeepsEdges = false;
    TGlimraMargins Margins;
    TGlimraMargins Padding;
    float BorderLeft = 0;
    float BorderRight = 0;

    static TRequest Of(const TGlimraRenderItem& box, const TGlimraLayoutConstraints& constraints,
                       bool secondPass) {
        TRequest request;
        request.Constraints = constraints;
        request.SecondPass = secondPass;
        request.KeepsEdges = !(constraints.SizeMode & TGlimraLayoutConstraints::kMeasuring) &&
                             (constraints.SizeMode & 3) != 0;
        if (request.KeepsEdges) {
            request.Margins = box.Margins;
            request.Padding = box.Padding;
            request.BorderLeft = box.Borders.left;
            request.BorderRight = box.Borders.right;
        }
        return request;
    }
    bool operator==(const TRequest& other) const {
        if (!same(Constraints, other.Constraints) || SecondPass != other.SecondPass ||
            KeepsEdges != other.KeepsEdges)
            return false;
        return !KeepsEdges || (same(Margins, other.Margins) && same(Padding, other.Padding) &&
                               same(BorderLeft, other.BorderLeft) &&
                               same(BorderRight, other.BorderRight));
    }
    // Gives the box the edges it had when the request came.
    void RestoreEdges(TGlimraRenderItem& box) const {
        if (!KeepsEdges)
            return;
        box.Margins = Margins;
        box.Padding = Padding;
        box.Borders.left = BorderLeft;
        box.Borders.right = BorderRight;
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
        return {box.Pos,         box.Margins,
                box.Padding,     box.Borders,
                box.PreferredWidthValue(), box.TopInset(),
                box.BottomInset(), box.RelativeApplied};
    }
    void ApplyTo(TGlimraRenderItem& box) const {
        box.Pos = Pos;
        box.Margins = Margins;
        box.Padding = Padding;
        box.Borders = Borders;
        box.SetPreferredWidthValue(PreferredWidthValue);
        box.SetTopInset(TopInset);
        box.SetBottomInset(BottomInset);
        box.RelativeApplied = RelativeApplied;
    }
};

// The block and table boxes put their content origin at x, y plus the left and top edges.
float contentX(const TGlimraRenderItem& box, float x) {
    return float(double(x) + box.Margins.left + box.Padding.left + box.Borders.left);
}

float contentY(const TGlimraRenderItem& box, float y) {
    return float(double(y) + box.TopExtras());
}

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
};

struct TLayoutPass;

} // namespace

struct TGlimraLayoutMemo {
    // The box's pointer to this memo, cleared when the pass ends.
    TGlimraLayoutMemo** Slot = nullptr;
    std::vector<TKeptLayout> Layouts;
    // The kept layouts the subtree shows: the last one, and the last first pass, which placed
    // the out-of-flow children; -1 for none.
    int32_t Shown = -1;
    int32_t ShownFirst = -1;
    // The last first-pass request answered, at FirstX, FirstY; -1 when it is not kept.
    int32_t First = -1;
    float FirstX = 0;
    float FirstY = 0;
    // The kept layout last answered while the subtree shows another, -1 for none; at Wanted.
    int32_t Wanted = -1;
    float WantedX = 0;
    float WantedY = 0;

    int32_t Find(const TRequest& request, float x, float y) const {
        for (size_t i = 0; i < Layouts.size(); ++i) {
            const TKeptLayout& kept = Layouts[i];
            if (kept.Request == request &&
                (kept.Movable || (same(kept.X, x) && same(kept.Y, y))) &&
                (!request.SecondPass || (kept.After >= 0 && kept.After == First)))
                return int32_t(i);
        }
        return -1;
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
    // Boxes answered from a kept layout their subtree does not show; settled by the real
    // layout that was running when they were answered, at its end.
    std::vector<TGlimraRenderItem*> Unsettled;
};

thread_local TLayoutPass* t_pass = nullptr;
thread_local uint32_t t_lastSerial = 0;

// Runs a pass when none is running on this thread; at its end the boxes forget their memos.
class TPassScope {
public:
    TPassScope() {
        if (t_pass)
            return;
        if (++t_lastSerial == 0)
            ++t_lastSerial;
        m_pass.Serial = t_lastSerial;
        t_pass = &m_pass;
        m_owner = true;
    }
    ~TPassScope() {
        if (!m_owner)
            return;
        for (TGlimraLayoutMemo& memo : m_pass.Memos)
            *memo.Slot = nullptr;
        t_pass = nullptr;
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;

private:
    TLayoutPass m_pass;
    bool m_owner = false;
};

} // namespace

void Glimra::RenderItem::SetLayoutReuse(bool enabled) { g_reuse = enabled; }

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

bool TGlimraRenderItem::reusesLayouts() const {
    return g_reuse.load(std::memory_order_relaxed) && layoutIsReusable() && holdsMultiPassBox();
}

namespace {

// Settles the boxes answered since the list held mark entries.
void settleFrom(size_t mark) {
    std::vector<TGlimraRenderItem*>& list = t_pass->Unsettled;
    for (size_t i = mark; i < list.size(); ++i)
        list[i]->SettleLayout(); // settles what it answers itself before it returns
    list.resize(mark);
}

} // namespace

float TGlimraRenderItem::Layout(float x, float y, const TGlimraLayoutConstraints& constraints,
                                TGlimraFormattingContext* context, bool secondPass) {
    ++LayoutCount;
    rare().LastConstraints = constraints;
    TPassScope scope;
    if (!Parent)
        NewLayoutPass();
    TGlimraLayoutMemo* memo = nullptr;
    TRequest request;
    if (reusesLayouts()) {
        TGlimraLayoutMemo*& slot = rare().Memo;
        if (!slot) {
            slot = &t_pass->Memos.emplace_back();
            slot->Slot = &slot;
        }
        memo = slot;
        request = TRequest::Of(*this, constraints, secondPass);
        if (const int32_t found = memo->Find(request, x, y); found >= 0) {
            const TKeptLayout& kept = memo->Layouts[size_t(found)];
            kept.Fields.ApplyTo(*this);
            if (kept.Movable) {
                Pos.x = contentX(*this, x);
                Pos.y = contentY(*this, y);
            }
            if (!secondPass) {
                memo->First = found;
                memo->FirstX = x;
                memo->FirstY = y;
            }
            if (memo->ShowsAnswered(found)) {
                memo->Wanted = -1;
            } else {
                if (memo->Wanted < 0)
                    t_pass->Unsettled.push_back(this);
                memo->Wanted = found;
                memo->WantedX = x;
                memo->WantedY = y;
            }
            return kept.Result;
        }
        // A second pass over out-of-flow children that show another first pass.
        if (secondPass && memo->ShownFirst != memo->First && memo->First >= 0) {
            const TOwnFields fields = TOwnFields::Of(*this);
            replayLayout(memo->First, memo->FirstX, memo->FirstY);
            fields.ApplyTo(*this);
        }
    }
    const size_t mark = t_pass->Unsettled.size();
    const float result = layoutNow(x, y, constraints, context, secondPass);
    settleFrom(mark);
    if (memo) {
        int32_t index = -1;
        if (memo->Layouts.size() < kMaxKeptLayouts) {
            TKeptLayout& kept = memo->Layouts.emplace_back();
            kept.Request = request;
            kept.X = x;
            kept.Y = y;
            kept.Movable = same(Pos.x, contentX(*this, x)) && same(Pos.y, contentY(*this, y));
            kept.After = secondPass ? memo->First : -1;
            kept.Fields = TOwnFields::Of(*this);
            kept.Result = result;
            index = int32_t(memo->Layouts.size() - 1);
        }
        memo->Wanted = -1;
        memo->Shown = index;
        if (!secondPass) {
            memo->ShownFirst = memo->First = index;
            memo->FirstX = x;
            memo->FirstY = y;
        }
    }
    return result;
}

void TGlimraRenderItem::replayLayout(int32_t kept, float x, float y) {
    TGlimraLayoutMemo* const own = memo();
    const TRequest request = own->Layouts[size_t(kept)].Request;
    request.RestoreEdges(*this);
    const size_t mark = t_pass->Unsettled.size();
    layoutNow(x, y, request.Constraints, nullptr, request.SecondPass);
    settleFrom(mark);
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
    const int32_t count = LayoutCount;
    const TGlimraLayoutConstraints last = LastConstraints();
    if (memo->Layouts[size_t(wanted)].Request.SecondPass && memo->ShownFirst != memo->First)
        box.replayLayout(memo->First, memo->FirstX, memo->FirstY);
    box.replayLayout(wanted, memo->WantedX, memo->WantedY);
    fields.ApplyTo(box);
    box.LayoutCount = count;
    box.rare().LastConstraints = last;
}

void TGlimraRenderItem::forgetLayoutState() {
    if (TGlimraLayoutMemo* kept = memo())
        kept->Shown = kept->ShownFirst = -1;
}
