#pragma once
// The boxes of inline content. An inline box (span, a) has no rectangle of its own: the line
// boxes record one fragment per line it spans. A text run is one piece of a text element's
// transformed text; a run cut inside a word leaves its rest in a continuation run that lives
// until the next layout of its inline-formatting box. Positions taken by the measuring helpers
// are 1-based byte positions; run start and end are 0-based, end kToEnd meaning the whole rest.

#include "Glimra.RenderItem.h"

#include <cstdint>
#include <string>
#include <string_view>

class TGlimraRenderInline : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;

    // The element's font height less its descent: the baseline within its font box.
    float FirstBaseline() const override;
    float LastBaseline() const override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
    // Empties the list, then copies the fragments into it.
    void GetFragments(std::vector<TGlimraPosition>& fragments) const override;
    // Moves the fragments; a text run moves its own box too.
    void ShiftY(float dy) override;
};

class TGlimraRenderText final : public TGlimraRenderInline {
public:
    static constexpr int32_t kToEnd = kRunToEnd;

    using TGlimraRenderInline::TGlimraRenderInline;
    // Held in a slot pool: a long page has one run per word and per space.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;

    int32_t GetTextStart() const { return Start(); }
    bool IsWhole() const { return Start() == 0 && End() == kToEnd; }
    // The element's transformed text cut to the run.
    std::string GetText() const;
    // The run's bytes of a text the element gave out.
    std::string_view TextIn(std::string_view text) const;
    // Width of the bytes [from, to) in the element's font.
    float MeasureRange(std::string_view text, size_t from, size_t to) const;
    float FirstClusterWidth() const;
    // The end of the longest prefix [from, end) of whole grapheme clusters no wider than
    // maximum; at least one cluster. width receives the prefix width.
    size_t FindBreakFit(std::string_view text, size_t from, size_t to, float maximum,
                        float& width) const;
    // Cuts the run where maximum width ends and appends the rest to the parent as a new run;
    // the new run, or nullptr when nothing was cut.
    TGlimraRenderText* SplitRun(float maximum);
    // On a continuation: gives its bytes back to the run it was cut from and frees itself.
    void MergeBack();
    // Of this run and its continuations, the one whose centre is closest to x.
    TGlimraRenderText* NearestFragmentAt(float x);

    // The run this one was cut from, and the continuation cut from this one; nullptr when
    // none.
    TGlimraRenderText* PreviousRun() const { return previousRun(); }
    TGlimraRenderText* NextRun() const { return nextRun(); }

    // The run's bytes [Start, End) of the element's transformed text; End kToEnd: to its end.
    // Kept with the run links: only a cut run has a range of its own.
    int32_t Start() const { return runStart(); }
    int32_t End() const { return runEnd(); }
    void SetRange(int32_t start, int32_t end) { setRunRange(start, end); }

private:

    // The transformed text, without a copy where the element allows it.
    std::string_view transformedText(std::string& scratch) const;
};
