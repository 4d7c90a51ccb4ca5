/*
 * Packs the tree's flags into typed bit sets: the order of an enumeration's members decides which
 * bit each flag takes, and the integer type in the set's alias limits how many flags fit. Node
 * records link to one another by raw pointers and carry such a set for their own state, while the
 * worker thread changes a tree's state by handing over one set to enter and one to leave. The
 * enumerations are unscoped, so their members share the global namespace and a new member must not
 * reuse a name found in another one.
 */
#pragma once
// Value types of the tree control: node records, state sets, option sets and change reasons.

#include <cstdint>
#include <initializer_list>
#include <type_traits>

class TBaseArborixTree;

// A set over an enumeration whose member i is bit i, stored in Bits.
template <typename E, typename Bits> class TArborixSet {
public:
    constexpr TArborixSet() = default;
    // Members are OR-ed in one by one, so order and repeats do not matter: {toAutoSort,
    // toAutoSort} gives bit 4 alone, the value 16.
    constexpr TArborixSet(std::initializer_list<E> members) {
        for (E m : members)
            m_bits |= bit(m);
    }
    // Takes the bits unmasked. A bit that belongs to no member survives to ToBits, makes Empty()
    // false and counts in ==.
    static constexpr TArborixSet FromBits(Bits bits) {
        TArborixSet s;
        s.m_bits = bits;
        return s;
    }
    constexpr Bits ToBits() const { return m_bits; }
    constexpr bool Contains(E m) const { return (m_bits & bit(m)) != 0; }
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr void Include(E m) { m_bits |= bit(m); }
    // For a Bits type narrower than int the complement is computed as int, hence the cast back.
    // Excluding member 1 from 7 in a uint8_t set computes 7 & 0xFD = 5.
    constexpr void Exclude(E m) { m_bits &= Bits(~bit(m)); }
    constexpr void Include(TArborixSet s) { m_bits |= s.m_bits; }
    constexpr void Exclude(TArborixSet s) { m_bits &= Bits(~s.m_bits); }
    friend constexpr TArborixSet operator+(TArborixSet a, TArborixSet b) {
        return FromBits(Bits(a.m_bits | b.m_bits));
    }
    // Difference: members {0, 1} minus {1, 2} is 3 & ~6 = 1, so only member 0 stays. Members of b
    // that a lacks have no effect.
    friend constexpr TArborixSet operator-(TArborixSet a, TArborixSet b) {
        return FromBits(Bits(a.m_bits & ~b.m_bits));
    }
    // Intersection: members {0, 1} times {1, 2} is 3 & 6 = 2, member 1. Followed by Empty(), it
    // tests whether two sets share a member.
    friend constexpr TArborixSet operator*(TArborixSet a, TArborixSet b) {
        return FromBits(Bits(a.m_bits & b.m_bits));
    }
    friend constexpr bool operator==(TArborixSet a, TArborixSet b) = default;

private:
    // The 1 is widened to Bits before the shift, which lets a 64-bit set reach members above 31. A
    // member must be below the bit width of Bits: in a uint8_t set, member 8 would become 256 and
    // be cut to 0, so including it would change nothing.
    static constexpr Bits bit(E m) { return Bits(Bits(1) << static_cast<unsigned>(m)); }
    Bits m_bits = 0;
};

// The 15 members use bits 0 to 14 of the uint16_t set, which leaves room for one more. Widening
// the set would also change the layout of TArborixNode, which stores it.
enum TArborixNodeState : uint8_t {
    vsInitialized,
    vsChecking,
    vsDisabled,
    vsDeleting,
    vsExpanded,
    vsHasChildren,
    vsVisible,
    vsSelected,
    vsOnFreeNodeCallRequired,
    vsAllChildrenHidden,
    vsClearing,
    vsMultiline,
    vsHeightMeasured,
    vsToggling,
    vsFiltered,
};
using TArborixNodeStates = TArborixSet<TArborixNodeState, uint16_t>;

