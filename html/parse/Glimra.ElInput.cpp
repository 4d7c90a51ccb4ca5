/*
 * Turns clicks into control state and paints the faces of the form controls. A click on a check
 * box or radio first changes its state through Toggle or Select, then goes to the inherited
 * handler under TControlClickScope; a label that receives it reads the shared ControlClickActive
 * flag and leaves the state alone. Styling brings the attributes in through
 * ApplyPresentationalAttributes, where CheckedDirty protects what the user chose. The Draw methods
 * run the inherited drawing first, then fetch the native canvas and the face rectangle, and paint
 * nothing more when either is lacking.
 */
#include "Glimra.ElInput.h"

#include "Glimra.Background.h"
#include "Glimra.Borders.h"
#include "Glimra.Canvas.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.NativeContainer.h"
#include "Glimra.RenderInput.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <algorithm>
#include <vector>

bool Glimra::ElInput::ControlClickActive = false;

namespace {

// Keyword positions of the computed values read here.
constexpr uint8_t kBorderNone = 0, kBorderHidden = 1;
constexpr uint8_t kTextTransformNone = 0;
constexpr uint8_t kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2, kAlignJustify = 3,
                  kAlignWebkitCenter = 4, kAlignWebkitLeft = 5, kAlignWebkitRight = 6;

// Outline is painted first as a slightly larger shape and Fill on top of it, so the outline shows
// as a ring.
struct TFaceColors {
    TGlimraWebColor Fill;
    TGlimraWebColor Outline;
};

TGlimraWebColor rgb(uint8_t r, uint8_t g, uint8_t b) { return TGlimraWebColor::Create(r, g, b); }

TFaceColors checkColors(bool checked, bool disabled) {
    if (checked)
        return disabled ? TFaceColors{rgb(140, 140, 140), rgb(120, 120, 120)}
                        : TFaceColors{rgb(0, 112, 201), rgb(0, 97, 169)};
    return disabled ? TFaceColors{rgb(160, 160, 160), rgb(140, 140, 140)}
                    : TFaceColors{rgb(192, 192, 192), rgb(160, 160, 160)};
}

TGlimraBorderRadii allRadii(float radius) {
    return {radius, radius, radius, radius, radius, radius, radius, radius};
}

// Sets the flag while a control hands its click on, and clears it however the call ends.
class TControlClickScope {
public:
    // The flag is a plain bool, not a counter: the destructor sets it to false whatever it was
    // before, so scopes must not be nested.
    TControlClickScope() { Glimra::ElInput::ControlClickActive = true; }
    ~TControlClickScope() { Glimra::ElInput::ControlClickActive = false; }
    TControlClickScope(const TControlClickScope&) = delete;
    TControlClickScope& operator=(const TControlClickScope&) = delete;
};

// The face rectangle: the box's content rectangle moved to the drawing origin; false when
// there is nothing to draw.
bool faceRect(const TGlimraRenderItem* item, float x, float y, const TGlimraPosition* clip,
              TGlimraPosition& rect) {
    // A true result also tells the caller that item is not null; the button's Draw reads the
    // item's padding on that ground.
    if (!item)
        return false;
    rect = item->Pos;
    rect.x += x;
    rect.y += y;
    // A null clip means no clipping. By now rect has been written, even if the result is false.
    if (clip && !rect.Intersects(*clip))
        return false;
    return rect.width > 0 && rect.height > 0;
}

void drawCheckFace(TGlimraCanvas& canvas, const TGlimraPosition& r, bool checked,
                   bool disabled) {
    // The face is laid out on a grid of 24 units across the box's width and scales with it: a box
    // 16 wide makes s 2/3. Vertical offsets use the same s, which fits a square box.
    const float s = r.width / 24;
    const TFaceColors colors = checkColors(checked, disabled);
    const TGlimraBorderRadii radii = allRadii(4 * s);
    // On the 24-unit grid the outline starts 2.5 units in and is 19 wide, the fill starts 3.5
    // units in and is 17 wide. That leaves a ring of one unit on each side.
    canvas.FillRoundedRect(r.x + 2.5f * s, r.y + 2.5f * s, r.width - 5 * s, r.height - 5 * s, radii,
                           colors.Outline);
    canvas.FillRoundedRect(r.x + 3.5f * s, r.y + 3.5f * s, r.width - 7 * s, r.height - 7 * s, radii,
                           colors.Fill);
    if (!checked)
        return;
    // The canvas is the container's and is used after this call, so its cap and join are saved
    // here and put back once the tick is drawn.
    const uint8_t cap = canvas.LineCap, join = canvas.LineJoin;
    canvas.SetLineStyle(1, 1);
    // The tick goes from (7, 12) down to (10, 15) and up to (17, 8) on the grid, two units thick.
    canvas.DrawPolyline({r.x + 7 * s, r.y + 12 * s, r.x + 10 * s, r.y + 15 * s, r.x + 17 * s,
                         r.y + 8 * s},
                        TGlimraWebColor::White(), 2 * s);
    canvas.SetLineStyle(cap, join);
}

void fillCircle(TGlimraCanvas& canvas, float cx, float cy, float radius,
                const TGlimraWebColor& color) {
    // FillEllipse takes the bounding box, so a centre of 8 with radius 6 becomes a corner at 2 and
    // a size of 12.
    canvas.FillEllipse(cx - radius, cy - radius, 2 * radius, 2 * radius, color);
}

void drawRadioFace(TGlimraCanvas& canvas, const TGlimraPosition& r, bool checked, bool disabled) {
    const float s = r.width / 24;
    const TFaceColors colors = checkColors(checked, disabled);
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // The discs cover one another, so they must be drawn from the largest to the smallest. In a
    // box 16 wide their radii are about 6.3, 5.7 and, for the dot, 2.7.
    fillCircle(canvas, cx, cy, 9.5f * s, colors.Outline);
    fillCircle(canvas, cx, cy, 8.5f * s, colors.Fill);
    if (checked)
        fillCircle(canvas, cx, cy, 4 * s, TGlimraWebColor::White());
}

std::string trimControlCharacters(const std::string& text) {
    size_t first = 0, last = text.size();
    // The cast matters where char is signed: bytes from 128 up, as in UTF-8 text, would be
    // negative there and be trimmed as if below 33. Text made only of spaces and control
    // characters ends with first equal to last and gives an empty string.
    while (first < last && static_cast<unsigned char>(text[first]) < 33)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) < 33)
        --last;
    return text.substr(first, last - first);
}

