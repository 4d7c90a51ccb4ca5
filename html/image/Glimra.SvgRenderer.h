#pragma once
// The engine's SVG renderer base: reads a document with the markup reader, computes one style
// state per element and draws everything through its own virtual operations, which a back end
// (the canvas renderer, a recorder in the tests) implements.

#include "Glimra.Matrix.h"
#include "Glimra.SimpleXml.h"
#include "Glimra.SvgAnimation.h"
#include "Glimra.WebColor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The computed style of one SVG element; every element starts from a copy of its parent's.
struct TGlimraSvgState {
    TGlimraWebColor FillColor = TGlimraWebColor::Black();
    TGlimraWebColor StrokeColor = TGlimraWebColor::Black();
    TGlimraWebColor CurrentColor = TGlimraWebColor::Black();
    float StrokeWidth = 1;
    uint8_t LineCap = 0;  // 0 butt, 1 round, 2 square
    uint8_t LineJoin = 0; // 0 miter, 1 round, 2 bevel
    std::vector<float> DashArray; // empty = solid
    float DashOffset = 0;
    float Opacity = 1; // group opacity, not inherited
    bool Hidden = false;
    float FillOpacity = 1;
    float StrokeOpacity = 1;
    bool HasFill = true;
    bool HasStroke = false;
    bool EvenOdd = false;
    std::string FontFamily = "sans-serif";
    float FontSize = 16;
    int32_t FontWeight = 400; // as given, not clamped
    bool Italic = false;
    float LetterSpacing = 0;
    uint8_t TextAnchor = 0;     // 0 start, 1 end, 2 middle
    uint8_t TextDecoration = 0; // bits: 1 underline, 2 overline, 4 line-through
    std::string FillUrl;        // id of the fill paint server; empty = plain colour
    std::string StrokeUrl;
    uint8_t BlendMode = 0; // not inherited
    bool PreserveSpace = false;
    bool StrokeFirst = false;
    float BaselineShift = 0; // user units, positive downwards
    uint8_t DominantBaseline = 0;
    std::string MarkerStart;
    std::string MarkerMid; // stored, never drawn
    std::string MarkerEnd;
};

// One path data command: the letter as written (upper case absolute) and the numbers after it.
struct TGlimraSvgPathCmd {
    char Cmd = 0;
    std::vector<float> Args;
};

// Where the markers of a shape sit: its start and end and the points that give their directions.
struct TGlimraSvgMarkerPoints {
    float StartX = 0, StartY = 0;
    float EndX = 0, EndY = 0;
    float FirstX = 0, FirstY = 0; // direction point after the start
    float LastX = 0, LastY = 0;   // direction point before the end
    bool HasDirection = false;
};

// One colour stop; the colour's alpha already carries the stop opacity.
struct TGlimraSvgGradientStop {
    float Offset = 0; // 0..1
    TGlimraWebColor Color;
};

// A linear or radial gradient as written; coordinates stay unresolved (percentages as
// fractions) for the paint step.
class TGlimraSvgGradient {
public:
    std::string Id;
    int32_t Kind = 0; // 0 linear, 1 radial
    float X1 = 0, Y1 = 0, X2 = 1, Y2 = 0;
    float Cx = 0.5f, Cy = 0.5f, R = 0.5f;
    float Fx = -1, Fy = -1; // -1 when not given
    std::vector<TGlimraSvgGradientStop> Stops;
    bool UserSpaceOnUse = false;
    std::string Href;
    std::string TransformText;
    bool HasUnits = false;
    bool HasGeometry = false;
    bool HasTransform = false;
    uint8_t Spread = 0; // 0 pad, 1 repeat, 2 reflect
    bool HasSpread = false;
};

// A resolved pattern: its tile as written, the content to draw and an image found in it.
struct TGlimraSvgPatternInfo {
    std::string ImageHref;
    float X = 0, Y = 0, Width = 0, Height = 0;
    bool HasViewBox = false;
    float ViewBoxX = 0, ViewBoxY = 0, ViewBoxWidth = 0, ViewBoxHeight = 0;
    float ImageX = 0, ImageY = 0, ImageWidth = 0, ImageHeight = 0;
    bool UserSpaceUnits = false;
    bool ContentBoundingBox = false;
    const TDOMElement* ContentElement = nullptr;
    bool HasContent = false;
    bool HasTransform = false;
    TGlimraMatrix Transform;
};

