// The "in body" insertion mode.

#include "Glimra.HtmlTreeBuilder.h"

#include "AsciiCase.h"
#include "Glimra.HtmlTreeBuilder.Internal.h"

using namespace Glimra::HtmlTreeBuilder;

namespace {
// Values already present win: with lang="en" on the element, a token carrying lang="fr" and
// class="x" only adds the class.
void addMissingAttributes(PGlimraHtmlNode element, const TGlimraToken& token) {
    for (const auto& attribute : token.Attributes)
        if (!element->HasAttribute(attribute.Name))
            element->Attributes.push_back(attribute);
}

// Declared early because inBodyInlineStartTag uses it ahead of its definition, which follows the
// attribute table.
void adjustForeignAttributes(TGlimraToken& token, TGlimraHtmlNamespace ns);
} // namespace

void TGlimraTreeBuilder::inBody(TGlimraToken& token) {
    switch (token.Kind) {
    case tkCharacter:
        // This is the form the tokenizer gives U+0000, which is dropped without reopening any
        // formatting.
        if (token.CodePoint == 0 && token.Data.empty())
            return;
        // Formatting elements that were closed implicitly are reopened first, so that the text
        // lands inside them.
        ReconstructFormattingElements();
        InsertCharacter(token);
        // Text other than white space rules out a later frameset. Only the first code point of the
        // token is tested.
        if (!isSpaceCodePoint(token.CodePoint))
            m_framesetOk = false;
        return;
    case tkComment:
        return InsertComment(token.Data);
    case tkDoctype:
        return;
    case tkStartTag:
        return inBodyStartTag(token);
    case tkEndTag:
        return inBodyEndTag(token);
    case tkEndOfFile:
        return;
    }
}

void TGlimraTreeBuilder::inBodyStartTag(TGlimraToken& token) {
    const std::string& name = token.Name;
    if (name == "html") {
        if (!m_open.empty())
            addMissingAttributes(m_open.front(), token);
        return;
    }
    if (isOneOf(name, {"base", "basefont", "bgsound", "link", "meta", "noframes", "script", "style",
                       "template", "title"}))
        return inHead(token);
    if (name == "body") {
        // The body element is expected directly above the root; with anything else there the tag
        // is ignored.
        if (m_open.size() < 2 || !isHtml(m_open[1], "body"))
            return;
        m_framesetOk = false;
        addMissingAttributes(m_open[1], token);
        return;
    }
    if (name == "frameset") {
        if (!m_framesetOk || m_open.size() < 2 || !isHtml(m_open[1], "body"))
            return;
        PGlimraHtmlNode body = m_open[1];
        if (body->Parent)
            body->Parent->RemoveChild(body); // freed here with its subtree
        // Only the root stays open. The formatting list and m_form are reset as well, since they
        // may still point to nodes freed with the body.
        m_open.resize(1);
        m_formatting.clear();
        m_form = nullptr;
        InsertElementForToken(token, nsHtml);
        m_mode = imInFrameset;
        return;
    }
    // The block handler runs first and the inline one only if it declines. Both also return true
    // for tags they deliberately ignore, so what reaches the lines below is an ordinary element.
    if (inBodyBlockStartTag(token) || inBodyInlineStartTag(token))
        return;
    ReconstructFormattingElements();
    InsertElementForToken(token, nsHtml);
}

// A new list item closes the open one of its kind ("li", or "dd" and "dt" alike) unless a
// special element other than address, div and p lies between.
void TGlimraTreeBuilder::closeOpenListItem(std::string_view name) {
    // Searches from the innermost element outwards. With ul, li, b open, a new "li" closes the b
    // and the li; with ul, li, ul open, the inner ul is special and stops the search, so the outer
    // item stays open and the new one nests.
    for (size_t i = m_open.size(); i > 0; --i) {
        PGlimraHtmlNode node = m_open[i - 1];
        const std::string& open = node->Name;
        bool sameKind = name == "li" ? open == "li" : (open == "dd" || open == "dt");
        if (sameKind && node->Namespace == nsHtml) {
            // The name of the open element is used, not the new one, because a "dt" may have to
            // close a "dd". The copy keeps it independent of the node while the stack is popped.
            std::string closing = open;
            GenerateImpliedEndTags(closing);
            PopUntilNamed(closing);
            return;
        }
        if (isSpecialName(open) && !isOneOf(open, {"address", "div", "p"}))
            return;
    }
}

