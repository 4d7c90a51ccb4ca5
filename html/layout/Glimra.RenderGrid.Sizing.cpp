/*
 * Sizes a grid's columns and rows, lays the items out in their areas and sets their final
 * positions. LayoutContent drives it: items, tracks and placement come first, columns are then
 * sized from measured item widths, items are laid out at those widths to learn the row heights,
 * and alignment comes last. sizeTracks serves both axes through helpers that change the track
 * vectors in place. Items carry their contributions and a one-entry layout cache from step to
 * step. The order matters, since later steps read the base sizes and positions that earlier ones
 * wrote.
 */
#include "Glimra.RenderGrid.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.RenderFlex.h"

#include <algorithm>

namespace {

constexpr uint8_t kAutoKind = 2, kNoneKind = 3;
constexpr uint8_t kBorderBox = 1;
// Growth limit that marks a track as still flexible; flexTracks tells flexible from settled tracks
// by comparing against it.
constexpr float kFlexibleLimit = 1000000000.0f;
// Cache key for a layout without a given height, which keeps it apart from a given height of 0.
constexpr float kNoHeight = -1000000000.0f;

float single(double value) { return float(value); }

bool isBorderBox(const TGlimraRenderItem& box) {
    return box.Element && box.Element->Css().boxSizing == kBorderBox;
}

// Margins only for border-box, the full edges for content-box.
float boxSizingEdgesX(const TGlimraRenderItem& box) {
    return isBorderBox(box) ? single(double(box.Margins().left) + box.Margins().right)
                            : box.HorizontalExtras();
}

float boxSizingEdgesY(const TGlimraRenderItem& box) {
    return isBorderBox(box) ? single(double(box.Margins().top) + box.Margins().bottom)
                            : box.VerticalExtras();
}

bool isFr(const TGlimraCssLength& length) {
    return !length.IsPredefined && length.Units == cssUnitsFr;
}

// Where a box of the outer size goes in an area for an alignment keyword.
float alignedStart(uint8_t value, float start, float size, float outer) {
    switch (value) {
    case 4: // center
        return single(double(start) + (double(size) - outer) * 0.5);
    case 6:  // end
    case 8:  // self-end
    case 10: // flex-end
        return single(double(start) + size - outer);
    default:
        return start;
    }
}

} // namespace