bool isTag(const TGlimraElement* element, int32_t tagId) {
    return element && element->GetTagId() == tagId;
}

} // namespace

TGlimraHtmlTag* Glimra::ElInput::FindCheckControl(TGlimraElement* element) {
    if (!element)
        return nullptr;
    // An explicit stack: the subtree may be deeper than the call stack allows.
    std::vector<TGlimraElement*> pending(element->Children().rbegin(), element->Children().rend());
    // Children are pushed in reverse, so the first child is on top and its whole subtree is
    // searched before its next sibling. With children A and B and a control c inside A, the stack
    // goes from B, A to B, c, and c is tested before B.
    while (!pending.empty()) {
        TGlimraElement* next = pending.back();
        pending.pop_back();
        if (auto* control = dynamic_cast<TGlimraElCheckControl*>(next))
            return control;
        pending.insert(pending.end(), next->Children().rbegin(), next->Children().rend());
    }
    return nullptr;
}

TGlimraCanvas* Glimra::ElInput::GetNativeCanvas(const TGlimraHtmlTag& element) {
    // A dynamic_cast of a null container gives null, so an element without a container also ends
    // up without a canvas.
    auto* native = dynamic_cast<TGlimraNativeContainer*>(element.GetContainer());
    return native ? native->Canvas : nullptr;
}

std::unique_ptr<TGlimraRenderItem> Glimra::ElInput::CreateControlBox(TGlimraElement* element,
                                                                     TGlimraRenderItem* parent) {
    return Glimra::RenderInput::Create(element, parent);
}

// --- check box and radio ----------------------------------------------------------------------

void TGlimraElCheckControl::SetChecked(bool checked) {
    // The member and the pseudo-class state must change together, or style rules for checked
    // controls would not match what is drawn. CheckedDirty is left alone here; callers acting for
    // the user set it themselves.
    Checked = checked;
    SetPseudoClassState(sidChecked, checked);
}