// Start tags of block-level and list elements, forms and raw text.
bool TGlimraTreeBuilder::inBodyBlockStartTag(TGlimraToken& token) {
    const std::string& name = token.Name;
    // An open paragraph cannot contain these elements, so it is closed before the insertion:
    // "<p>a<div>b" makes the div a sibling of the p.
    auto closeP = [&] {
        if (HasElementInScope("p", Scope::Button))
            ClosePElement();
    };
    if (isOneOf(name,
                {"address", "article", "aside",   "blockquote", "center",     "details", "dialog",
                 "dir",     "div",     "dl",      "fieldset",   "figcaption", "figure",  "footer",
                 "header",  "hgroup",  "main",    "menu",       "nav",        "ol",      "p",
                 "search",  "section", "summary", "ul"})) {
        closeP();
        InsertElementForToken(token, nsHtml);
    } else if (isHeadingName(name)) {
        closeP();
        // Headings do not nest directly: "<h1>a<h2>b" closes the h1 first. A heading further down
        // the stack is left open.
        if (CurrentNode() && isHeadingName(CurrentNode()->Name))
            PopCurrentNode();
        InsertElementForToken(token, nsHtml);
    } else if (name == "pre" || name == "listing") {
        closeP();
        InsertElementForToken(token, nsHtml);
        // HTML drops a line break straight after this start tag; the flag carries that over to the
        // next token.
        m_skipNextNewline = true;
        m_framesetOk = false;
    } else if (name == "form") {
        bool inTemplate = StackHasElement("template");
        // Forms do not nest, so a second one is ignored while m_form is set. Inside a template the
        // check is skipped and m_form is not updated.
        if (m_form && !inTemplate)
            return true;
        closeP();
        PGlimraHtmlNode form = InsertElementForToken(token, nsHtml);
        if (!inTemplate)
            m_form = form;
    } else if (name == "li" || name == "dd" || name == "dt") {
        m_framesetOk = false;
        // The old item goes first and takes a paragraph inside it along, as in "<li><p>a<li>b".
        // The closeP that follows deals with a paragraph still open around the new item.
        closeOpenListItem(name);
        closeP();
        InsertElementForToken(token, nsHtml);
    } else if (name == "plaintext") {
        closeP();
        InsertElementForToken(token, nsHtml);
        // The tokenizer has already gone back to its data state for this tag, so the switch takes
        // effect from the next character on.
        m_tokenizer.SetState(tsPlaintext);
    } else if (name == "table") {
        // In quirks mode a table may stay inside an open paragraph.
        if (m_document->QuirksMode != qmQuirks)
            closeP();
        InsertElementForToken(token, nsHtml);
        m_framesetOk = false;
        m_mode = imInTable;
    } else if (name == "hr") {
        closeP();
        insertAndPop(token);
        m_framesetOk = false;
    } else if (name == "textarea") {
        InsertElementForToken(token, nsHtml);
        m_skipNextNewline = true;
        m_tokenizer.SetState(tsRcdata);
        // The mode has to be saved before imText replaces it, or there would be nothing to return
        // to after the text.
        m_savedMode = m_mode;
        m_framesetOk = false;
        m_mode = imText;
    } else if (name == "xmp") {
        closeP();
        ReconstructFormattingElements();
        m_framesetOk = false;
        startRawText(token, tsRawtext);
    } else if (name == "iframe") {
        m_framesetOk = false;
        startRawText(token, tsRawtext);
    } else if (name == "noembed") {
        startRawText(token, tsRawtext);
    } else if (name == "select") {
        ReconstructFormattingElements();
        InsertElementForToken(token, nsHtml);
        m_framesetOk = false;
        // Must be worked out before m_mode is overwritten. It picks the select mode that knows
        // about a surrounding table.
        bool tableMode = m_mode == imInTable || m_mode == imInCaption || m_mode == imInTableBody ||
                         m_mode == imInRow || m_mode == imInCell;
        m_mode = tableMode ? imInSelectInTable : imInSelect;
    } else if (isOneOf(name, {"caption", "col", "colgroup", "frame", "head", "tbody", "td", "tfoot",
                              "th", "thead", "tr"})) {
        // Ignored outside tables.
    } else {
        // Tells inBodyStartTag to try the inline handler.
        return false;
    }
    return true;
}