float TGlimraRenderGrid::LayoutContent(float, float, bool, const TGlimraLayoutConstraints& k,
                                       TGlimraFormattingContext* context) {
    const TGlimraCssProperties& css = Element->Css();
    const float w = k.RenderWidth.Value;
    // A minimum height counts as a definite row size: on a content-box grid with auto height and a
    // min-height of 300, fr rows share 300 and percentage rows resolve against it. With neither
    // height, h stays 0 and percentage rows are sized by content.
    const bool rowsIndefinite = k.Height.Kind == kAutoKind && k.MinHeight.Kind == kNoneKind;
    // Rows live in the content box, so under border-box the grid's own padding and borders come
    // off; a height of 200 with 10 of padding above and below leaves 180.
    const double ownExtrasY =
        css.boxSizing == kBorderBox
            ? double(Padding().top) + Padding().bottom + Borders().top + Borders().bottom
            : 0.0;
    float h = 0;
    if (k.Height.Kind != kAutoKind)
        h = single(k.Height.Value - ownExtrasY);
    else if (k.MinHeight.Kind != kNoneKind)
        h = single(k.MinHeight.Value - ownExtrasY);

    // PlaceItems needs both earlier results: the items' decoded line codes and the explicit track
    // counts.
    BuildItems();
    BuildTracks();
    PlaceItems();

    // In measuring mode spare width is neither added to auto columns nor used to shift them, so
    // stretching and justification do not pad the returned span out to w.
    const bool measuring = (k.SizeMode & TGlimraLayoutConstraints::kMeasuring) != 0;
    const bool stretch = !measuring && (css.justifyContent == 0 || css.justifyContent == 1);
    // The first sizing uses the widths items take when offered the full width. Columns that
    // overflow w by more than half a unit trigger the extra zero-width measuring, and they are
    // sized again if that measured something new.
    measureColumnContributions(k, context, 0, w);
    sizeTracks(true, w, true, stretch);
    if (SpanSize(Columns, 0, int64_t(Columns.size())) > w + 0.5f &&
        measureColumnContributions(k, context, 1, w))
        sizeTracks(true, w, true, stretch);
    if (!measuring)
        justifyColumns(w);

    // With the columns final, the natural heights at the area widths become the row contributions.
    // Rows have no sizes yet, so pass 0 hands on no height.
    for (const auto& item : Items) {
        layoutItem(*item, k, context, 0);
        item->RowContribution = item->Box->OuterHeight();
    }
    sizeTracks(false, h, !rowsIndefinite, false);
    bool changed = false;
    // Stretched items and those with a height in units other than px now get the row height. An
    // item taller than its area by more than 0.01 raises its contribution, and rows and items are
    // then done once more. There is no further round, so layout ends even if heights still shift.
    for (const auto& item : Items) {
        layoutItem(*item, k, context, 1);
        float outer = item->Box->OuterHeight();
        if (SpanSize(Rows, item->RowStart, item->RowEnd) + 0.01f < outer) {
            item->RowContribution = outer;
            changed = true;
        }
    }
    if (changed) {
        sizeTracks(false, h, !rowsIndefinite, false);
        for (const auto& item : Items)
            layoutItem(*item, k, context, 1);
    }
    alignItems();
    // Positions start at 0, so the end of the last row is the whole content height, gaps included.
    Pos.height = Rows.empty() ? 0 : single(double(Rows.back().Position) + Rows.back().BaseSize);
    return Columns.empty() ? 0 : SpanSize(Columns, 0, int64_t(Columns.size()));
}

// Pass 0 sets both contributions for items in content-sized columns; pass 1 measures the real
// minimum where pass 0 left it equal to the maximum. An item in a lone auto column is measured at
// full width in pass 0 and at zero width in pass 1.
bool TGlimraRenderGrid::measureColumnContributions(const TGlimraLayoutConstraints& k,
                                                   TGlimraFormattingContext* context,
                                                   int32_t pass, float w) {
    constexpr int32_t kMeasure = TGlimraLayoutConstraints::kMeasuring;
    bool measured = false;
    for (const auto& owned : Items) {
        TGlimraGridItem& item = *owned;
        TGlimraRenderItem& box = *item.Box;
        if (pass == 1) {
            if (!item.MinimumMeasured && item.ColumnMaxContribution > 0) {
                float r = measureItem(item, 0, 0, kMeasure, false, k, context);
                // Capped so that the minimum cannot exceed what the item takes at full width.
                item.ColumnMinContribution = std::min(item.ColumnMaxContribution, r);
                item.MinimumMeasured = true;
                measured = true;
            }
            continue;
        }
        item.ColumnMinContribution = item.ColumnMaxContribution = 0;
        // Items that span no content-sized column keep zero contributions and count as measured,
        // so pass 1 passes over them.
        item.MinimumMeasured = true;
        bool autoMax = false, fr = false, intrinsicMin = false;
        int64_t end = std::min<int64_t>(item.ColumnEnd, int64_t(Columns.size()));
        for (int64_t t = std::max(item.ColumnStart, 0); t < end; ++t) {
            const TGlimraGridTrack& track = Columns[size_t(t)];
            if (track.MaxFunction().IsPredefined)
                autoMax = true;
            else if (isFr(track.MaxFunction()))
                fr = true;
            if (track.MinFunction().IsPredefined || isFr(track.MinFunction()))
                intrinsicMin = true;
        }
        if (autoMax) {
            measureItem(item, single(double(w) - boxSizingEdgesX(box)), 0, kMeasure, false, k,
                        context);
            // Taken from the laid-out box and not from the value measureItem returns, so it must
            // be read before another measuring changes the box.
            item.ColumnMaxContribution = single(double(box.Pos.width) + box.HorizontalExtras());
            item.ColumnMinContribution = item.ColumnMaxContribution;
            item.MinimumMeasured = false;
            measured = true;
        }
        // Without an auto maximum in the span, the minimum stands in for both values. Where auto
        // and fr columns share a span both values are needed at once, since the flexible tracks
        // take the minimum.
        if (intrinsicMin && (fr || !autoMax)) {
            item.ColumnMinContribution = measureItem(item, 0, 0, kMeasure, false, k, context);
            if (autoMax)
                item.ColumnMinContribution =
                    std::min(item.ColumnMinContribution, item.ColumnMaxContribution);
            else
                item.ColumnMaxContribution = item.ColumnMinContribution;
            item.MinimumMeasured = true;
            measured = true;
        }
    }
    return measured;
}

