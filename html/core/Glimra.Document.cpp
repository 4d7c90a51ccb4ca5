/*
 * Turns HTML text into elements that the document owns, styles them and has boxes built for them,
 * and repeats the last two steps when something changes. CreateFromString builds the tree through
 * buildElements, then styleFromRoot runs the cascade and BuildRenderTree makes the boxes; Rebuild
 * throws the old boxes and styles away and runs those same two again. Elements owns the elements,
 * while boxes and fields such as Hover, Root or Selected hold plain pointers, so boxes and
 * references must go before the elements they name. A rebuild requested between BeginUpdate and
 * EndUpdate waits for the outermost EndUpdate, and Busy keeps a running restyle from starting
 * another.
 */
#include "Glimra.Document.h"

#include "Glimra.CssProperties.h"
#include "Glimra.ElAnchor.h"
#include "Glimra.ElBeforeAfter.h"
#include "Glimra.ElDetails.h"
#include "Glimra.ElInput.h"
#include "Glimra.ElProgress.h"
#include "Glimra.ElRange.h"
#include "Glimra.ElImage.h"
#include "Glimra.ElMisc.h"
#include "Glimra.ElSvg.h"
#include "Glimra.ElTable.h"
#include "Glimra.ElTextInput.h"
#include "Glimra.ElText.h"
#include "Glimra.Element.h"
#include "Glimra.Engine.h"
#include "Glimra.FontFace.h"
#include "Glimra.HtmlParser.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.MediaQuery.h"
#include "Glimra.RenderItem.h"
#include "Glimra.StringId.h"
#include "Glimra.Stylesheet.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_set>

