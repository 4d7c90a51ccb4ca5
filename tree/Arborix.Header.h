#pragma once
// The tree's header band: height rules, sort column and direction, the fixed-area limits,
// proportional resizing, fitting, and the mouse handling of borders, bottom edge and columns.

#include "Arborix.Columns.h"
#include "Arborix.ImageList.h"
#include "Arborix.Painting.h"
#include "Arborix.Types.h"

#include <cstdint>
#include <string>

enum TArborixHeaderOption : uint8_t {
    hoAutoResize,
    hoColumnResize,
    hoDblClickResize,
    hoDrag,
    hoGroupView,
    hoHotTrack,
    hoOwnerDraw,
    hoShowHint,
    hoShowImages,
    hoShowSortGlyphs,
    hoVisible,
    hoAutoSpring,
    hoFullRepaintOnResize,
    hoHeightResize,
    hoHeightDblClickResize,
    hoHeaderClickAutoSort,
};
using TArborixHeaderOptions = TArborixSet<TArborixHeaderOption, uint16_t>;

enum TArborixHeaderState : uint8_t {
    hdsColumnMoving,
    hdsColumnMovePending,
    hdsColumnSizing,
    hdsColumnSizePending,
    hdsHeightSizing,
    hdsHeightSizePending,
    hdsDistributing,
    hdsRescaling,
    hdsRescalePending,
};
using TArborixHeaderStates = TArborixSet<TArborixHeaderState, uint16_t>;

enum TArborixHeaderStyle : uint8_t { hsThickButtons, hsFlatButtons, hsPlates };
enum TSmartAutoFitType : uint8_t { smaAllColumns, smaNoColumn, smaUseColumnOption };

// A length after a pixel density change from OldPpi to NewPpi: at Default96's value at the old
// resolution it takes its value at the new one; otherwise it is scaled. A default of 0 always
// scales.
int64_t AdaptedLength(int64_t value, int32_t default96, int32_t oldPpi, int32_t newPpi);

// Percentages of the client size, 0 meaning no limit. A maximum below its minimum pulls the
// minimum down to it; a minimum above a set maximum pushes the maximum up.
class TArborixFixedAreaConstraints {
public:
    explicit TArborixFixedAreaConstraints(TArborixHeader& owner) : m_owner(owner) {}
    int32_t MaxHeightPercent() const { return m_maxHeight; }
    int32_t MaxWidthPercent() const { return m_maxWidth; }
    int32_t MinHeightPercent() const { return m_minHeight; }
    int32_t MinWidthPercent() const { return m_minWidth; }
    void SetMaxHeightPercent(int32_t value) { setMax(m_maxHeight, m_minHeight, value); }
    void SetMaxWidthPercent(int32_t value) { setMax(m_maxWidth, m_minWidth, value); }
    void SetMinHeightPercent(int32_t value) { setMin(m_minHeight, m_maxHeight, value); }
    void SetMinWidthPercent(int32_t value) { setMin(m_minWidth, m_maxWidth, value); }

private:
    void setMax(int32_t& max, int32_t& min, int32_t value);
    void setMin(int32_t& min, int32_t& max, int32_t value);
    TArborixHeader& m_owner;
    int32_t m_maxHeight = 0;
    int32_t m_maxWidth = 0;
    int32_t m_minHeight = 0;
    int32_t m_minWidth = 0;
};

// What the header and its columns need of the tree: geometry, repaints, sorting, the cursor and
// the header events. Defaults answer as a tree without window and without handlers would.
class TArborixHeaderTree {
public:
    virtual ~TArborixHeaderTree() = default;

    virtual bool WindowExists() const = 0;
    virtual bool Loading() const { return false; }
    virtual bool InUpdate() const { return false; }
    virtual int32_t ScaleToFont(int32_t value) const = 0;
    // Client area below the header.
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    // Horizontal scroll offset (0 or positive) and the width of the scrollable content.
    virtual int32_t HorizontalOffset() const { return 0; }
    virtual int32_t HorizontalContentWidth() const = 0;
    // Bottom of the last row, in client coordinates below the header.
    virtual int32_t ContentBottom() const { return ClientHeight(); }
    virtual bool RightToLeft() const { return false; }
    // How far right a right-to-left layout moves the columns (0 left to right).
    virtual int32_t RightToLeftOffset() const { return 0; }
    // The modifier keys held now.
    virtual TShiftState LiveShiftState() const { return {}; }
    virtual int32_t TreeIndent() const { return 18; }
    virtual TArborixDensity Density() const { return vdStandard; }
    virtual bool AutoSortEnabled() const { return false; }
    // Whether P (client coordinates) lies inside the tree's window.
    virtual bool PointInWindow(TArborixPoint p) const = 0;
    // The system's drag start distance in pixels.
    virtual int32_t DragThreshold() const { return 4; }