namespace {

using TTracks = std::vector<TGlimraGridTrack>;
using TItems = std::vector<std::unique_ptr<TGlimraGridItem>>;

// Goes negative when tracks and gaps overflow, so callers test for a positive result.
double freeSpace(const TTracks& tracks, float available, double gaps) {
    double free = double(available) - gaps;
    for (const TGlimraGridTrack& track : tracks)
        free -= track.BaseSize;
    return free;
}

// Fr factors, intrinsic flags, base sizes and growth limits from the sizing functions; true
// when a track is flexible.
bool initTracks(TTracks& tracks, float available, bool definite) {
    // A percentage is fixed against a definite size and content-sized otherwise, because there is
    // nothing to resolve it against.
    auto isFixed = [&](const TGlimraCssLength& length) {
        return !length.IsPredefined && length.Units != cssUnitsFr &&
               (!length.UsesPercent() || definite);
    };
    auto resolve = [&](const TGlimraCssLength& length) {
        return std::max(length.Resolve(available), 0.0f);
    };
    bool flexible = false;
    for (TGlimraGridTrack& track : tracks) {
        const TGlimraCssLength& min = track.MinFunction();
        const TGlimraCssLength& max = track.MaxFunction();
        // A 0fr maximum leaves Fr at 0 and is then handled as a content-sized maximum.
        track.Fr = isFr(max) && max.Value > 0 ? max.Value : 0;
        track.MinIsIntrinsic = !isFixed(min);
        track.MaxIsIntrinsic = track.Fr == 0 && !isFixed(max);
        track.BaseSize = isFixed(min) ? resolve(min) : 0;
        // A content-sized limit starts at the base, and addContributions raises it later. A fixed
        // limit does not drop below the base, so minmax(300px, 200px) gives 300 for both.
        if (track.Fr > 0)
            track.GrowthLimit = kFlexibleLimit;
        else if (track.MaxIsIntrinsic)
            track.GrowthLimit = track.BaseSize;
        else
            track.GrowthLimit = std::max(resolve(max), track.BaseSize);
        flexible = flexible || track.Fr > 0;
    }
    return flexible;
}

// Shares the items' contributions equally among the intrinsic tracks they span: items spanning
// one track first, then those spanning several.
void addContributions(TTracks& tracks, const TItems& items, bool columns, double gap) {
    const size_t n = tracks.size();
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (const auto& item : items) {
            int32_t start = columns ? item->ColumnStart : item->RowStart;
            int32_t end = columns ? item->ColumnEnd : item->RowEnd;
            // Skips unresolved and out-of-range spans, which would index outside the tracks.
            if (start < 0 || end > int32_t(n) || end <= start)
                continue;
            int32_t span = end - start;
            if (pass == 0 ? span != 1 : span <= 1)
                continue;
            const double minimum =
                columns ? item->ColumnMinContribution : item->RowContribution;
            const double maximum =
                columns ? item->ColumnMaxContribution : item->RowContribution;
            double baseSum = double(span - 1) * gap, limitSum = baseSum;
            int32_t minCount = 0, minFrCount = 0, maxCount = 0;
            bool anyFr = false;
            for (int32_t t = start; t < end; ++t) {
                const TGlimraGridTrack& track = tracks[size_t(t)];
                baseSum += track.BaseSize;
                limitSum += track.GrowthLimit;
                minCount += track.MinIsIntrinsic ? 1 : 0;
                minFrCount += track.MinIsIntrinsic && track.Fr > 0 ? 1 : 0;
                maxCount += track.MaxIsIntrinsic ? 1 : 0;
                anyFr = anyFr || track.Fr > 0;
            }
            // Spanning a flexible track, only the flexible intrinsic ones take the minimum.
            const bool frCase = pass == 1 && anyFr;
            const int32_t divisor = frCase ? minFrCount : minCount;
            for (int32_t t = start; t < end; ++t) {
                TGlimraGridTrack& track = tracks[size_t(t)];
                if (track.MinIsIntrinsic && (!frCase || track.Fr > 0) && minimum > baseSum &&
                    divisor > 0)
                    track.BaseSize = single(track.BaseSize + (minimum - baseSum) / divisor);
                if (track.MaxIsIntrinsic && !frCase && maximum > limitSum && maxCount > 0)
                    track.GrowthLimit =
                        single(track.GrowthLimit + (maximum - limitSum) / maxCount);
                // A raised base can overtake the limit; lifting the limit with it keeps the base
                // at or below the limit, as maximiseTracks expects.
                if (track.GrowthLimit < track.BaseSize)
                    track.GrowthLimit = track.BaseSize;
            }
        }
    }
}