namespace {

// Changes A to Z alone, whatever the locale, so bytes of UTF-8 sequences pass through unchanged.
std::string lowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

bool isGeneratedBox(const TGlimraElement& element) {
    int32_t tag = element.GetTagId();
    return tag == sidTagBefore || tag == sidTagAfter;
}

// Anonymous table cells carry the tag name "table_cell", so the flag counts too.
bool isAnonymousBox(const TGlimraElement& element) {
    // The cast leaves out elements with tag id -1 that are not HTML tags, so dropAnonymousBoxes
    // keeps them.
    return (element.GetTagId() == -1 || element.IsAnonymous) &&
           dynamic_cast<const TGlimraHtmlTag*>(&element) != nullptr;
}

// The walk starts at the parent, so a generated box does not count as being inside itself.
bool insideGeneratedBox(const TGlimraElement& element) {
    for (const TGlimraElement* step = element.Parent(); step; step = step->Parent())
        if (isGeneratedBox(*step))
            return true;
    return false;
}

// The "type" attribute lower-cased; empty when missing.
std::string inputType(const TGlimraAttributeMap* attributes) {
    if (!attributes)
        return {};
    auto type = attributes->find("type");
    return type == attributes->end() ? std::string() : lowerAscii(type->second);
}

// The class is fixed by the type the element is created with. A missing type arrives here as an
// empty string and makes a text input, while a type not listed, such as "file", makes a plain tag
// without input behaviour.
std::unique_ptr<TGlimraHtmlTag> makeInputOfType(const std::string& type,
                                                TGlimraDocument* document) {
    if (type == "checkbox")
        return std::make_unique<TGlimraElCheckbox>(document);
    if (type == "radio")
        return std::make_unique<TGlimraElRadio>(document);
    if (type == "range")
        return std::make_unique<TGlimraElRange>(document);
    if (type == "submit" || type == "button" || type == "reset")
        return std::make_unique<TGlimraElInputButton>(document);
    if (type.empty() || type == "text" || type == "password" || type == "search" ||
        type == "email" || type == "url" || type == "tel" || type == "number")
        return std::make_unique<TGlimraElTextInput>(document);
    return std::make_unique<TGlimraHtmlTag>(document);
}

// The class of a tag without a container-made element.
std::unique_ptr<TGlimraHtmlTag> makeElementOfTag(const std::string& tag,
                                                 const TGlimraAttributeMap* attributes,
                                                 TGlimraDocument* document) {
    if (tag == "br")
        return std::make_unique<TGlimraElBreak>(document);
    if (tag == "link")
        return std::make_unique<TGlimraElLink>(document);
    // buildElements sets IgnoreTitle just before creating a title that must not count, and the
    // title then falls through to the plain tag class at the end.
    if (tag == "title" && !document->IgnoreTitle)
        return std::make_unique<TGlimraElTitle>(document);
    if (tag == "style")
        return std::make_unique<TGlimraElStyle>(document);
    if (tag == "base")
        return std::make_unique<TGlimraElBase>(document);
    if (tag == "body")
        return std::make_unique<TGlimraElBody>(document);
    if (tag == "script")
        return std::make_unique<TGlimraElScript>(document);
    if (tag == "div")
        return std::make_unique<TGlimraElDiv>(document);
    if (tag == "p")
        return std::make_unique<TGlimraElPara>(document);
    if (tag == "font")
        return std::make_unique<TGlimraElFont>(document);
    if (tag == "ol")
        return std::make_unique<TGlimraElOl>(document);
    if (tag == "ul")
        return std::make_unique<TGlimraElUl>(document);
    if (tag == "hr")
        return std::make_unique<TGlimraElHr>(document);
    if (tag == "a")
        return std::make_unique<TGlimraElAnchor>(document);
    if (tag == "details")
        return std::make_unique<TGlimraElDetails>(document);
    if (tag == "summary")
        return std::make_unique<TGlimraElSummary>(document);
    if (tag == "svg")
        return std::make_unique<TGlimraElSvg>(document);
    if (tag == "label")
        return std::make_unique<TGlimraElLabel>(document);
    if (tag == "button")
        return std::make_unique<TGlimraElButton>(document);
    // The attributes are not on the element yet, since its class has to be known first, so the
    // type is read from the map.
    if (tag == "input")
        return makeInputOfType(inputType(attributes), document);
    if (tag == "progress")
        return std::make_unique<TGlimraElProgress>(document);
    if (tag == "meter")
        return std::make_unique<TGlimraElMeter>(document);
    if (tag == "img")
        return std::make_unique<TGlimraElImage>(document);
    if (tag == "video" || tag == "audio")
        return std::make_unique<TGlimraElVideo>(document);
    if (tag == "textarea")
        return std::make_unique<TGlimraElTextArea>(document);
    if (tag == "table")
        return std::make_unique<TGlimraElTable>(document);
    if (tag == "tr")
        return std::make_unique<TGlimraElTr>(document);
    if (tag == "td" || tag == "th")
        return std::make_unique<TGlimraElTd>(document);
    return std::make_unique<TGlimraHtmlTag>(document);
}

// Tells an SVG title, which names a drawing, from the title of the page.
bool hasSvgAncestor(const TGlimraHtmlNode& node) {
    for (const TGlimraHtmlNode* step = node.Parent; step; step = step->Parent)
        if (step->Kind == nkElement && step->Name == "svg")
            return true;
    return false;
}

// Equal in every field the font cache key is made of.
bool sameFontKey(const TGlimraFontDescription& a, const TGlimraFontDescription& b) {
    const auto sameColor = [](const TGlimraWebColor& x, const TGlimraWebColor& y) {
        return x.R == y.R && x.G == y.G && x.B == y.B && x.A == y.A &&
               x.IsCurrentColor == y.IsCurrentColor;
    };
    // GetFont trusts this in place of comparing cache keys, so a field added to the key must be
    // added here too, or two different fonts would share one handle. The signbit test tells -0
    // from 0, which == does not.
    return a.Size == b.Size && std::signbit(a.Size) == std::signbit(b.Size) &&
           a.Style == b.Style && a.Variant == b.Variant && a.Weight == b.Weight &&
           a.EmphasisPosition == b.EmphasisPosition && sameColor(a.EmphasisColor, b.EmphasisColor) &&
           a.Family == b.Family && a.EmphasisStyle == b.EmphasisStyle;
}

// A parsed sheet without media rules depends on nothing but its texts and the quirks mode, and
// matching only reads it, so documents share it: every message box would otherwise parse the
// built-in sheet again. Sheets with media rules keep per-document media results and are parsed
// for each document.
std::shared_ptr<TGlimraStylesheet> sharedSheet(std::string_view text, std::string_view more,
                                               uint8_t quirksMode) {
    struct Entry {
        std::string Key;
        std::shared_ptr<TGlimraStylesheet> Sheet;
    };
    constexpr size_t kKept = 8;
    static std::mutex lock;
    static std::deque<Entry> kept;
    // The length of the first text goes into the key so that two pairs that join to the same
    // characters stay apart: in mode 0, "ab" with "c" gives "02:abc" and "a" with "bc" gives
    // "01:abc".
    std::string key(1, char('0' + quirksMode));
    key.append(std::to_string(text.size())).append(1, ':').append(text).append(more);
    {
        // The lock covers the lookup and later the insertion but not the parsing. Two threads that
        // miss together both parse, and both sheets are kept, which costs a slot but gives equal
        // results.
        std::lock_guard<std::mutex> guard(lock);
        for (const Entry& entry : kept)
            if (entry.Key == key)
                return entry.Sheet;
    }
    auto sheet = std::make_shared<TGlimraStylesheet>();
    sheet->ParseText(text, "", quirksMode, nullptr, true);
    if (!more.empty())
        sheet->ParseText(more, "", quirksMode, nullptr, true);
    sheet->Finalize();
    // Whether a sheet has media rules is known only after parsing, so such a sheet is parsed in
    // full and then handed out without being kept.
    if (!sheet->MediaSets.empty())
        return sheet;
    std::lock_guard<std::mutex> guard(lock);
    // The oldest entry goes first, however recently it was used. Documents that hold the dropped
    // sheet keep it alive through their own shared_ptr.
    if (kept.size() == kKept)
        kept.pop_front();
    kept.push_back({std::move(key), sheet});
    return sheet;
}

} // namespace

