#pragma once
// The tree control without its window: the core tree with its header and columns, the option
// setters with their side effects, the colour set and the scroll bar settings.

#include "Arborix.Colors.h"
#include "Arborix.Core.h"
#include "Arborix.Header.h"

#include <array>
#include <cstdint>
#include <string>

class TCustomArborixTree;

// Indexes of the colour array, named after the colours.
enum TArborixColorIndex : uint8_t {
    DisabledColor = 0,
    DropMarkColor = 1,
    DropTargetColor = 2,
    FocusedSelectionColor = 3,
    GridLineColor = 4,
    TreeLineColor = 5,
    UnfocusedSelectionColor = 6,
    BorderColor = 7,
    HotColor = 8,
    FocusedSelectionBorderColor = 9,
    UnfocusedSelectionBorderColor = 10,
    DropTargetBorderColor = 11,
    SelectionRectangleBlendColor = 12,
    SelectionRectangleBorderColor = 13,
    HeaderHotColor = 14,
    SelectionTextColor = 15,
    UnfocusedColor = 16,
    OddRowColor = 17,
    EvenRowColor = 18,
};

class TArborixColors {
public:
    explicit TArborixColors(TCustomArborixTree& owner);
    TColor Get(TArborixColorIndex index) const { return m_colors[index]; }
    // Stores a changed value; a live tree redraws its frame for BorderColor, else repaints.
    void Set(TArborixColorIndex index, TColor value);
    // Copies every colour and repaints outside an update.
    void Assign(const TArborixColors& source);

private:
    TCustomArborixTree& m_owner;
    std::array<TColor, 19> m_colors;
};

enum TScrollStyle : uint8_t {
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth,
    ssAutoHorizontal,
    ssAutoVertical,
    ssAutoBoth
};
enum TArborixScrollBarStyle : uint8_t { sbmRegular, sbm3D };

class TScrollBarOptions {
public:
    explicit TScrollBarOptions(TCustomArborixTree& owner) : m_owner(owner) {}
    bool AlwaysVisible() const { return m_alwaysVisible; }
    void SetAlwaysVisible(bool value);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    void Assign(const TScrollBarOptions& source);

    int32_t HorizontalIncrement = 20;
    TArborixScrollBarStyle ScrollBarStyle = sbmRegular;
    int32_t VerticalIncrement = 20;

private:
    TCustomArborixTree& m_owner;
    bool m_alwaysVisible = false;
    TScrollStyle m_scrollBars = ssBoth;
};

enum TArborixButtonStyle : uint8_t { bsRectangle, bsTriangle };
enum TCheckImageKind : uint8_t { ckLight, ckDark, ckSystem };
enum TArborixLineMode : uint8_t { lmNormal, lmBands };
enum TArborixNodeAlignment : uint8_t { naFromBottom, naFromTop, naProportional };
enum TArborixHintMode : uint8_t { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
enum TArborixIncrementalSearch : uint8_t { isAll, isNone, isInitializedOnly, isVisibleOnly };
enum TArborixSearchDirection : uint8_t { sdForward, sdBackward };
enum TArborixSearchStart : uint8_t { ssAlwaysStartOver, ssLastHit, ssFocusedNode };
enum TArborixDrawSelectionMode : uint8_t { smDottedRectangle, smBlendedRectangle };

class TCustomArborixTree : public TBaseArborixTree, public TArborixHeaderTree {
public:
    explicit TCustomArborixTree(TArborixTreeHost* host = nullptr);
    ~TCustomArborixTree() override;

    TArborixHeader& Header() { return m_header; }
    TArborixColors& Colors() { return m_colors; }
    TScrollBarOptions& ScrollBarOptions() { return m_scrollBarOptions; }

    // Option setters; each does nothing for an unchanged value.
    void SetAnimationOptions(TArborixAnimationOptions value);
    void SetAutoOptions(TArborixAutoOptions value);
    void SetMiscOptions(TArborixMiscOptions value);
    // toFixedIndent brings toShowRoot with it.
    void SetPaintOptions(TArborixPaintOptions value);
    void SetSelectionOptions(TArborixSelectionOptions value);
    void AssignOptions(const TCustomArborixTreeOptions& source);
    bool GridLinesShown() const;
    void SetGridLinesShown(bool value);

    uint32_t AnimationDuration() const { return m_animationDuration; }
    // A positive duration switches animated toggling on, 0 switches it off.
    void SetAnimationDuration(uint32_t value);
    void SetIndent(uint32_t value);
    void SetMargin(uint32_t value);
    void SetTextMargin(uint32_t value);
    void SetBottomSpace(uint32_t value);
    uint32_t BottomSpace() const { return m_bottomSpace; }
    void SetEmptyListMessage(const std::string& value);
    const std::string& EmptyListMessage() const { return m_emptyListMessage; }
    // Appearance setters that repaint (a live window, outside loading).
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    TArborixButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TArborixButtonStyle value);
    TCheckImageKind CheckImageKind() const { return m_checkImageKind; }
    // Repaints outside updates too.
    void SetCheckImageKind(TCheckImageKind value);
    TArborixLineMode LineMode() const { return m_lineMode; }
    void SetLineMode(TArborixLineMode value);
    TArborixNodeAlignment NodeAlignment() const { return m_nodeAlignment; }
    void SetNodeAlignment(TArborixNodeAlignment value);
    uint32_t SelectionCurveRadius() const { return m_selectionCurveRadius; }
    void SetSelectionCurveRadius(uint32_t value);
    int32_t ImagesWidth() const { return m_imagesWidth; }
    void SetImagesWidth(int32_t value);
    int32_t StateImagesWidth() const { return m_stateImagesWidth; }
    void SetStateImagesWidth(int32_t value);
    TArborixIncrementalSearch IncrementalSearch() const { return m_incrementalSearch; }
    // isNone stops the search timer.
    void SetIncrementalSearch(TArborixIncrementalSearch value);
    uint32_t AutoScrollInterval() const { return m_autoScrollInterval; }
    // Clamped to 1..1000 ms.
    void SetAutoScrollInterval(uint32_t value);