void TGlimraElCheckControl::ApplyPresentationalAttributes() {
    if (!CheckedDirty && Attributes.count("checked"))
        SetChecked(true);
    if (Attributes.count("disabled"))
        SetPseudoClassState(sidDisabled, true);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElCheckControl::GetContentSize(TGlimraSize& size, float) {
    size = TGlimraSize::Create(16, 16);
}

std::unique_ptr<TGlimraRenderItem>
TGlimraElCheckControl::CreateRenderItem(TGlimraRenderItem* parent) {
    return Glimra::ElInput::CreateControlBox(this, parent);
}

TGlimraElCheckbox::TGlimraElCheckbox(TGlimraDocument* document)
    : TGlimraElCheckControl(document) {}

void TGlimraElCheckbox::Toggle() {
    if (IsDisabled())
        return;
    SetChecked(!Checked);
    CheckedDirty = true;
}

bool TGlimraElCheckbox::OnClick() {
    // The state changes before the click is handed on, so whatever runs during the inherited
    // handler reads the new value. A disabled box keeps its state, but its click still goes on.
    Toggle();
    // The scope object lives until the return value has been computed, so the flag is set during
    // the whole inherited call and cleared when this method returns.
    TControlClickScope scope;
    return TGlimraHtmlTag::OnClick();
}

void TGlimraElCheckbox::Draw(TGlimraDrawHandle handle, float x, float y,
                             const TGlimraPosition* clip, TGlimraRenderItem* item) {
    TGlimraHtmlTag::Draw(handle, x, y, clip, item);
    TGlimraCanvas* canvas = Glimra::ElInput::GetNativeCanvas(*this);
    TGlimraPosition rect;
    if (canvas && faceRect(item, x, y, clip, rect))
        drawCheckFace(*canvas, rect, Checked, IsDisabled());
}

std::string TGlimraElCheckbox::GetDebugName() const {
    return Checked ? "input type=\"checkbox\" checked" : "input type=\"checkbox\"";
}

TGlimraElRadio::TGlimraElRadio(TGlimraDocument* document) : TGlimraElCheckControl(document) {}

void TGlimraElRadio::Select() {
    // A radio that is already checked returns here, so clicking it again does not uncheck it.
    if (IsDisabled() || Checked)
        return;
    UncheckGroup();
    SetChecked(true);
    CheckedDirty = true;
}

void TGlimraElRadio::UncheckGroup() {
    auto name = Attributes.find("name");
    if (name == Attributes.end() || name->second.empty())
        return;
    // The climb ends at the nearest form or, without one, at the topmost ancestor. A radio without
    // a parent leaves root null and has nothing to search.
    TGlimraElement* root = m_parent;
    for (TGlimraElement* step = m_parent; step; step = step->Parent()) {
        root = step;
        if (isTag(step, sidForm))
            break;
    }
    if (!root)
        return;
    // The root's children are pushed without testing the root itself; the form test in the loop
    // would otherwise stop the search at the very form it starts from.
    std::vector<TGlimraElement*> pending(root->Children().rbegin(), root->Children().rend());
    while (!pending.empty()) {
        TGlimraElement* next = pending.back();
        pending.pop_back();
        auto* radio = dynamic_cast<TGlimraElRadio*>(next);
        if (radio && radio != this) {
            auto other = radio->Attributes.find("name");
            if (other != radio->Attributes.end() && other->second == name->second &&
                radio->Checked) {
                radio->SetChecked(false);
                // Unchecked by the user's choice: a later restyle must not check it again.
                radio->CheckedDirty = true;
            }
        }
        // A form met on the way is not entered, so its radios keep their state. This also keeps
        // radios inside forms apart from those that stand outside any form.
        if (!isTag(next, sidForm))
            pending.insert(pending.end(), next->Children().rbegin(), next->Children().rend());
    }
}

bool TGlimraElRadio::OnClick() {
    Select();
    TControlClickScope scope;
    return TGlimraHtmlTag::OnClick();
}

void TGlimraElRadio::Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                          TGlimraRenderItem* item) {
    TGlimraHtmlTag::Draw(handle, x, y, clip, item);
    TGlimraCanvas* canvas = Glimra::ElInput::GetNativeCanvas(*this);
    TGlimraPosition rect;
    if (canvas && faceRect(item, x, y, clip, rect))
        drawRadioFace(*canvas, rect, Checked, IsDisabled());
}