    virtual void RefreshHeaderRect() {}
    virtual void InvalidateTree() {}
    // Paints what is invalid now.
    virtual void UpdateTreeWindow() {}
    virtual void InvalidateHeaderArea(const TArborixRect& /*rect*/) {}
    virtual void UpdateHorizontalRange() {}
    // The columns changed outside a tree update: the scroll bars and the view follow.
    virtual void RefreshScrollBarsAndView() {}
    // The tree's handling after column Column changed its width.
    virtual void ColumnResized(TColumnIndex /*column*/) {}
    virtual void SortTree(TColumnIndex /*column*/, TSortDirection /*direction*/) {}
    virtual void SetCursor(TArborixCursor /*cursor*/) {}
    virtual void SetMouseCapture(bool /*captured*/) {}
    virtual void MainColumnChanged(TColumnIndex /*column*/) {}
    // Shows the header's context menu for Column at P; false when there is none.
    virtual bool PopupHeaderMenu(TColumnIndex /*column*/, TArborixPoint /*p*/) { return false; }

    // Header events.
    virtual void HeaderClick(const TArborixHeaderHitInfo& /*info*/) {}
    virtual void HeaderDblClick(const TArborixHeaderHitInfo& /*info*/) {}
    virtual void CanSplitterResizeColumn(TArborixPoint /*p*/, TColumnIndex /*column*/,
                                         bool& /*allowed*/) {}
    virtual void CanSplitterResizeHeader(TArborixPoint /*p*/, bool& /*allowed*/) {}
    virtual void HeaderDragging(TColumnIndex /*column*/, bool& /*allowed*/) {}
    virtual void HeaderDragged(TColumnIndex /*column*/, TColumnPosition /*oldPosition*/) {}
    virtual void HeaderDraggedOut(TColumnIndex /*column*/, TArborixPoint /*dropPoint*/) {}
    // TrackPoint is where width tracking measures from; the handler may move it.
    virtual void ColumnWidthTracking(TColumnIndex /*column*/, TArborixPoint& /*trackPoint*/,
                                     TArborixPoint /*p*/, bool& /*allowed*/) {}
    virtual void HeaderHeightTracking(TArborixPoint& /*p*/, bool& /*allowed*/) {}
    virtual void HeaderHeightDblClickResize(TArborixPoint& /*p*/, bool& /*allowed*/) {}
    virtual void AfterColumnWidthTracking(TColumnIndex /*column*/) {}
    virtual void AfterHeaderHeightTracking() {}
    // A left press starts a width or height track.
    virtual void RaiseBeforeColumnWidthTracking(TColumnIndex /*column*/) {}
    virtual void RaiseBeforeHeaderHeightTracking() {}
    // A double click on Column's border; false keeps its width.
    virtual bool RaiseColumnWidthDblClickResize(TColumnIndex /*column*/, TArborixPoint /*p*/) {
        return true;
    }
    // A left press reached the header: no hint and no automatic scrolling go on.
    virtual void HeaderPressed() {}
    // The header saw a left release: no hint goes on.
    virtual void HeaderReleased() {}
    // Width of the widest cell of Column; 0 in a tree without cells.
    virtual int32_t WidestCellWidth(TColumnIndex /*column*/, bool /*smart*/) { return 0; }
    // A button pressed or released inside the header, the mouse moved over it (P in client
    // coordinates).
    virtual void HeaderMouseDown(TMouseButton /*button*/, TArborixPoint /*p*/) {}
    virtual void HeaderMouseUp(TMouseButton /*button*/, TArborixPoint /*p*/) {}
    virtual void HeaderMouseMove(TArborixPoint /*p*/) {}
    // The owner's last word on the cursor over the header.
    virtual void GetHeaderCursor(TArborixCursor& /*cursor*/) {}
    // Fitting columns to their content; BeforeAutoFitColumn false skips the column.
    virtual void BeforeAutoFitColumns(TSmartAutoFitType& /*type*/) {}
    virtual bool BeforeAutoFitColumn(TColumnIndex /*column*/, TSmartAutoFitType& /*type*/) {
        return true;
    }
    virtual void AfterAutoFitColumn(TColumnIndex /*column*/) {}
    virtual void AfterAutoFitColumns() {}
    virtual void StartAutoFit() {}
    virtual void EndAutoFit() {}
    virtual bool TreeEmpty() const { return false; }
    // What columns with coParentColor and coParentBidiMode copy.
    virtual TColor TreeColor() const { return clWindow; }
    virtual TBiDiMode TreeBiDiMode() const { return bdLeftToRight; }
    // The side of the tree's check boxes.
    virtual int32_t TreeCheckBoxSize() const { return ScaleToFont(16); }
    // The header text's width in the header font, single line.
    virtual int32_t HeaderTextWidth(const std::string& /*text*/) { return 0; }
    // Column Index is being removed.
    virtual void ColumnRemoved(TColumnIndex /*index*/) {}
    // Every column is being removed.
    virtual void ColumnsCleared() {}
    // What a header with ParentFont copies.
    virtual TArborixFont TreeFont() const { return {}; }
};

