/*
 * Sizes and paints an image element, or its alt text when the container has no size for the image.
 * Attributes are first copied to Src and Alt; ComputeStyle then has the container load Src and
 * keeps one animation cursor in step with it, while GetContentSize and Draw each ask the container
 * for the image size. AnimCursor, AnimUrl and m_timedCursor belong together: UpdateAnimation sets
 * them, StopAnimation ends the cursor, and Draw picks the frame or the time by them. The video
 * element reuses all this with its poster.
 */
#include "Glimra.ElImage.h"

#include "Glimra.AnimatedImage.h"
#include "Glimra.BackgroundLayer.h"
#include "Glimra.Document.h"
#include "Glimra.RenderImage.h"
#include "Glimra.StringId.h"
#include "Glimra.TextUtils.h"

#include <utility>

namespace {

constexpr uint8_t kNoRepeat = 3;

bool overlaps(const TGlimraPosition& a, const TGlimraPosition& b) {
    // The comparisons are strict, so boxes that only touch do not overlap: a box at x 0 with width
    // 10 against one at x 10 fails on 10 < 10.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

} // namespace

TGlimraElImage::TGlimraElImage(TGlimraDocument* document) : TGlimraHtmlTag(document) {
    GetCss().display = cdInlineBlock;
}

// The cursor was started with a pointer to this element, so it has to be stopped before the
// element goes.
TGlimraElImage::~TGlimraElImage() { StopAnimation(); }

void TGlimraElImage::ApplyPresentationalAttributes() {
    Src = GetAttribute("src", "");
    Alt = GetAttribute("alt", "");
    MapLengthAttribute(sidWidth, GetAttribute("width", ""));
    MapLengthAttribute(sidHeight, GetAttribute("height", ""));
    const std::string hspace = GetAttribute("hspace", "");
    MapPixelAttribute(sidMarginLeft, hspace);
    MapPixelAttribute(sidMarginRight, hspace);
    const std::string vspace = GetAttribute("vspace", "");
    MapPixelAttribute(sidMarginTop, vspace);
    MapPixelAttribute(sidMarginBottom, vspace);
    MapAlign(GetAttribute("align", ""));
    TGlimraHtmlTag::ApplyPresentationalAttributes();
}

void TGlimraElImage::MapAlign(std::string_view value) {
    static const struct {
        const char* value;
        int32_t property;
        const char* declaration;
    } kAligns[] = {
        {"left", sidFloat, "left"},
        {"right", sidFloat, "right"},
        {"top", sidVerticalAlign, "top"},
        {"texttop", sidVerticalAlign, "text-top"},
        {"middle", sidVerticalAlign, "middle"},
        {"absmiddle", sidVerticalAlign, "middle"},
        {"center", sidVerticalAlign, "middle"},
        {"bottom", sidVerticalAlign, "bottom"},
        {"absbottom", sidVerticalAlign, "bottom"},
        {"baseline", sidVerticalAlign, "baseline"},
    };
    // Left and right turn into a float, the rest into a vertical alignment; an unknown value adds
    // no declaration.
    for (const auto& align : kAligns)
        if (Glimra::TextUtils::SameTextAscii(value, align.value)) {
            Style.AddPropertyText(align.property, align.declaration, std::string(), false);
            return;
        }
}

void TGlimraElImage::ComputeStyle(bool recursive) {
    TGlimraHtmlTag::ComputeStyle(recursive);
    if (Src.empty()) {
        StopAnimation();
        return;
    }
    if (TGlimraContainer* container = GetContainer()) {
        // True only when both sides are given; a width of 100 with an automatic height is not
        // fixed.
        const bool sizeFixed = !Css().width.IsPredefined && !Css().height.IsPredefined;
        container->LoadImage(Src, std::string(), sizeFixed);
    }
    UpdateAnimation();
}

void TGlimraElImage::UpdateAnimation() {
    if (Src.empty()) {
        StopAnimation();
        return;
    }
    // A running cursor is kept while the source stays the same, so computing the style again does
    // not restart the animation. Without a cursor the container is asked again on each call.
    if (AnimCursor && AnimUrl == Src)
        return;
    if (AnimCursor)
        StopAnimation();
    TGlimraContainer* container = GetContainer();
    if (!container)
        return;
    if (const TGlimraAnimatedImage* animation = container->GetAnimatedImage(Src, std::string())) {
        // The flag set with the cursor records which kind was started; Draw casts AnimCursor by
        // it, so the two must change together.
        AnimCursor = container->StartImageAnimation(this, animation);
        m_timedCursor = false;
    } else if (std::unique_ptr<TGlimraSvgAnimTimeline> timeline =
                   container->CreateSvgTimeline(Src, std::string())) {
        AnimCursor = container->StartSvgAnimation(this, std::move(timeline));
        m_timedCursor = true;
    }
    if (AnimCursor)
        AnimUrl = Src;
}

void TGlimraElImage::StopAnimation() {
    if (AnimCursor)
        if (TGlimraContainer* container = GetContainer())
            container->StopAnimation(AnimCursor);
    AnimCursor = nullptr;
    AnimUrl.clear();
}

std::string TGlimraElImage::WrapAltText(float maxWidth, int32_t& lineCount) const {
    lineCount = 1;
    TGlimraContainer* container = GetContainer();
    const TGlimraFontHandle font = Css().font;
    if (!container || container->TextWidth(Alt, font) <= maxWidth)
        return Alt;
    // A line's width grows by each joined word's, so a long text is measured once, not once
    // per word and line.
    std::string text, line;
    double lineWidth = 0;
    size_t start = 0;
    // Words join the line while they fit, and a word wider than maxWidth gets a line to itself,
    // unbroken. With maxWidth 50, "aaa" 30 wide and " bbb" 34 wide, 64 is too much, so the result
    // has two lines. Runs of spaces shrink to one, unlike in the text returned unwrapped above.
    while (start <= Alt.size()) {
        size_t end = Alt.find(' ', start);
        if (end == std::string::npos)
            end = Alt.size();
        const std::string_view word = std::string_view(Alt).substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        if (line.empty()) {
            line = word;
            lineWidth = container->TextWidth(word, font);
            continue;
        }
        std::string joined = " ";
        joined += word;
        const double joinedWidth = lineWidth + container->TextWidth(joined, font);
        if (joinedWidth <= maxWidth) {
            line += joined;
            lineWidth = joinedWidth;
            continue;
        }
        text += line;
        text += '\n';
        ++lineCount;
        line = word;
        lineWidth = container->TextWidth(word, font);
    }
    text += line;
    return text;
}

void TGlimraElImage::GetContentSize(TGlimraSize& size, float availableWidth) {
    size = {};
    TGlimraContainer* container = GetContainer();
    if (!container)
        return;
    if (!Src.empty())
        container->GetImageSize(Src, std::string(), size);
    if (size.width != 0 || size.height != 0)
        return;
    if (Alt.empty() || !Css().font)
        return;
    const float lineHeight = Css().fontMetrics.LineHeight;
    size = {container->TextWidth(Alt, Css().font), lineHeight};
    auto toPixels = [&](const TGlimraCssLength& length, float base) {
        return m_document ? m_document->ToPixels(length, Css().fontMetrics, base)
                          : length.Resolve(base);
    };
    const bool widthAuto = Css().width.IsPredefined, heightAuto = Css().height.IsPredefined;
    // A width or height given alone replaces just that side of the one-line text size. A
    // percentage height is left out because there is no base for it here.
    if (!widthAuto && heightAuto) {
        const float width = toPixels(Css().width, availableWidth);
        if (width > 0)
            size.width = width;
    } else if (!heightAuto && widthAuto && !Css().height.UsesPercent()) {
        const float height = toPixels(Css().height, 0);
        if (height > 0)
            size.height = height;
    } else if (widthAuto && heightAuto && !Css().maxWidth.IsPredefined) {
        const float limit = toPixels(Css().maxWidth, availableWidth);
        // With a limit of 100, a wider text that wraps to 3 lines and a line height of 18, the
        // size becomes 100 by 54.
        if (limit > 0 && limit < size.width) {
            int32_t lines = 1;
            WrapAltText(limit, lines);
            size = {limit, float(double(lines) * lineHeight)};
        }
    }
}

void TGlimraElImage::Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                          TGlimraRenderItem* item) {
    TGlimraHtmlTag::Draw(handle, x, y, clip, item);
    TGlimraContainer* container = GetContainer();
    if (!item || !container)
        return;
    TGlimraPosition rect = item->Pos;
    rect.x += x;
    rect.y += y;
    rect.RoundToPixels();
    // The form !(width > 0) rejects a NaN size too, not just zero and negative ones.
    if ((clip && !overlaps(rect, *clip)) || !(rect.width > 0) || !(rect.height > 0))
        return;
    TGlimraSize size;
    if (!Src.empty())
        container->GetImageSize(Src, std::string(), size);
    if (size.width > 0 || size.height > 0) {
        TGlimraBackgroundLayer layer;
        layer.BorderBox = rect;
        layer.TileRect = rect;
        layer.ClipBox = rect;
        // The clip box grows from the content box by padding and then borders, because the corner
        // radii are resolved against the outer border edge.
        layer.ClipBox.Inflate(item->Padding());
        layer.ClipBox.Inflate(item->Borders());
        layer.Radii = Glimra::CssProperties::ResolveBorderRadii(
            Css().cornerRadii, layer.ClipBox.width, layer.ClipBox.height);
        layer.Repeat = kNoRepeat;
        TGlimraImageHandle frame = nullptr;
        double time = 0;
        // A timed cursor passes its elapsed seconds; the other kind passes its current frame
        // inside the handle itself, as an integer cast to the handle type.
        if (AnimCursor && m_timedCursor)
            time = static_cast<const TGlimraTimedAnimationCursor*>(AnimCursor)->ElapsedSeconds();
        else if (AnimCursor)
            frame = reinterpret_cast<TGlimraImageHandle>(
                uintptr_t(static_cast<const TGlimraAnimationCursor*>(AnimCursor)->CurrentFrame()));
        container->DrawImage(handle, layer, Src, std::string(), frame, time);
        return;
    }
    if (Alt.empty() || !Css().font)
        return;
    container->SetClip(rect, TGlimraBorderRadii{});
    int32_t lines = 1;
    // One pixel of slack keeps a text as wide as the box on one line even if its measured width
    // comes out a fraction larger.
    const std::string text = WrapAltText(item->Pos.width + 1, lines);
    const float lineHeight = Css().fontMetrics.LineHeight;
    TGlimraPosition line = {rect.x, rect.y, rect.width, lineHeight};
    size_t start = 0;
    for (;;) {
        // No line break follows the last line: find then gives npos, the piece runs to the end of
        // the text and the loop stops, so the clip set above is removed again.
        size_t end = text.find('\n', start);
        const std::string_view piece =
            std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
        container->DrawText(handle, piece, Css().font, Css().color, line);
        if (end == std::string::npos)
            break;
        start = end + 1;
        line.y = float(double(line.y) + lineHeight);
    }
    container->DelClip();
}

std::unique_ptr<TGlimraRenderItem> TGlimraElImage::CreateRenderItem(TGlimraRenderItem* parent) {
    if (Css().display == cdNone)
        return nullptr;
    auto item = std::make_unique<TGlimraRenderImage>(this);
    item->Parent = parent;
    return item;
}

std::string TGlimraElImage::GetDebugName() const { return "img src=\"" + Src + "\""; }

void TGlimraElVideo::ApplyPresentationalAttributes() {
    TGlimraElImage::ApplyPresentationalAttributes();
    // This has to follow the base call, which sets Src from the src attribute; the poster is used
    // only when that is empty.
    if (Src.empty())
        Src = GetAttribute("poster", "");
}

std::string TGlimraElVideo::GetDebugName() const {
    std::string name = GetTagName();
    if (!Src.empty())
        name += " poster=\"" + Src + "\"";
    return name;
}