// Start tags of formatting, replaced, void, ruby and foreign elements.
bool TGlimraTreeBuilder::inBodyInlineStartTag(TGlimraToken& token) {
    const std::string& name = token.Name;
    if (name == "a") {
        // Links do not nest, so an "a" still in the formatting list is ended first. The search
        // stops at the last marker, so a link outside an object does not affect one inside it.
        for (size_t i = m_formatting.size(); i > 0; --i) {
            PGlimraHtmlNode entry = m_formatting[i - 1];
            if (entry == formattingMarker())
                break;
            if (entry->Name == "a") {
                AdoptionAgency("a");
                // The adoption agency may already have removed the entry and shifted the list, so
                // its index is looked up afresh. The loop must then end, since i no longer fits
                // the list.
                ptrdiff_t index = formattingIndexOf(entry);
                if (index >= 0)
                    m_formatting.erase(m_formatting.begin() + index);
                removeFromStack(entry);
                break;
            }
        }
        ReconstructFormattingElements();
        PushFormattingElement(InsertElementForToken(token, nsHtml));
    } else if (name == "nobr") {
        // Reopening comes before the scope test because it may itself put a nobr back on the
        // stack. After the adoption agency has closed that one, the other formatting elements are
        // reopened again.
        ReconstructFormattingElements();
        if (HasElementInScope("nobr")) {
            AdoptionAgency("nobr");
            ReconstructFormattingElements();
        }
        PushFormattingElement(InsertElementForToken(token, nsHtml));
    } else if (isFormattingName(name)) {
        ReconstructFormattingElements();
        PushFormattingElement(InsertElementForToken(token, nsHtml));
    } else if (name == "button") {
        // Buttons do not nest: a new one closes the open button together with everything inside
        // it.
        if (HasElementInScope("button")) {
            GenerateImpliedEndTags();
            PopUntilNamed("button");
        }
        ReconstructFormattingElements();
        InsertElementForToken(token, nsHtml);
        m_framesetOk = false;
    } else if (isOneOf(name, {"applet", "marquee", "object"})) {
        ReconstructFormattingElements();
        InsertElementForToken(token, nsHtml);
        // The marker keeps formatting from outside from being reopened within this element. The
        // matching end tag clears the list back to it.
        PushMarker();
        m_framesetOk = false;
    } else if (isOneOf(name, {"area", "br", "embed", "img", "keygen", "wbr"})) {
        ReconstructFormattingElements();
        insertAndPop(token);
        m_framesetOk = false;
    } else if (name == "input") {
        ReconstructFormattingElements();
        insertAndPop(token);
        // A hidden input shows nothing, so it does not rule out a later frameset.
        if (!isHiddenInput(token))
            m_framesetOk = false;
    } else if (isOneOf(name, {"param", "source", "track"})) {
        insertAndPop(token);
    } else if (name == "image") {
        // The token is renamed and sent through the dispatch again, where it is handled as "img".
        // Since name refers to token.Name, it changes too.
        token.Name = "img";
        m_reprocess = true;
    } else if (name == "optgroup" || name == "option") {
        // An open option ends here because its end tag may be left out: "<option>a<option>b" gives
        // two siblings.
        if (isHtml(CurrentNode(), "option"))
            PopCurrentNode();
        ReconstructFormattingElements();
        InsertElementForToken(token, nsHtml);
    } else if (name == "rb" || name == "rtc") {
        if (HasElementInScope("ruby"))
            GenerateImpliedEndTags();
        InsertElementForToken(token, nsHtml);
    } else if (name == "rp" || name == "rt") {
        // An open rtc is spared because rt and rp may stand inside it, whereas rb and rtc above
        // close it.
        if (HasElementInScope("ruby"))
            GenerateImpliedEndTags("rtc");
        InsertElementForToken(token, nsHtml);
    } else if (name == "math" || name == "svg") {
        ReconstructFormattingElements();
        TGlimraHtmlNamespace ns = name == "math" ? nsMathMl : nsSvg;
        // Attribute names must have their final case before the element is made from the token.
        adjustForeignAttributes(token, ns);
        InsertElementForToken(token, ns);
        // A self-closing "<svg/>" has no content, so the element must not stay open.
        if (token.SelfClosing)
            PopCurrentNode();
    } else {
        return false;
    }
    return true;
}