// Grows the inflexible tracks towards their growth limits.
void maximiseTracks(TTracks& tracks, float available, bool definite, double gaps) {
    if (!definite) {
        // Without a definite size there is no space to ration, so these tracks go straight to
        // their limits.
        for (TGlimraGridTrack& track : tracks)
            if (track.Fr == 0)
                track.BaseSize = track.GrowthLimit;
        return;
    }
    double free = freeSpace(tracks, available, gaps);
    // With 100 free and two tracks that can grow by 20 and 200, the first round gives 20 and 50
    // and the second gives the remaining 30 to the larger. A round either uses up the space or
    // fills a track, which bounds the number of rounds.
    for (size_t round = 0; round <= tracks.size(); ++round) {
        size_t growing = 0;
        for (const TGlimraGridTrack& track : tracks)
            growing += track.Fr == 0 && track.GrowthLimit > track.BaseSize ? 1 : 0;
        if (growing == 0 || free <= 0.01)
            break;
        double share = free / double(growing);
        for (TGlimraGridTrack& track : tracks) {
            if (!(track.Fr == 0 && track.GrowthLimit > track.BaseSize))
                continue;
            double step = std::min(share, double(track.GrowthLimit) - track.BaseSize);
            track.BaseSize = single(track.BaseSize + step);
            free -= step;
        }
    }
}

