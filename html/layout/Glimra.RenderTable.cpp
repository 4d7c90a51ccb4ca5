/*
 * Builds a table's cell grid out of its child boxes and applies the column elements to it.
 * BuildChildren feeds rows and cells into the grid, finishes it, and only then walks the columns,
 * which are addressed by grid index. One walk serves four modes, for widths, placement and two
 * kinds of background, and carries a running column index from element to element. The grid keeps
 * plain pointers to boxes owned by the Children lists, so a box that gets replaced must be swapped
 * before it is entered.
 */
#include "Glimra.RenderTable.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

constexpr uint8_t kCollapse = 0;
constexpr int32_t kMaxColspan = 1000;
constexpr int32_t kMaxRowspan = 65534;
constexpr int32_t kMaxColumnSpan = 1000;
constexpr float kLengthLimit = 10000000.0f;

// A box without an element reads as cdNone, so it never matches a table part and is passed over by
// the loops below.
uint8_t displayOf(const TGlimraRenderItem& box) {
    return box.Element ? box.Element->Css().display : uint8_t(cdNone);
}

// A width attribute of a column element: digits and points, then an optional "%".
bool parseColumnWidth(std::string text, TGlimraCssLength& length) {
    text = Glimra::TextUtils::TrimChars(text, " \n\r\t\f");
    // The sign is taken off before the number is read: " 40% " gives 40 percent, "40" gives 40
    // pixels.
    bool percent = !text.empty() && text.back() == '%';
    if (percent)
        text.pop_back();
    std::string number = Glimra::TextUtils::LeadingNumber(text);
    float value = 0;
    const char* end = number.data() + number.size();
    auto [stop, error] = std::from_chars(number.data(), end, value);
    // The number has to be used up completely. Should it hold a second point, as in 1.2.3,
    // from_chars stops there and the width is refused, with length left untouched.
    if (number.empty() || error != std::errc() || stop != end)
        return false;
    value = std::clamp(value, -kLengthLimit, kLengthLimit);
    length = TGlimraCssLength::Create(value, percent ? cssUnitsPercentage : cssUnitsPx);
    return true;
}

} // namespace

int32_t Glimra::RenderTable::GetSpanAttribute(const TGlimraElement& element,
                                              std::string_view name, int32_t limit) {
    std::string text = element.GetAttribute(name, "1");
    int32_t value = 1;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "2x", " 3" and "+3" all give 1, as from_chars skips no
    // blanks and takes no plus sign.
    if (stop != end || text.empty())
        return 1;
    // Digits beyond 32 bits still ask for more than any limit.
    if (error == std::errc::result_out_of_range)
        return text.front() == '-' ? 1 : limit;
    // With a limit of 1000, "0" and "-4" become 1 and "5000" becomes 1000.
    return std::min(std::max(value, 1), limit);
}

// AddRow uses this to leave such a box out of the rows and walkColumnsOf to descend into it, so
// both must agree on the answer. An empty box is no wrapper.
bool Glimra::RenderTable::IsColumnWrapper(const TGlimraRenderItem& box) {
    if (!box.Element || !box.Element->IsAnonymous || box.Children.empty())
        return false;
    for (const auto& child : box.Children) {
        uint8_t display = displayOf(*child);
        if (display != cdTableColumn && display != cdTableColumnGroup && !IsColumnWrapper(*child))
            return false;
    }
    return true;
}

TGlimraRenderTable::TGlimraRenderTable(TGlimraElement* element) : TGlimraRenderItem(element) {}

TGlimraRenderTable::~TGlimraRenderTable() = default;

// Only the element is handed on; the clone starts with no grid and no children.
std::unique_ptr<TGlimraRenderItem> TGlimraRenderTable::CloneForElement() const {
    return std::make_unique<TGlimraRenderTable>(Element);
}

std::unique_ptr<TGlimraRenderItem> TGlimraRenderTablePart::CloneForElement() const {
    return std::make_unique<TGlimraRenderTablePart>(Element);
}

std::unique_ptr<TGlimraRenderItem> TGlimraRenderTableRow::CloneForElement() const {
    return std::make_unique<TGlimraRenderTableRow>(Element);
}

