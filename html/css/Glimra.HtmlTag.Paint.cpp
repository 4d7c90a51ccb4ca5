/*
 * Paints an element's backgrounds, borders, outline, text decoration and list marker through the
 * container's drawing calls. Draw runs DrawBackground first and then adds the marker of a list
 * item, so the marker lies on top. DrawBackground sends inline boxes and table rows to a painter
 * that works fragment by fragment, and other displays to one that treats the item as a single box.
 * Both ask GetBackground which background applies, since root and body can share one, and both
 * paint layers from last to first, then borders.
 */
#include "Glimra.HtmlTag.h"

#include "Glimra.Background.h"
#include "Glimra.Borders.h"
#include "Glimra.CssProperties.h"
#include "Glimra.Document.h"
#include "Glimra.RenderItem.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint8_t kOutlineNone = 0;
constexpr uint8_t kOutlineHidden = 1;
constexpr int32_t kLineUnderline = 1;
constexpr int32_t kLineOverline = 2;
constexpr int32_t kLineThrough = 4;
constexpr uint8_t kListStyleNone = 0;
constexpr uint8_t kFirstNumberedType = 4;
constexpr uint8_t kListInside = 0;

bool intersects(const TGlimraPosition& a, const TGlimraPosition& b) { return a.Intersects(b); }

// Walks an inline fragment's children and draws the decoration up to every replaced child.
struct TDecorator {
    const TGlimraHtmlTag& element;
    TGlimraContainer& container;
    TGlimraDrawHandle handle;
    TGlimraPosition content;
    TGlimraWebColor color;
    float offsetX;
    float offsetY;
    float start;
    float end;

    // An empty or reversed range draws nothing, so callers need not test for a replaced child at
    // the very start or for a start already moved to the end.
    void segment(float from, float to) const {
        if (from >= to)
            return;
        const TGlimraCssProperties& css = element.Css();
        const TGlimraFontMetrics& metrics = css.fontMetrics;
        const uint8_t style = css.textDecorationStyle;
        const int32_t lines = css.textDecorationLine;
        auto line = [&](float y) {
            container.DrawDecorationLine(handle, {from, y}, to - from, color, 1, style);
        };
        // The line values are bits and can be combined: 5 draws an underline and a line through.
        // With an ascent of 12 the underline lies 14 below the content top.
        if (lines & kLineUnderline)
            line(content.y + metrics.Ascent + 2);
        if (lines & kLineOverline)
            line(content.y);
        if (lines & kLineThrough)
            line(content.y + metrics.Ascent - metrics.XHeight * 0.5f);
    }

    // Both tests are strict, so a child that ends exactly where the content begins is not on this
    // line.
    bool overlapsVertically(const TGlimraRenderItem& child) const {
        float top = offsetY + child.Pos.y;
        return top < content.y + content.height && top + child.Pos.height > content.y;
    }

    // Moves start to the right as it goes and leaves the piece after the last replaced child for
    // the caller to draw. The recursion keeps the same offsets, so nested positions are read
    // against the same origin as those of direct children.
    void walk(const TGlimraRenderItem& item) {
        const auto& children = item.Children;
        for (size_t i = 0; i < children.size(); ++i) {
            const TGlimraRenderItem& child = *children[i];
            float left = offsetX + child.Pos.x;
            float right = left + child.Pos.width;
            // An element that wraps has children on several lines; those outside this fragment
            // must not cut its line.
            if (!(left < end && right > content.x && overlapsVertically(child)))
                continue;
            const TGlimraElement* childElement = child.Element;
            if (childElement && childElement->IsReplaced()) {
                segment(start, left);
                // The line resumes at the next sibling, not at the replaced child's edge: a child
                // ending at 60 followed by one at 64 gives start 64. With no next sibling on this
                // line, start becomes end and later segments are empty.
                const TGlimraRenderItem* next = i + 1 < children.size() ? children[i + 1].get()
                                                                        : nullptr;
                if (!next || !overlapsVertically(*next))
                    start = end;
                else
                    start = std::max(right, offsetX + next->Pos.x);
            } else if (childElement && childElement->Css().display == cdInline) {
                walk(child);
            }
        }
    }
};

} // namespace

// The result is borrowed from the computed style; null means there is nothing to paint here. The
// recursive calls pass ownOnly as true, which skips the exchange between root and body and so ends
// them after one step.
const TGlimraBackground* TGlimraHtmlTag::GetBackground(bool ownOnly) {
    const TGlimraBackground* own =
        Css().background && !Css().background->IsEmpty() ? Css().background.get() : nullptr;
    if (ownOnly)
        return own;
    if (!own) {
        // A root without a background takes over that of its first body child.
        if (!m_parent)
            for (TGlimraElement* child : m_children)
                if (child->IsBody())
                    return child->GetBackground(true);
        return nullptr;
    }
    // Keeps body from painting the same background a second time after a bare root has taken it
    // over.
    if (IsBody() && m_parent && !m_parent->GetBackground(true))
        return nullptr; // the root paints it
    return own;
}