// Sizes the fr tracks; a track whose base exceeds its share stops being flexible.
void flexTracks(TTracks& tracks, float available, bool definite, double gaps) {
    if (!definite) {
        // Finds the smallest fr size that covers the bases: a 2fr track of 100 and a 1fr track of
        // 80 ask for 50 and 80, so 80 wins and they become 160 and 80. Factors under 1 divide by
        // 1, and the max below then keeps such a track from shrinking under its base.
        double frSize = 0;
        for (const TGlimraGridTrack& track : tracks)
            if (track.Fr > 0)
                frSize = std::max(frSize, double(track.BaseSize) / std::max(track.Fr, 1.0f));
        for (TGlimraGridTrack& track : tracks)
            if (track.Fr > 0)
                track.BaseSize = std::max(track.BaseSize, single(track.Fr * frSize));
        return;
    }
    double frSize = 0;
    // With 300 available and no gap, two 1fr tracks with bases 200 and 0 are first offered 150
    // apiece. The first is larger than that and is frozen at 200, and the next round leaves 100
    // for the other.
    for (size_t round = 0; round <= tracks.size(); ++round) {
        double fixed = gaps, frSum = 0;
        for (const TGlimraGridTrack& track : tracks) {
            if (track.GrowthLimit < kFlexibleLimit)
                fixed += track.BaseSize;
            else
                frSum += track.Fr;
        }
        if (frSum == 0)
            break;
        // Dividing by at least 1 makes a lone 0.5fr track take half the space instead of all of
        // it.
        frSize = std::max(0.0, double(available) - fixed) / std::max(frSum, 1.0);
        bool again = false;
        for (TGlimraGridTrack& track : tracks) {
            if (track.GrowthLimit >= kFlexibleLimit && track.BaseSize > track.Fr * frSize) {
                // Dropping the limit below kFlexibleLimit is what freezes the track: the next
                // round counts its base as fixed.
                track.GrowthLimit = track.BaseSize;
                again = true;
            }
        }
        if (!again)
            break;
    }
    for (TGlimraGridTrack& track : tracks)
        if (track.GrowthLimit >= kFlexibleLimit)
            track.BaseSize = single(track.Fr * frSize);
}

} // namespace

// Starts over from the sizing functions, so it can be called again once contributions change.
// Inflexible tracks grow first and the fr tracks share what is left; stretching applies when no
// track is flexible.
void TGlimraRenderGrid::sizeTracks(bool columns, float available, bool definite, bool stretch) {
    TTracks& tracks = columns ? Columns : Rows;
    const TGlimraCssProperties& css = Element->Css();
    const double gap = Glimra::RenderFlex::GapValue(columns ? css.columnGap : css.rowGap);
    const double gaps = tracks.size() > 1 ? double(tracks.size() - 1) * gap : 0.0;

    const bool flexible = initTracks(tracks, available, definite);
    addContributions(tracks, Items, columns, gap);
    maximiseTracks(tracks, available, definite, gaps);
    if (flexible) {
        flexTracks(tracks, available, definite, gaps);
    } else if (definite && stretch) {
        // A remainder of 60 with three auto-maximum tracks adds 20 to each, even past their growth
        // limits.
        double free = freeSpace(tracks, available, gaps);
        size_t count = 0;
        for (const TGlimraGridTrack& track : tracks)
            count += track.MaxIsIntrinsic ? 1 : 0;
        if (free > 0 && count > 0)
            for (TGlimraGridTrack& track : tracks)
                if (track.MaxIsIntrinsic)
                    track.BaseSize = single(track.BaseSize + free / double(count));
    }

    // Sizes 100 and 50 with a gap of 10 give positions 0 and 110.
    double position = 0;
    for (TGlimraGridTrack& track : tracks) {
        track.Position = single(position);
        position += double(track.BaseSize) + gap;
    }
}

// Moves positions and leaves base sizes alone. It must run before the items are laid out, because
// SpanSize works from positions: an item across two columns also covers the space put between
// them.
void TGlimraRenderGrid::justifyColumns(float w) {
    const size_t n = Columns.size();
    if (n == 0)
        return;
    double free = double(w) - SpanSize(Columns, 0, int64_t(n));
    if (!(free > 0))
        return;
    // With 60 free and three columns, space-between steps by 30 from 0, space-around by 20 from
    // 10, and space-evenly by 15 from 15.
    double offset = 0, step = 0;
    switch (Element->Css().justifyContent) {
    case 2: // flex-end
    case 7: // end
    case 9: // right
        offset = free;
        break;
    case 3: // center
        offset = free * 0.5;
        break;
    case 4: // space-between
        step = n > 1 ? free / double(n - 1) : 0;
        break;
    case 5: // space-around
        step = free / double(n);
        offset = step * 0.5;
        break;
    case 10: // space-evenly
        step = offset = free / double(n + 1);
        break;
    default:
        return;
    }
    for (size_t i = 0; i < n; ++i)
        Columns[i].Position = single(Columns[i].Position + offset + double(i) * step);
}

