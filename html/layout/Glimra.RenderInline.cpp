/*
 * Measures, cuts and rejoins runs of text, and gives inline boxes their baselines and moves their
 * fragments. The runs of one text element form a doubly linked chain of byte ranges over the same
 * transformed text. SplitRun asks FindBreakFit for the cut, which measures prefixes through
 * MeasureRange, and then links the rest in as a new child of the parent. MergeBack undoes one such
 * cut.
 */
#include "Glimra.RenderInline.h"

#include "Glimra.Document.h"
#include "Glimra.ElText.h"
#include "Glimra.Element.h"
#include "Glimra.SlotPool.h"
#include "Glimra.Utf8.h"

#include <algorithm>
#include <cmath>

using Glimra::Utf8::NextGraphemeBoundary;

namespace {

// The end of the cluster at position, never past limit.
size_t clusterEnd(std::string_view text, size_t position, size_t limit) {
    size_t next = NextGraphemeBoundary(text, position);
    // A boundary search that does not advance still moves one byte, so the loops that walk
    // clusters cannot stall.
    if (next <= position)
        next = position + 1;
    return std::min(next, limit);
}

TGlimraSlotPool& runPool() {
    // Never freed: a run may outlive the statics.
    static TGlimraSlotPool* pool = new TGlimraSlotPool(sizeof(TGlimraRenderText));
    return *pool;
}

} // namespace

float TGlimraRenderInline::FirstBaseline() const {
    if (!Element)
        return 0;
    const TGlimraFontMetrics& metrics = Element->Css().fontMetrics;
    return float(double(metrics.LineHeight) - metrics.Descent);
}

// The qualified name calls this class's version even where a subclass overrides FirstBaseline.
float TGlimraRenderInline::LastBaseline() const { return TGlimraRenderInline::FirstBaseline(); }

std::unique_ptr<TGlimraRenderItem> TGlimraRenderInline::CloneForElement() const {
    return std::make_unique<TGlimraRenderInline>(Element);
}

void TGlimraRenderInline::GetFragments(std::vector<TGlimraPosition>& fragments) const {
    fragments = Fragments();
}

void TGlimraRenderInline::ShiftY(float dy) {
    // Only text boxes have a rectangle of their own to move; for other inline boxes the fragments
    // are all there is.
    if (Element && Element->Css().display == cdInlineText)
        TGlimraRenderItem::ShiftY(dy);
    if (std::vector<TGlimraPosition>* fragments = fragmentsToMove())
        for (TGlimraPosition& fragment : *fragments)
            fragment.y += dy;
}

// The class is final, so each object has exactly the slot size the pool was made with.
void* TGlimraRenderText::operator new(size_t size) { return runPool().AllocateSized(size); }

void TGlimraRenderText::operator delete(void* block, size_t size) {
    runPool().FreeSized(block, size);
}

std::unique_ptr<TGlimraRenderItem> TGlimraRenderText::CloneForElement() const {
    return std::make_unique<TGlimraRenderText>(Element);
}

// The view may point into scratch, so the caller's string must stay alive and unchanged while the
// view is used. Without an element the text is empty.
std::string_view TGlimraRenderText::transformedText(std::string& scratch) const {
    if (auto* text = dynamic_cast<const TGlimraElText*>(Element))
        return text->DisplayedText();
    scratch.clear();
    if (Element)
        Element->GetTransformedText(scratch);
    return scratch;
}

std::string_view TGlimraRenderText::TextIn(std::string_view text) const {
    if (IsWhole())
        return text;
    // Both ends are clipped to the text: the range [3, 9) of "hello" gives "lo", and a range
    // wholly past the end gives an empty view.
    size_t from = std::min(size_t(std::max(Start(), 0)), text.size());
    size_t to = std::min(size_t(std::max(End(), 0)), text.size());
    return to > from ? text.substr(from, to - from) : std::string_view();
}

std::string TGlimraRenderText::GetText() const {
    std::string scratch;
    return std::string(TextIn(transformedText(scratch)));
}

// In "glimra", from 3 and to 5 measure the two bytes "im". An end past the text is clipped; an
// invalid range, or no element, document or container, measures 0.
float TGlimraRenderText::MeasureRange(std::string_view text, size_t from, size_t to) const {
    if (!Element || from < 1 || to <= from || from > text.size())
        return 0;
    TGlimraDocument* document = Element->Document();
    if (!document || !document->Container)
        return 0;
    size_t length = std::min(to - from, text.size() - (from - 1));
    return document->Container->TextWidth(text.substr(from - 1, length), Element->Css().font);
}

float TGlimraRenderText::FirstClusterWidth() const {
    std::string scratch;
    std::string_view text = transformedText(scratch);
    // Adding 1 turns the run's 0-based range into the 1-based positions that clusterEnd and
    // MeasureRange are given here.
    size_t from = size_t(std::max(Start(), 0)) + 1;
    size_t limit = std::min(size_t(std::max(End(), 0)), text.size()) + 1;
    if (from >= limit)
        return 0;
    return MeasureRange(text, from, clusterEnd(text, from, limit));
}

