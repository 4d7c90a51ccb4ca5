#pragma once
// The tree's columns: one column's caption, limits, options and place, and the collection with
// its display order, offsets, auto-size column and the hot, pressed, tracked and clicked indexes.

#include "Arborix.Colors.h"
#include "Arborix.Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TArborixHeader;
class TArborixTreeColumns;

enum TBiDiMode : uint8_t {
    bdLeftToRight,
    bdRightToLeft,
    bdRightToLeftNoAlign,
    bdRightToLeftReadingOnly
};
enum TArborixHeaderColumnLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TArborixTreeColumnStyle : uint8_t { vsText, vsOwnerDraw };
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

using TColumnPosition = uint32_t;

enum TArborixColumnOption : uint8_t {
    coAllowClick,
    coDraggable,
    coEnabled,
    coParentBidiMode,
    coParentColor,
    coResizable,
    coShowDropMark,
    coVisible,
    coAutoSpring,
    coFixed,
    coSmartResize,
    coAllowFocus,
    coWrapCaption,
    coUseCaptionAlignment,
    coEditable,
};
using TArborixColumnOptions = TArborixSet<TArborixColumnOption, uint16_t>;
constexpr TArborixColumnOptions DefaultColumnOptions = {
    coAllowClick, coDraggable,    coEnabled, coParentBidiMode, coParentColor,
    coResizable,  coShowDropMark, coVisible, coAllowFocus,     coEditable};

enum TArborixHeaderHitPosition : uint8_t { hhiNoWhere, hhiOnColumn, hhiOnIcon, hhiOnCheckbox };
using TArborixHeaderHitPositions = TArborixSet<TArborixHeaderHitPosition, uint8_t>;

struct TArborixHeaderHitInfo {
    TArborixPoint Point;
    TMouseButton Button = mbLeft;
    TShiftState Shift; // ssDouble for a double click
    TColumnIndex Column = NoColumn;
    TArborixHeaderHitPositions HitPosition;
};

class TArborixTreeColumn {
public:
    // Adds itself at the end of Owner (display place and index both last).
    explicit TArborixTreeColumn(TArborixTreeColumns& owner);

    TColumnIndex Index() const { return m_index; }
    TArborixTreeColumns& Owner() const { return m_owner; }
    // Text, or "Column <index>" without one.
    std::string DisplayName() const;

    int32_t Width() const { return m_width; }
    // Clamps to the limits (and, for a visible fixed column, to the fixed-area constraints),
    // then stores, recomputes the offsets and runs the tree's column-resize handling.
    void SetWidth(int32_t value);
    int32_t MinWidth() const { return m_minWidth; }
    void SetMinWidth(int32_t value);
    int32_t MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int32_t value);
    int32_t Margin() const { return m_margin; }
    void SetMargin(int32_t value) { m_margin = value < 0 ? 4 : value; }
    TColumnPosition Position() const { return m_position; }
    // Moves the column inside the display order; fixedness follows the new neighbour.
    void SetPosition(TColumnPosition value);
    TArborixColumnOptions Options() const { return m_options; }
    void SetOptions(TArborixColumnOptions value);
    bool Visible() const { return m_options.Contains(coVisible); }
    void SetVisible(bool value);
    bool Fixed() const { return m_options.Contains(coFixed); }
    void SetFixed(bool value);
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    const std::string& Text() const { return m_text; }
    // Clears CaptionText.
    void SetText(const std::string& value);
    // The caption as the header last laid it out; empty until then and after a new Text.
    const std::string& CaptionText() const { return m_captionText; }
    // Header layout records the caption it placed.
    void SetCaptionText(const std::string& value) { m_captionText = value; }
    // Stores and repaints the column's header cell and the tree.
    void SetAlignment(TAlignment value);

    // Alignment unless coUseCaptionAlignment is set; setting it sets that option.
    TAlignment CaptionAlignment() const;
    void SetCaptionAlignment(TAlignment value);
    // Sets the mode and clears coParentBidiMode.
    void SetBiDiMode(TBiDiMode value);
    // Copies every published property; Options last.
    void Assign(const TArborixTreeColumn& source);
    // The width that shows the whole caption: margins, text (+2), the image with its spacing
    // beside the text and, when asked, the sort glyph.
    int32_t GetCaptionWidth(bool withSortGlyph) const;
    // The tree's check box size for a check-box column, else the header images' size (0 x 0
    // without them).
    TArborixPoint GlyphSize() const;
    // Take over the tree's bidirectional mode or background colour when the column follows it.
    void AdoptTreeBiDiMode();
    void AdoptTreeColor();
    bool SameAs(const TArborixTreeColumn& other) const;

    int32_t LeftOffset() const { return m_leftOffset; }
    int32_t PreviousWidth() const { return m_previousWidth; }
    // Left edge after horizontal scrolling; fixed columns never scroll.
    int32_t ScrolledLeft() const;
    // The column's part of the header band, without scrolling.
    TArborixRect HeaderCellRect() const;
    void UnscrolledEdges(int32_t& left, int32_t& right) const;
    void RestorePreviousWidth();

    TAlignment Alignment = taLeftJustify;
    TBiDiMode BiDiMode = bdLeftToRight;
    TCheckType CheckType = ctCheckBox;
    TCheckState CheckState = csUncheckedNormal;
    bool CheckBox = false;
    TSortDirection DefaultSortDirection = sdAscending;
    std::string GroupText;
    std::string Hint;
    int32_t ImageIndex = -1;
    TArborixHeaderColumnLayout Layout = blGlyphLeft;
    int32_t Spacing;
    TArborixTreeColumnStyle Style = vsText;
    intptr_t Tag = 0;
    float SpringRemainder = 0;
    bool RemainderMark = false;
    TArborixRect GlyphRect;
    bool GlyphShown = false;

