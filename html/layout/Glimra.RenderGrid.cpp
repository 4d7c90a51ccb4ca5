/*
 * Turns a grid container's children and template lists into tracks and placed items, which the
 * sizing code then reads. BuildItems decodes the line properties into integer codes, BuildTracks
 * expands the templates, and PlaceItems resolves the codes to track indexes, in that order. Codes
 * from 0 up are zero-based lines, while negative ones stand for auto, a span or a line counted
 * from the end. Placement shares an occupancy map and a cell budget that bounds the searching.
 */
#include "Glimra.RenderGrid.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.RenderFlex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kAutoKeyword = 0;
// Codes below this are lines counted from the end, well clear of the span codes, which stop at
// -1000.
constexpr int32_t kFromEndBase = -100000;
constexpr int32_t kMaxLineIndex = 1000;
constexpr int32_t kMaxAutoRows = 100000;
// Self-alignment keywords
constexpr uint8_t kAuto = 0, kNormal = 1, kStretch = 2, kCenter = 4, kStart = 5, kEnd = 6;

bool isAuto(const TGlimraCssLength& length) {
    return length.IsPredefined && length.Keyword == kAutoKeyword;
}

// The alignment an axis's auto margins leave: end margin only start, both centre, start only end.
uint8_t autoMarginAlignment(bool startAuto, bool endAuto, uint8_t value) {
    if (startAuto && endAuto)
        return kCenter;
    if (endAuto)
        return kStart;
    if (startAuto)
        return kEnd;
    return value;
}

std::unique_ptr<TGlimraRenderItem> makeGrid(TGlimraElement* element) {
    return std::make_unique<TGlimraRenderGrid>(element);
}

} // namespace

void Glimra::RenderGrid::Register() { Glimra::Element::SetGridRenderClass(&makeGrid); }

TGlimraRenderGrid::~TGlimraRenderGrid() = default;

std::unique_ptr<TGlimraRenderItem> TGlimraRenderGrid::BuildChildren() {
    Glimra::RenderFlex::BuildItemBoxes(*this);
    return nullptr;
}

// Hands over just the element; the clone's own layout builds its items and tracks.
std::unique_ptr<TGlimraRenderItem> TGlimraRenderGrid::CloneForElement() const {
    return std::make_unique<TGlimraRenderGrid>(Element);
}

// Items point at boxes that Children owns, so Children must stay unchanged while Items is in use.
// Clearing first also drops the measurements of the previous layout.
void TGlimraRenderGrid::BuildItems() {
    Items.clear();
    const TGlimraCssProperties& own = Element->Css();
    for (size_t i = 0; i < Children.size(); ++i) {
        TGlimraRenderItem* box = Children[i].get();
        if (!box->Element || box->Element->Css().display == cdNone)
            continue;
        const TGlimraCssProperties& css = box->Element->Css();
        auto item = std::make_unique<TGlimraGridItem>(box, int32_t(i));
        item->RowStart = DecodeLine(css.gridRowStart);
        item->RowEnd = DecodeLine(css.gridRowEnd);
        item->ColumnStart = DecodeLine(css.gridColumnStart);
        item->ColumnEnd = DecodeLine(css.gridColumnEnd);
        // An auto keyword on the item defers to the container, and normal then acts as stretch.
        uint8_t justify = css.justifySelf == kAuto ? own.justifyItems : css.justifySelf;
        uint8_t align = css.alignSelf == kAuto ? own.alignItems : css.alignSelf;
        if (justify == kNormal)
            justify = kStretch;
        if (align == kNormal)
            align = kStretch;
        bool left = isAuto(css.marginLeft), right = isAuto(css.marginRight);
        bool top = isAuto(css.marginTop), bottom = isAuto(css.marginBottom);
        item->HorizontalAutoMargin = left || right;
        item->VerticalAutoMargin = top || bottom;
        // Auto margins take the free space on their axis, so the item is not stretched there;
        // vertically, a set height rules stretching out too.
        item->StretchHorizontally = justify == kStretch && !item->HorizontalAutoMargin;
        item->StretchVertically =
            isAuto(css.height) && align == kStretch && !item->VerticalAutoMargin;
        item->Justify = autoMarginAlignment(left, right, justify);
        item->Align = autoMarginAlignment(top, bottom, align);
        Items.push_back(std::move(item));
    }
}