enum TArborixNodeInitState : uint8_t {
    ivsDisabled,
    ivsExpanded,
    ivsHasChildren,
    ivsMultiline,
    ivsSelected,
    ivsFiltered,
    ivsReInit,
};
using TArborixNodeInitStates = TArborixSet<TArborixNodeInitState, uint8_t>;

// Normal and pressed forms alternate, so each pressed state is its normal state plus 1:
// csCheckedNormal is 2 and csCheckedPressed is 3. Zero, the value in a zero-filled record, means
// unchecked.
enum TCheckState : uint8_t {
    csUncheckedNormal,
    csUncheckedPressed,
    csCheckedNormal,
    csCheckedPressed,
    csMixedNormal,
    csMixedPressed,
};

// Text alignment, shared with the GUI's HTML labels.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// ctNone must stay first, because a zero-filled node record then starts without a check box.
enum TCheckType : uint8_t { ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton };

struct TArborixNode;
using PArborixNode = TArborixNode*;

// One node record. The block it heads also holds the areas reserved by descendant trees and then
// the owner's user data; blocks are allocated zero-filled.
struct TArborixNode {
    uint32_t SiblingIndex;
    uint32_t ChildCount;
    uint16_t NodeHeight;
    TArborixNodeStates NodeStates;
    uint8_t Align;
    TCheckState CheckState;
    TCheckType CheckType;
    // Fills byte 15, so that the 32-bit SubtreeCount after it starts at offset 16 without hidden
    // padding.
    uint8_t Dummy;
    uint32_t SubtreeCount;
    uint32_t SubtreeHeight;
    PArborixNode Parent; // nullptr for the root record; OwnerTreeOf finds the tree from there
    PArborixNode PrevSibling;
    PArborixNode NextSibling;
    PArborixNode FirstChild;
    PArborixNode LastChild;
};
// Records can be copied as raw bytes, and what follows a record in its block starts at a multiple
// of 8 from the record's start. With 8-byte pointers the size is 24 bytes of counters and flags
// plus 5 links of 8, which is 64. A new field must keep both conditions true or the build stops
// here.
static_assert(std::is_trivially_copyable_v<TArborixNode> && sizeof(TArborixNode) % 8 == 0);

enum TChangeReason : uint8_t {
    crIgnore,
    crAccumulated,
    crChildAdded,
    crChildDeleted,
    crNodeAdded,
    crNodeCopied,
    crNodeMoved,
};

enum TArborixNodeAttachMode : uint8_t {
    amNoWhere,
    amInsertBefore,
    amInsertAfter,
    amAddChildFirst,
    amAddChildLast,
};

enum TArborixUpdateState : uint8_t { usBegin, usBeginSynch, usSynch, usUpdate, usEnd, usEndSynch };

enum TArborixDensity : uint8_t { vdCompact, vdStandard, vdExpanded };

enum TSortDirection : uint8_t { sdAscending, sdDescending, sdNone };

using TColumnIndex = int32_t;
// Both markers are negative, so neither can be mistaken for an index counted from 0. This relies
// on TColumnIndex being signed.
constexpr TColumnIndex NoColumn = -1;
constexpr TColumnIndex InvalidColumn = -2;

