#pragma once
// The document: turns an HTML text into a styled element tree, owns every element, the render
// tree, the three style sheets of the cascade (user agent, author, user) and the font cache,
// converts CSS lengths to pixels, answers element look-ups, and drives rebuilds, layout,
// measuring and drawing. Everything outside goes through the container handed to it.
//
// Used from the thread of the view that owns it only.

#include "Glimra.Container.h"
#include "Glimra.CssLength.h"
#include "Glimra.CssProperties.h"
#include "Glimra.FontDescription.h"
#include "Glimra.Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TGlimraElement;
class TGlimraRenderItem;
class TGlimraStylesheet;
class TGlimraHtmlNode;
class TGlimraFontFaceEntry;
using TGlimraFontFaceRegistry = std::vector<std::unique_ptr<TGlimraFontFaceEntry>>;

struct TGlimraCssText {
    std::string Text;
    std::string BaseUrl; // empty for inline style elements
    std::string Media;   // the media attribute; empty when absent
};

struct TGlimraFontItem {
    TGlimraFontHandle Handle = 0;
    TGlimraFontMetrics Metrics;
};

namespace Glimra::Document {
// The built-in user-agent sheet, used when a document is given no master CSS.
std::string_view MasterCss();
// Added after the master sheet in quirks mode.
inline constexpr std::string_view kQuirksTableCss = "table, td, th, caption {  font-size: medium;}";
} // namespace Glimra::Document

class TGlimraDocument {
public:
    // container may be nullptr; it is not owned.
    explicit TGlimraDocument(TGlimraContainer* container);
    ~TGlimraDocument();
    TGlimraDocument(const TGlimraDocument&) = delete;
    TGlimraDocument& operator=(const TGlimraDocument&) = delete;

    // Parses and styles the whole text and builds its render tree. An empty master text means
    // the built-in user-agent sheet.
    static std::unique_ptr<TGlimraDocument> CreateFromString(std::string_view html,
                                                             TGlimraContainer* container,
                                                             std::string_view masterCss,
                                                             std::string_view userCss);

    // The container's element, else the built-in class for the tag; registered. nullptr only
    // when no element results.
    TGlimraElement* CreateElement(const std::string& tagName,
                                  const TGlimraAttributeMap* attributes);
    // Takes the element into Elements; returns it.
    TGlimraElement* AddElement(std::unique_ptr<TGlimraElement> element);
    // Frees the element and its descendants (each released first); the caller has unlinked it
    // from its parent. While a render tree exists they are kept aside until no box shows them.
    // An element the document does not hold is left alone.
    void RemoveElement(TGlimraElement* element);
    // Forgets every reference the document keeps to the element.
    void ReleaseElement(TGlimraElement* element);
    // Appends a CSS text when it is not empty.
    void AddStylesheet(std::string_view text, std::string_view baseUrl, std::string_view media);

    // The container's width of one space in the font; the document's fonts live as long as
    // it does, so the width measured last for a font answers again. Most runs between words
    // are one space.
    float SpaceWidth(TGlimraContainer& container, TGlimraFontHandle font);
    // The cached font of the description; a size of 0 gives no font and zero metrics.
    TGlimraFontHandle GetFont(const TGlimraFontDescription& description,
                              TGlimraFontMetrics& metrics);
    // The length in CSS px; percentages against base, font units against the metrics, viewport
    // units against Media, rem against the root's font size.
    float ToPixels(const TGlimraCssLength& length, const TGlimraFontMetrics& metrics,
                   float base) const;

    TGlimraElement* GetElementById(std::string_view id) const;
    // GetElementById, else the first element whose name attribute is exactly the text.
    TGlimraElement* FindElement(std::string_view text) const;
    // The root's lang attribute equals the language ignoring ASCII case, or starts with it
    // followed by "-"; false without a root or lang.
    bool LangMatches(std::string_view language) const;

    // Replaces the element's children by the parsed fragment and restyles. When nothing outside
    // the new children can style differently, only they are styled (at the outermost EndUpdate
    // inside an update bracket) and the render tree is built again; else RequestRebuild.
    void SetElementHtml(TGlimraElement* element, std::string_view html);
    void BeginUpdate();
    // The outermost call runs a rebuild requested meanwhile, else the restyles of replaced
    // children left for it.
    void EndUpdate();
    void RequestRebuild();
    // Restyles everything and builds the render tree again.
    void Rebuild();
    // Whether fresh media values from the container change any media query of the sheets.
    // Media itself stays as it is.
    bool MediaChanged();