private:
    friend class TArborixTreeColumns;
    friend class TArborixHeader;
    int32_t clampFixedWidth(int32_t value) const;

    TArborixTreeColumns& m_owner;
    TColumnIndex m_index;
    int32_t m_width;
    int32_t m_minWidth = 10;
    int32_t m_maxWidth = 10000;
    int32_t m_margin;
    TColumnPosition m_position;
    TArborixColumnOptions m_options = DefaultColumnOptions;
    TColor m_color = clWindow;
    TAlignment m_captionAlignment = taLeftJustify;
    std::string m_text;
    std::string m_captionText;
    int32_t m_leftOffset = 0;
    int32_t m_previousWidth;
};

class TArborixTreeColumns {
public:
    explicit TArborixTreeColumns(TArborixHeader& header);
    TArborixTreeColumns(const TArborixTreeColumns&) = delete;
    TArborixTreeColumns& operator=(const TArborixTreeColumns&) = delete;

    TArborixHeader& Header() const { return m_header; }
    int32_t Count() const { return int32_t(m_items.size()); }
    // The column at Index; asserts on an invalid index.
    TArborixTreeColumn& operator[](TColumnIndex index) const;
    TArborixTreeColumn& Add();
    // Frees the column; every index kept elsewhere goes on naming the same column.
    void Delete(TColumnIndex index);
    void Clear();
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }

    const std::vector<TColumnIndex>& DisplayOrder() const { return m_displayOrder; }
    bool ValidColumnIndex(TColumnIndex column) const { return column >= 0 && column < Count(); }
    TColumnIndex ColumnAtPlace(TColumnPosition position) const;
    // The column under P in header coordinates; InvalidColumn for none.
    TColumnIndex ColumnAtPoint(TArborixPoint p, bool relative) const;
    TColumnIndex ColumnAtPointWithEdges(TArborixPoint p, int32_t& left, int32_t& right,
                                        bool relative) const;
    // Client coordinates of Column's edges after scrolling, right to left shift included; the
    // whole client width for a negative column.
    void ColumnEdges(TColumnIndex column, int32_t& left, int32_t& right) const;

    TColumnIndex GetFirstVisibleColumn(bool considerAllowFocus = false) const;
    TColumnIndex GetLastVisibleColumn(bool considerAllowFocus = false) const;
    TColumnIndex GetNextColumn(TColumnIndex column) const;
    TColumnIndex GetPreviousColumn(TColumnIndex column) const;
    TColumnIndex GetNextVisibleColumn(TColumnIndex column, bool considerAllowFocus = false) const;
    TColumnIndex GetPreviousVisibleColumn(TColumnIndex column,
                                          bool considerAllowFocus = false) const;
    TColumnIndex AutoSizeIndexOrLast() const;
    TColumnIndex GetAutoSizeColumn() const;
    int32_t VisibleColumnsExtent() const;
    int32_t FixedAreaWidth() const;
    int32_t HorizontalScrollStep() const;
    void ClampColumnWidth(TColumnIndex column, int32_t width);

    void AdjustAutoSize(TColumnIndex currentIndex, bool force);
    void RecomputeOffsets(bool force);
    void ResizePlaceList();
    void RebuildPlaceList();
    void MirrorDisplayOrder(bool rightToLeft);
    // Takes over Source's columns and display order.
    void Assign(const TArborixTreeColumns& source);
    bool SameAs(const TArborixTreeColumns& other) const;
    bool MayDragBorder(TArborixPoint p, TColumnIndex column) const;

    bool TrackHoverColumn(TArborixPoint p);
    void PressColumnAt(TArborixPoint p);
    void ClickColumnAt(TArborixPoint p, TMouseButton button, bool force, bool dblClick);

    int32_t NewColumnWidth;
    TColumnIndex HotColumn = NoColumn;
    TColumnIndex PressedColumn = NoColumn;
    TColumnIndex TrackedColumn = NoColumn;
    TColumnIndex ClickedColumn = NoColumn;
    bool PressedOnCheckBox = false;
    bool PressedLeft = false; // the hover is off the pressed column
    TColumnIndex DraggedColumn = NoColumn;
    TColumnIndex DropColumn = NoColumn;
    bool DropOnLeft = false;
    bool PlacesPending = false;
    TColumnIndex SubstituteAutoSizeIndex = NoColumn;
    int32_t SubstituteWidth = 0;
    // Called after the collection's own handling of every change, outside loading.
    std::function<void()> OnUpdate;

private:
    friend class TArborixTreeColumn;
    // The collection's change notification for Item (nullptr: the whole collection).
    void changed(TArborixTreeColumn* item);
    void setWidthDirectly(TArborixTreeColumn& column, int32_t width);
    void adjustIndexesForRemoval(TColumnIndex index);

    TArborixHeader& m_header;
    std::vector<std::unique_ptr<TArborixTreeColumn>> m_items;
    std::vector<TColumnIndex> m_displayOrder;
    uint32_t m_updateCount = 0;
    bool m_clearRunning = false;
};
