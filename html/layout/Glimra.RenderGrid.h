#pragma once
// The grid container box: explicit tracks from the templates, line-based placement and sparse
// row-flow auto-placement within fixed bounds, track sizing with fr, auto and minmax tracks,
// column justification and self-alignment of the items in their areas.

#include "Glimra.GridItem.h"
#include "Glimra.RenderBlock.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGlimraRenderGrid : public TGlimraRenderBlock {
public:
    using TGlimraRenderBlock::TGlimraRenderBlock;
    ~TGlimraRenderGrid() override;

    // Regroups the children as a flex container does; keeps this box.
    std::unique_ptr<TGlimraRenderItem> BuildChildren() override;
    std::unique_ptr<TGlimraRenderItem> CloneForElement() const override;
    // The columns' total span.
    float LayoutContent(float x, float y, bool secondPass, const TGlimraLayoutConstraints& content,
                        TGlimraFormattingContext* context) override;

    void BuildItems();
    void BuildTracks();
    static void EnsureTracks(std::vector<TGlimraGridTrack>& tracks, size_t count);
    static int32_t DecodeLine(const TGlimraCssLength& value);
    // Resolves a start/end pair of line codes against the explicit track count.
    static void ResolveLinePair(int32_t& start, int32_t& end, int32_t explicitCount);
    static int32_t SpanOf(int32_t start, int32_t end);
    void PlaceItems();
    void MarkPlaced(const TGlimraGridItem& item);
    // Takes rows x columns cells from the work budget; false (and nothing taken) when short.
    bool ConsumeBudget(int64_t rows, int64_t columns);

    static float TrackStart(const std::vector<TGlimraGridTrack>& tracks, int64_t index);
    static float SpanSize(const std::vector<TGlimraGridTrack>& tracks, int64_t a, int64_t b);

    std::vector<std::unique_ptr<TGlimraGridItem>> Items;
    std::vector<TGlimraGridTrack> Columns;
    std::vector<TGlimraGridTrack> Rows;
    TGlimraGridOccupancy Occupancy;

    static constexpr size_t kMaxTracks = 1000;
    static constexpr int64_t kCellBudget = 10000000;

private:
    // True when something was measured.
    bool measureColumnContributions(const TGlimraLayoutConstraints& constraints,
                                    TGlimraFormattingContext* context, int32_t pass,
                                    float availableWidth);
    void sizeTracks(bool columns, float available, bool definite, bool stretch);
    void justifyColumns(float availableWidth);
    float layoutItem(TGlimraGridItem& item, const TGlimraLayoutConstraints& constraints,
                     TGlimraFormattingContext* context, int32_t pass);
    float measureItem(TGlimraGridItem& item, float width, float height, int32_t sizeMode,
                      bool heightGiven, const TGlimraLayoutConstraints& constraints,
                      TGlimraFormattingContext* context);
    void alignItems();
    // Tests an area against the occupancy; an area the work budget cannot take counts as free.
    bool isAreaTaken(int32_t row, int32_t column, int32_t rows, int32_t columns);
    // Places an item without a row from the cursor, which it moves; c is the column count.
    void autoPlace(TGlimraGridItem& item, int32_t& c, int32_t& cursorRow, int32_t& cursorColumn);

    int64_t m_budget = 0;
};

namespace Glimra::RenderGrid {
// Sets the element factory's grid hook to this class (Glimra::Engine::Setup does).
void Register();
} // namespace Glimra::RenderGrid