// The sheets start out empty rather than null because styleFromRoot, MediaChanged and others use
// them without a check. The container may be null, but one that is given must outlive the
// document, whose destructor calls it.
TGlimraDocument::TGlimraDocument(TGlimraContainer* container)
    : Container(container),
      AuthorSheet(std::make_unique<TGlimraStylesheet>()),
      MasterSheet(std::make_shared<TGlimraStylesheet>()),
      UserSheet(std::make_shared<TGlimraStylesheet>()),
      FontFaces(std::make_unique<TGlimraFontFaceRegistry>()) {
    Glimra::Engine::Setup();
}

TGlimraDocument::~TGlimraDocument() {
    Hover = Active = Focused = AnchorElement = FocusElement = Root = nullptr;
    // Boxes and elements point at each other, so the boxes are freed while the elements still
    // exist.
    freeRenderTree();
    if (Container) {
        // Fonts and font data belong to the container, so they are handed back before the caches
        // that hold their handles are cleared.
        for (auto& [key, font] : FontCache)
            if (font.Handle)
                Container->DeleteFont(font.Handle);
        for (auto& face : *FontFaces)
            if (face && face->FontData)
                Container->ReleaseFontData(face->FontData);
    }
    FontFaces.reset();
    Selected.clear();
    // Elements only point at each other, so the order of freeing does not matter.
    Elements.clear();
    TableBoxes.clear();
    FixedBoxes.clear();
    UserSheet.reset();
    MasterSheet.reset();
    AuthorSheet.reset();
    CssTexts.clear();
    FontCache.clear();
}

// The parse tree lives in a block of its own and is freed before styling starts. QuirksMode has to
// be read from it before the sheets are chosen, because the mode is part of how they are parsed
// and adds the table rules when it is 1.
std::unique_ptr<TGlimraDocument> TGlimraDocument::CreateFromString(std::string_view html,
                                                                   TGlimraContainer* container,
                                                                   std::string_view masterCss,
                                                                   std::string_view userCss) {
    auto document = std::make_unique<TGlimraDocument>(container);
    TGlimraDocument& doc = *document;
    {
        std::unique_ptr<TGlimraHtmlNode> tree = Glimra::HtmlParser::ParseDocument(html);
        doc.QuirksMode = uint8_t(tree->QuirksMode);
        std::vector<TGlimraElement*> top;
        for (const auto& child : tree->Children)
            if (child->Kind == nkElement)
                doc.buildElements(*child, top, true, true);
        // With several top-level elements the last one becomes the root. With none, Root stays
        // null, and the document is returned without styles or boxes.
        doc.Root = top.empty() ? nullptr : top.back();
    }
    doc.MasterSheet =
        sharedSheet(masterCss.empty() ? Glimra::Document::MasterCss() : masterCss,
                    doc.QuirksMode == 1 ? Glimra::Document::kQuirksTableCss : std::string_view(),
                    doc.QuirksMode);
    if (!userCss.empty())
        doc.UserSheet = sharedSheet(userCss, {}, doc.QuirksMode);
    if (doc.Root) {
        doc.styleFromRoot(true);
        doc.BuildRenderTree();
        doc.LayoutPending = false;
    }
    return document;
}