class TGlimraSvgRendererBase {
public:
    virtual ~TGlimraSvgRendererBase();

    // The drawing operations, in slot order.
    virtual void MoveTo(float x, float y) = 0;
    virtual void LineTo(float x, float y) = 0;
    virtual void CubicTo(float x1, float y1, float x2, float y2, float x, float y) = 0;
    virtual void ClosePath() = 0;
    // Saves transform and clip.
    virtual void Save() = 0;
    virtual void Restore() = 0;
    // Afterwards a point is mapped first through m, then through the previous transform.
    virtual void MultiplyTransform(const TGlimraMatrix& m) = 0;
    // Fills and strokes the path built so far with the state's paint, then starts a new path.
    virtual void PaintPath(const TGlimraSvgState& state) = 0;
    virtual void PushLayer(float opacity) = 0;
    virtual void PopLayer() = 0;
    // Intersects the clip with the path built so far and discards that path.
    virtual void ClipToPath(bool evenOdd) = 0;
    // Masks everything drawn until PopMask with the image href placed in the rectangle.
    virtual void PushImageMask(const std::string& href, float x, float y, float w, float h) = 0;
    virtual void PopMask() = 0;
    virtual void PaintTextRun(const std::string& text, float x, float y,
                              const TGlimraSvgState& state);
    virtual void DrawTextRun(const std::string& text, float x, float y,
                             const TGlimraSvgState& state);
    // The advance width of the text.
    virtual float MeasureText(const std::string& text, const TGlimraSvgState& state) = 0;
    virtual void DrawImage(const std::string& href, float x, float y, float w, float h);
    virtual void ReleaseResources();
    // The "text" element: its runs, anchored, through DrawTextRun.
    virtual void RenderText(const TDOMElement* node, const TGlimraSvgState& state);
    // Frees the document, the id map and the animations; ReleaseResources first.
    virtual void Clear();