void TGlimraRenderTableRow::GetFragments(std::vector<TGlimraPosition>& fragments) const {
    // The row's top padding and border lift each rectangle, and the sum of both sides makes it
    // taller. With 2 of padding and 1 of border on each side, rowTop is 3 and rowHeight 6, so the
    // rectangle starts 3 higher and ends 3 lower than the cell's.
    const double rowTop = double(Padding().top) + Borders().top;
    const double rowHeight = rowTop + Padding().bottom + Borders().bottom;
    for (const auto& child : Children) {
        if (displayOf(*child) != cdTableCell)
            continue;
        const TGlimraRenderItem& cell = *child;
        fragments.push_back({float(double(cell.Pos.x) - cell.Padding().left - cell.Borders().left),
                             float(double(cell.Pos.y) - cell.Margins().top - cell.Padding().top -
                                   cell.Borders().top - rowTop),
                             cell.OuterWidth(), float(double(cell.OuterHeight()) + rowHeight)});
    }
}

// --- child building -------------------------------------------------------------------------

std::unique_ptr<TGlimraRenderItem> TGlimraRenderTable::BuildChildren() {
    Grid = std::make_unique<TGlimraTableGrid>();
    // The index points at cells of the grid just replaced, so it has to go with it.
    m_cells.reset();
    // Three passes fix the row order whatever the source order: a footer group, a row and a header
    // group enter the grid as header, row, footer.
    for (auto& child : Children)
        if (displayOf(*child) == cdTableHeaderGroup)
            AddRowGroup(*child);
    for (auto& child : Children) {
        const uint8_t display = displayOf(*child);
        if (display == cdTableRowGroup) {
            AddRowGroup(*child);
        } else if (display == cdTableRow) {
            AddRow(*child);
        } else if (display == cdTableCaption) {
            // The swap comes before the caption is listed, otherwise CaptionList would point at a
            // freed box.
            if (std::unique_ptr<TGlimraRenderItem> replacement = child->BuildChildren()) {
                replacement->Parent = this;
                child = std::move(replacement); // frees the old caption box once
            }
            Grid->CaptionList.push_back(child.get());
        }
    }
    for (auto& child : Children)
        if (displayOf(*child) == cdTableFooterGroup)
            AddRowGroup(*child);
    Grid->Finish();
    // Mode 0 needs the final column count, so it runs after every cell has been added.
    WalkColumns(0, 0, 0, 0, 0, nullptr);

    // Reset first, so that collapsed borders, or a table without element or document, are left
    // with no spacing.
    HorizontalSpacing = VerticalSpacing = 0;
    if (Element) {
        const TGlimraCssProperties& css = Element->Css();
        TGlimraDocument* document = Element->Document();
        if (css.borderCollapse != kCollapse && document) {
            HorizontalSpacing = document->ToPixels(css.borderSpacingX, css.fontMetrics, 0);
            VerticalSpacing = document->ToPixels(css.borderSpacingY, css.fontMetrics, 0);
        }
        Element->AddRenderItem(this);
    }
    return nullptr;
}

void TGlimraRenderTable::AddRowGroup(TGlimraRenderItem& group) {
    // Closes off loose rows added before this group; the call at the end does the same towards the
    // rows that follow.
    Grid->EndRowGroup();
    for (auto& child : group.Children)
        if (displayOf(*child) == cdTableRow)
            AddRow(*child);
    Grid->EndRowGroup();
}

// A row box without an element still enters the grid, with a predefined height in place of a CSS
// one.
void TGlimraRenderTable::AddRow(TGlimraRenderItem& row) {
    if (Glimra::RenderTable::IsColumnWrapper(row))
        return;
    Grid->AddRow(&row, row.Element ? row.Element->Css().height
                                   : TGlimraCssLength::CreatePredefined(0));
    for (size_t i = 0; i < row.Children.size(); ++i)
        if (displayOf(*row.Children[i]) == cdTableCell)
            AddCellBox(row, i);
}

void TGlimraRenderTable::AddCellBox(TGlimraRenderItem& row, size_t index) {
    std::unique_ptr<TGlimraRenderItem>& slot = row.Children[index];
    // The cell is built before it is measured, so that the grid receives the final box together
    // with that box's borders.
    if (std::unique_ptr<TGlimraRenderItem> replacement = slot->BuildChildren()) {
        replacement->Parent = &row;
        slot = std::move(replacement); // frees the old cell box once
    }
    TGlimraRenderItem& cell = *slot;
    const TGlimraElement& element = *cell.Element;
    const int32_t colspan = Glimra::RenderTable::GetSpanAttribute(element, "colspan", kMaxColspan);
    const int32_t rowspan = Glimra::RenderTable::GetSpanAttribute(element, "rowspan", kMaxRowspan);
    Grid->AddCell(&cell, colspan, rowspan, cell.Borders(), element.Css().width,
                  element.Css().height);
}

// --- column elements ------------------------------------------------------------------------