// Runs the cascade from weakest to strongest: master rules, presentational attributes, author
// rules, user rules, then computed values. restyleReplaced repeats this order for new children, so
// a change here has to be made there too. Root must not be null.
void TGlimraDocument::styleFromRoot(bool firstBuild, std::unique_ptr<TGlimraStylesheet> previous,
                                    const std::vector<TGlimraCssText>* previousTexts) {
    if (Container)
        Container->GetMediaFeatures(Media);
    Root->SetPseudoClassState(sidRoot, true);
    MasterSheet->ApplyMediaFeatures(Media);
    Root->MatchStylesheet(*MasterSheet);
    Root->ApplyPresentationalAttributes();
    const auto sameText = [](const TGlimraCssText& a, const TGlimraCssText& b) {
        return a.Text == b.Text && a.BaseUrl == b.BaseUrl && a.Media == b.Media;
    };
    // Parsing the same texts again would give the same sheet.
    if (previous && previousTexts &&
        std::equal(CssTexts.begin(), CssTexts.end(), previousTexts->begin(),
                   previousTexts->end(), sameText)) {
        AuthorSheet = std::move(previous);
    } else {
        // Only the first build lends the sheet the font face registry, and the pointer is taken
        // back after parsing. A rebuild that parses again therefore does so without it.
        if (firstBuild)
            AuthorSheet->FontFaces = FontFaces.get();
        parseAuthorTexts();
        AuthorSheet->FontFaces = nullptr;
        AuthorSheet->Finalize();
    }
    // A reused sheet carries the media results of the previous values, so they are worked out
    // again before matching.
    AuthorSheet->ApplyMediaFeatures(Media);
    UserSheet->ApplyMediaFeatures(Media);
    Root->MatchStylesheet(*AuthorSheet);
    // An empty sheet matches nothing: no walk over the tree for it.
    if (!UserSheet->Selectors.empty())
        Root->MatchStylesheet(*UserSheet);
    Root->ComputeStyle(true);
}

// The texts are parsed in the order they were added, into one sheet. A text with a media attribute
// gets a query list that the sheet takes over, so the raw pointer passed to ParseText stays good
// as long as the sheet does.
void TGlimraDocument::parseAuthorTexts() {
    for (const TGlimraCssText& css : CssTexts) {
        TGlimraMediaQueryListList* media = nullptr;
        if (!css.Media.empty()) {
            auto set = std::make_unique<TGlimraMediaQueryListList>();
            set->Add(Glimra::MediaQuery::ParseMediaQueryList(css.Media));
            media = AuthorSheet->AdoptMediaSet(std::move(set));
        }
        AuthorSheet->ParseText(css.Text, css.BaseUrl, QuirksMode, media, true);
    }
}

// Appends what the node becomes to the output and leaves attaching to the caller. With create
// false an element node makes nothing itself and its children take its place, one level deep;
// SetElementHtml uses this to drop the top element nodes of a parsed fragment. Text and comments
// are built either way.
void TGlimraDocument::buildElements(const TGlimraHtmlNode& node,
                                    std::vector<TGlimraElement*>& output, bool split,
                                    bool create) {
    switch (node.Kind) {
    case nkElement: {
        if (!create) {
            for (const auto& child : node.Children)
                buildElements(*child, output, split, true);
            return;
        }
        TGlimraAttributeMap attributes;
        // When a name occurs twice the later value wins.
        for (const TGlimraHtmlAttribute& attribute : node.Attributes)
            attributes[attribute.Name] = attribute.Value;
        bool isTitle = node.Name == "title";
        // A title counts only if it is the first and lies outside svg. The flag is read while the
        // element is created and is cleared before the children are built, so it affects this one
        // element.
        if (isTitle)
            IgnoreTitle = TitleElement != nullptr || hasSvgAncestor(node);
        TGlimraElement* element = CreateElement(node.Name, &attributes);
        if (isTitle && !IgnoreTitle && element)
            TitleElement = element;
        IgnoreTitle = false;
        if (!element)
            return;
        // The text of script, style and title stays in one piece instead of being cut into words
        // and spaces, and the setting carries down to whatever is nested inside.
        bool childSplit = split && node.Name != "script" && node.Name != "style" && !isTitle;
        std::vector<TGlimraElement*> children;
        for (const auto& child : node.Children)
            buildElements(*child, children, childSplit, true);
        element->ReserveChildren(children.size());
        for (TGlimraElement* built : children)
            element->AppendChild(built);
        output.push_back(element);
        return;
    }
    case nkText:
        addTextPieces(node.Data, false, split, output);
        return;
    case nkWhitespace:
        addTextPieces(node.Data, true, split, output);
        return;
    case nkComment: {
        TGlimraElement* comment = AddElement(std::make_unique<TGlimraElComment>(this));
        comment->AppendData(node.Data);
        output.push_back(comment);
        return;
    }
    default:
        return;
    }
}

