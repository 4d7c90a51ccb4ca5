#include "Glimra.RenderItem.h"

TGlimraRenderItem::~TGlimraRenderItem() {
    if (!OwnsChildren)
        for (auto& child : Children)
            (void)child.release();
}

TGlimraRenderItem* TGlimraRenderItem::AddChild(std::unique_ptr<TGlimraRenderItem> child) {
    if (!child)
        return nullptr;
    child->Parent = this;
    Children.push_back(std::move(child));
    return Children.back().get();
}