void TGlimraTreeBuilder::inBodyEndTag(TGlimraToken& token) {
    const std::string& name = token.Name;
    if (name == "template")
        return inHead(token);
    if (name == "body" || name == "html") {
        if (!HasElementInScope("body"))
            return;
        // The body stays on the stack; only the mode changes. For "</html>" the token is then
        // handled once more in the new mode.
        m_mode = imAfterBody;
        m_reprocess = name == "html";
        return;
    }
    if (isOneOf(name,
                {"address", "article", "aside",  "blockquote", "button",   "center",     "details",
                 "dialog",  "dir",     "div",    "dl",         "fieldset", "figcaption", "figure",
                 "footer",  "header",  "hgroup", "listing",    "main",     "menu",       "nav",
                 "ol",      "pre",     "search", "section",    "summary",  "ul"})) {
        if (!HasElementInScope(name))
            return;
        GenerateImpliedEndTags();
        PopUntilNamed(name);
        return;
    }
    if (name == "form") {
        if (!StackHasElement("template")) {
            PGlimraHtmlNode form = m_form;
            // The pointer is cleared even when the tag turns out to be ignored, so that another
            // form can be opened afterwards.
            m_form = nullptr;
            if (!form || stackIndexOf(form) < 0 || !HasElementInScope("form"))
                return;
            GenerateImpliedEndTags();
            // Only the form leaves the stack. In "<form><div></form>x" the div stays open and
            // still receives the text.
            removeFromStack(form);
            return;
        }
        if (!HasElementInScope("form"))
            return;
        GenerateImpliedEndTags();
        PopUntilNamed("form");
        return;
    }
    if (name == "p") {
        // A stray "</p>" produces an empty paragraph: one is inserted here and closed at once.
        if (!HasElementInScope("p", Scope::Button))
            InsertElementByName("p");
        ClosePElement();
        return;
    }
    if (name == "li" || name == "dd" || name == "dt") {
        // List item scope keeps "</li>" inside a nested list from closing the item around that
        // list.
        if (!HasElementInScope(name, name == "li" ? Scope::ListItem : Scope::Default))
            return;
        GenerateImpliedEndTags(name);
        PopUntilNamed(name);
        return;
    }
    if (isHeadingName(name)) {
        // The levels need not agree: "<h1>a</h3>" closes the h1. The loop below pops up to and
        // including the nearest HTML heading, whatever its level.
        if (!hasOneInScope({"h1", "h2", "h3", "h4", "h5", "h6"}, Scope::Default))
            return;
        GenerateImpliedEndTags();
        while (PGlimraHtmlNode node = CurrentNode()) {
            PopCurrentNode();
            if (node->Namespace == nsHtml && isHeadingName(node->Name))
                break;
        }
        return;
    }
    if (isFormattingName(name))
        return AdoptionAgency(name);
    if (isOneOf(name, {"applet", "marquee", "object"})) {
        if (!HasElementInScope(name))
            return;
        GenerateImpliedEndTags();
        PopUntilNamed(name);
        // Drops the formatting entries made inside the element, along with the marker pushed by
        // its start tag.
        ClearFormattingToLastMarker();
        return;
    }
    if (name == "br") {
        // "</br>" acts like "<br>", but the new element gets no attributes from the token.
        ReconstructFormattingElements();
        InsertElementByName("br");
        PopCurrentNode();
        m_framesetOk = false;
        return;
    }
    inBodyOtherEndTag(name);
}

