/*
 * Turns the content value of ::before and ::after boxes into child elements. AddStyle drives the
 * work: it takes the value as text, sets the present children aside, lets parseContent split the
 * text into strings and functions, and compares signatures to choose between old and new children.
 * A child built here stands in two lists, m_children for the tree and m_owned for its lifetime, so
 * the two have to change together. Replaced children move to Retired and live there until
 * ClearGeneratedContent or the destructor frees them.
 */
#include "Glimra.ElBeforeAfter.h"

#include "Glimra.CssTokenizer.h"
#include "Glimra.Document.h"
#include "Glimra.ElImage.h"
#include "Glimra.ElText.h"
#include "Glimra.StringId.h"
#include "Glimra.Style.h"
#include "Glimra.TextUtils.h"
#include "Glimra.Utf8.h"

#include <algorithm>
#include <utility>

using Glimra::TextUtils::TrimChars;

namespace {

constexpr std::string_view kCssSpace = " \n\r\t\f";

bool isCssSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string lowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

// The content keywords that make no children.
bool isEmptyKeyword(std::string_view content) {
    for (std::string_view keyword :
         {"none", "normal", "open-quote", "close-quote", "no-open-quote", "no-close-quote"})
        if (content == keyword)
            return true;
    return false;
}

// The block's own "content" as text; empty without one or for other kinds of values.
std::string contentOf(const TGlimraStyle& declarations, const TGlimraVariableSource* element) {
    const TGlimraPropertyValue& value = declarations.GetProperty(sidContent);
    if (value.Kind == pvkText)
        return value.Text;
    // Token values are turned back into text and have their variables expanded for this element,
    // so parseContent later sees one plain string; a value of kind text is returned as it stands,
    // untrimmed.
    if (value.Kind != pvkTokens)
        return {};
    std::string text = Glimra::CssTokenizer::TokensToText(value.Tokens, 0, -1, true);
    return TrimChars(Glimra::Style::ExpandVariables(text, element), kCssSpace);
}

} // namespace

TGlimraElement* Glimra::ElBeforeAfter::CreatePseudoElement(TGlimraDocument* document,
                                                           bool isBefore) {
    if (!document)
        return nullptr;
    if (isBefore)
        return document->AddElement(std::make_unique<TGlimraElBefore>(document));
    return document->AddElement(std::make_unique<TGlimraElAfter>(document));
}