struct TGlimraRenderTable::TColumnWalk {
    // Modes 0 and 1 advance Index as they go; the painting modes 2 and 3 leave it alone, since
    // they use the rectangles mode 1 has placed.
    int32_t Mode = 0;
    float VerticalOffset = 0;
    TGlimraDrawHandle Handle = 0;
    float X = 0;
    float Y = 0;
    const TGlimraPosition* Clip = nullptr;
    // The grid column at which the next column element starts; it may run past the last column.
    int32_t Index = 0;
};

void TGlimraRenderTable::WalkColumns(int32_t mode, float verticalOffset, TGlimraDrawHandle handle,
                                     float x, float y, const TGlimraPosition* clip) {
    if (!Grid)
        return;
    TColumnWalk walk{mode, verticalOffset, handle, x, y, clip, 0};
    walkColumnsOf(*this, walk);
}

// The same walk is passed down into wrappers, so columns inside them go on counting where the
// previous ones stopped.
void TGlimraRenderTable::walkColumnsOf(TGlimraRenderItem& parent, TColumnWalk& walk) {
    for (auto& owned : parent.Children) {
        TGlimraRenderItem& child = *owned;
        const uint8_t display = displayOf(child);
        if (display == cdTableColumn) {
            visitColumn(child, false, walk);
        } else if (display == cdTableColumnGroup) {
            if (walk.Mode == 2) {
                PaintBoxBackground(walk.Handle, walk.X, walk.Y, walk.Clip, child);
                continue;
            }
            // A group covers what its columns covered: starting at 2, with spans 1 and 3, Index
            // ends at 6 and the group is placed over columns 2 to 5.
            const int32_t start = walk.Index;
            bool hasColumns = false;
            for (auto& column : child.Children)
                if (displayOf(*column) == cdTableColumn) {
                    hasColumns = true;
                    visitColumn(*column, false, walk);
                }
            // A group without columns acts as a column itself, using its own span and width
            // attributes.
            if (!hasColumns)
                visitColumn(child, true, walk);
            else if (walk.Mode == 1)
                placeOverColumns(child, start, walk.Index - start, walk.VerticalOffset);
        } else if (Glimra::RenderTable::IsColumnWrapper(child)) {
            walkColumnsOf(child, walk);
        }
    }
}

void TGlimraRenderTable::visitColumn(TGlimraRenderItem& box, bool standsIn, TColumnWalk& walk) {
    if (walk.Mode >= 2) {
        // A group standing in for a column was already painted in mode 2; painting it here would
        // lay its background down twice.
        if (walk.Mode == 3 && !standsIn)
            PaintBoxBackground(walk.Handle, walk.X, walk.Y, walk.Clip, box);
        return;
    }
    const int32_t span =
        Glimra::RenderTable::GetSpanAttribute(*box.Element, "span", kMaxColumnSpan);
    if (walk.Mode == 0) {
        TGlimraCssLength width;
        // The 64-bit sum cannot overflow however large Index has grown, and the grid's column
        // count ends the loop early.
        if (parseColumnWidth(box.Element->GetAttribute("width", ""), width))
            for (int64_t c = walk.Index; c < int64_t(walk.Index) + span && c < Grid->ColumnCount;
                 ++c) {
                TGlimraTableColumn& column = Grid->ColumnAt(int32_t(c));
                // A column that already has a width keeps it; the attribute only fills in a
                // predefined one.
                if (column.CssWidth.IsPredefined)
                    column.CssWidth = width;
            }
    } else {
        placeOverColumns(box, walk.Index, span, walk.VerticalOffset);
    }
    walk.Index = int32_t(std::min<int64_t>(int64_t(walk.Index) + span, INT32_MAX));
}

void TGlimraRenderTable::placeOverColumns(TGlimraRenderItem& box, int32_t first, int32_t span,
                                          float verticalOffset) const {
    // Cleared first, so that a box beyond the last column, or in a table without rows, does not
    // keep the rectangle of an earlier layout.
    box.Pos.Clear();
    const TGlimraTableGrid& grid = *Grid;
    if (first < 0 || first >= grid.ColumnCount || grid.RowCount == 0)
        return;
    // The span is cut at the grid's edge: with 4 columns, first 2 and span 5, last is 3.
    const auto last = int32_t(std::min<int64_t>(grid.ColumnCount, int64_t(first) + span) - 1);
    const float left = grid.GetColumn(first).Left;
    const float top = grid.GetRow(0).Top;
    // Spans from the first row's top to the last row's bottom; the offset moves the box down
    // without changing its height.
    box.Pos = {left, float(double(top) + verticalOffset),
               float(double(grid.GetColumn(last).Right) - left),
               float(double(grid.GetRow(grid.RowCount - 1).Bottom) - top)};
}
