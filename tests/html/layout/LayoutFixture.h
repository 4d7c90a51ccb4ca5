#pragma once
// A fixture page laid out the way the document does it: render tree from the root element,
// child building, then Layout at (0, 0) with the page width and viewport height.

#include "GlimraFixture.h"
#include "Glimra.Element.h"
#include "Glimra.FormattingContext.h"
#include "Glimra.RenderBlock.h"
#include "Glimra.RenderItem.h"

#include <memory>
#include <string>
#include <string_view>

// Every element of the pages is a block unless the page says otherwise.
inline constexpr std::string_view kLayoutBaseCss =
    "html, body, div, p, ol, ul { display: block } li { display: list-item }"
    " span { display: inline } head { display: none }";

class TLayoutPage {
public:
    TLayoutPage(std::string_view html, std::string_view css, float width = 300,
                float height = 600, TGlimraFixtureFactory factory = {})
        : Tree(html, std::string(kLayoutBaseCss) + " " + std::string(css), {}, factory) {
        Root = Tree.Document->Root->CreateRenderItem(nullptr);
        if (std::unique_ptr<TGlimraRenderItem> built = Root->BuildChildren())
            Root = std::move(built);
        TGlimraLayoutConstraints constraints = TGlimraLayoutConstraints::Init();
        constraints.Width = {width, 0};
        constraints.Height = {height, 0};
        Result = Root->Layout(0, 0, constraints, nullptr, false);
    }
    ~TLayoutPage() {
        for (TGlimraElement* element : Tree.All())
            element->ClearRenderItems();
    }

    TGlimraRenderItem* Box(std::string_view id) const {
        TGlimraRenderItem* item = Tree.ById(id)->FirstRenderItem();
        if (!item)
            throw std::runtime_error("no box for " + std::string(id));
        return item;
    }
    // The border box in page coordinates.
    TGlimraPosition Border(std::string_view id) const {
        const TGlimraRenderItem* item = Box(id);
        TGlimraPosition p = item->GetAbsolutePosition();
        return {p.x - item->Padding().left - item->Borders().left,
                p.y - item->Padding().top - item->Borders().top,
                p.width + item->Padding().left + item->Padding().right + item->Borders().left +
                    item->Borders().right,
                p.height + item->Padding().top + item->Padding().bottom + item->Borders().top +
                    item->Borders().bottom};
    }

    TGlimraFixtureTree Tree;
    std::unique_ptr<TGlimraRenderItem> Root;
    float Result = 0;
};
