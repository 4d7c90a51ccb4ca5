#pragma once
// Element classes that report document-level facts (embedded and linked style sheets, the
// caption, the base URL), map legacy presentational attributes to declarations, and keep
// script and style text out of the render tree.

#include "Glimra.HtmlTag.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Adds the text of its text children as an author style sheet; never displayed.
class TGlimraElStyle : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // Keeps text children in TextChildren (not among the children); refuses anything else.
    bool AppendChild(TGlimraElement* child) override;
    // Only "media" (any ASCII case) is kept, in Media.
    void SetAttribute(std::string_view name, std::string_view value) override;
    void ComputeStyle(bool recursive) override;
    void ApplyPresentationalAttributes() override;

    std::vector<TGlimraElement*> TextChildren; // not owning: the document owns them
    std::string Media;
};

// rel="stylesheet" with an href imports its sheet through the container; any other link is
// reported to the container.
class TGlimraElLink : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

// Passes its text to the container as the caption.
class TGlimraElTitle : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

// Passes its href to the container as the base URL.
class TGlimraElBase : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

// bgcolor and text; a scrolling body under a visible root gives its overflow to the view.
class TGlimraElBody : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ComputeStyle(bool recursive) override;
    bool IsBody() const override { return true; }
    void ApplyPresentationalAttributes() override;
};

// align, for div and p.
class TGlimraElDiv : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

class TGlimraElPara : public TGlimraElDiv {
public:
    using TGlimraElDiv::TGlimraElDiv;
};

// color, face and size (1 to 7, or relative to 3 with a sign).
class TGlimraElFont : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

// type (1, a, A, i, I as written) and align.
class TGlimraElOl : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

// type (disc, circle, square in any ASCII case) and align.
class TGlimraElUl : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

// color, size, width and noshade.
class TGlimraElHr : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
};

class TGlimraElBreak : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    bool IsLineBreak() const override { return true; }
};

// Keeps its text, which is never run, and makes no box.
class TGlimraElScript : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    // Appends the child's text to Text; the child is not kept.
    bool AppendChild(TGlimraElement* child) override;
    void ApplyPresentationalAttributes() override {}
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem*) override {
        return nullptr;
    }

    std::string Text;
};
