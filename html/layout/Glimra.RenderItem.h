#pragma once
// Render items: the boxes the render-tree build makes for elements. Each is created with its
// element and owns its children (unless ownership is switched off); the layout and painting
// of the boxes build on these records.

#include "Glimra.Types.h"

#include <memory>
#include <vector>

class TGlimraElement;
class TGlimraScrollView;

class TGlimraRenderItem {
public:
    explicit TGlimraRenderItem(TGlimraElement* element) : Element(element) {}
    virtual ~TGlimraRenderItem();
    TGlimraRenderItem(const TGlimraRenderItem&) = delete;
    TGlimraRenderItem& operator=(const TGlimraRenderItem&) = delete;

    // Appends the item, taking it, and sets its parent; returns it.
    TGlimraRenderItem* AddChild(std::unique_ptr<TGlimraRenderItem> child);

    TGlimraRenderItem* Parent = nullptr;
    std::vector<std::unique_ptr<TGlimraRenderItem>> Children;
    // False: the children are left alone when this item is freed (someone else frees them).
    bool OwnsChildren = true;
    TGlimraElement* Element;
    TGlimraPosition Pos;
    TGlimraScrollView* ScrollView = nullptr;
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
