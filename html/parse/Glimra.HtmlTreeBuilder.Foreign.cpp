// The initial insertion mode with the document mode, and foreign (SVG and MathML) content.

#include "Glimra.HtmlTreeBuilder.h"

#include "AsciiCase.h"
#include "Glimra.HtmlTreeBuilder.Internal.h"

using namespace Glimra::HtmlTreeBuilder;

namespace {

// Chooses the document mode from the doctype and builds the SVG and MathML parts of the tree.
// ProcessToken asks goesToForeignContent where a token belongs. That answer rests on the adjusted
// current node's namespace and on the integration points, places inside foreign content where HTML
// rules apply again. ProcessForeignContent then inserts into the current namespace, pops back out
// to HTML content, or hands the token to ProcessInMode. It shares the open element stack m_open,
// m_framesetOk and m_reprocess with the insertion modes.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiCase::lower(c);
    return out;
}

// The match is case-sensitive, so the text must be lowered first and the prefixes written in lower
// case.
bool startsWithOneOf(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view prefix : prefixes)
        if (text.starts_with(prefix))
            return true;
    return false;
}

bool isMathmlTextIntegrationPoint(PGlimraHtmlNode node) {
    return node->Namespace == nsMathMl && isOneOf(node->Name, {"mi", "mo", "mn", "ms", "mtext"});
}

bool isHtmlIntegrationPoint(PGlimraHtmlNode node) {
    if (node->Namespace == nsSvg)
        return isOneOf(node->Name, {"foreignobject", "desc", "title"});
    if (node->Namespace == nsMathMl && node->Name == "annotation-xml") {
        // The attribute value is compared without regard to case, so "Text/HTML" makes the element
        // an integration point too.
        std::string encoding = lowered(node->GetAttribute("encoding"));
        return encoding == "text/html" || encoding == "application/xhtml+xml";
    }
    return false;
}

} // namespace