class TArborixHeader {
public:
    explicit TArborixHeader(TArborixHeaderTree& tree);
    ~TArborixHeader();
    TArborixHeader(const TArborixHeader&) = delete;
    TArborixHeader& operator=(const TArborixHeader&) = delete;

    TArborixHeaderTree& OwnerTree() const { return m_tree; }
    TArborixTreeColumns& Columns() { return m_columns; }
    const TArborixTreeColumns& Columns() const { return m_columns; }
    TArborixFixedAreaConstraints& FixedAreaConstraints() { return m_constraints; }
    const TArborixFixedAreaConstraints& FixedAreaConstraints() const { return m_constraints; }
    TArborixHeaderStates States() const { return m_states; }

    // Height -------------------------------------------------------------------------------
    int32_t Height() const { return m_height; }
    // Marks the height explicit, then applies it within the limits.
    void SetHeight(int32_t value);
    void ApplyHeight(int32_t value);
    int32_t DensityHeight() const;
    void ResetToDensityHeight();
    bool ExplicitHeight() const { return m_explicitHeight; }
    int32_t DefaultHeight() const { return m_defaultHeight; }
    void SetDefaultHeight(int32_t value);
    int32_t MinHeight() const { return m_minHeight; }
    void SetMinHeight(int32_t value);
    int32_t MaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(int32_t value);

    TArborixHeaderOptions Options() const { return m_options; }
    void SetOptions(TArborixHeaderOptions value);

    // Sorting ------------------------------------------------------------------------------
    TColumnIndex SortColumn() const { return m_sortColumn; }
    void SetSortColumn(TColumnIndex value);
    void ApplySortColumn(TColumnIndex value);
    TSortDirection SortDirection() const { return m_sortDirection; }
    void SetSortDirection(TSortDirection value);

    TColumnIndex AutoSizeIndex() const { return m_autoSizeIndex; }
    void SetAutoSizeIndex(TColumnIndex value);
    // -1 while there are no columns.
    TColumnIndex MainColumn() const { return m_columns.Count() == 0 ? NoColumn : m_mainColumn; }
    void SetMainColumn(TColumnIndex value);

    // Geometry -----------------------------------------------------------------------------
    // The header band in client coordinates: the client width, no height without hoVisible.
    TArborixRect HeaderRect() const;
    bool PointInHeader(TArborixPoint p) const;
    bool PointOnHeaderEdge(TArborixPoint p) const;
    bool MayDragHeaderEdge(TArborixPoint p) const;
    // Whether P lies on a draggable column border; sets TrackedColumn and TrackAnchor.
    bool FindBorderAt(TArborixPoint p);
    bool BorderHit(TArborixPoint p);
    bool HasGroupText() const;
    void InvalidateHeader(TColumnIndex column, bool expandToBorder);
    void InvalidateGroupOf(TColumnIndex column);