void TGlimraRenderGrid::BuildTracks() {
    const TGlimraCssProperties& css = Element->Css();
    auto build = [](const TGlimraSharedPart<std::vector<TGlimraCssLength>>& source,
                    std::vector<TGlimraGridTrack>& tracks) {
        tracks.clear();
        if (!source)
            return;
        const std::vector<TGlimraCssLength>& entries = *source;
        for (size_t i = 0; i < entries.size() && tracks.size() < kMaxTracks;) {
            TGlimraGridTrack track;
            const TGlimraCssLength& entry = entries[i];
            // A minmax() is stored flat as a marker and two entries: marker, 100px, 1fr, 50px
            // yields two tracks. A marker without two entries after it is read as an ordinary
            // entry, which keeps the reads in bounds.
            if (entry.IsPredefined && entry.Keyword == TGlimraCssLength::kMinMaxMarker &&
                i + 2 < entries.size()) {
                track.Min = entries[i + 1];
                track.Max = entries[i + 2];
                track.Size = entries[i + 2];
                track.IsMinMax = true;
                i += 3;
            } else {
                track.Size = entry;
                ++i;
            }
            tracks.push_back(track);
        }
    };
    build(css.gridTemplateColumns, Columns);
    build(css.gridTemplateRows, Rows);
}

void TGlimraRenderGrid::EnsureTracks(std::vector<TGlimraGridTrack>& tracks, size_t count) {
    // Appends auto tracks and does not shrink, so template tracks keep their own sizes.
    while (tracks.size() < count) {
        TGlimraGridTrack track;
        track.Size = TGlimraCssLength::CreatePredefined(kAutoKeyword);
        tracks.push_back(track);
    }
}

int32_t TGlimraRenderGrid::DecodeLine(const TGlimraCssLength& value) {
    if (value.IsPredefined)
        return -1;
    double v = value.Value;
    if (value.Units == cssUnitsFr)
        return v <= -1 ? int32_t(std::nearbyint(std::max(v, -1001.0))) + kFromEndBase : -1;
    if (v >= 1)
        return int32_t(std::nearbyint(std::min(v, 1001.0))) - 1;
    if (v <= -1)
        return int32_t(std::nearbyint(std::max(v, -1000.0)));
    return -1;
}

void TGlimraRenderGrid::ResolveLinePair(int32_t& start, int32_t& end, int32_t n) {
    auto fromEnd = [n](int32_t& code) {
        if (code > kFromEndBase - 1)
            return;
        int32_t x = code - kFromEndBase; // -1 for the last line
        // With three explicit tracks, -1 gives line index 3 and -4 gives 0; going further back
        // also gives 0.
        code = n + x < 0 ? 0 : n + x + 1;
    };
    fromEnd(start);
    fromEnd(end);
    // One known line fixes the other through the span: a start of span 2 with end index 4 starts
    // at 2. A span that would reach before the first line is cut off at 0.
    if (start < 0 && end >= 0) {
        start = std::max(end - (start < -1 ? -start : 1), 0);
    } else if (start >= 0 && end >= 0) {
        if (end < start)
            std::swap(start, end);
    } else if (start >= 0) {
        end = start + (end < -1 ? -end : 1);
    } else {
        // Both codes stay negative, which tells PlaceItems to look for a spot.
        return;
    }
    // Holding the start to 999 leaves room for one track below the limit of 1000; equal lines also
    // end up spanning one track.
    start = std::min(start, kMaxLineIndex - 1);
    end = std::min(end, kMaxLineIndex);
    if (start >= end)
        end = start + 1;
}

// Expects ResolveLinePair to have run, since a code counted from the end would read as a huge
// span. A span on the start wins over one on the end.
int32_t TGlimraRenderGrid::SpanOf(int32_t start, int32_t end) {
    if (start >= 0)
        return end - start;
    if (start < -1)
        return -start;
    if (end < -1)
        return -end;
    return 1;
}

bool TGlimraRenderGrid::ConsumeBudget(int64_t rows, int64_t columns) {
    int64_t cells = rows * columns;
    if (cells > m_budget)
        return false;
    m_budget -= cells;
    return true;
}

void TGlimraRenderGrid::MarkPlaced(const TGlimraGridItem& item) {
    EnsureTracks(Columns, size_t(item.ColumnEnd));
    EnsureTracks(Rows, size_t(item.RowEnd));
    // The tracks have grown by now regardless. Past the budget the cells go unmarked, so far-off
    // lines do not blow up the map, and later items may share those cells.
    int64_t rows = std::max(Occupancy.UsedRows, item.RowEnd);
    int64_t columns = std::max(Occupancy.UsedColumns, item.ColumnEnd);
    if (rows * columns <= kCellBudget &&
        ConsumeBudget(item.RowEnd - item.RowStart, item.ColumnEnd - item.ColumnStart))
        Occupancy.MarkArea(item.RowStart, item.ColumnStart, item.RowEnd, item.ColumnEnd);
}