    // Loads a document; false, with width = height = 0, for empty text or text without an
    // element (an empty text keeps the loaded document). Width and height fall back to the
    // viewBox and finally to 300 x 150.
    bool LoadFromString(std::string text, float& width, float& height);
    // The bytes as text; false without data, leaving everything as it was.
    bool LoadFromBytes(const uint8_t* data, int32_t size, float& width, float& height);
    bool HasIntrinsicSize() const { return m_hasIntrinsicSize; }
    bool OverflowVisible() const { return m_overflowVisible; }
    // The root's viewBox as loading fixed it: a missing, zero or negative width or height is
    // the document's width or height, so both are positive after a successful load.
    void ViewBox(float& x, float& y, float& width, float& height) const {
        x = m_viewBox[0];
        y = m_viewBox[1];
        width = m_viewBox[2];
        height = m_viewBox[3];
    }
    // viewBox width / height; 0 without a height.
    float AspectRatio() const;
    void SetCurrentColor(TGlimraWebColor color);
    // Draws the loaded document, at the animation time; nothing without one.
    void RenderDocument();
    // The animation time: NaN and negatives become 0, values above 10,000,000 s are clamped;
    // a changed time makes the next walk move the animations.
    void SetTime(double seconds);
    double AnimationTime() const { return m_animationTime; }
    bool AnimationDirty() const { return m_animationDirty; }
    bool PaintServersAnimated() const { return m_paintServersAnimated; }
    // The document has animations that animate something.
    bool HasAnimations() const { return m_animations != nullptr; }
    // A snapshot of the animations' timing, owned by the caller; none without animations.
    std::unique_ptr<TGlimraSvgAnimTimeline> CreateTimeline() const;
    // Registers an animation element (kind 0 animate, 1 animateTransform, 2 set) aimed at its
    // href's id, or at defaultTarget without an href; other hrefs are ignored.
    void AddAnimationElement(const TDOMElement* element, const TDOMElement* defaultTarget,
                             uint8_t kind);
    // Resolves target ids and prepares the set; a set that animates nothing is freed.
    void PrepareAnimations();
    // The static value of an attribute or property: cascaded declaration, attribute, the
    // parent's for inherited properties, then the property's default.
    std::string GetAnimationBaseValue(const TDOMElement* element, std::string_view name) const;
    // Moves the animations to the animation time when it changed.
    void ApplyAnimationTime();
    void RenderElement(const TDOMElement* node, const TGlimraSvgState& state);
    void RenderChildren(const TDOMElement* node, const TGlimraSvgState& state);
    void RenderNestedSvg(const TDOMElement* node, const TGlimraSvgState& state);
    void RenderUse(const TDOMElement* node, const TGlimraSvgState& state);
    void RenderSwitch(const TDOMElement* node, const TGlimraSvgState& state);
    void RenderImage(const TDOMElement* node, const TGlimraSvgState& state);
    bool LanguageMatches(std::string_view list) const;
    // The state of node computed from its parent's: animated value, style attribute, id,
    // class and element rules, presentation attribute, inherited value.
    TGlimraSvgState ComputeStyle(const TDOMElement* node, const TGlimraSvgState& parent);
    // Simple rules of a style element into the sheet; at-rules and complex selectors dropped.
    void ParseStyleSheet(std::string_view text);
    void AddStyleRule(std::string_view selector, std::string_view body);
    // Sheet rules for the element's name, classes and id, then its style attribute.
    std::string CollectDeclarations(const TDOMElement* node) const;
    static void ParseDeclarations(std::unordered_map<std::string, std::string>& into,
                                  std::string_view text);
    // The value of the last declaration of that name; empty when there is none.
    static std::string FindDeclaration(std::string_view text, std::string_view name);
    static void ParseFontShorthand(std::string_view text, TGlimraSvgState& state);
    // The first family name, unquoted.
    static std::string ParseFontFamily(std::string_view text);
    // The non-blank text nodes of the subtree, depth first, without desc, title and metadata.
    static std::string GetTextContent(const TDOMElement* node);
    static std::string CollapseWhiteSpace(std::string_view value, bool preserve);
    // The node's text with white space collapsed and trimmed against its neighbours.
    static std::string NormalizeTextRun(const TDOMNode* node, bool preserve);
    // Width of the runs up to the first tspan with an x; ended tells that one was met.
    float MeasureTextChunk(const TDOMElement* node, const TGlimraSvgState& state, bool& ended);
    // Runs of the chunk shifted by its anchor; x and y end where the pen stops.
    void DrawAnchoredRuns(const TDOMElement* node, const TGlimraSvgState& state, float& x,
                          float& y);
    void DrawTextRuns(const TDOMElement* node, const TGlimraSvgState& state, float& x, float& y);
    void DrawPositionedGlyphs(const TDOMElement* node, const TGlimraSvgState& state,
                              const std::vector<float>& xs, const std::vector<float>& ys,
                              float dx, float dy, float& x, float& y);

    // What context-fill and context-stroke resolve to while a marker is drawn.
    TGlimraWebColor ContextFill;
    TGlimraWebColor ContextStroke;
    bool ContextFillSet = false;
    bool ContextStrokeSet = false;

    TGlimraSvgState RootState;
    TGlimraSvgState DefaultState;

    // The attribute, its animated value when one is running, or defaultValue when empty.
    std::string GetAttr(const TDOMElement* node, std::string_view name,
                        std::string_view defaultValue) const;
    std::string GetHref(const TDOMElement* node) const { return GetAttr(node, "href", ""); }

    // Lengths in user units; "%" gives a fraction, unknown units 0.
    static float ParseLength(std::string_view text);
    // As ParseLength, but percentages are taken of reference.
    static float ResolveLength(std::string_view text, float reference);
    // False, with value 0, when the text does not start like a number.
    static bool TryParseLength(std::string_view text, float& value);
    // The reference of percentages of radii: sqrt((width^2 + height^2) / 2) of the viewport.
    float ViewportDiagonal() const;
    // "%" and "em"/"rem" are taken of inheritedSize.
    static float ParseFontSizeValue(std::string_view text, float inheritedSize);
    static void ParseNumberList(std::vector<float>& values, std::string_view text);
    static void ParseViewBox(std::string_view text, float& x, float& y, float& w, float& h);
    // Empty (solid) for negative or all-zero lists; odd lists are repeated once.
    static void ParseDashArray(std::vector<float>& values, std::string_view text);
    // False, leaving color alone, for "none", unresolvable var() and unknown forms.
    static bool ParseColor(std::string_view text, TGlimraWebColor& color);