    // Render tree and layout driver.
    void BuildRenderTree();
    void FixupTableBoxes();
    void Relayout();
    // The render tree must be rebuilt before the next layout.
    void RequestLayout();
    float Render(float maxWidth);
    float MeasureWidth(float maxWidth);
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition& clip);
    void AddTableBox(TGlimraRenderItem* item) { TableBoxes.push_back(item); }
    void AddFixedBox(const TGlimraPosition& rect) { FixedBoxes.push_back(rect); }

    TGlimraContainer* GetContainer() const { return Container; }
    TGlimraRenderItem* GetRenderRoot() const { return RenderRoot.get(); }
    TGlimraElement* FocusedElement() const { return Focused; }
    // Moves the focus (nullptr clears it): blur and focus states and handlers, then restyles.
    void SetFocusedElement(TGlimraElement* element);
    // Tab and Shift+Tab: the next or previous element in document order that accepts input
    // and is displayed; with wrap the search goes round once. False when nothing was focused.
    bool FocusNext(bool wrap);
    bool FocusPrevious(bool wrap);
    // Points are document points (x, y) with their client points (cx, cy), in CSS px. Each
    // answers whether anything changed; all answer false without a root or render tree.
    // Hover follows the pointer along both ancestor chains and sets the cursor.
    bool MouseOver(float x, float y, float cx, float cy);
    // Left button pressed: focus is cleared unless the hit accepts input; the hit becomes Active.
    bool MouseDown(float x, float y, float cx, float cy, bool doubleClick);
    // Left button released: a click when hit and Active are one chain (never on press trigger).
    bool MouseUp(float x, float y, float cx, float cy);
    // 120 units a notch; the hit's own handler first, else the nearest box scrolls 40 px a notch.
    bool MouseWheel(float x, float y, int32_t delta);
    // The pointer left the view: Hover and Active are let go, the cursor becomes "auto".
    // True when anything changed.
    bool MouseLeave();
    // Handed to the focused element; false without focus.
    bool KeyDown(uint16_t keyCode, uint32_t shiftState);
    bool KeyPress(std::string_view text);
    bool FocusedDoubleClick();
    bool FocusedMouseMove(float x, float y);
    // The focused text editor's caret in document coordinates, for the input-method window;
    // false when no text editor has the focus.
    bool GetCaretRect(float& x, float& y, float& height) const;
    // A drag selection starts at the text element under (or else nearest to) the point, at the
    // character there.
    void BeginSelection(float x, float y, float cx, float cy);
    // Moves the drag selection's end to the character at the point; true when the selection
    // changed. Only while a drag selection runs.
    bool ExtendSelection(float x, float y, float cx, float cy);
    // The byte offset into the text element's transformed text of the character boundary
    // nearest to the document point, on the run fragment at that height; 0 for anything but a
    // text run whose parent has a font.
    int32_t CharOffsetAtPoint(TGlimraElement* text, float x, float y) const;
    // Double click: the text element under the point alone, whole; nothing over white space.
    bool SelectTextAt(float x, float y);
    // Dragging after a double click: whole text elements from the double-clicked one to the
    // one under (or nearest to) the point.
    bool ExtendElementSelection(float x, float y);
    void EndSelection() { Selecting = false; }
    // From the first to the last text element.
    void SelectAll();
    void ClearSelection() { resetSelection(); }
    bool HasSelection() const { return !Selected.empty(); }
    // The selection as plain text: blocks on new lines, cells of one row joined by tabs.
    std::string GetSelectedText() const;
    // The selected byte range [start, end) inside one text element; false when the element
    // holds no part of the selection. An element between the two ends is selected whole.
    bool GetSelectionRange(const TGlimraElement* element, int32_t& start, int32_t& end) const;
    float GetContentWidth() const { return ContentWidth; }
    float GetContentHeight() const { return ContentHeight; }

    TGlimraElement* Root = nullptr;
    std::unique_ptr<TGlimraRenderItem> RenderRoot;
    TGlimraContainer* Container;
    std::unordered_map<std::string, TGlimraFontItem> FontCache;
    std::vector<TGlimraCssText> CssTexts;
    std::unique_ptr<TGlimraStylesheet> AuthorSheet;
    // Shared with other documents when the text has no media rules (see sharedSheet).
    std::shared_ptr<TGlimraStylesheet> MasterSheet;
    std::shared_ptr<TGlimraStylesheet> UserSheet;
    std::unique_ptr<TGlimraFontFaceRegistry> FontFaces;
    float ContentWidth = 0;
    float ContentHeight = 0;
    std::vector<TGlimraPosition> FixedBoxes;
    TGlimraElement* Hover = nullptr;
    TGlimraElement* Active = nullptr;
    TGlimraMediaValues Media;
    uint8_t QuirksMode = 0; // 0 no-quirks, 1 quirks, 2 limited-quirks
    // The computed records the elements share; outlives them.
    TGlimraCssPool CssPool;
    std::vector<std::unique_ptr<TGlimraElement>> Elements;
    std::vector<TGlimraRenderItem*> TableBoxes; // not owning
    TGlimraElement* Focused = nullptr;
    float MouseDownX = 0;
    float MouseDownY = 0;
    std::function<void(TGlimraDocument* sender)> OnChange;
    int32_t UpdateCount = 0;
    bool RebuildPending = false;
    bool Busy = false;
    bool LayoutPending = false;
    TGlimraElement* TitleElement = nullptr;
    bool IgnoreTitle = false;
    // Text selection.
    TGlimraElement* AnchorElement = nullptr;
    TGlimraElement* FocusElement = nullptr;
    int32_t AnchorOffset = 0;
    int32_t FocusOffset = 0;
    // Places of the two ends in a walk of the tree from Root.
    int32_t AnchorIndex = -1;
    int32_t FocusIndex = -1;
    bool Selecting = false;
    std::map<TGlimraElement*, bool> Selected;
    TGlimraElement* WordElement = nullptr;