std::string TGlimraElRadio::GetDebugName() const {
    return Checked ? "input type=\"radio\" checked" : "input type=\"radio\"";
}

// --- label ----------------------------------------------------------------------------------

bool TGlimraElLabel::OnClick() {
    // When the click came from a control inside the label, that control has already changed its
    // state; toggling again here would turn a check box straight back.
    if (!Glimra::ElInput::ControlClickActive) {
        TGlimraElement* target = nullptr;
        auto forId = Attributes.find("for");
        if (forId != Attributes.end() && !forId->second.empty() && m_document)
            target = m_document->GetElementById(forId->second);
        // An id that matches no element falls back to the first control inside, just like a
        // missing or empty attribute.
        if (!target)
            target = Glimra::ElInput::FindCheckControl(this);
        // Toggle and Select are called instead of OnClick, so only the state changes and the click
        // goes on from the label alone. A target of another kind is left untouched.
        if (auto* box = dynamic_cast<TGlimraElCheckbox*>(target))
            box->Toggle();
        else if (auto* radio = dynamic_cast<TGlimraElRadio*>(target))
            radio->Select();
    }
    return TGlimraHtmlTag::OnClick();
}

// --- buttons --------------------------------------------------------------------------------

bool TGlimraElButton::OnClick() {
    if (IsDisabled())
        return true;
    return TGlimraHtmlTag::OnClick();
}