    uint32_t AutoExpandDelay = 1000;
    uint32_t AutoScrollDelay = 1000;
    TArborixNodeAttachMode DefaultPasteMode = amAddChildLast;
    int32_t DragHeight;
    int32_t DragWidth;
    TArborixDrawSelectionMode DrawSelectionMode = smDottedRectangle;
    TArborixHintMode HintMode = hmTooltip;
    TArborixSearchDirection IncrementalSearchDirection = sdForward;
    TArborixSearchStart IncrementalSearchStart = ssFocusedNode;
    uint32_t IncrementalSearchTimeout = 1000;
    uint8_t SelectionBlendFactor = 128;
    bool WantTabs = false;
    static constexpr uint32_t SearchTimer = 7;

    TColumnIndex FocusedColumn() const { return m_focusedColumn; }
    void SetFocusedColumn(TColumnIndex value) { m_focusedColumn = value; }

    // Resolves Color for painting: system colours through the host's palette.
    TColor ResolveColor(TColor color) const;

    // Whether the tree is being loaded from a stream; this tree is never.
    bool Loading() const override { return false; }
    // Header owner -----------------------------------------------------------------------
    bool WindowExists() const override { return HandleAllocated(); }
    bool InUpdate() const override { return UpdateCount() > 0; }
    int32_t ScaleToFont(int32_t value) const override {
        return TBaseArborixTree::ScaleToFont(value);
    }
    int32_t ClientWidth() const override;
    int32_t ClientHeight() const override;
    int32_t HorizontalOffset() const override { return -m_offsetX; }
    int32_t HorizontalContentWidth() const override;
    int32_t TreeIndent() const override { return int32_t(Indent); }
    TArborixDensity Density() const override { return TBaseArborixTree::Density(); }
    bool AutoSortEnabled() const override { return TreeOptions.AutoOptions.Contains(toAutoSort); }
    bool PointInWindow(TArborixPoint p) const override;
    void InvalidateTree() override { Invalidate(); }
    void InvalidateHeaderArea(const TArborixRect& rect) override;
    void ColumnResized(TColumnIndex column) override;
    void SetCursor(TArborixCursor cursor) override;
    bool PopupHeaderMenu(TColumnIndex column, TArborixPoint p) override;
    // Without toExtendedFocus the focused column follows the main column.
    void MainColumnChanged(TColumnIndex column) override;

    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column)> OnColumnResize;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column, TArborixPoint DropPoint)>
        OnHeaderDraggedOut;
    std::function<void(TCustomArborixTree* Sender, TColumnIndex Column,
                       TColumnPosition OldPosition)>
        OnHeaderDragged;
    std::function<void(TCustomArborixTree* Sender, const TArborixHeaderHitInfo& HitInfo)>
        OnHeaderClick;

protected:
    void HeaderDraggedOut(TColumnIndex column, TArborixPoint dropPoint) override;
    void HeaderDragged(TColumnIndex column, TColumnPosition oldPosition) override;
    void HeaderClick(const TArborixHeaderHitInfo& info) override;
    void SortTree(TColumnIndex column, TSortDirection direction) override;
    TColumnIndex HeaderSortColumn() const override { return m_header.SortColumn(); }
    TSortDirection HeaderSortDirection() const override { return m_header.SortDirection(); }
    void UpdateHeaderDefaultHeight() override { m_header.ResetToDensityHeight(); }

private:
    friend class TArborixColors;
    friend class TScrollBarOptions;
    bool liveWindow() const { return !Loading() && HandleAllocated(); }
    void showFilteredNodesChanged(bool shown);

    TArborixHeader m_header;
    TArborixColors m_colors;
    TScrollBarOptions m_scrollBarOptions;
    uint32_t m_animationDuration = 200;
    uint32_t m_bottomSpace = 0;
    std::string m_emptyListMessage;
    TAlignment m_alignment = taLeftJustify;
    TArborixButtonStyle m_buttonStyle = bsRectangle;
    TCheckImageKind m_checkImageKind = ckSystem;
    TArborixLineMode m_lineMode = lmNormal;
    TArborixNodeAlignment m_nodeAlignment = naProportional;
    uint32_t m_selectionCurveRadius = 0;
    int32_t m_imagesWidth = 0;
    int32_t m_stateImagesWidth = 0;
    TArborixIncrementalSearch m_incrementalSearch = isNone;
    uint32_t m_autoScrollInterval = 1;
    TColumnIndex m_focusedColumn = NoColumn;
};