    // Column operations --------------------------------------------------------------------
    // Applies the fixed-area percentages to the height and the fixed columns.
    void EnforceFixedArea();
    void DistributeWidth(int32_t changeBy, TColumnIndex rangeStart, TColumnIndex rangeEnd,
                         TArborixColumnOptions options);
    void SpringColumns(int32_t headerWidth);
    // Display positions RangeStart (from 0 when negative) to RangeEnd (the last when negative).
    void FitColumnsToContent(TSmartAutoFitType type, int32_t rangeStart, int32_t rangeEnd);
    void RestorePreviousWidths();
    bool ColumnFocusable(TColumnIndex column) const;
    void ClampMainColumn();
    void ConstraintsChanged();
    // Form scaling by M / D.
    void ChangeScale(int32_t m, int32_t d);
    // A change of resolution from OldPpi to NewPpi pixels per inch.
    void AdaptToResolution(int32_t oldPpi, int32_t newPpi);
    // Takes over Source's settings, columns included, then applies the fixed-area rules.
    void Assign(const TArborixHeader& source);

    // Messages, in tree client coordinates; each returns whether the header consumed it.
    bool MouseDown(TArborixPoint p);
    bool MouseMove(TArborixPoint p);
    bool MouseUp(TArborixPoint p);
    bool DoubleClick(TArborixPoint p, TMouseButton button);
    // Right button released: a click on the column, then the context menu.
    bool RightMouseUp(TArborixPoint p);
    // Right or middle button pressed: reported when inside the header, never consumed.
    bool OtherMouseDown(TArborixPoint p, TMouseButton button);
    // Middle button released inside the header: a click on the column.
    bool MiddleMouseUp(TArborixPoint p);
    // The mouse left the control: no hover, pressed or clicked column any more.
    void MouseLeave();
    // Focus loss or Escape: ends any drag or tracking.
    bool CancelTracking();
    void WindowResized();

    // Setters of these store and repaint the header.
    TColor Background = clBtnFace;
    void SetBackground(TColor value);
    // With ParentFont the tree's font is copied into Font when the tree's font changes.
    TArborixFont Font;
    // Also clears ParentFont.
    void SetFont(const TArborixFont& value);
    TArborixImageList* Images = nullptr;
    // Sets Images and watches the list: a change repaints the header, a list going away is
    // dropped.
    void SetImages(TArborixImageList* list);
    TArborixHeaderStyle Style = hsFlatButtons;
    void SetStyle(TArborixHeaderStyle value);
    // The width images are drawn at, for 96 pixels per inch; 0 draws them at the list's size.
    int32_t ImagesWidth = 0;
    void SetImagesWidth(int32_t value);
    // The size List's images are drawn and measured at.
    TArborixPoint ImageSize(const TArborixImageList& list) const;
    bool ParentFont = false;
    // Switching it on copies the tree's font.
    void SetParentFont(bool value);
    // The tree's font changed.
    void ParentFontChanged();
    // The tree's bidirectional mode changed: columns with coParentBidiMode take it over.
    void ParentBiDiModeChanged();
    int32_t SpringBaseWidth = 0;
    TArborixPoint DragOrigin;
    TArborixPoint TrackAnchor;
    TArborixPoint EdgeGrabPoint;

private:
    friend class TArborixTreeColumns;
    friend class TArborixTreeColumn;
    void trackMouseMove(TArborixPoint p);
    void trackDrop(TArborixPoint p);
    void dropColumn(TArborixPoint p);
    void clearTracking();

    // Watches the header's image list.
    class TImagesWatch : public TArborixImageListListener {
    public:
        explicit TImagesWatch(TArborixHeader& header) : m_header(header) {}
        void ImageListChanged(TArborixImageList& list) override;
        void ImageListFreed(TArborixImageList& list) override;

    private:
        TArborixHeader& m_header;
    };

    TArborixHeaderTree& m_tree;
    TImagesWatch m_imagesWatch{*this};
    TArborixFixedAreaConstraints m_constraints;
    TArborixTreeColumns m_columns;
    TArborixHeaderStates m_states;
    TArborixHeaderOptions m_options = {hoColumnResize, hoDrag, hoHotTrack, hoShowSortGlyphs};
    int32_t m_height;
    int32_t m_defaultHeight;
    int32_t m_minHeight;
    int32_t m_maxHeight = 10000;
    bool m_explicitHeight = false;
    TColumnIndex m_sortColumn = NoColumn;
    TSortDirection m_sortDirection = sdAscending;
    TColumnIndex m_autoSizeIndex = NoColumn;
    TColumnIndex m_mainColumn = NoColumn;
    bool m_applyingProportionalResize = false;
};