std::string Glimra::ElBeforeAfter::HexEscapeToUtf8(std::string_view digits) {
    uint32_t value = 0;
    bool valid = !digits.empty() && digits.size() <= 6;
    for (char c : digits) {
        if (!isHexDigit(c)) {
            valid = false;
            break;
        }
        // Setting bit 0x20 makes an upper-case letter lower-case, so one formula serves both. For
        // "4A": 4, then 4 * 16 + 10 = 74, the letter J.
        value = value * 16 + uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    if (!valid || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        value = 0xFFFD;
    std::string text;
    Glimra::Utf8::AppendCodePoint(text, value);
    return text;
}

TGlimraElBefore::TGlimraElBefore(TGlimraDocument* document)
    : TGlimraElBeforeAfterBase(document, sidTagBefore) {}

TGlimraElAfter::TGlimraElAfter(TGlimraDocument* document)
    : TGlimraElBeforeAfterBase(document, sidTagAfter) {}

TGlimraElBeforeAfterBase::TGlimraElBeforeAfterBase(TGlimraDocument* document, int32_t tagId)
    : TGlimraHtmlTag(document) {
    TagId = tagId;
}

TGlimraElBeforeAfterBase::~TGlimraElBeforeAfterBase() {
    // The raw pointers go before the objects they point to, so m_children is not left holding
    // freed children.
    m_children.clear();
    m_owned.clear();
    Retired.clear();
}

void TGlimraElBeforeAfterBase::ClearGeneratedContent() {
    // Hit tests of the old boxes may have handed the document a retired child since it was
    // released (hover, a press), so let go of it once more before it goes.
    if (m_document)
        for (const auto& child : Retired)
            m_document->ReleaseElement(child.get());
    Retired.clear();
}

void TGlimraElBeforeAfterBase::ClearRenderItems() {
    TGlimraHtmlTag::ClearRenderItems();
    for (TGlimraElement* child : m_children)
        child->ClearRenderItems();
}

std::string TGlimraElBeforeAfterBase::ContentSignature() const {
    std::string signature;
    for (TGlimraElement* child : m_children) {
        if (child->IsText()) {
            child->GetText(signature);
            continue;
        }
        // The marks keep an image apart from text of the same spelling: an image with src "a" adds
        // three bytes, the word "a" only one.
        signature += '\x01';
        signature += child->GetAttribute("src", "");
        signature += '\x01';
    }
    return signature;
}

TGlimraElement* TGlimraElBeforeAfterBase::appendOwned(std::unique_ptr<TGlimraElement> child) {
    TGlimraElement* raw = child.get();
    m_owned.push_back(std::move(child));
    AppendChild(raw);
    return raw;
}

void TGlimraElBeforeAfterBase::AddStyle(const TGlimraStyle& declarations) {
    TGlimraHtmlTag::AddStyle(declarations);
    const std::string content = contentOf(declarations, this);
    // An attribute of the host may have changed under the same content.
    if (!m_children.empty() && content == ContentText &&
        lowerAscii(content).find("attr") == std::string::npos)
        return;

    // The signature has to be read before the children are moved away. Both lists are then emptied
    // so that parseContent starts from nothing, while the old elements stay alive in the local
    // lists for a possible return.
    const std::string oldSignature = ContentSignature();
    TGlimraElementList oldChildren = std::move(m_children);
    std::vector<std::unique_ptr<TGlimraElement>> oldOwned = std::move(m_owned);
    m_children.clear();
    m_owned.clear();
    ChildIndexCache = 0;
    if (!content.empty() && !isEmptyKeyword(content))
        parseContent(content);

    // Different content can give the same children, for example attr(title) and "Hi" when the
    // title is Hi. The old elements then go back, so boxes that point at them keep valid pointers,
    // and assigning m_owned frees the new ones. When nothing was built, ContentText stays as it
    // was and still names the content of the children kept.
    const bool unchanged = !oldChildren.empty() && ContentSignature() == oldSignature;
    if (m_children.empty() || unchanged) {
        if (unchanged)
            ContentText = content;
        m_children = std::move(oldChildren);
        m_owned = std::move(oldOwned);
        return;
    }
    ContentText = content;
    // Ownership passes from the local list to Retired; an element left in oldOwned would be freed
    // when this method returns.
    for (TGlimraElement* child : oldChildren) {
        if (m_document)
            m_document->ReleaseElement(child);
        auto owned = std::find_if(oldOwned.begin(), oldOwned.end(),
                                  [&](const auto& item) { return item.get() == child; });
        if (owned != oldOwned.end())
            Retired.push_back(std::move(*owned));
    }
    if (!oldChildren.empty() && m_document)
        m_document->RequestLayout();
}

// What stands outside quotes gathers in word and becomes a function name when a '(' follows. In
// "a" attr(title) the string adds a, word grows to " attr" and is trimmed to attr, and AddFunction
// gets title. A quoted string clears word, so text before it does not become part of a name.
void TGlimraElBeforeAfterBase::parseContent(std::string_view content) {
    std::string word;
    size_t i = 0;
    while (i < content.size()) {
        const char c = content[i];
        if (c == '"' || c == '\'') {
            word.clear();
            ++i;
            AddText(ReadCssString(content, i, c));
        } else if (c == '(') {
            const std::string name = lowerAscii(TrimChars(word, kCssSpace));
            // The arguments end at the first ')', or with the text if there is none.
            const size_t close = content.find(')', i + 1);
            const size_t end = close == std::string_view::npos ? content.size() : close;
            AddFunction(name, content.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? content.size() : close + 1;
            word.clear();
        } else {
            word += c;
            ++i;
        }
    }
}

std::string TGlimraElBeforeAfterBase::ReadCssString(std::string_view text, size_t& position,
                                                    char quote) {
    std::string out;
    const size_t n = text.size();
    while (position < n) {
        const char c = text[position];
        if (c == quote) {
            ++position;
            break;
        }
        if (c != '\\') {
            out += c;
            ++position;
            continue;
        }
        if (position + 1 >= n) {
            position = n;
            break;
        }
        const char next = text[position + 1];
        if (isHexDigit(next)) {
            // An escape takes at most six digits and then swallows one white-space character, with
            // CR LF counted as one. So \41 B reads as AB, and \0000412 reads as A2, since the
            // seventh digit is ordinary text.
            size_t end = position + 1;
            while (end < n && end - position - 1 < 6 && isHexDigit(text[end]))
                ++end;
            out += Glimra::ElBeforeAfter::HexEscapeToUtf8(
                text.substr(position + 1, end - position - 1));
            position = end;
            if (position + 1 < n && text[position] == '\r' && text[position + 1] == '\n')
                position += 2;
            else if (position < n && isCssSpace(text[position]))
                ++position;
        } else if (next == '\r') {
            position += 2;
            if (position < n && text[position] == '\n')
                ++position;
        } else if (next == '\n' || next == '\f') {
            position += 2;
        } else {
            // Any other escaped byte stands for itself, which is how a quote gets into its own
            // string.
            out += next;
            position += 2;
        }
    }
    return out;
}

void TGlimraElBeforeAfterBase::AddText(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (isCssSpace(text[i])) {
            appendOwned(std::make_unique<TGlimraElSpace>(text.substr(i, 1), m_document));
            ++i;
            continue;
        }
        // Words are cut only at ASCII white space, whose bytes do not occur inside a multi-byte
        // UTF-8 character, so no character is split. "a  b" becomes a word, two spaces and a word.
        size_t end = i;
        while (end < text.size() && !isCssSpace(text[end]))
            ++end;
        appendOwned(std::make_unique<TGlimraElText>(text.substr(i, end - i), m_document));
        i = end;
    }
}

void TGlimraElBeforeAfterBase::AddFunction(const std::string& name,
                                           std::string_view arguments) {
    if (name == "attr") {
        // The host is the parent of this box, so without a parent attr() has nothing to read.
        if (!m_parent)
            return;
        const std::string value =
            m_parent->GetAttribute(lowerAscii(TrimChars(arguments, kCssSpace)), "");
        if (!value.empty())
            AddText(value);
    } else if (name == "counter" || name == "counters") {
        std::vector<std::string> parts;
        Glimra::TextUtils::SplitTokens(arguments, parts, ",", "", "\"([");
        for (std::string& part : parts)
            part = TrimChars(part, kCssSpace);
        if (parts.empty())
            return;
        if (name == "counters")
            AddText(CountersText(parts));
        else
            AddText(CounterText(parts[0], parts.size() >= 2 ? parts[1] : std::string()));
    } else if (name == "url") {
        std::string url = TrimChars(arguments, kCssSpace);
        // One quote is removed at each end, matched or not. The emptiness test is repeated because
        // a lone quote leaves nothing, and back() needs at least one character.
        if (!url.empty() && (url.front() == '"' || url.front() == '\''))
            url.erase(0, 1);
        if (!url.empty() && (url.back() == '"' || url.back() == '\''))
            url.pop_back();
        if (url.empty())
            return;
        auto image = std::make_unique<TGlimraElImage>(m_document);
        // The src attribute must be set before ApplyPresentationalAttributes, which copies it into
        // the image's Src; an empty Src loads nothing.
        image->SetAttribute("src", url);
        image->SetAttribute("style", "display:inline-block");
        image->SetTagName("img");
        appendOwned(std::move(image))->ApplyPresentationalAttributes();
    }
}