    // A transform list as one matrix; the identity for empty or unusable text.
    static void ParseTransform(TGlimraMatrix& m, std::string_view text);
    // True when m differs from the identity by more than 1e-4 in some component; m is the
    // element's transform (animated when running), the identity without one.
    bool GetTransform(const TDOMElement* node, TGlimraMatrix& m) const;
    // MultiplyTransform with the element's transform when it is not the identity.
    void ApplyTransform(const TDOMElement* node);
    static bool IsIdentity(const TGlimraMatrix& m);
    static std::vector<TGlimraSvgPathCmd> ParsePathData(std::string_view text);
    // Replays commands as MoveTo, LineTo, CubicTo and ClosePath; curves all become cubics.
    void EmitPath(const std::vector<TGlimraSvgPathCmd>& commands);
    // One elliptical arc from (x0, y0) as at most four cubics, a line or nothing.
    void ArcToCubics(float x0, float y0, float rx, float ry, float angle, bool largeArc,
                     bool sweep, float x, float y);

    // Shapes, each between the element prologue and epilogue; nothing when the geometry is
    // empty (non-positive sizes, too few points, empty d, a line without stroke).
    void DrawRect(const TDOMElement* node, const TGlimraSvgState& state);
    void DrawCircle(const TDOMElement* node, const TGlimraSvgState& state);
    void DrawEllipse(const TDOMElement* node, const TGlimraSvgState& state);
    void DrawLine(const TDOMElement* node, const TGlimraSvgState& state);
    void DrawPathElement(const TDOMElement* node, const TGlimraSvgState& state);
    void DrawPoly(const TDOMElement* node, const TGlimraSvgState& state, bool closed);
    // PushLayer for an opacity below 1 (or not a number); true when a layer was pushed.
    bool BeginOpacity(const TGlimraSvgState& state);
    // A closed figure of four quarter arcs, starting at the top, clockwise on screen.
    void AddEllipse(float cx, float cy, float rx, float ry);
    static void ComputeMarkerPoints(const std::vector<TGlimraSvgPathCmd>& commands,
                                    TGlimraSvgMarkerPoints& points);
    void DrawMarkers(const TDOMElement* node, const TGlimraSvgState& state, float x0, float y0,
                     float x1, float y1, float startAngle, float endAngle);
    // Draws the marker's content with (refX, refY) on (x, y); nothing for a missing or
    // non-marker id, beyond four nested markers or an exhausted element budget.
    void DrawMarker(const std::string& id, float x, float y, float angle, float strokeWidth,
                    const TGlimraSvgState& state, bool isStart);

    // The id inside "url(#id)" or after "#"; empty when there is no "#".
    static std::string ExtractUrlId(std::string_view text);
    // Fills the id map from node's subtree; a repeated id names its last element.
    void IndexDocument(const TDOMElement* node);
    // The element of that id, or none (also before indexing).
    const TDOMElement* FindById(std::string_view id) const;
    // Clips to the outlines of the children of the element named by clip-path.
    void ApplyClipPath(const TDOMElement* node);
    // Masks with the mask's first image, else clips to its children's even-odd outline.
    void ApplyMask(const TDOMElement* node, bool& pushed);
    // Adds the outline of the element, mapped through m, to the path being built.
    void AppendOutline(const TDOMElement* node, const TGlimraMatrix& m);

    // Adds the gradient element's definition; the first definition of an id wins.
    void ParseGradient(const TDOMElement* node, int32_t kind);
    // ParseGradient for every gradient child element.
    void CollectGradients(const TDOMElement* node);
    // The stored gradient, parsed from the id map on demand.
    bool FindGradient(const std::string& id, TGlimraSvgGradient*& gradient);
    // The gradient with its href chain applied (at most 10 steps); none without stops.
    TGlimraSvgGradient* ResolveGradient(const std::string& id);
    bool IsPatternRef(const std::string& id) const;
    // The pattern with its href chain applied, cached by id; true when it can be painted.
    bool ResolvePattern(const std::string& id, TGlimraSvgPatternInfo& info);
    void ReadPatternAttributes(const TDOMElement* node, TGlimraSvgPatternInfo& info);
    // The first image element in the content, through use references; bounded in depth and
    // visits.
    const TDOMElement* FindPatternImage(const TDOMElement* node, int32_t depth);

    std::unique_ptr<std::map<std::string, std::unique_ptr<TGlimraSvgGradient>>> Gradients;
    std::unique_ptr<std::map<std::string, TGlimraSvgPatternInfo>> PatternCache;