// When the text is split, the container decides for each piece whether it is white space, and the
// whiteSpace argument is not used. Without a container, or with split false, the whole text
// becomes one element of the kind the parser reported.
void TGlimraDocument::addTextPieces(std::string_view text, bool whiteSpace, bool split,
                                    std::vector<TGlimraElement*>& output) {
    if (split && Container) {
        Container->SplitText(
            text,
            [&](std::string_view piece, bool isWhiteSpace, void*) {
                if (isWhiteSpace)
                    output.push_back(AddElement(std::make_unique<TGlimraElSpace>(piece, this)));
                else
                    output.push_back(AddElement(std::make_unique<TGlimraElText>(piece, this)));
            },
            nullptr);
    } else if (whiteSpace) {
        output.push_back(AddElement(std::make_unique<TGlimraElSpace>(text, this)));
    } else {
        output.push_back(AddElement(std::make_unique<TGlimraElText>(text, this)));
    }
}

// The container is asked first and may supply its own element, which is returned as it is: tag
// name and attributes are set here just on elements made by the document.
TGlimraElement* TGlimraDocument::CreateElement(const std::string& tagName,
                                               const TGlimraAttributeMap* attributes) {
    static const TGlimraAttributeMap kNone;
    const TGlimraAttributeMap& map = attributes ? *attributes : kNone;
    if (Container)
        if (TGlimraElement* custom = Container->CreateElement(tagName, map, this)) {
            // The container may already have passed its element to AddElement. Adding it again
            // would give it two owners and free it twice.
            bool held = std::any_of(Elements.begin(), Elements.end(),
                                    [&](const auto& item) { return item.get() == custom; });
            // A container element is taken over like one of ours.
            if (!held)
                AddElement(std::unique_ptr<TGlimraElement>(custom));
            return custom;
        }
    std::unique_ptr<TGlimraHtmlTag> element = makeElementOfTag(tagName, attributes, this);
    element->SetTagName(tagName);
    for (const auto& [name, value] : map)
        element->SetAttribute(name, value);
    return AddElement(std::move(element));
}

// The returned pointer survives growth of the vector, which moves the owning pointers and not the
// elements.
TGlimraElement* TGlimraDocument::AddElement(std::unique_ptr<TGlimraElement> element) {
    Elements.push_back(std::move(element));
    return Elements.back().get();
}

// Takes the element and everything below it out of the document. The parent's child list is not
// touched, so the caller detaches the element first, as dropAnonymousBoxes does.
void TGlimraDocument::RemoveElement(TGlimraElement* element) {
    if (!element)
        return;
    // An explicit stack: the subtree may be deeper than the call stack allows.
    std::unordered_set<TGlimraElement*> doomed;
    std::vector<TGlimraElement*> pending{element};
    while (!pending.empty()) {
        TGlimraElement* next = pending.back();
        pending.pop_back();
        if (!doomed.insert(next).second)
            continue;
        // References are cleared and children read while the whole subtree still exists; ownership
        // is dealt with afterwards in one pass over Elements.
        ReleaseElement(next);
        for (TGlimraElement* child : next->Children())
            pending.push_back(child);
    }
    // Boxes of the last build may still show the elements: they stay until those boxes go.
    auto kept = Elements.begin();
    // Survivors move forward to close the gaps and keep their order. Removed elements go to
    // m_retired while a render tree exists and are otherwise freed by the erase below.
    for (auto& item : Elements) {
        if (!doomed.count(item.get()))
            *kept++ = std::move(item);
        else if (RenderRoot)
            m_retired.push_back(std::move(item));
    }
    Elements.erase(kept, Elements.end());
}

