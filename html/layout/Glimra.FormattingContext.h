#pragma once
// The floats of one block formatting context and the questions block and line layout ask about
// them: free line space at a height, the next height where a width fits, clearance, and the
// float widths of one nesting level. Heights and edges passed in and out are relative to the
// content origin of the box now laying out (EnterBox / LeaveBox move it).

#include "Glimra.Types.h"

#include <cstdint>
#include <limits>
#include <vector>

class TGlimraRenderItem;

enum TGlimraElementFloat : uint8_t { efNone, efLeft, efRight };
enum TGlimraElementClear : uint8_t { ecNone, ecLeft, ecRight, ecBoth };

struct TGlimraFloatedBox {
    TGlimraPosition Rectangle; // the margin box
    TGlimraElementFloat Side = efNone;
    TGlimraElementClear Clear = ecNone;
    TGlimraRenderItem* Box = nullptr; // not owned
    int32_t ContextIndex = 0;
    float MinimumWidth = 0;
};

// What the layout of one box asked of a context and did to it, in the context's own coordinates
// (see TGlimraFormattingContext::BeginWatch).
struct TGlimraContextWatch {
    // The lowest height any question was about.
    float LowestAsked = std::numeric_limits<float>::infinity();
    // A left edge was asked (the context's own left edge bounds it) or a clear of one side
    // (the context's own top bounds that): the answers depend on where the box lies.
    bool AskedLeftEdge = false;
    bool AskedSideClear = false;
    // A float was added, removed or moved.
    bool Changed = false;
    TGlimraContextWatch* Outer = nullptr;
};

class TGlimraFormattingContext {
public:
    // LeaveBox gives back the very origin its EnterBox found, so that a box laid out and one
    // whose layout is answered from an earlier one leave the same origin behind.
    void EnterBox(float x, float y);
    void LeaveBox(float x, float y);
    // Stores a copy moved into the context's coordinates; a side other than left or right is
    // ignored.
    void AddFloat(const TGlimraFloatedBox& floated);
    // Stores a float already in the context's coordinates (one that CollectFloats handed out).
    void PutFloat(const TGlimraFloatedBox& floated);
    // The right edge of the left float reaching furthest into the line at y, else 0.
    float LeftEdgeAt(float y);
    // The left edge of the right float reaching furthest into the line at y, at most right.
    float RightEdgeAt(float y, float right);
    void LineEdgesAt(float y, float right, float& leftEdge, float& rightEdge);
    // The first float top or bottom at or below y where a line of width fits; y without any.
    float FindSpaceY(float y, float width, float right);
    // Where a box with that clear value (or a new float of that side) may start.
    float ClearPosition(TGlimraElementClear clear, TGlimraElementFloat side, float y);
    // Filter 0 the lowest float bottom, 1 and 2 the lowest top of floats clearing left or right.
    float FloatsLimitY(int32_t filter) const;
    float LeftFloatsBottom() const;
    float RightFloatsBottom() const;
    void RemoveFloatsFrom(int32_t contextIndex);
    void RemoveFloatsOf(const TGlimraRenderItem* box);
    void ShiftFloatsOf(float dy, const TGlimraRenderItem* box);
    float LeftFloatWidth(float y, int32_t contextIndex) const;
    float RightFloatLimit(float y, float right, int32_t contextIndex) const;

    // Records every question and change into watch until EndWatch; a watch begun inside
    // another hands what it saw on to the outer one when it ends.
    void BeginWatch(TGlimraContextWatch& watch);
    void EndWatch(TGlimraContextWatch& watch);
    // Records into the open watch what a layout answered without asking would have asked.
    void NoteAsked(float lowestAsked, bool leftEdge, bool sideClear);
    // The lowest top or bottom of any float in the context's coordinates, -infinity without
    // floats; floats with NaN edges, which no question finds, do not count.
    float FloatsReach() const;

    // How far down a float counts for FloatsReach.
    static float Reach(const TGlimraFloatedBox& floated);
    // Some float belongs to the box or a box inside it.
    bool HoldsFloatsOf(const TGlimraRenderItem* box) const;
    // Appends copies of the floats of the box and the boxes inside it (own), or of the other
    // floats that reach down to reaching or below; left floats first, each list in its order.
    void CollectFloats(const TGlimraRenderItem* box, bool own, float reaching,
                       std::vector<TGlimraFloatedBox>& out) const;

    const std::vector<TGlimraFloatedBox>& LeftFloats() const { return m_left; }
    const std::vector<TGlimraFloatedBox>& RightFloats() const { return m_right; }
    TGlimraPoint Origin() const { return m_origin; }

private:
    // Maxima over one float list (NaN edges never win), so queries below every float skip the
    // scan, and the lowest cover bottom of each run of kChunk floats in list order, so a scan
    // skips runs above the line; rebuilt on the next query after a removal, a shift or an
    // insertion before the end.
    struct TExtent {
        float CoverBottom; // y + height, as a cover test adds them
        float Bottom;      // as the float bottom queries compute it
        float Top;
        float ClearLeftTop;
        float ClearRightTop;
        bool HasNaNEdge; // the sort edge of some float is NaN: insert by a plain scan
        bool Stale;
        std::vector<float> ChunkBottom;
    };
    static constexpr size_t kChunk = 32;
    static TExtent emptyExtent();
    static void include(TExtent& extent, const TGlimraFloatedBox& floated, float sortEdge,
                        size_t index);
    const TExtent& leftExtent() const;
    const TExtent& rightExtent() const;

    std::vector<TGlimraFloatedBox> m_left;  // right edge, largest first
    std::vector<TGlimraFloatedBox> m_right; // x, smallest first
    TGlimraEdgeCache m_leftCache;
    TGlimraEdgeCache m_rightCache; // SecondFlag: no float found
    TGlimraPoint m_origin;
    std::vector<TGlimraPoint> m_entered; // the origins EnterBox found, innermost last
    TGlimraContextWatch* m_watch = nullptr;
    void asked(float contextY) const;
    void changed();
    mutable TExtent m_leftExtent = emptyExtent();
    mutable TExtent m_rightExtent = emptyExtent();
};
