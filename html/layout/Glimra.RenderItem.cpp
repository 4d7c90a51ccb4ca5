#include "Glimra.RenderItem.h"

#include "Glimra.Element.h"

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

TGlimraRenderItem* TGlimraRenderItem::BuildChildren() {
    // Iterative: render trees can be deeper than the call stack.
    std::vector<TGlimraRenderItem*> pending{this};
    while (!pending.empty()) {
        TGlimraRenderItem* item = pending.back();
        pending.pop_back();
        if (item->Element)
            item->Element->AddRenderItem(item);
        for (auto it = item->Children.rbegin(); it != item->Children.rend(); ++it)
            pending.push_back(it->get());
    }
    return this;
}

float TGlimraRenderItem::Layout(float, float, const TGlimraLayoutConstraints& constraints,
                                TGlimraFormattingContext*, int32_t) {
    ++LayoutCount;
    LastConstraints = constraints;
    return constraints.Width.Value;
}

bool TGlimraRenderItem::CollectPositioned() { return false; }

void TGlimraRenderItem::LayoutPositioned() {}

void TGlimraRenderItem::BuildScrollViews(TGlimraSize&, float, float) {}

void TGlimraRenderItem::Paint(TGlimraDrawHandle, float, float, const TGlimraPosition&, bool) {
    ++PaintCount;
}

void TGlimraRenderItem::CollectFragments(std::vector<TGlimraPosition>& fragments) {
    fragments.insert(fragments.end(), Fragments.begin(), Fragments.end());
}

float TGlimraRenderItem::GetFirstBaseline() const {
    return Pos.height + Margins.Height() + Padding.Height() + Borders.Height() - Margins.bottom;
}