    float ViewportWidth = 0;
    float ViewportHeight = 0;

protected:
    int32_t m_imageSearchBudget = 0;
    struct TPrologue {
        bool MaskPushed = false;
        bool Layered = false;
    };
    // Save, transform, clip path, mask and opacity layer; EndElement undoes them.
    TPrologue BeginElement(const TDOMElement* node, const TGlimraSvgState& state);
    void EndElement(const TPrologue& prologue);
    float lengthX(const TDOMElement* node, std::string_view name) const;
    float lengthY(const TDOMElement* node, std::string_view name) const;

    std::unique_ptr<TXMLDocument> m_document;
    const TDOMElement* m_root = nullptr;
    float m_viewBox[4] = {0, 0, 0, 0};
    bool m_hasIntrinsicSize = false;
    bool m_overflowVisible = true;
    std::string m_language;
    int32_t m_useDepth = 0;
    int32_t m_markerDepth = 0;
    int32_t m_elementBudget = 0;
    TGlimraWebColor m_currentColor = TGlimraWebColor::Black();
    std::unique_ptr<TGlimraSvgAnimationSet> m_animations;
    double m_animationTime = 0;
    bool m_animationDirty = false;
    bool m_paintServersAnimated = false;
    std::unique_ptr<std::unordered_map<std::string, const TDOMElement*>> m_idMap;
    std::unique_ptr<std::unordered_map<std::string, std::string>> m_sheetRules;
    // The cascade's scratch table, kept across documents.
    std::unique_ptr<std::unordered_map<std::string, std::string>> m_declarations;
    int32_t m_outlineUseDepth = 0;
    bool m_outlineHasGeometry = false;

private:
    void applyPaint(std::string_view value, bool& has, TGlimraWebColor& color, std::string& url,
                    const TGlimraSvgState& state, bool contextSet, const TGlimraWebColor& context,
                    bool otherContextSet, const TGlimraWebColor& other, bool fill);
    TPrologue beginWithoutMask(const TDOMElement* node, const TGlimraSvgState& state);
    void scaleViewBox(float width, float height, float minX, float minY, float vbW, float vbH);
    void addRectFigure(float x, float y, float w, float h, float rx, float ry);
    // Figure points go to the path directly, or through m_figureMatrix while building outlines.
    void figureMoveTo(float x, float y);
    void figureLineTo(float x, float y);
    void figureCubicTo(float x1, float y1, float x2, float y2, float x, float y);
    void outlineMoveTo(const TGlimraMatrix& m, float x, float y);
    void outlineLineTo(const TGlimraMatrix& m, float x, float y);
    void outlineCubicTo(const TGlimraMatrix& m, float x1, float y1, float x2, float y2, float x,
                        float y);
    void outlinePath(const TDOMElement* node, const TGlimraMatrix& m);
    void outlineRect(const TGlimraMatrix& m, float x, float y, float w, float h, float rx,
                     float ry);
    void outlineEllipse(const TGlimraMatrix& m, float cx, float cy, float rx, float ry);

    // The pair kerning of the previous run's last glyph with this run's first, when both are
    // in one font (0 otherwise); then this run's last glyph is remembered.
    float kernAcrossRuns(const std::string& run, const TGlimraSvgState& state);
    void forgetKerning() { m_kernGlyph.clear(); }

    const TGlimraMatrix* m_figureMatrix = nullptr;
    std::string m_kernGlyph;
    TGlimraSvgState m_kernState;
};

namespace Glimra::SvgRenderer {

// Does the text start an SVG document (after a byte order mark, blanks, declarations,
// processing instructions and comments)?
bool IsSvgText(std::string_view text);
// IsSvgText of at most the first 4096 bytes.
bool IsSvgStream(const uint8_t* data, int32_t size);
// Long data: hrefs become "data:<length>:<FNV-1a><djb2>"; every other href is its own key.
std::string SvgImageCacheKey(const std::string& href);
// 0 for unparsable text; magnitudes clamped to 1e15, tiny exponents to 0.
float SvgParseNumber(std::string_view text);
// Replaces references to the internal subset's general entities after the DOCTYPE (which
// spans doctypeStart .. doctypeEnd, its ">") by their values, at most 1 MiB inserted in all.
void ExpandInternalEntities(std::string& text, size_t doctypeStart, size_t doctypeEnd);

} // namespace Glimra::SvgRenderer