// Tests item and container on behalf of both painters, which dereference them unchecked.
void TGlimraHtmlTag::DrawBackground(TGlimraDrawHandle handle, float x, float y,
                                    const TGlimraPosition* clip, TGlimraRenderItem* item) {
    if (!item || !GetContainer())
        return;
    if (Css().display == cdInline || Css().display == cdTableRow)
        drawInlineBackground(handle, x, y, clip, *item);
    else
        drawBlockBackground(handle, x, y, clip, *item);
}

void TGlimraHtmlTag::drawBlockBackground(TGlimraDrawHandle handle, float x, float y,
                                         const TGlimraPosition* clip, TGlimraRenderItem& item) {
    TGlimraContainer& container = *GetContainer();
    const bool isRoot = m_parent == nullptr;
    TGlimraPosition box = item.Pos;
    box.x += x;
    box.y += y;
    // item.Pos is the content box, so the border box is found by growing it: width 100 with
    // padding 5 and border 2 on each side gives 114.
    TGlimraPosition borderBox = box;
    borderBox.Inflate(item.Padding());
    borderBox.Inflate(item.Borders());
    // The root is exempt because its background fills the clip rectangle, even where its own box
    // does not reach.
    if (clip && !isRoot && !intersects(borderBox, *clip))
        return;
    // Both rectangles lose the insets together and stay aligned: y 10 and height 100 with insets
    // 20 and 5 become y 30 and height 75.
    for (TGlimraPosition* rect : {&box, &borderBox}) {
        rect->y += item.TopInset();
        rect->height -= item.TopInset() + item.BottomInset();
    }

    if (const TGlimraBackground* background = GetBackground(false)) {
        TGlimraBackgroundBox source;
        source.ContentBox = box;
        source.Padding = item.Padding();
        source.Borders = item.Borders();
        source.CornerRadii = Css().cornerRadii;
        source.IsRoot = isRoot;
        source.Clip = clip;
        source.Intrinsics = [&container](const std::string& url, const std::string& baseUrl) {
            TGlimraImageIntrinsics intrinsics;
            TGlimraSize size;
            container.GetImageIntrinsics(url, baseUrl, size, intrinsics.HasRatio,
                                         intrinsics.Ratio);
            intrinsics.Width = size.width;
            intrinsics.Height = size.height;
            return intrinsics;
        };
        // In CSS the first layer is the topmost, so layer 0 has to be drawn last.
        for (int32_t n = background->GetLayerCount() - 1; n >= 0; --n) {
            TGlimraBackgroundLayer layer;
            if (!background->PrepareLayer(n, source, layer))
                continue;
            // The root's layers cover the whole clip rectangle. TileRect is left alone, so images
            // keep their position.
            if (isRoot && clip)
                layer.BorderBox = layer.ClipBox = *clip;
            layer.BorderBox.RoundToPixels();
            layer.ClipBox.RoundToPixels();
            layer.TileRect.RoundToPixels();
            // Rounding each rectangle by itself can leave a tile past the right or bottom edge of
            // the clip box. A tile that fits is pulled back: an area from 0 to 100 and a tile of
            // width 50 at 51 give x 50. A tile larger than the area stays where it is.
            TGlimraPosition& tile = layer.TileRect;
            const TGlimraPosition& area = layer.ClipBox;
            if (area.width >= tile.width && tile.x + tile.width > area.x + area.width)
                tile.x = area.x + area.width - tile.width;
            if (area.height >= tile.height && tile.y + tile.height > area.y + area.height)
                tile.y = area.y + area.height - tile.height;
            background->DrawLayer(handle, n, layer, container, Css().color);
        }
    }

    if (Css().IsBorderVisible()) {
        TGlimraPosition rect = borderBox;
        // Rounded before the radii are resolved, so that they are computed from the size that is
        // drawn.
        rect.RoundToPixels();
        TGlimraBorders borders = Css().BordersFromComputed();
        borders.radius = Glimra::CssProperties::ResolveBorderRadii(Css().cornerRadii,
                                                                   rect.width, rect.height);
        container.DrawBorders(handle, borders, rect, isRoot);
    }

    const float w = Css().outlineWidth;
    if (Css().outlineStyle != kOutlineNone && Css().outlineStyle != kOutlineHidden && w > 0) {
        TGlimraBorders outline =
            TGlimraBorders::CreateUniform(w, Css().outlineStyle, Css().outlineColor);
        // The outline lies outside the border box: a width of 3 around a box at 10, 10 of 100 by
        // 40 gives 7, 7 and 106 by 46.
        TGlimraPosition rect{borderBox.x - w, borderBox.y - w, borderBox.width + 2 * w,
                             borderBox.height + 2 * w};
        rect.RoundToPixels();
        TGlimraBorderRadii radii = Glimra::CssProperties::ResolveBorderRadii(
            Css().cornerRadii, borderBox.width, borderBox.height);
        // Rounded corners grow by the outline width to follow the larger rectangle; square corners
        // skip this and stay square.
        if (radii.IsRounded()) {
            radii.Inflate({w, w, w, w});
            outline.radius = radii;
        }
        container.DrawBorders(handle, outline, rect, false);
    }
}