// Text measuring is kept to few calls: a first probe is guessed from the average byte width, the
// probes then grow until one is too wide, and a binary search settles the cut between the last fit
// and the failure.
size_t TGlimraRenderText::FindBreakFit(std::string_view text, size_t from, size_t to,
                                       float maximum, float& width) const {
    width = 0;
    if (to <= from)
        return from;
    TGlimraSize content;
    if (Element)
        Element->GetContentSize(content, 0);
    // With a content width of 80 for 10 bytes, a byte averages 8, so a maximum of 30 gives a first
    // step of 3 bytes. If the whole span is estimated to fit, it is probed at once.
    double perByte = text.empty() ? 0 : double(content.width) / double(text.size());
    size_t span = to - from;
    size_t step;
    if (double(maximum) >= double(span) * perByte)
        step = span;
    else if (maximum > 0 && perByte > 0)
        step = std::max<size_t>(1, size_t(double(maximum) / perByte));
    else
        step = 1;

    size_t fit = from;
    size_t failed = to;
    bool overflowed = false;
    while (fit < to) {
        size_t probe = fit;
        // Walks whole clusters, so a probe may end beyond the step but not inside a cluster.
        while (probe < fit + step && probe < to)
            probe = clusterEnd(text, probe, to);
        float probeWidth = MeasureRange(text, from, probe);
        // Written as a negation so that a NaN width counts as too wide and ends the loop.
        if (!(probeWidth <= maximum)) {
            failed = probe;
            overflowed = true;
            break;
        }
        fit = probe;
        width = probeWidth;
        // After 3 fitting bytes the next step is 6, so the prefix about triples each time.
        step = 2 * (fit - from);
    }
    if (overflowed) {
        // Holds only the boundaries strictly between the last fit and the failure, whose results
        // are known. The search relies on a longer prefix not being narrower.
        std::vector<size_t> boundaries;
        for (size_t p = clusterEnd(text, fit, to); p < failed; p = clusterEnd(text, p, to))
            boundaries.push_back(p);
        size_t low = 0, high = boundaries.size();
        while (low < high) {
            size_t middle = low + (high - low) / 2;
            float middleWidth = MeasureRange(text, from, boundaries[middle]);
            if (!(middleWidth <= maximum)) {
                high = middle;
            } else {
                fit = boundaries[middle];
                width = middleWidth;
                low = middle + 1;
            }
        }
    }
    // Not even the first cluster fits. It is taken all the same, so width may exceed maximum, but
    // a caller that cuts repeatedly makes progress.
    if (fit == from) {
        fit = clusterEnd(text, from, to);
        width = MeasureRange(text, from, fit);
    }
    return fit;
}

TGlimraRenderText* TGlimraRenderText::SplitRun(float maximum) {
    std::string scratch;
    std::string_view text = transformedText(scratch);
    int64_t m = std::min<int64_t>(int64_t(text.size()), End());
    if (!(Start() < m))
        return nullptr;
    // Read before the next call, which overwrites Pos.width with the measured width of the prefix,
    // even if the run turns out to need no cut.
    float oldWidth = Pos.width;
    size_t cut = FindBreakFit(text, size_t(Start()) + 1, size_t(m) + 1, maximum, Pos.width);
    // Back to 0-based: in a run starting at 0, a cut at position 5 leaves it [0, 4) and the rest
    // starts at 4.
    int32_t newEnd = int32_t(cut - 1);
    if (!(newEnd < m) || !Parent)
        return nullptr;
    auto rest = std::make_unique<TGlimraRenderText>(Element);
    // Takes over the old end, so it must come before this run's range is shortened below.
    rest->SetRange(newEnd, End());
    // Derived by subtraction, not measured: 80 less a prefix of 32 leaves 48. Rounding cannot make
    // it negative.
    rest->Pos.width = std::max(0.0f, float(double(oldWidth) - Pos.width));
    rest->Pos.height = Pos.height;
    rest->RelativeApplied = RelativeApplied;
    // The old successor has to be read before this run's links are changed, or the end of the
    // chain would be lost.
    TGlimraRenderText* next = NextRun();
    rest->setRunLinks(this, next);
    if (next)
        next->setRunLinks(rest.get(), next->NextRun());
    setRunLinks(PreviousRun(), rest.get());
    SetRange(Start(), newEnd);
    return static_cast<TGlimraRenderText*>(Parent->AddChild(std::move(rest)));
}

void TGlimraRenderText::MergeBack() {
    TGlimraRenderText* previous = PreviousRun();
    if (!previous || !Parent)
        return;
    TGlimraRenderText* next = NextRun();
    // The previous run's range now ends where this one did; its width is left as it was and has to
    // be measured again.
    previous->SetRange(previous->Start(), End());
    previous->setRunLinks(previous->PreviousRun(), next);
    if (next)
        next->setRunLinks(previous, next->NextRun());
    auto& siblings = Parent->Children;
    // Continuations are appended to the children, so the search from the back tends to find them
    // sooner.
    for (size_t i = siblings.size(); i-- > 0;) {
        if (siblings[i].get() == this) {
            siblings.erase(siblings.begin() + ptrdiff_t(i)); // frees this run
            return;
        }
    }
}

TGlimraRenderText* TGlimraRenderText::NearestFragmentAt(float x) {
    TGlimraRenderText* best = nullptr;
    double bestDistance = 0;
    for (TGlimraRenderText* run = this; run; run = run->NextRun()) {
        double distance = std::fabs(double(run->Pos.x) + run->Pos.width * 0.5 - x);
        // The strict comparison keeps the earlier run on a tie: with centres at 10 and 30, x = 20
        // picks the first. The result is not null, since the walk starts at this run.
        if (!best || distance < bestDistance) {
            best = run;
            bestDistance = distance;
        }
    }
    return best;
}
