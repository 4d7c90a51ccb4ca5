/*
 * Builds the render tree from the elements, completes incomplete table structures with anonymous
 * boxes, and runs layout, measuring and painting. Changes only mark a layout as pending; the next
 * Render or MeasureWidth applies them, rebuilds the tree if needed and lays it out. Table fix-up
 * has to finish before the boxes build their children, because that step may replace boxes the
 * fix-up list points to.
 */
#include "Glimra.Document.h"

#include "Glimra.CssProperties.h"
#include "Glimra.Element.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.RenderItem.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

using PItem = TGlimraRenderItem*;

// A missing item, or one without an element, counts as display none, so callers need no null test
// of their own.
uint8_t displayOf(const TGlimraRenderItem* item) {
    return item && item->Element ? item->Element->Css().display : uint8_t(cdNone);
}

// An item without an element is not skippable, although displayOf reports none for it.
bool isSkippable(const TGlimraRenderItem& item) {
    const TGlimraElement* element = item.Element;
    return element && (element->IsWhiteSpace() || element->IsComment() ||
                       element->Css().display == cdNone);
}

bool isRowGroup(uint8_t display) {
    return display == cdTableRowGroup || display == cdTableHeaderGroup ||
           display == cdTableFooterGroup;
}

// An anonymous table box under the parent element, registered with the document.
TGlimraElement* makeAnonymous(TGlimraDocument& document, TGlimraElement* parent,
                              const std::string& displayName) {
    std::unique_ptr<TGlimraHtmlTag> box =
        TGlimraHtmlTag::CreateAnonymous(parent, "display:" + displayName);
    box->IsAnonymous = true;
    if (displayName == "table-cell")
        box->SetTagName("table_cell");
    // The document takes ownership of the element, and the render box built on it only holds a
    // pointer.
    return document.AddElement(std::move(box));
}

// The emptied slot is erased, so later siblings move down by one. The child's Parent still names
// the old parent until it is inserted elsewhere.
std::unique_ptr<TGlimraRenderItem> takeChild(TGlimraRenderItem& parent, size_t index) {
    std::unique_ptr<TGlimraRenderItem> child = std::move(parent.Children[index]);
    parent.Children.erase(parent.Children.begin() + std::ptrdiff_t(index));
    return child;
}

void insertChild(TGlimraRenderItem& parent, size_t index,
                 std::unique_ptr<TGlimraRenderItem> child) {
    child->Parent = &parent;
    index = std::min(index, parent.Children.size());
    parent.Children.insert(parent.Children.begin() + std::ptrdiff_t(index), std::move(child));
}

// Moves the run's items, in order, out of the item's children into a new anonymous box put at
// the run's first index (or at the end when the list became shorter); returns the box's index.
size_t wrapRun(TGlimraDocument& document, TGlimraRenderItem& item,
               const std::vector<PItem>& run, size_t first, const std::string& displayName,
               TGlimraElement* parentElement) {
    TGlimraElement* element = makeAnonymous(document, parentElement, displayName);
    std::unique_ptr<TGlimraRenderItem> box;
    if (displayName == "table" || displayName == "inline-table")
        box = std::make_unique<TGlimraRenderTable>(element);
    else if (displayName == "table-row")
        box = std::make_unique<TGlimraRenderTableRow>(element);
    else if (displayName == "table-cell")
        box = std::make_unique<TGlimraRenderBlock>(element);
    else
        box = std::make_unique<TGlimraRenderTablePart>(element);
    for (PItem member : run) {
        auto& children = item.Children;
        // Members are looked up by pointer each time, because every child taken out shifts the
        // positions of those behind it.
        auto found = std::find_if(children.begin(), children.end(),
                                  [&](const auto& child) { return child.get() == member; });
        if (found != children.end())
            box->AddChild(takeChild(item, size_t(found - children.begin())));
    }
    // The pointer is taken before the move, which leaves box empty.
    TGlimraRenderItem* raw = box.get();
    first = std::min(first, item.Children.size());
    insertChild(item, first, std::move(box));
    document.AddTableBox(raw);
    return first;
}

