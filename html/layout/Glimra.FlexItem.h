#pragma once
// Flex items and flex lines for one layout of a flex container: base sizes and main-size
// limits, flexible lengths with freezing, line cross sizes and baselines, main-axis placement
// for justify-content and auto margins, and cross-axis alignment.

#include "Glimra.Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TGlimraFlexLine;
class TGlimraFormattingContext;
class TGlimraRenderItem;

// Keyword positions of align-items / align-self.
enum TGlimraFlexAlign : uint8_t {
    faAuto,
    faNormal,
    faStretch,
    faBaseline,
    faCenter,
    faStart,
    faEnd,
    faSelfStart,
    faSelfEnd,
    faFlexStart,
    faFlexEnd,
};

// Keyword positions of justify-content.
enum TGlimraJustifyContent : uint8_t {
    jcNormal,
    jcFlexStart,
    jcFlexEnd,
    jcCenter,
    jcSpaceBetween,
    jcSpaceAround,
    jcStart,
    jcEnd,
    jcLeft,
    jcRight,
    jcSpaceEvenly,
    jcStretch,
};

// One child box of a flex container; all main sizes are margin-box sizes.
class TGlimraFlexItem {
public:
    explicit TGlimraFlexItem(TGlimraRenderItem* box) : Box(box) {}
    virtual ~TGlimraFlexItem() = default;
    TGlimraFlexItem(const TGlimraFlexItem&) = delete;
    TGlimraFlexItem& operator=(const TGlimraFlexItem&) = delete;

    // Factors, edges, auto margins, order, sizes and alignment from the box's style.
    void Init(const TGlimraLayoutConstraints& constraints, TGlimraFormattingContext* context,
              uint8_t containerAlignItems);
    // By order, then by index.
    static int32_t OrderCompare(const TGlimraFlexItem& a, const TGlimraFlexItem& b);
    // Main-axis auto margins and position, then the cross position.
    void Place(const TGlimraFlexLine& line, float mainPosition,
               const TGlimraLayoutConstraints& constraints, TGlimraFormattingContext* context);

    virtual void ApplyMainAutoMargins() = 0;
    // False when the item has no cross-axis auto margin.
    virtual bool ApplyCrossAutoMargins(float lineOffset, float lineSize) = 0;
    virtual void SetMainPosition(float position) = 0;
    virtual void SetCrossPosition(float position) = 0;
    virtual float OuterMainSize() const = 0;
    virtual float OuterCrossSize() const = 0;
    // Minimum, maximum and flex base size; returns the scaled shrink factor.
    virtual float InitSizes(const TGlimraLayoutConstraints& constraints,
                            TGlimraFormattingContext* context) = 0;
    virtual void Stretch(const TGlimraFlexLine& line, const TGlimraLayoutConstraints& constraints,
                         TGlimraFormattingContext* context) = 0;
    virtual float AlignBaseline(const TGlimraFlexLine& line) = 0;
    virtual void PrepareCrossAlignment(const TGlimraFlexLine&, const TGlimraLayoutConstraints&,
                                       TGlimraFormattingContext*) {}

    // Not owned: the container's child list keeps the box.
    TGlimraRenderItem* Box;
    float FlexBaseSize = 0;
    float MinMainSize = 0;
    std::optional<float> MaxMainSize;
    float HypotheticalMainSize = 0;
    float TargetMainSize = 0;
    // Thousandths of the CSS factors.
    int32_t GrowFactor = 0;
    int32_t ShrinkFactor = 0;
    float ScaledShrinkFactor = 0;
    bool Frozen = false;
    uint8_t Violation = 0; // 0 none, 1 inflexible, 2 minimum, 3 maximum
    int32_t Order = 0;
    int32_t Index = 0;
    // Set when that margin is auto: the space it has been given.
    std::optional<float> MainStartAuto;
    std::optional<float> MainEndAuto;
    bool CrossStartAuto = false;
    bool CrossEndAuto = false;
    uint8_t Alignment = faAuto;

protected:
    // Margins only for border-box, the full edges for content-box.
    float BoxSizingEdgesX() const;
    float BoxSizingEdgesY() const;
};