void TGlimraTreeBuilder::inBodyOtherEndTag(const std::string& name) {
    // Looks for the nearest open element of that name but gives up at a special one, so
    // "<span><div></span>" leaves both open.
    for (size_t i = m_open.size(); i > 0; --i) {
        PGlimraHtmlNode node = m_open[i - 1];
        if (node->Name == name) {
            GenerateImpliedEndTags(name);
            // Removes the match and everything above it. With html, body, span, b open and
            // "</span>" read, i is 3 and two entries remain. Implied end tags spare this name, so
            // the stack still holds at least i entries here.
            m_open.resize(i - 1);
            return;
        }
        if (isSpecialName(node->Name))
            return;
    }
}

namespace {

// Lower-case SVG attribute names and their mixed-case forms.
constexpr std::pair<std::string_view, std::string_view> kSvgAttributes[] = {
    {"attributename", "attributeName"},
    {"attributetype", "attributeType"},
    {"basefrequency", "baseFrequency"},
    {"baseprofile", "baseProfile"},
    {"calcmode", "calcMode"},
    {"clippathunits", "clipPathUnits"},
    {"diffuseconstant", "diffuseConstant"},
    {"edgemode", "edgeMode"},
    {"filterunits", "filterUnits"},
    {"glyphref", "glyphRef"},
    {"gradienttransform", "gradientTransform"},
    {"gradientunits", "gradientUnits"},
    {"kernelmatrix", "kernelMatrix"},
    {"kernelunitlength", "kernelUnitLength"},
    {"keypoints", "keyPoints"},
    {"keysplines", "keySplines"},
    {"keytimes", "keyTimes"},
    {"lengthadjust", "lengthAdjust"},
    {"limitingconeangle", "limitingConeAngle"},
    {"markerheight", "markerHeight"},
    {"markerunits", "markerUnits"},
    {"markerwidth", "markerWidth"},
    {"maskcontentunits", "maskContentUnits"},
    {"maskunits", "maskUnits"},
    {"numoctaves", "numOctaves"},
    {"pathlength", "pathLength"},
    {"patterncontentunits", "patternContentUnits"},
    {"patterntransform", "patternTransform"},
    {"patternunits", "patternUnits"},
    {"pointsatx", "pointsAtX"},
    {"pointsaty", "pointsAtY"},
    {"pointsatz", "pointsAtZ"},
    {"preservealpha", "preserveAlpha"},
    {"preserveaspectratio", "preserveAspectRatio"},
    {"primitiveunits", "primitiveUnits"},
    {"refx", "refX"},
    {"refy", "refY"},
    {"repeatcount", "repeatCount"},
    {"repeatdur", "repeatDur"},
    {"requiredextensions", "requiredExtensions"},
    {"requiredfeatures", "requiredFeatures"},
    {"specularconstant", "specularConstant"},
    {"specularexponent", "specularExponent"},
    {"spreadmethod", "spreadMethod"},
    {"startoffset", "startOffset"},
    {"stddeviation", "stdDeviation"},
    {"stitchtiles", "stitchTiles"},
    {"surfacescale", "surfaceScale"},
    {"systemlanguage", "systemLanguage"},
    {"tablevalues", "tableValues"},
    {"targetx", "targetX"},
    {"targety", "targetY"},
    {"textlength", "textLength"},
    {"viewbox", "viewBox"},
};
// Catches a row lost or added by accident; the number has to change along with the table.
static_assert(std::size(kSvgAttributes) == 54);

// Renames attributes in place and leaves their values and order alone. MathML has a single special
// name; any other namespace goes through the SVG table, so "viewbox" becomes "viewBox" and names
// not listed stay as they are.
void adjustForeignAttributes(TGlimraToken& token, TGlimraHtmlNamespace ns) {
    for (auto& attribute : token.Attributes) {
        if (ns == nsMathMl) {
            if (attribute.Name == "definitionurl")
                attribute.Name = "definitionURL";
            continue;
        }
        for (const auto& [lower, mixed] : kSvgAttributes)
            if (attribute.Name == lower) {
                attribute.Name = mixed;
                break;
            }
    }
}

} // namespace

// Makes the file-local helper reachable as a member of the tree builder.
void TGlimraTreeBuilder::adjustAttributes(TGlimraToken& token, TGlimraHtmlNamespace ns) {
    adjustForeignAttributes(token, ns);
}