// Wraps each run of children that lack the wanted display in one anonymous box. Skippable items
// before a run stay outside, while those inside or after it go along with it.
void wrapChildRuns(TGlimraDocument& document, TGlimraRenderItem& item, uint8_t wanted,
                   const std::string& displayName) {
    std::vector<PItem> run;
    size_t runFirst = 0;
    size_t index = 0;
    auto flush = [&] {
        // Scanning resumes just behind the new box. With children x, y, group, the run x, y is
        // flushed at index 2, the list becomes box, group, and index 1 points at the group again.
        index = wrapRun(document, item, run, runFirst, displayName, item.Element) + 1;
        run.clear();
    };
    while (index < item.Children.size()) {
        TGlimraRenderItem& child = *item.Children[index];
        uint8_t display = displayOf(&child);
        if (display == wanted || (wanted == cdTableRowGroup && isRowGroup(display))) {
            if (!run.empty())
                flush(); // the child is looked at again after the new box
            else
                ++index;
            continue;
        }
        // Captions and columns may stand directly in a table. They do not end a run either: x,
        // caption, y becomes one box with x and y, followed by the caption.
        bool neverWrapped = wanted == cdTableRowGroup &&
                            (display == cdTableCaption || display == cdTableColumn ||
                             display == cdTableColumnGroup);
        if (!neverWrapped && !(run.empty() && isSkippable(child))) {
            if (run.empty())
                runFirst = index;
            run.push_back(&child);
        }
        ++index;
    }
    if (!run.empty())
        flush();
}

// Gives the item a parent of the wanted display by wrapping it together with its neighbours. It
// returns at once when the parent already fits, so siblings wrapped along with an earlier item are
// not wrapped twice.
void ensureTableParent(TGlimraDocument& document, TGlimraRenderItem& item, uint8_t wanted,
                       const std::string& displayName) {
    TGlimraRenderItem* parent = item.Parent;
    if (!parent)
        return;
    uint8_t parentDisplay = displayOf(parent);
    if (parentDisplay == wanted ||
        (wanted == cdTableRowGroup &&
         (parentDisplay == cdTableHeaderGroup || parentDisplay == cdTableFooterGroup)))
        return;
    auto& siblings = parent->Children;
    auto found = std::find_if(siblings.begin(), siblings.end(),
                              [&](const auto& child) { return child.get() == &item; });
    if (found == siblings.end())
        return;
    const uint8_t own = displayOf(&item);
    // Neighbours of the same display share the new parent, and skippable items between them do not
    // split the run. Cell, white space, cell, text becomes one row with the first three, then the
    // text.
    auto qualifies = [&](const TGlimraRenderItem& sibling) {
        return isSkippable(sibling) || displayOf(&sibling) == own;
    };
    size_t first = size_t(found - siblings.begin());
    size_t last = first;
    while (first > 0 && qualifies(*siblings[first - 1]))
        --first;
    while (last + 1 < siblings.size() && qualifies(*siblings[last + 1]))
        ++last;
    // The pointers are collected first because wrapRun changes the sibling list while it works.
    std::vector<PItem> run;
    for (size_t i = first; i <= last; ++i)
        run.push_back(siblings[i].get());
    wrapRun(document, *parent, run, first, displayName, parent->Element);
}

} // namespace

void TGlimraDocument::BuildRenderTree() {
    RenderRoot = Root ? Root->CreateRenderItem(nullptr) : nullptr;
    FixupTableBoxes();
    // Child building below frees the boxes it replaces; the list served the fix-up only.
    TableBoxes.clear();
    if (!RenderRoot)
        return;
    // The block box answers the formatting box that takes its place.
    if (std::unique_ptr<TGlimraRenderItem> replacement = RenderRoot->BuildChildren()) {
        replacement->Parent = nullptr;
        RenderRoot = std::move(replacement);
    }
}