void TGlimraHtmlTag::drawInlineBackground(TGlimraDrawHandle handle, float x, float y,
                                          const TGlimraPosition* clip,
                                          TGlimraRenderItem& item) {
    TGlimraContainer& container = *GetContainer();
    const TGlimraBackground* background = GetBackground(false);
    std::vector<TGlimraPosition> fragments;
    item.CollectFragments(fragments);
    // An element that holds just replaced children or white space gets no decoration.
    const bool hasContent = std::any_of(m_children.begin(), m_children.end(), [](auto* child) {
        return !child->IsReplaced() && !child->IsWhiteSpace();
    });
    const TGlimraMargins& margins = item.Margins();
    const TGlimraMargins& borderWidths = item.Borders();
    const TGlimraMargins& padding = item.Padding();
    const TGlimraBorders computed = Css().BordersFromComputed();
    for (size_t i = 0; i < fragments.size(); ++i) {
        const bool first = i == 0;
        const bool last = i + 1 == fragments.size();
        TGlimraPosition outer = fragments[i];
        outer.x += x;
        outer.y += y;
        // Fragments include the margins. Taking these off gives the border box, and taking off
        // borders and padding then gives the content box.
        outer.Deflate(margins);
        if (clip && !intersects(outer, *clip))
            continue;
        TGlimraPosition content = outer;
        content.Deflate(borderWidths);
        content.Deflate(padding);

        TGlimraBorders borders = computed;
        TGlimraCssLength radii[8];
        std::copy(std::begin(Css().cornerRadii), std::end(Css().cornerRadii), radii);
        // A box broken over lines is open at the breaks: of three fragments the first keeps the
        // left edge, the last the right edge and the middle one neither. Radii 0, 1, 6 and 7
        // belong to the left side, 2 to 5 to the right.
        if (!first) {
            borders.left.Clear();
            radii[0] = radii[1] = radii[6] = radii[7] = TGlimraCssLength();
        }
        if (!last) {
            borders.right.Clear();
            radii[2] = radii[3] = radii[4] = radii[5] = TGlimraCssLength();
        }
        // Resolved against this fragment's size, not that of the whole element.
        const TGlimraBorderRadii resolved =
            Glimra::CssProperties::ResolveBorderRadii(radii, outer.width, outer.height);

        if (background) {
            TGlimraBackgroundBox source;
            source.ContentBox = content;
            source.Padding = padding;
            // Read from the fragment's borders after the clearing above; item.Borders() would
            // still report both sides.
            source.Borders = {borders.left.width, borders.right.width, borders.top.width,
                              borders.bottom.width};
            source.CornerRadii = radii;
            for (int32_t n = background->GetLayerCount() - 1; n >= 0; --n) {
                TGlimraBackgroundLayer layer;
                if (!background->PrepareLayer(n, source, layer))
                    continue;
                layer.Radii = resolved;
                layer.BorderBox.RoundToPixels();
                layer.ClipBox.RoundToPixels();
                layer.TileRect.RoundToPixels();
                background->DrawLayer(handle, n, layer, container, Css().color);
            }
        }

        if (borders.IsVisible()) {
            borders.radius = resolved;
            TGlimraPosition rect = outer;
            rect.RoundToPixels();
            container.DrawBorders(handle, borders, rect, false);
        }

        if (hasContent && Css().textDecorationLine != 0) {
            TGlimraWebColor color = Css().textDecorationColor.IsCurrentColor
                                        ? Css().color
                                        : Css().textDecorationColor;
            // The values follow the field order of TDecorator, so the two must change together.
            TDecorator decorator{*this,     container, handle,    content,
                                 color,     x,         y,         content.x,
                                 content.x + content.width};
            // The walk draws the pieces before replaced children and the last call draws the rest.
            // Without such a child, this is one line over the whole content width.
            decorator.walk(item);
            decorator.segment(decorator.start, decorator.end);
        }
    }
}