private:
    // The last fonts handed out, looked up without building their cache key; valid while
    // FontCache keeps the size it had when they were recorded.
    struct TFontHit {
        TGlimraFontDescription Description;
        TGlimraFontHandle Handle = 0;
        TGlimraFontMetrics Metrics;
    };
    std::vector<TFontHit> m_fontHits;
    size_t m_fontHitsCacheSize = 0;
    size_t m_nextFontHit = 0;
    // The space width SpaceWidth measured last (no container: none yet).
    struct TSpaceWidth {
        const TGlimraContainer* Container = nullptr;
        TGlimraFontHandle Font = 0;
        float Width = 0;
    };
    TSpaceWidth m_spaceWidth;
    // Elements whose new children wait for their restyle at the outermost EndUpdate.
    std::vector<TGlimraElement*> m_replaced;
    // Elements taken out of the tree while boxes of the render tree may still show them; freed
    // with those boxes, so that no box outlives its element.
    std::vector<std::unique_ptr<TGlimraElement>> m_retired;

    // Whether the children of the element can be replaced and styled alone: asked before they go.
    bool mayRestyleAlone(const TGlimraElement* element) const;
    // Styles the new children of each element of m_replaced and builds the render tree again;
    // falls back to Rebuild when the document has what a restyle of everything would redo.
    void restyleReplaced();

    // Builds the elements of a parse node into output (not owning).
    void buildElements(const TGlimraHtmlNode& node, std::vector<TGlimraElement*>& output,
                       bool split, bool create);
    void addTextPieces(std::string_view text, bool whiteSpace, bool split,
                       std::vector<TGlimraElement*>& output);
    void parseAuthorTexts();
    // previous: the author sheet of the last build with the texts it was parsed from; kept
    // when the texts collected now are the same.
    void styleFromRoot(bool firstBuild, std::unique_ptr<TGlimraStylesheet> previous = nullptr,
                       const std::vector<TGlimraCssText>* previousTexts = nullptr);
    void resetSelection();
    // Refills Selected with the shown, selectable text elements between the two ends, in tree
    // order (Elements keeps creation order, which SetElementHtml does not follow).
    void updateSelection();
    // The element under the point; nullptr without a hit, root or render tree.
    TGlimraElement* hitTest(float x, float y, float cx, float cy) const;
    void freeRenderTree();
    // Frees the retired elements that no box of the render tree shows.
    void releaseRetired();
    // Runs a rebuild or the restyles left for the outermost EndUpdate; a layout or paint inside
    // the update bracket runs them first, so that it never reads the boxes of replaced children.
    void runPendingChanges();
    // Removes the anonymous boxes of the last build from Elements.
    void dropAnonymousBoxes(bool generatedToo);
};
