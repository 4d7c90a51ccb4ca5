#include "Glimra.RenderTable.h"

#include "InlineFixture.h"
#include "LayoutChromium.h"

#include <gtest/gtest.h>

namespace {

// A page parsed and laid out by the document with the square font at 10 px.
struct TTablePage {
    explicit TTablePage(const std::string& body, const std::string& css = "", float width = 400)
        : Container(width, 600) {
        std::string html = "<!DOCTYPE html><html><head><style>html, body { margin: 0; padding: 0;"
                           " font-size: 10px } " +
                           css + "</style></head><body>" + body + "</body></html>";
        Document = TGlimraDocument::CreateFromString(html, &Container, "", "");
        Document->Render(width);
    }
    TGlimraRenderItem& Box(std::string_view id) const {
        TGlimraElement* element = Document->GetElementById(id);
        if (!element || !element->FirstRenderItem())
            throw std::runtime_error("no box for " + std::string(id));
        return *element->FirstRenderItem();
    }
    TGlimraPosition Border(std::string_view id) const { return LayoutChromium::BorderBox(Box(id)); }
    TGlimraRenderTable& Table(std::string_view id) const {
        return dynamic_cast<TGlimraRenderTable&>(Box(id));
    }

    LayoutChromium::TSizedContainer<TSquareFontContainer> Container;
    std::unique_ptr<TGlimraDocument> Document;
};

} // namespace

TEST(GlimraRenderTableTest, Probe) {
    TTablePage page("<table id=t><tr><td id=a>aa</td><td id=b>bbbb</td></tr>"
                    "<tr><td id=c colspan=2>c</td></tr></table>");
    for (const char* id : {"t", "a", "b", "c"}) {
        TGlimraPosition p = page.Border(id);
        printf("%s %g %g %g %g\n", id, p.x, p.y, p.width, p.height);
    }
}