void TGlimraElButton::ApplyPresentationalAttributes() {
    if (Attributes.count("disabled"))
        SetPseudoClassState(sidDisabled, true);
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

std::string TGlimraElButton::Caption(bool defaultCaption) {
    std::string text;
    // GetText is virtual: an input button supplies its value or type text here, and the steps
    // below serve both kinds of button.
    GetText(text);
    std::string caption = trimControlCharacters(text);
    if (caption.empty() && defaultCaption)
        caption = "Button";
    // The transform runs after the default is filled in, so "Button" is transformed too. Without a
    // container the caption stays as written.
    if (!caption.empty() && Css().textTransform != kTextTransformNone)
        if (TGlimraContainer* container = GetContainer())
            container->TransformText(caption, Css().textTransform);
    return caption;
}

bool TGlimraElButton::HasAuthorBackground() const {
    // The second test catches a declared colour that is fully transparent: it paints nothing, yet
    // it still counts as the author's choice and removes the default face.
    return (Css().background && Css().background->Color.A != 0) ||
           Style.GetProperty(sidBackgroundColor).Kind != pvkNone;
}

bool TGlimraElButton::HasAuthorBorder() const {
    // The left side stands for the whole border. A declared style of none fails the first test but
    // passes the second, so it also removes the default face.
    return (Css().borderLeft.style != kBorderNone && Css().borderLeft.style != kBorderHidden) ||
           Style.GetProperty(sidBorderLeftStyle).Kind != pvkNone;
}

void TGlimraElButton::GetContentSize(TGlimraSize& size, float) {
    const std::string caption = Caption(true);
    float width;
    if (TGlimraCanvas* canvas = Glimra::ElInput::GetNativeCanvas(*this))
        width = canvas->TextWidth(caption, Css().font);
    else
        width = float(double(caption.size()) * Css().fontMetrics.ChWidth);
    size = TGlimraSize::Create(width, Css().GetLineHeight());
}

void TGlimraElButton::Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                           TGlimraRenderItem* item) {
    TGlimraHtmlTag::Draw(handle, x, y, clip, item);
    TGlimraCanvas* canvas = Glimra::ElInput::GetNativeCanvas(*this);
    TGlimraPosition r;
    if (!canvas || !faceRect(item, x, y, clip, r))
        return;
    // The face covers the padding as well as the content: content at x 20 and 60 wide, with 8 of
    // padding on both sides, gives a face at 12 and 76 wide.
    const TGlimraPosition p = TGlimraPosition::Create(
        r.x - item->Padding().left, r.y - item->Padding().top,
        float(double(r.width) + item->Padding().left + item->Padding().right),
        float(double(r.height) + item->Padding().top + item->Padding().bottom));

    const bool authorBackground = HasAuthorBackground();
    const bool authorBorder = HasAuthorBorder();
    const bool disabled = IsDisabled();
    const TGlimraWebColor background =
        Css().background ? Css().background->Color : TGlimraWebColor::Transparent();
    const TGlimraWebColor borderColor = Css().borderLeft.color;
    TGlimraWebColor fill, outline, text = Css().color;
    // The order of the cases is the priority: disabled wins over author styling, and author
    // styling over the pressed and hovered looks. Pressed comes before hovered because a pressed
    // button is usually under the pointer too.
    if (disabled) {
        fill = authorBackground ? background : rgb(239, 239, 239);
        outline = authorBorder ? borderColor : rgb(206, 206, 206);
        text = rgb(169, 169, 169);
    } else if (authorBackground || authorBorder) {
        fill = authorBackground ? background : rgb(0, 112, 201);
        outline = authorBorder ? borderColor : fill;
    } else if (HasState(sidActive)) {
        fill = rgb(200, 200, 200);
        outline = rgb(150, 150, 150);
    } else if (HasState(sidHover)) {
        fill = rgb(228, 228, 228);
        outline = rgb(170, 170, 170);
    } else {
        fill = rgb(239, 239, 239);
        outline = rgb(185, 185, 185);
    }

    TGlimraBorderRadii radii;
    if (Css().cornerRadii[0].IsPredefined) {
        radii = allRadii(2);
    } else {
        radii = Glimra::CssProperties::ResolveBorderRadii(Css().cornerRadii, p.width, p.height);
    }
    const float outlineWidth =
        authorBorder ? std::max(1.0f, Css().borderLeft.width.GetValue()) : 1.0f;

    // An enabled button with an author background or border gets no face here and keeps what the
    // inherited Draw painted; a disabled one is painted over, in the author's colours where there
    // are any.
    if (disabled || (!authorBackground && !authorBorder)) {
        canvas->FillRoundedRect(p.x, p.y, p.width, p.height, radii, outline);
        canvas->FillRoundedRect(p.x + outlineWidth, p.y + outlineWidth, p.width - 2 * outlineWidth,
                                p.height - 2 * outlineWidth, radii, fill);
    }

    // The default caption belongs to the default face: an author-styled button with no text stays
    // blank.
    const std::string caption = Caption(!authorBackground && !authorBorder);
    if (caption.empty())
        return;
    const float textWidth = canvas->TextWidth(caption, Css().font);
    float left = p.x + (p.width - textWidth) / 2;
    // The caption is centred unless the button itself declares an alignment; the computed value
    // alone could have been inherited from the surrounding text.
    if (Style.GetProperty(sidTextAlign).Kind != pvkNone) {
        switch (Css().textAlign) {
        case kAlignLeft:
        case kAlignJustify:
        case kAlignWebkitLeft:
            left = r.x;
            break;
        case kAlignRight:
        case kAlignWebkitRight:
            // The sides align to the content rectangle, not the face: content at 100 and 80 wide
            // puts a caption 30 wide at 150.
            left = r.x + r.width - textWidth;
            break;
        case kAlignCenter:
        case kAlignWebkitCenter:
        default:
            break;
        }
    }
    left += Css().textIndent.Resolve(p.width);
    // One line is centred in the face: a height of 30 with a line height of 20 leaves 5 above it.
    const float top = p.y + (p.height - Css().fontMetrics.LineHeight) / 2;
    canvas->DrawText(caption, Css().font, text, left, top, p.width, p.height);
}

std::unique_ptr<TGlimraRenderItem> TGlimraElButton::CreateRenderItem(TGlimraRenderItem* parent) {
    return Glimra::ElInput::CreateControlBox(this, parent);
}

std::string TGlimraElButton::GetDebugName() const { return "button"; }

void TGlimraElInputButton::GetText(std::string& text) {
    // A value attribute that is present but empty still ends the search, so the type's text is not
    // used then.
    if (auto value = Attributes.find("value"); value != Attributes.end()) {
        text += value->second;
        return;
    }
    const std::string type = Glimra::TextUtils::LowerAscii(GetAttribute("type", ""));
    if (type == "reset")
        text += "Reset";
    else if (type != "button")
        text += "Submit";
}
