#pragma once
// Render items: the boxes the render-tree build makes for elements. Each is created with its
// element and owns its children (unless ownership is switched off); the layout and painting
// of the boxes build on these records.

#include "Glimra.Container.h"
#include "Glimra.Types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGlimraElement;
class TGlimraScrollView;
class TGlimraFormattingContext;

class TGlimraRenderItem {
public:
    explicit TGlimraRenderItem(TGlimraElement* element) : Element(element) {}
    virtual ~TGlimraRenderItem();
    TGlimraRenderItem(const TGlimraRenderItem&) = delete;
    TGlimraRenderItem& operator=(const TGlimraRenderItem&) = delete;

    // Appends the item, taking it, and sets its parent; returns it.
    TGlimraRenderItem* AddChild(std::unique_ptr<TGlimraRenderItem> child);

    // Until the layout engine's boxes replace them, the operations below only record their
    // calls: layout answers the constraint width, painting and fragments do nothing else.

    // Registers every item of the subtree with its element; returns the item that stands for
    // this one.
    virtual TGlimraRenderItem* BuildChildren();
    // The used width.
    virtual float Layout(float x, float y, const TGlimraLayoutConstraints& constraints,
                         TGlimraFormattingContext* context, int32_t flags);
    // True when absolutely or fixed positioned boxes were found.
    virtual bool CollectPositioned();
    virtual void LayoutPositioned();
    virtual void BuildScrollViews(TGlimraSize& contentSize, float x, float y);
    virtual void Paint(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition& clip,
                       bool flag);
    // The box's fragment rectangles: one per line for an inline box, one per cell for a row.
    virtual void CollectFragments(std::vector<TGlimraPosition>& fragments);
    // For a box with line boxes the first line's baseline plus its top edges, otherwise the
    // box height plus its vertical edges minus the bottom margin.
    virtual float GetFirstBaseline() const;

    TGlimraRenderItem* Parent = nullptr;
    std::vector<std::unique_ptr<TGlimraRenderItem>> Children;
    // False: the children are left alone when this item is freed (someone else frees them).
    bool OwnsChildren = true;
    TGlimraElement* Element;
    TGlimraPosition Pos; // the content rectangle
    TGlimraMargins Margins;
    TGlimraMargins Padding;
    TGlimraMargins Borders;
    // What the background and border box leaves out at its top and bottom (tables only).
    float TopInset = 0;
    float BottomInset = 0;
    // What CollectFragments hands out.
    std::vector<TGlimraPosition> Fragments;
    TGlimraScrollView* ScrollView = nullptr;
    // Records of the calls above.
    int32_t LayoutCount = 0;
    TGlimraLayoutConstraints LastConstraints = TGlimraLayoutConstraints::Init();
    int32_t PaintCount = 0;
};

class TGlimraRenderBlock : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
};

class TGlimraRenderInline : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
};

class TGlimraRenderText : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
};

class TGlimraRenderTable : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
};

class TGlimraRenderTablePart : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
};

class TGlimraRenderTableRow : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
};

class TGlimraRenderFlex : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
};

class TGlimraRenderGrid : public TGlimraRenderItem {
public:
    using TGlimraRenderItem::TGlimraRenderItem;
};