// Frees the retired elements that no box in the render tree shows, found by walking the tree with
// an explicit stack. Those still shown wait for a later call, and without a render tree all of
// them go.
void TGlimraDocument::releaseRetired() {
    if (m_retired.empty())
        return;
    std::unordered_set<const TGlimraElement*> shown;
    if (RenderRoot) {
        std::vector<const TGlimraRenderItem*> items{RenderRoot.get()};
        while (!items.empty()) {
            const TGlimraRenderItem* item = items.back();
            items.pop_back();
            shown.insert(item->Element);
            for (const auto& child : item->Children)
                items.push_back(child.get());
        }
    }
    std::erase_if(m_retired, [&](const std::unique_ptr<TGlimraElement>& element) {
        return shown.count(element.get()) == 0;
    });
}

// Clears the document's references to the element without freeing it. A new field that points at
// elements must be added to this list, or it would dangle after a removal.
void TGlimraDocument::ReleaseElement(TGlimraElement* element) {
    for (TGlimraElement** reference :
         {&Hover, &Active, &Focused, &TitleElement, &Root, &AnchorElement, &FocusElement,
          &WordElement})
        if (*reference == element)
            *reference = nullptr;
    Selected.erase(element);
    std::erase(m_replaced, element);
}

void TGlimraDocument::AddStylesheet(std::string_view text, std::string_view baseUrl,
                                    std::string_view media) {
    if (!text.empty())
        CssTexts.push_back({std::string(text), std::string(baseUrl), std::string(media)});
}

// Remembers the last measurement only, which serves runs of text in one font; changing the font or
// the container measures again.
float TGlimraDocument::SpaceWidth(TGlimraContainer& container, TGlimraFontHandle font) {
    if (m_spaceWidth.Container != &container || m_spaceWidth.Font != font)
        m_spaceWidth = {&container, font, container.TextWidth(" ", font)};
    return m_spaceWidth.Width;
}

TGlimraFontHandle TGlimraDocument::GetFont(const TGlimraFontDescription& description,
                                           TGlimraFontMetrics& metrics) {
    // The metrics are reset first, so a size of 0 returns handle 0 with default metrics and asks
    // the container for nothing.
    metrics = {};
    if (description.Size == 0)
        return 0;
    // FontCache can change elsewhere; a size other than the one noted after the last insertion
    // means the short list may hold stale handles, so it is dropped.
    if (m_fontHitsCacheSize != FontCache.size()) {
        m_fontHits.clear();
        m_nextFontHit = 0;
    }
    // The few most recent lookups are compared field by field, which saves building the key string
    // for repeated fonts.
    for (const TFontHit& hit : m_fontHits)
        if (sameFontKey(hit.Description, description)) {
            metrics = hit.Metrics;
            return hit.Handle;
        }
    std::string key = description.CacheKey();
    auto found = FontCache.find(key);
    TGlimraFontItem item;
    if (found != FontCache.end()) {
        item = found->second;
    } else {
        if (Container)
            item.Handle = Container->CreateFont(description, this, item.Metrics);
        // The item is stored whatever the container returned, so a font that could not be made is
        // not tried again on the next call.
        FontCache.emplace(std::move(key), item);
    }
    constexpr size_t kHits = 4;
    TFontHit hit{description, item.Handle, item.Metrics};
    if (m_fontHits.size() < kHits)
        m_fontHits.push_back(std::move(hit));
    else
        m_fontHits[m_nextFontHit++ % kHits] = std::move(hit);
    m_fontHitsCacheSize = FontCache.size();
    metrics = item.Metrics;
    return item.Handle;
}

