#pragma once
// Element classes that report document-level facts: embedded and linked style sheets, the
// caption, the base URL; and the body, line break and script elements.

#include "Glimra.HtmlTag.h"

// Adds the text of its children as an author style sheet.
class TGlimraElStyle : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    void ApplyPresentationalAttributes() override;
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

class TGlimraElBody : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    bool IsBody() const override { return true; }
};

class TGlimraElBreak : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
    bool IsLineBreak() const override { return true; }
};

class TGlimraElScript : public TGlimraHtmlTag {
public:
    using TGlimraHtmlTag::TGlimraHtmlTag;
};