void TGlimraRenderGrid::PlaceItems() {
    Occupancy.Clear();
    // Read before placement, because MarkPlaced appends tracks and lines counted from the end
    // refer to the template's own tracks.
    const auto explicitColumns = int32_t(Columns.size()), explicitRows = int32_t(Rows.size());
    for (const auto& item : Items) {
        ResolveLinePair(item->ColumnStart, item->ColumnEnd, explicitColumns);
        ResolveLinePair(item->RowStart, item->RowEnd, explicitRows);
    }
    m_budget = kCellBudget;
    // Items fixed on both axes claim their cells first, so the searches below go around them.
    for (const auto& item : Items)
        if (item->RowStart >= 0 && item->ColumnStart >= 0)
            MarkPlaced(*item);

    int32_t c = std::max(int32_t(Columns.size()), 1);
    for (const auto& item : Items) {
        if (item->RowStart < 0 || item->ColumnStart >= 0)
            continue;
        int32_t s = SpanOf(item->ColumnStart, item->ColumnEnd);
        int32_t rows = item->RowEnd - item->RowStart;
        int32_t j = 0;
        while (j < c && isAreaTaken(item->RowStart, j, rows, s))
            ++j;
        // If the current columns are taken, j has reached c and opens a new column; the cap keeps
        // the end within 1000.
        j = std::min(j, kMaxLineIndex - s);
        item->ColumnStart = j;
        item->ColumnEnd = j + s;
        MarkPlaced(*item);
        c = std::max(c, int32_t(Columns.size()));
    }

    // Short of the row limit the cursor does not move back, so gaps left behind it stay empty.
    int32_t cursorRow = 0, cursorColumn = 0;
    for (const auto& item : Items)
        if (item->RowStart < 0)
            autoPlace(*item, c, cursorRow, cursorColumn);
}

bool TGlimraRenderGrid::isAreaTaken(int32_t row, int32_t column, int32_t rows, int32_t columns) {
    if (!ConsumeBudget(rows, columns))
        return false; // an exhausted budget makes every area count as free
    return Occupancy.IsOccupied(row, column, row + rows, column + columns);
}

void TGlimraRenderGrid::autoPlace(TGlimraGridItem& item, int32_t& c, int32_t& cursorRow,
                                  int32_t& cursorColumn) {
    const bool columnResolved = item.ColumnStart >= 0;
    int32_t s = columnResolved ? item.ColumnEnd - item.ColumnStart
                               : SpanOf(item.ColumnStart, item.ColumnEnd);
    int32_t r = SpanOf(item.RowStart, item.RowEnd);
    // An item wider than the grid widens it, since the search could not fit it otherwise.
    c = std::max(c, s);
    // With 1000 columns the limit is 10000 rows and with 50 it is the cap of 100000, so rows times
    // columns stays within the cell budget.
    int32_t rowLimit = int32_t(
        std::min<int64_t>(std::max<int64_t>(kCellBudget / c, kMaxLineIndex), kMaxAutoRows));
    int32_t row = cursorRow, j = cursorColumn;
    if (!columnResolved) {
        bool found = false;
        while (row + r < rowLimit) {
            while (j + s <= c && isAreaTaken(row, j, r, s))
                ++j;
            if (j + s <= c) {
                found = true;
                break;
            }
            ++row;
            j = 0;
        }
        if (!found && j + s > c)
            j = 0;
    } else {
        j = item.ColumnStart;
        // A column left of the cursor has been passed in this row, so the search starts one row
        // down to keep the items in order.
        if (j < cursorColumn)
            ++row;
        while (row + r < rowLimit && isAreaTaken(row, j, r, s))
            ++row;
    }
    // The search can stop at the limit without a free area; the item then takes the last rows that
    // fit, occupied or not.
    if (row + r > rowLimit)
        row = rowLimit - r;
    item.RowStart = row;
    item.RowEnd = row + r;
    item.ColumnStart = j;
    item.ColumnEnd = j + s;
    MarkPlaced(item);
    c = std::max(c, int32_t(Columns.size()));
    cursorRow = row;
    cursorColumn = j;
}

float TGlimraRenderGrid::TrackStart(const std::vector<TGlimraGridTrack>& tracks, int64_t index) {
    if (tracks.empty())
        return 0;
    // An index outside the tracks, negative ones included, gives the far end of the last track.
    if (index < 0 || index >= int64_t(tracks.size()))
        return float(double(tracks.back().Position) + tracks.back().BaseSize);
    return tracks[size_t(index)].Position;
}

float TGlimraRenderGrid::SpanSize(const std::vector<TGlimraGridTrack>& tracks, int64_t a,
                                  int64_t b) {
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, int64_t(tracks.size()));
    if (a >= b)
        return 0;
    // Working from positions counts the gaps and justification space inside the span: tracks at 0
    // and 110 with sizes 100 and 50 span 160.
    const TGlimraGridTrack& last = tracks[size_t(b - 1)];
    return float(double(last.Position) + last.BaseSize - tracks[size_t(a)].Position);
}