// Font-relative units use the metrics passed in, and viewport units use the media values of the
// last styling. For example, 50% of a base of 300 is 150, 12pt is 12 * 96 / 72 = 16, and 10vw at a
// width of 800 is 80. A predefined length gives 0, which looks the same as a real zero to the
// caller.
float TGlimraDocument::ToPixels(const TGlimraCssLength& length, const TGlimraFontMetrics& metrics,
                                float base) const {
    if (length.IsPredefined)
        return 0;
    const float v = length.Value;
    const float smaller = std::min(Media.Width, Media.Height);
    const float larger = std::max(Media.Width, Media.Height);
    float px = v;
    switch (length.Units) {
    case cssUnitsPercentage: px = v * base / 100; break;
    case cssUnitsIn: px = v * 96; break;
    case cssUnitsCm: px = v * 96 / 2.54f; break;
    case cssUnitsMm: px = v * 96 / 25.4f; break;
    case cssUnitsEm: px = v * metrics.FontSize; break;
    case cssUnitsEx: px = v * metrics.XHeight; break;
    case cssUnitsPt: px = v * 96 / 72; break;
    case cssUnitsPc: px = v * 16; break;
    // Container query units are measured against the viewport, with the inline axis taken as the
    // width and the block axis as the height.
    case cssUnitsVw:
    case cssUnitsCqw:
    case cssUnitsCqi: px = v * Media.Width / 100; break;
    case cssUnitsVh:
    case cssUnitsCqh:
    case cssUnitsCqb: px = v * Media.Height / 100; break;
    case cssUnitsVmin:
    case cssUnitsCqmin: px = v * smaller / 100; break;
    case cssUnitsVmax:
    case cssUnitsCqmax: px = v * larger / 100; break;
    // Before there is a root element, 1rem counts as 16 pixels.
    case cssUnitsRem: px = v * (Root ? Root->Css().GetFontSize() : 16); break;
    case cssUnitsCh: px = v * metrics.ChWidth; break;
    default: break; // px, fr, calc and math keep their pixel part
    }
    return TGlimraCssLength::ClampPixels(px);
}

TGlimraElement* TGlimraDocument::GetElementById(std::string_view id) const {
    // In quirks mode the wanted id is lower-cased, so "Menu" is looked up as "menu".
    int32_t wanted = Glimra::StringId::InternName(QuirksMode == 1 ? lowerAscii(id)
                                                                  : std::string(id));
    // The search follows creation order. buildElements creates a parent before its children, so
    // among duplicates in the parsed page the first in the text wins, while elements added later
    // come after them.
    for (const auto& element : Elements) {
        if (element->GetTagId() == -1 || isGeneratedBox(*element))
            continue;
        if (element->GetIdNameId() == wanted)
            return element.get();
    }
    return nullptr;
}

TGlimraElement* TGlimraDocument::FindElement(std::string_view text) const {
    if (TGlimraElement* found = GetElementById(text))
        return found;
    // An element without a name attribute reads as a single NUL character, so it does not match
    // when the text asked for is empty.
    const std::string kMissing(1, '\0');
    for (const auto& element : Elements) {
        if (element->GetTagId() == -1 || isGeneratedBox(*element))
            continue;
        if (element->GetAttribute("name", kMissing) == text)
            return element.get();
    }
    return nullptr;
}

// Compares with the lang of the root element alone, ignoring ASCII case. "en" matches "en" and
// "en-US", where the character at index 2 is a hyphen, but not "eng".
bool TGlimraDocument::LangMatches(std::string_view language) const {
    if (!Root)
        return false;
    std::string lang = Root->GetAttribute("lang", "");
    if (lang.empty())
        return false;
    if (lang.size() == language.size())
        return Glimra::TextUtils::SameTextAscii(lang, language);
    return lang.size() > language.size() && lang[language.size()] == '-' &&
           Glimra::TextUtils::SameTextAscii(std::string_view(lang).substr(0, language.size()),
                                            language);
}

// --- updates --------------------------------------------------------------------------------

void TGlimraDocument::BeginUpdate() { ++UpdateCount; }

// Calls nest, and just the one that brings the count back to zero runs the pending work. A call
// without a matching BeginUpdate is ignored, so the count cannot wrap below zero.
void TGlimraDocument::EndUpdate() {
    if (UpdateCount == 0)
        return;
    if (--UpdateCount == 0)
        runPendingChanges();
}

void TGlimraDocument::runPendingChanges() {
    // A full rebuild also covers replaced children and empties m_replaced, so the narrower restyle
    // runs only when no rebuild is pending.
    if (RebuildPending) {
        RebuildPending = false;
        Rebuild();
    } else if (!m_replaced.empty()) {
        restyleReplaced();
    }
}

// A request made during a restyle is dropped, not queued, so code called back from styling cannot
// start a second pass over the same tree.
void TGlimraDocument::RequestRebuild() {
    if (Busy)
        return;
    if (UpdateCount != 0)
        RebuildPending = true;
    else
        Rebuild();
}