// Main axis horizontal.
class TGlimraFlexItemRow : public TGlimraFlexItem {
public:
    using TGlimraFlexItem::TGlimraFlexItem;
    void ApplyMainAutoMargins() override;
    bool ApplyCrossAutoMargins(float lineOffset, float lineSize) override;
    void SetMainPosition(float position) override;
    void SetCrossPosition(float position) override;
    float OuterMainSize() const override;
    float OuterCrossSize() const override;
    float InitSizes(const TGlimraLayoutConstraints& constraints,
                    TGlimraFormattingContext* context) override;
    void Stretch(const TGlimraFlexLine& line, const TGlimraLayoutConstraints& constraints,
                 TGlimraFormattingContext* context) override;
    float AlignBaseline(const TGlimraFlexLine& line) override;
};

// Main axis vertical.
class TGlimraFlexItemColumn : public TGlimraFlexItem {
public:
    using TGlimraFlexItem::TGlimraFlexItem;
    void ApplyMainAutoMargins() override;
    bool ApplyCrossAutoMargins(float lineOffset, float lineSize) override;
    void SetMainPosition(float position) override;
    void SetCrossPosition(float position) override;
    float OuterMainSize() const override;
    float OuterCrossSize() const override;
    float InitSizes(const TGlimraLayoutConstraints& constraints,
                    TGlimraFormattingContext* context) override;
    void Stretch(const TGlimraFlexLine& line, const TGlimraLayoutConstraints& constraints,
                 TGlimraFormattingContext* context) override;
    float AlignBaseline(const TGlimraFlexLine& line) override;
    void PrepareCrossAlignment(const TGlimraFlexLine& line,
                               const TGlimraLayoutConstraints& constraints,
                               TGlimraFormattingContext* context) override;

private:
    // Lays the box out again with its height forced to the target main size.
    void layoutAtTarget(float crossLeft, float width, int32_t mode,
                        const TGlimraLayoutConstraints& constraints,
                        TGlimraFormattingContext* context);
};

// One line of a flex container; owns its items.
class TGlimraFlexLine {
public:
    TGlimraFlexLine(bool reversed, bool wrapReverse)
        : Reversed(reversed), WrapReverse(wrapReverse) {}

    // The gaps between the items.
    float GapTotal() const;
    // Flexes the items (unless skipFlexing), lays them out at their target sizes and finds the
    // cross size and baseline.
    void Measure(float availableMain, bool skipFlexing, bool row,
                 const TGlimraLayoutConstraints& constraints, TGlimraFormattingContext* context);
    void ResolveFlexibleLengths(float space);
    void Grow(float space);
    void Shrink(float space);
    // True when nothing violated its limits (every item is frozen then).
    bool FixViolations();
    // True when the free space went to main-axis auto margins.
    bool DistributeAutoMargins(float free);
    // Places the items; the lowest margin-box bottom from the container's content top.
    float Arrange(float availableMain, uint8_t justify, bool row,
                  const TGlimraLayoutConstraints& constraints, TGlimraFormattingContext* context);
    // The baseline from the line's cross start.
    float ResolvedBaseline() const { return Baseline.Resolve(CrossSize); }
    bool HasBaseline() const { return Baseline.Kind != 0; }

    std::vector<std::unique_ptr<TGlimraFlexItem>> Items;
    float CrossOffset = 0;
    float MainSize = 0;
    float CrossSize = 0;
    float BaseSizeSum = 0;
    int32_t MainStartAutoCount = 0;
    int32_t MainEndAutoCount = 0;
    // Kind 0 none, 1 from the cross start, 2 from the cross end.
    TGlimraFlexLimit Baseline;
    bool Reversed;
    bool WrapReverse;
    float MainGap = 0;

private:
    // The pass loop shared by Grow and Shrink.
    void flex(float space, bool growing);
};