// The 48 members reach bit 47, which is why the set below is 64 bits wide. The worker thread uses
// four of them: it queues entering and leaving tsValidating and tsUseCache, and leaving
// tsValidationNeeded and tsStopValidation.
enum TArborixTreeState : uint8_t {
    tsCancelHintAnimation,
    tsChangePending,
    tsCheckPropagation,
    tsCollapsing,
    tsToggleFocusedSelection,
    tsClearPending,
    tsDrawSelPending,
    tsDrawSelecting,
    tsExpanding,
    tsNodeHeightTracking,
    tsNodeHeightTrackPending,
    tsHint,
    tsInAnimation,
    tsIncrementalSearching,
    tsIncrementalSearchPending,
    tsIterating,
    tsKeyCheckPending,
    tsLeftButtonDown,
    tsLeftDblClick,
    tsMouseCheckPending,
    tsMiddleButtonDown,
    tsMiddleDblClick,
    tsNeedRootCountUpdate,
    tsPainting,
    tsRightButtonDown,
    tsRightDblClick,
    tsPopupMenuShown,
    tsScrolling,
    tsScrollPending,
    tsSizing,
    tsStopValidation,
    tsStructureChangePending,
    tsSynchMode,
    tsThumbTracking,
    tsWheelScrolling,
    tsToggling,
    tsUpdateHiddenChildrenNeeded,
    tsUpdating,
    tsUseCache,
    tsUserDragObject,
    tsUseThemes,
    tsValidating,
    tsPreviouslySelectedLocked,
    tsValidationNeeded,
    tsDragging,
    tsDragPending,
    tsDragFinished,
    tsWindowCreating,
};
using TArborixTreeStates = TArborixSet<TArborixTreeState, uint64_t>;

// Option sets; the member order is the bit order of the streamed values.
enum TArborixPaintOption : uint8_t {
    // Inserting or reordering members here or in the option enumerations below would give already
    // streamed values another meaning. A new member belongs at the end, where it takes the next
    // free bit.
    toHideFocusRect,
    toHideSelection,
    toHotTrack,
    toPopupMode,
    toShowButtons,
    toShowDropmark,
    toShowHorzGridLines,
    toShowRoot,
    toShowRootTreeLines,
    toShowTreeLines,
    toShowVertGridLines,
    toThemeAware,
    toUseBlendedImages,
    toGhostedIfUnfocused,
    toFullVertGridLines,
    toAlwaysHideSelection,
    toUseBlendedSelection,
    toChildrenAbove,
    toFixedIndent,
    toShowFilteredNodes,
};
using TArborixPaintOptions = TArborixSet<TArborixPaintOption, uint32_t>;

enum TArborixAnimationOption : uint8_t { toAnimatedToggle, toAdvancedAnimatedToggle };
using TArborixAnimationOptions = TArborixSet<TArborixAnimationOption, uint32_t>;

enum TArborixAutoOption : uint8_t {
    toAutoDropExpand,
    toAutoExpand,
    toAutoScroll,
    toAutoScrollOnExpand,
    toAutoSort,
    toAutoSpanColumns,
    toAutoTristateTracking,
    toAutoHideButtons,
    toAutoDeleteMovedNodes,
    toAutoChangeScale,
    toAutoFreeOnCollapse,
    toAutoBidiColumnOrdering,
};
using TArborixAutoOptions = TArborixSet<TArborixAutoOption, uint32_t>;

enum TArborixMiscOption : uint8_t {
    toCheckSupport,
    toFullRepaintOnResize,
    toGridExtensions,
    toToggleOnDblClick,
    toReadOnly,
    toVariableNodeHeight,
    toFullRowDrag,
    toNodeHeightResize,
    toNodeHeightDblClickResize,
    toReverseFullExpandHotKey,
};
using TArborixMiscOptions = TArborixSet<TArborixMiscOption, uint32_t>;

enum TArborixSelectionOption : uint8_t {
    toDisableDrawSelection,
    toExtendedFocus,
    toFullRowSelect,
    toLevelSelectConstraint,
    toMiddleClickSelect,
    toMultiSelect,
    toRightClickSelect,
    toSiblingSelectConstraint,
    toCenterScrollIntoView,
    toSimpleDrawSelection,
    toAlwaysSelectNode,
    toRestoreSelection,
};
using TArborixSelectionOptions = TArborixSet<TArborixSelectionOption, uint32_t>;