// Offsets and indexes refer to content of the old tree, so the selection is given up as a whole;
// hover, active and focus are left alone.
void TGlimraDocument::resetSelection() {
    AnchorElement = FocusElement = WordElement = nullptr;
    AnchorOffset = FocusOffset = 0;
    AnchorIndex = FocusIndex = -1;
    Selecting = false;
    Selected.clear();
}

// The elements forget their boxes first, then the boxes are freed, and last the retired elements,
// which those boxes may still have been showing.
void TGlimraDocument::freeRenderTree() {
    // One walk over the elements, which are many: the generated boxes are noted on the way.
    std::vector<TGlimraElBeforeAfterBase*> generated;
    for (const auto& element : Elements) {
        element->ClearRenderItems();
        if (!element->IsText()) // text runs are never generated boxes
            if (auto* box = dynamic_cast<TGlimraElBeforeAfterBase*>(element.get()))
                generated.push_back(box);
    }
    RenderRoot.reset();
    FixedBoxes.clear();
    TableBoxes.clear();
    m_retired.clear();
    // Only now that no box points at them can replaced generated children go.
    for (TGlimraElBeforeAfterBase* box : generated)
        box->ClearGeneratedContent();
}

// Removes elements made for boxes, not for markup. It must follow freeRenderTree, since boxes
// point at these elements. Rebuild also drops ::before and ::after because it styles everything
// again; restyleReplaced keeps them, as the elements outside the replaced parts keep their styles.
void TGlimraDocument::dropAnonymousBoxes(bool generatedToo) {
    std::vector<TGlimraElement*> generated;
    std::unordered_set<TGlimraElement*> anonymous;
    for (auto it = Elements.rbegin(); it != Elements.rend(); ++it) {
        TGlimraElement* element = it->get();
        if (generatedToo && isGeneratedBox(*element)) {
            // A box inside another one goes with the outer box.
            if (!insideGeneratedBox(*element))
                generated.push_back(element);
        }
        else if (isAnonymousBox(*element))
            anonymous.insert(element);
    }
    // Generated boxes are collected first and removed now because RemoveElement changes Elements,
    // which would upset the loop above.
    for (TGlimraElement* box : generated) {
        if (box->Parent())
            box->Parent()->RemoveChild(box);
        RemoveElement(box);
    }
    if (anonymous.empty())
        return;
    for (TGlimraElement* box : anonymous)
        ReleaseElement(box);
    std::erase_if(Elements, [&](const std::unique_ptr<TGlimraElement>& item) {
        return anonymous.count(item.get()) != 0;
    });
}

void TGlimraDocument::Rebuild() {
    m_replaced.clear();
    if (!Root)
        return;
    // The destructor clears the flag on every way out, including an exception; a flag left set
    // would make RequestRebuild ignore all later requests.
    struct BusyScope {
        bool& flag;
        ~BusyScope() { flag = false; }
    } busy{Busy};
    Busy = true;
    freeRenderTree();
    resetSelection();
    dropAnonymousBoxes(true);
    // This goes over all owned elements and not just the tree, so elements that are detached for
    // now also lose their old rules and styles.
    for (const auto& element : Elements) {
        element->ClearMatchedRulesAndCounters();
        element->ResetStyle();
    }
    // The old sheet and its texts are kept aside so that styleFromRoot can take the sheet back
    // when the collected texts turn out the same.
    std::unique_ptr<TGlimraStylesheet> previous = std::move(AuthorSheet);
    const std::vector<TGlimraCssText> previousTexts = std::move(CssTexts);
    AuthorSheet = std::make_unique<TGlimraStylesheet>();
    CssTexts.clear();
    styleFromRoot(false, std::move(previous), &previousTexts);
    BuildRenderTree();
    LayoutPending = false;
    // Busy is still set here, so a RequestRebuild made by the handler returns at once instead of
    // recursing.
    if (OnChange)
        OnChange(this);
}

// Asks whether the container's current values would change a media rule in one of the three
// sheets. The new values are not stored, so the answer stays the same until styleFromRoot takes
// them over; starting the rebuild is up to the caller.
bool TGlimraDocument::MediaChanged() {
    TGlimraMediaValues fresh = Media;
    if (Container)
        Container->GetMediaFeatures(fresh);
    return MasterSheet->MediaChanged(Media, fresh) || AuthorSheet->MediaChanged(Media, fresh) ||
           UserSheet->MediaChanged(Media, fresh);
}