// Each pass goes from tables down to cells, adding missing children and parents, and passes repeat
// until one adds no box. A lone cell in a block gets its row in the first pass, the row group in
// the second and the table in the third; the fourth finds nothing to do.
void TGlimraDocument::FixupTableBoxes() {
    for (;;) {
        const size_t atStart = TableBoxes.size();
        // The loops run over a copy, since wrapping can add boxes to TableBoxes and so invalidate
        // its iterators. The copy is renewed before each stage so that the stage also sees boxes
        // made by the one before.
        std::vector<PItem> items(TableBoxes);
        for (PItem item : items) {
            uint8_t display = displayOf(item);
            if (display == cdTable || display == cdInlineTable)
                wrapChildRuns(*this, *item, cdTableRowGroup, "table-row-group");
        }
        items = TableBoxes;
        for (PItem item : items) {
            if (!isRowGroup(displayOf(item)))
                continue;
            // ensureTableParent accepts only the exact display asked for here, so without this
            // test a group inside an inline table would get a second table around it.
            if (item->Parent && displayOf(item->Parent) != cdInlineTable)
                ensureTableParent(*this, *item, cdTable, "table");
            wrapChildRuns(*this, *item, cdTableRow, "table-row");
        }
        items = TableBoxes;
        for (PItem item : items) {
            if (displayOf(item) != cdTableRow)
                continue;
            ensureTableParent(*this, *item, cdTableRowGroup, "table-row-group");
            wrapChildRuns(*this, *item, cdTableCell, "table-cell");
        }
        items = TableBoxes;
        for (PItem item : items)
            if (displayOf(item) == cdTableCell)
                ensureTableParent(*this, *item, cdTableRow, "table-row");
        if (TableBoxes.size() == atStart)
            break;
    }
}

void TGlimraDocument::Relayout() {
    LayoutPending = false;
    if (!Root)
        return;
    // The destructor clears Busy on every way out, an exception included. While it is set,
    // RequestLayout ignores requests caused by the rebuild itself.
    struct BusyScope {
        bool& flag;
        ~BusyScope() { flag = false; }
    } busy{Busy};
    Busy = true;
    // Render items point to their elements, so the tree is released before the anonymous elements
    // are dropped.
    freeRenderTree();
    dropAnonymousBoxes(false);
    BuildRenderTree();
}

// Requests are merged: OnChange is called for the first one, and further ones are ignored until
// Relayout clears the flag.
void TGlimraDocument::RequestLayout() {
    if (Busy || LayoutPending)
        return;
    // Set before the callback, so a request made from inside OnChange returns at once.
    LayoutPending = true;
    if (OnChange)
        OnChange(this);
}

float TGlimraDocument::Render(float maxWidth) {
    if (!Root)
        return 0;
    // Pending changes run first because they may ask for a new layout, which the next test then
    // picks up in the same call.
    if (!Busy)
        runPendingChanges();
    if (LayoutPending)
        Relayout();
    if (!RenderRoot || !Container)
        return 0;
    TGlimraPosition viewport;
    Container->GetViewport(viewport);
    TGlimraLayoutConstraints constraints = TGlimraLayoutConstraints::Init();
    constraints.Width = {maxWidth, 0};
    constraints.Height = {viewport.height, 0};
    float used = RenderRoot->Layout(0, 0, constraints, nullptr, 0);
    // Positioned boxes are laid out after the normal flow, and the scroll views are built last,
    // from the finished positions. The content size comes from that last step.
    if (RenderRoot->CollectPositioned()) {
        FixedBoxes.clear();
        RenderRoot->LayoutPositioned();
    }
    ContentWidth = ContentHeight = 0;
    TGlimraSize content;
    RenderRoot->BuildScrollViews(content, 0, 0);
    ContentWidth = content.width;
    ContentHeight = content.height;
    return used;
}

// Runs the layout in measuring mode and returns the width. Unlike Render it skips positioned boxes
// and scroll views, and it does not set the content size.
float TGlimraDocument::MeasureWidth(float maxWidth) {
    if (!Root)
        return 0;
    if (!Busy)
        runPendingChanges();
    if (LayoutPending)
        Relayout();
    if (!RenderRoot || !Container)
        return 0;
    TGlimraPosition viewport;
    Container->GetViewport(viewport);
    // A width of zero or less stands for the viewport width.
    if (maxWidth <= 0)
        maxWidth = viewport.width;
    TGlimraLayoutConstraints constraints = TGlimraLayoutConstraints::Init();
    constraints.Width = {maxWidth, 0};
    constraints.Height = {viewport.height, 0};
    constraints.SizeMode = TGlimraLayoutConstraints::kMeasuring;
    return RenderRoot->Layout(0, 0, constraints, nullptr, 0);
}

// Runs pending changes but does no layout itself. A layout they ask for stays pending until the
// next Render or MeasureWidth.
void TGlimraDocument::Draw(TGlimraDrawHandle handle, float x, float y,
                           const TGlimraPosition& clip) {
    if (Root && !Busy)
        runPendingChanges();
    if (!Root || !RenderRoot)
        return;
    Root->Draw(handle, x, y, &clip, RenderRoot.get());
    RenderRoot->Paint(handle, x, y, clip, true);
}