float TGlimraRenderGrid::layoutItem(TGlimraGridItem& item, const TGlimraLayoutConstraints& k,
                                    TGlimraFormattingContext* context, int32_t pass) {
    TGlimraRenderItem& box = *item.Box;
    const TGlimraCssProperties& css = box.Element->Css();
    float width =
        single(double(SpanSize(Columns, item.ColumnStart, item.ColumnEnd)) - boxSizingEdgesX(box));
    float height =
        single(double(SpanSize(Rows, item.RowStart, item.RowEnd)) - boxSizingEdgesY(box));
    // The stretch flags add up to 3 when both axes stretch. A predefined width that does not
    // stretch gets the measuring flag instead, and a set width adds nothing.
    int32_t mode = pass == 1 && item.StretchVertically ? 2 : 0;
    if (css.width.IsPredefined)
        mode += item.StretchHorizontally ? 1 : TGlimraLayoutConstraints::kMeasuring;
    // A percentage height needs the area's height to resolve against, while a px height does not.
    bool heightGiven = pass == 1 && (item.StretchVertically ||
                                     (!css.height.IsPredefined && css.height.Units != cssUnitsPx));
    return measureItem(item, width, height, mode, heightGiven, k, context);
}

float TGlimraRenderGrid::measureItem(TGlimraGridItem& item, float width, float height,
                                     int32_t sizeMode, bool heightGiven,
                                     const TGlimraLayoutConstraints& k,
                                     TGlimraFormattingContext* context) {
    const float key = heightGiven ? height : kNoHeight;
    TGlimraGridItemCache& cache = item.Cache;
    // The entry describes the item's latest layout, so on a hit the box is still in that state and
    // Layout can be skipped. The mode belongs to the key because one width can be laid out both
    // stretched and measuring.
    if (cache.Valid && cache.Width == width && cache.Height == key && cache.SizeMode == sizeMode)
        return cache.Result;
    TGlimraLayoutConstraints c = heightGiven
                                     ? TGlimraLayoutConstraints::WithSize(k, width, height, sizeMode)
                                     : TGlimraLayoutConstraints::WithWidth(k, width, sizeMode);
    // The origin is provisional; alignItems sets the real place.
    float result = item.Box->Layout(0, 0, c, context, false);
    cache = {true, width, key, result, sizeMode};
    return result;
}

// Has to follow the last layout, when outer sizes and track positions are final.
void TGlimraRenderGrid::alignItems() {
    for (const auto& owned : Items) {
        TGlimraGridItem& item = *owned;
        TGlimraRenderItem& box = *item.Box;
        float areaX = TrackStart(Columns, item.ColumnStart);
        float areaY = TrackStart(Rows, item.RowStart);
        float areaWidth = SpanSize(Columns, item.ColumnStart, item.ColumnEnd);
        float areaHeight = SpanSize(Rows, item.RowStart, item.RowEnd);
        float outerWidth = box.OuterWidth(), outerHeight = box.OuterHeight();
        // An auto margin cannot absorb negative space, so an overflowing item goes to the start
        // (5) instead of hanging out over the area's start edge.
        uint8_t vertical = item.VerticalAutoMargin && areaHeight < outerHeight ? 5 : item.Align;
        uint8_t horizontal =
            item.HorizontalAutoMargin && areaWidth < outerWidth ? 5 : item.Justify;
        float x = alignedStart(horizontal, areaX, areaWidth, outerWidth);
        float y = alignedStart(vertical, areaY, areaHeight, outerHeight);
        // Pos refers to the content box, so the edges are added to the outer corner.
        box.Pos.x =
            single(double(x) + box.Margins().left + box.Borders().left + box.Padding().left);
        box.Pos.y = single(double(y) + box.TopExtras());
    }
}