// The tests run from strongest to weakest and the first match wins; name and identifiers are
// lowered first, so their case never matters. A doctype that matches no list, such as a plain
// "html" one without identifiers, ends in qmNoQuirks.
TGlimraQuirksMode TGlimraTreeBuilder::QuirksModeForDoctype(std::string_view name,
                                                           std::string_view publicId,
                                                           std::string_view systemId,
                                                           bool forceQuirks, bool systemIdPresent) {
    std::string pub = lowered(publicId);
    std::string sys = lowered(systemId);
    if (forceQuirks || lowered(name) != "html")
        return qmQuirks;
    if (startsWithOneOf(pub, {"+//silmaril//dtd html pro v0r11 19970101//",
                              "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
                              "-//as//dtd html 3.0 aswedit + extensions//",
                              "-//ietf//dtd html 2.0",
                              "-//ietf//dtd html 3.",
                              "-//ietf//dtd html level",
                              "-//ietf//dtd html strict",
                              "-//ietf//dtd html//",
                              "-//metrius//dtd metrius presentational//",
                              "-//microsoft//dtd internet explorer",
                              "-//netscape comm. corp.//dtd",
                              "-//o'reilly and associates//dtd html",
                              "-//softquad software//dtd hotmetal pro",
                              "-//softquad//dtd hotmetal pro",
                              "-//spyglass//dtd html 2.0 extended//",
                              "-//sq//dtd html 2.0 hotmetal + extensions//",
                              "-//sun microsystems corp.//dtd hotjava",
                              "-//w3c//dtd html 3 1995-03-24//",
                              "-//w3c//dtd html 3.2 draft//",
                              "-//w3c//dtd html 3.2 final//",
                              "-//w3c//dtd html 3.2//",
                              "-//w3c//dtd html 3.2s draft//",
                              "-//w3c//dtd html 4.0 frameset//",
                              "-//w3c//dtd html 4.0 transitional//",
                              "-//w3c//dtd html experimental 19960712//",
                              "-//w3c//dtd html experimental 970421//",
                              "-//w3c//dtd w3 html//",
                              "-//w3o//dtd w3 html 3.0//",
                              "-//webtechs//dtd mozilla html"}))
        return qmQuirks;
    // These must match the whole identifier. As a prefix, "html" would also catch longer
    // identifiers that merely begin with it.
    if (isOneOf(pub, {"-//w3o//dtd w3 html strict 3.0//en//", "-/w3c/dtd html 4.0 transitional/en",
                      "html"}))
        return qmQuirks;
    if (sys == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")
        return qmQuirks;
    if (startsWithOneOf(
            pub, {"-//w3c//dtd xhtml 1.0 frameset//", "-//w3c//dtd xhtml 1.0 transitional//"}))
        return qmLimitedQuirks;
    // The same public identifier gives two results: "-//W3C//DTD HTML 4.01 Transitional//EN"
    // yields limited quirks with a system identifier and full quirks without one.
    if (startsWithOneOf(
            pub, {"-//w3c//dtd html 4.01 frameset//", "-//w3c//dtd html 4.01 transitional//"}))
        return systemIdPresent ? qmLimitedQuirks : qmQuirks;
    return qmNoQuirks;
}

void TGlimraTreeBuilder::initialMode(TGlimraToken& token) {
    if (token.Kind == tkCharacter && isSpaceCodePoint(token.CodePoint))
        return;
    if (token.Kind == tkComment)
        return InsertComment(token.Data, m_document.get());
    if (token.Kind == tkDoctype) {
        m_document->QuirksMode = QuirksModeForDoctype(token.Name, token.PublicId, token.SystemId,
                                                      token.ForceQuirks, !token.SystemId.empty());
        m_mode = imBeforeHtml;
        return;
    }
    // Content has come before a doctype, so the document is in quirks mode. The token itself is
    // not consumed: the next mode still has to act on it.
    m_document->QuirksMode = qmQuirks;
    reprocessIn(imBeforeHtml);
}

// Decides by the adjusted current node, which in fragment parsing can be the context element
// instead of the top of the stack. End of file is kept out, so the insertion modes can finish the
// document. Comments and end tags go to the foreign rules even at an integration point.
bool TGlimraTreeBuilder::goesToForeignContent(const TGlimraToken& token) const {
    PGlimraHtmlNode node = AdjustedCurrentNode();
    if (!node || node->Namespace == nsHtml || token.Kind == tkEndOfFile)
        return false;
    bool start = token.Kind == tkStartTag;
    bool character = token.Kind == tkCharacter;
    // Text and ordinary start tags in elements such as mi are HTML; mglyph and malignmark remain
    // MathML children.
    if (isMathmlTextIntegrationPoint(node) &&
        ((start && token.Name != "mglyph" && token.Name != "malignmark") || character))
        return false;
    if (node->Namespace == nsMathMl && node->Name == "annotation-xml" && start &&
        token.Name == "svg")
        return false;
    if (isHtmlIntegrationPoint(node) && (start || character))
        return false;
    return true;
}

void TGlimraTreeBuilder::ProcessForeignContent(TGlimraToken& token) {
    // Pops until an HTML element or an integration point is current, or the stack is empty, then
    // asks for the same token to be dispatched again.
    auto popToHtmlContent = [&] {
        while (PGlimraHtmlNode node = CurrentNode()) {
            if (node->Namespace == nsHtml || isMathmlTextIntegrationPoint(node) ||
                isHtmlIntegrationPoint(node))
                break;
            PopCurrentNode();
        }
        m_reprocess = true;
    };
    switch (token.Kind) {
    case tkCharacter:
        // A null character becomes U+FFFD, written here as its UTF-8 bytes, and returns before
        // m_framesetOk is touched.
        if (token.CodePoint == 0 && token.Data.empty()) {
            AppendPendingText("\xEF\xBF\xBD");
            return;
        }
        InsertCharacter(token);
        if (!isSpaceCodePoint(token.CodePoint))
            m_framesetOk = false;
        return;
    case tkComment:
        return InsertComment(token.Data);
    case tkDoctype:
    case tkEndOfFile:
        return;
    case tkStartTag: {
        bool breakout = isOneOf(
            token.Name,
            {"b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
             "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
             "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
             "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
             "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"});
        // A font tag leaves foreign content when it has a color, face or size attribute; with just
        // a class attribute it is inserted as a foreign element.
        if (!breakout && token.Name == "font")
            for (const auto& attribute : token.Attributes)
                if (isOneOf(attribute.Name, {"color", "face", "size"}))
                    breakout = true;
        if (breakout)
            return popToHtmlContent();
        // The new element inherits the namespace around it, so a child of svg is an SVG element
        // and a child of math a MathML one.
        TGlimraHtmlNamespace ns = AdjustedCurrentNode()->Namespace;
        adjustAttributes(token, ns);
        InsertElementForToken(token, ns);
        if (token.SelfClosing)
            PopCurrentNode();
        return;
    }
    case tkEndTag:
        break;
    }
    // An HTML p or br end tag closes the foreign elements first, as a p start tag would. The
    // insertion mode takes it directly: at an integration point the dispatch would send an end
    // tag back here for ever.
    if (token.Name == "p" || token.Name == "br") {
        popToHtmlContent();
        // Clears the request popToHtmlContent just made, because the token is handled right here
        // and must not be seen twice.
        m_reprocess = false;
        return ProcessInMode(token);
    }
    // Walks down from the top and stops before index 0, so the root is never popped. With html,
    // body, svg, g open, an svg end tag passes g, matches at i = 3 and leaves html and body.
    for (size_t i = m_open.size(); i > 1; --i) {
        PGlimraHtmlNode node = m_open[i - 1];
        // Reaching an HTML element below the top means no foreign element matched, so the current
        // insertion mode decides what the end tag does.
        if (i < m_open.size() && node->Namespace == nsHtml)
            return ProcessInMode(token);
        if (AsciiCase::equalsIgnoreCase(node->Name, token.Name)) {
            m_open.resize(i - 1);
            return;
        }
    }
}