void TGlimraHtmlTag::Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
                          TGlimraRenderItem* item) {
    DrawBackground(handle, x, y, clip, item);
    TGlimraContainer* container = GetContainer();
    if (!item || !container || Css().display != cdListItem)
        return;
    // A list image is enough for a marker, even when the type is none.
    if (Css().listStyleType == kListStyleNone && Css().listStyleImage.empty())
        return;
    TGlimraPosition box = item->Pos;
    box.x += x;
    box.y += y;
    const bool clipped = Css().overflow != 0;
    if (clipped) {
        TGlimraPosition borderBox = box;
        borderBox.Inflate(item->Padding());
        borderBox.Inflate(item->Borders());
        // The radii are resolved for the border box and then reduced by border and padding,
        // because the clip is the content box inside them.
        TGlimraBorderRadii radii = Glimra::CssProperties::ResolveBorderRadii(
            Css().cornerRadii, borderBox.width, borderBox.height);
        radii.Deflate(item->Borders());
        radii.Deflate(item->Padding());
        container->SetClip(box, radii);
    }
    paintListMarker(handle, box, *item);
    if (clipped)
        container->DelClip();
}

// Fills the marker in steps, where later ones override earlier ones: the glyph's box, the image
// size, then the outside position. The container must exist, which Draw has tested.
void TGlimraHtmlTag::paintListMarker(TGlimraDrawHandle handle, const TGlimraPosition& box,
                                     TGlimraRenderItem& item) {
    TGlimraContainer& container = *GetContainer();
    const float s = Css().GetFontSize();
    const float lineHeight = Css().usedLineHeight;
    const TGlimraFontMetrics& metrics = Css().fontMetrics;
    TGlimraListMarker marker;
    marker.Pos.x = box.x;
    marker.Pos.width = s / 3;
    TGlimraSize image;
    if (!Css().listStyleImage.empty())
        container.GetImageSize(Css().listStyleImage, Css().listStyleImageBaseUrl, image);
    const bool bullet = Css().listStyleType < kFirstNumberedType;
    if (bullet) {
        // A square of a third of the font size, centred on the first line: font size 12 and line
        // height 18 give a side of 4, placed 7 below the box top.
        marker.Pos.height = s / 3;
        marker.Pos.y = box.y + lineHeight * 0.5f - (s / 3) * 0.5f;
        marker.Index = -1;
    } else {
        // The edges come off because box is the content box: a baseline of 30, edges of 10 and an
        // ascent of 12 put the text 8 below box.y.
        const float edges = item.Margins().top + item.Padding().top + item.Borders().top;
        marker.Pos.y = item.GetFirstBaseline() + box.y - edges - metrics.Ascent;
        marker.Pos.height = metrics.LineHeight;
        marker.Index = std::atoi(GetAttribute("list_index", "0").c_str());
    }
    // An image replaces the glyph's box. It moves up if it would pass the bottom of the item, and
    // a wider one moves left so that the right edge stays: widths 4 and 16 shift x by 12.
    if (image.width != 0 || image.height != 0) {
        if (marker.Pos.y + image.height > box.y + box.height)
            marker.Pos.y = box.y + box.height - image.height;
        if (image.width > marker.Pos.width)
            marker.Pos.x -= image.width - marker.Pos.width;
        marker.Pos.width = image.width;
        marker.Pos.height = image.height;
    }
    const TGlimraFontHandle font = Css().font;
    if (Css().listStylePosition != kListInside) {
        if (bullet) {
            marker.Pos.x = box.x - s;
        } else if (font) {
            // Leaves one space between number and content: with a space of 4 the field runs from 8
            // to 4 left of the box.
            const float space = container.TextWidth(" ", font);
            marker.Pos.x = box.x - 2 * space;
            marker.Pos.width = space;
        } else {
            marker.Pos.width = 0;
        }
    }
    marker.ImageUrl = Css().listStyleImage;
    marker.ImageBaseUrl = Css().listStyleImage.empty() ? "" : Css().listStyleImageBaseUrl;
    marker.MarkerType = Css().listStyleType;
    marker.Color = Css().color;
    marker.Font = font;
    if (bullet) {
        container.DrawListMarker(handle, marker);
        return;
    }
    std::string text;
    FormatListMarker(text, marker.Index);
    // Tested before the period is added, since the text could not be empty afterwards. The
    // container then draws the marker from the record.
    if (text.empty()) {
        container.DrawListMarker(handle, marker);
        return;
    }
    if (!font)
        return;
    text += ".";
    const float width = container.TextWidth(text, font);
    // Aligned to the right edge of the field, so "9." and "10." end at the same x and longer
    // numbers grow to the left.
    TGlimraPosition rect{marker.Pos.x + marker.Pos.width - width, marker.Pos.y, width,
                         marker.Pos.height};
    rect.RoundToPixels();
    container.DrawText(handle, text, font, Css().color, rect);
}