// The option sets of a tree with their defaults.
struct TCustomArborixTreeOptions {
    // Has no initializer list, so it starts empty and both kinds of animation are off.
    TArborixAnimationOptions AnimationOptions;
    // As bits: 0, 3, 4, 6, 8 and 9, which ToBits() returns as 857.
    TArborixAutoOptions AutoOptions = {
        toAutoDropExpand,       toAutoScrollOnExpand,   toAutoSort,
        toAutoTristateTracking, toAutoDeleteMovedNodes, toAutoChangeScale};
    // Bits 1 and 3, the value 10.
    TArborixMiscOptions MiscOptions = {toFullRepaintOnResize, toToggleOnDblClick};
    // Bits 0, 4, 5, 7, 9, 11 and 12, the value 6833.
    TArborixPaintOptions PaintOptions = {toHideFocusRect,   toShowButtons,   toShowDropmark,
                                         toShowRoot,        toShowTreeLines, toThemeAware,
                                         toUseBlendedImages};
    // Bits 2, 6 and 9, the value 580. toMultiSelect is not among them, so it has to be included
    // explicitly.
    TArborixSelectionOptions SelectionOptions = {toFullRowSelect, toRightClickSelect,
                                                 toSimpleDrawSelection};
};

// Keys and buttons held during an input message.
enum TShiftStateItem : uint8_t {
    // The eight members fill the uint8_t set completely; a ninth would need a wider Bits type.
    ssShift,
    ssAlt,
    ssCtrl,
    ssLeft,
    ssRight,
    ssMiddle,
    ssDouble,
    ssMeta
};
using TShiftState = TArborixSet<TShiftStateItem, uint8_t>;

// Mouse cursors by their platform numbers: the standard shapes are 0 and below; any other
// value is an application cursor the window shows as the default.
enum TArborixCursor : int16_t {
    // The values are spelled out because they are not consecutive: -5 has no member. The
    // underlying type must be signed to hold them.
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};

struct TArborixPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

struct TArborixSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

// A rectangle in client pixels, right and bottom exclusive.
struct TArborixRect {
    // With Left 10 and Right 30 the rectangle covers pixels 10 to 29 and is 30 - 10 = 20 wide. The
    // default, all zeros, covers no pixel.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    // Compares the four edges, so two empty rectangles at different places are not equal.
    friend bool operator==(const TArborixRect&, const TArborixRect&) = default;
};

// What one PaintTree call draws.
enum TTreePaintOption : uint8_t {
    ppColumnColor,
    ppFocusRect,
    ppSelection,
    ppDropMark,
    ppGridLines,
    ppMainColumnOnly,
    ppSelectedOnly,
};
using TTreePaintOptions = TArborixSet<TTreePaintOption, uint8_t>;

enum TArborixImageKind : uint8_t { ikNormal, ikSelected, ikState, ikOverlay };
enum TDropMode : uint8_t { dmNowhere, dmAbove, dmOnNode, dmBelow };
enum TItemEraseAction : uint8_t { eaColor, eaDefault, eaNone };
enum TArborixCellPaintMode : uint8_t { cpmPaint, cpmGetContentMargin };
// Which sides of a cell's content margin count: both pairs summed, or one corner's pair.
enum TArborixCellContentMarginType : uint8_t { ccmtAllSides, ccmtTopLeftOnly, ccmtBottomRightOnly };

// Value, a length at 96 pixels per inch, at Ppi; halves round away from zero.
constexpr int32_t ScaledToPpi(int32_t value, int32_t ppi) {
    // Multiplied in 64 bits, since a large value times the resolution can exceed 32 bits. The
    // final result must still fit int32_t.
    const int64_t product = int64_t(value) * ppi;
    // Rounding works on the magnitude because integer division cuts toward zero. Adding 48, half
    // of 96, turns that cut into rounding: 5 at 144 gives 720 + 48 = 768, and 768 / 96 = 8 for the
    // exact 7.5. In the same way -5 gives -8, and at 96 a value comes back unchanged.
    const int64_t magnitude = (product < 0 ? -product : product) + 48;
    return int32_t(product < 0 ? -(magnitude / 96) : magnitude / 96);
}
