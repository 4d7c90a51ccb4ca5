/*
 * Turns the drawing, font and style sheet requests of an HTML document into canvas calls, and
 * answers its questions about media and language from fields the owner sets. Web fonts and
 * imported sheets take the same route: ResolveUrl yields an address, IsUrlWithScheme picks between
 * the OnFetchUrl hook and a local file, and the bytes go on to the canvas or into CssCache.
 * Drawing methods do nothing without a canvas and ignore the draw handle. State changes nest: a
 * clip lasts until the state saved just before it is restored, so calls must pair up.
 */
#include "Glimra.NativeContainer.h"

#include "Glimra.BackgroundLayer.h"
#include "Glimra.Document.h"
#include "Glimra.Url.h"
#include "Glimra.Utf8.h"

#include <cmath>
#include <cstdlib>

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for any other character, which
// PercentDecode uses as its validity test.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix compares unequal
    // instead of reading past its end.
    return text.substr(0, prefix.size()) == prefix;
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

std::string_view trim(std::string_view text) {
    const char* blanks = " \t\r\n\f";
    size_t first = text.find_first_not_of(blanks);
    // A text of nothing but blanks must leave here, because the length computed below needs a
    // first and a last character.
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Everything up to and including the last "/" or "\"; empty without one.
std::string directoryPart(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The text as lines, each ended by a line feed ("\r\n", "\r" and "\n" end a line).
std::string asTextLines(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + 1);
    size_t i = 0;
    while (i < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", i);
        // The last line may lack a terminator; it still gets a line feed, so "a\r\nb" becomes
        // "a\nb\n".
        if (end == std::string_view::npos)
            end = bytes.size();
        text.append(bytes.substr(i, end - i));
        text += '\n';
        i = end + 1;
        // Steps over the second half of "\r\n", which would otherwise count as an extra empty
        // line. The bounds test comes first because end may equal the size here.
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++i;
    }
    return text;
}

} // namespace

namespace Glimra::NativeContainer {

std::string PercentDecode(std::string_view text) {
    if (text.find('%') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%" among the last two characters is copied
        // as it is. "%2" stays "%2", while "%41" gives 4 * 16 + 1 = 65, the letter "A".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsUrlWithScheme(std::string_view url) {
    TGlimraUrl parsed;
    parsed.Parse(url);
    // Asking for two characters keeps a one-letter scheme, the shape of a drive letter, on the
    // local file route.
    return parsed.Scheme.size() >= 2 && !equalsIgnoreAsciiCase(parsed.Scheme, "data");
}

} // namespace Glimra::NativeContainer

using namespace Glimra::NativeContainer;

TGlimraNativeContainer::TGlimraNativeContainer(TGlimraCanvas* canvas) : Canvas(canvas) {}

bool TGlimraNativeContainer::IsDarkBackground() const {
    if (!WindowColor)
        return false;
    // The weights add up to 1 and apply to the channel values as stored, so a grey of 127 gives
    // 0.498 and counts as dark, while 128 gives 0.502 and does not.
    double luminance =
        (0.2126 * WindowColor->R + 0.7152 * WindowColor->G + 0.0722 * WindowColor->B) / 255.0;
    return luminance < 0.5;
}

std::string TGlimraNativeContainer::ResolveUrl(const std::string& url,
                                               const std::string& baseUrl) const {
    size_t schemeLength = 0;
    while (schemeLength < url.size() &&
           (isAsciiLetter(url[schemeLength]) ||
            (schemeLength > 0 &&
             (url[schemeLength] == '+' || url[schemeLength] == '-' || url[schemeLength] == '.' ||
              (url[schemeLength] >= '0' && url[schemeLength] <= '9')))))
        ++schemeLength;
    if (schemeLength > 0 && url.compare(schemeLength, 3, "://") == 0)
        return url;

    const std::string& base = baseUrl.empty() ? BaseUrl : baseUrl;
    if ((startsWith(base, "http://") || startsWith(base, "https://")) && base.size() > 7) {
        TGlimraUrl parsedBase, reference;
        parsedBase.Parse(base);
        reference.Parse(url);
        return Glimra::Url::ResolveReference(parsedBase, reference).Url;
    }
    // A reference without a scheme has no web base to take one from at this point, so https is
    // assumed.
    if (startsWith(url, "//"))
        return "https:" + url;
    // Rooted paths and paths with a drive letter stand on their own and ignore the base. Local
    // results are percent-decoded because they are used as file names, not as URLs.
    if (startsWith(url, "/") || startsWith(url, "\\") || (url.size() >= 2 && url[1] == ':'))
        return PercentDecode(url);
    std::string decoded = PercentDecode(url);
    if (base.empty())
        return decoded;
    // The base names a document, so its last segment is dropped: "/docs/page.html" with
    // "my%20pic.png" gives "/docs/my pic.png". The base itself is not decoded.
    return directoryPart(base) + decoded;
}

// Fonts

bool TGlimraNativeContainer::LoadFontFace(TGlimraFontFaceEntry& entry) {
    for (const TGlimraFontFaceSrc& source : entry.Sources) {
        // A source without a format is tried; one that declares a format other than exactly
        // "truetype" is passed over without being read.
        if (!source.Format.empty() && source.Format != "truetype")
            continue;
        std::string url = ResolveUrl(source.Url, entry.BaseUrl);
        std::string bytes;
        if (IsUrlWithScheme(url)) {
            TMemoryStream stream;
            if (fetch(url, stream))
                bytes = std::move(stream.Data);
        } else if (!readLocalFile(url, bytes)) {
            bytes.clear();
        }
        void* handle = nullptr;
        // Empty bytes stand for every kind of read failure above. Whatever goes wrong with one
        // source, the loop moves on to the next.
        if (bytes.empty() || !Canvas ||
            !Canvas->AddFontData(bytes.data(), int32_t(bytes.size()), handle))
            continue;
        entry.Loaded = true;
        entry.FontData = handle;
        // The name is read from the font's own data, since the family given in the style sheet
        // need not match it. ApplyFontFaces puts this name into the family list.
        entry.InternalName = Glimra::FontFace::ReadFontFamilyName(
            {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        return true;
    }
    // Reached when no source worked. The mark makes ApplyFontFaces skip the entry from then on, so
    // its sources are not read again for each new font.
    entry.LoadFailed = true;
    return false;
}

bool TGlimraNativeContainer::ApplyFontFaces(TGlimraFontDescription& description,
                                            TGlimraFontFaceRegistry& registry) {
    if (registry.empty())
        return false;
    std::vector<std::string> names;
    std::string_view list = description.Family;
    // Running up to and including the list's size turns an empty list or a trailing comma into an
    // empty name, which the matching loop below skips. The loop ends because start becomes size +
    // 1 after the last name.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        std::string_view name = trim(list.substr(start, comma - start));
        // The length test keeps a lone quote character from being taken as both the opening and
        // the closing one.
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
            name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        names.emplace_back(name);
        start = comma + 1;
    }

    bool used = false;
    for (std::string& name : names) {
        // Repeats for one name until an entry loads or no candidate is left. A failed load sets
        // LoadFailed, which removes that entry from the next search, so the loop ends.
        while (!name.empty()) {
            TGlimraFontFaceEntry* best = nullptr;
            int64_t bestScore = 0;
            for (const auto& entry : registry) {
                if (!equalsIgnoreAsciiCase(entry->Family, name) || entry->LoadFailed ||
                    (entry->Loaded && entry->InternalName.empty()))
                    continue;
                // The lowest score wins, and the earlier entry on a tie. For a request of weight
                // 700, a 400 face of the same style scores 300 and beats a 700 face of another
                // style, which scores 10000.
                int64_t score = std::llabs(int64_t(description.Weight) - entry->Weight) +
                                (entry->Style != description.Style ? 10000 : 0);
                if (!best || score < bestScore) {
                    best = entry.get();
                    bestScore = score;
                }
            }
            if (!best)
                break;
            if (!best->Loaded && !LoadFontFace(*best))
                continue;
            name = best->InternalName;
            used = true;
            break;
        }
    }
    // Leaves the description untouched when no web font took part. Otherwise names without a match
    // stay in their places as fallbacks.
    if (!used)
        return false;
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty())
            joined += ", ";
        // Names with a space are quoted in the rebuilt list, as the quotes were stripped during
        // splitting.
        joined += name.find(' ') != std::string::npos ? "\"" + name + "\"" : name;
    }
    description.Family = joined;
    return true;
}

TGlimraFontHandle TGlimraNativeContainer::CreateFont(const TGlimraFontDescription& description,
                                                     TGlimraDocument* document,
                                                     TGlimraFontMetrics& metrics) {
    // Works on a copy because the family list may be rewritten to internal names, while the
    // caller's description keeps the names from the style sheet.
    TGlimraFontDescription used = description;
    if (document && document->FontFaces)
        ApplyFontFaces(used, *document->FontFaces);
    // Cleared first, so that without a canvas the caller gets empty metrics along with the handle
    // 0.
    metrics = {};
    return Canvas ? Canvas->CreateFont(used, metrics) : 0;
}

void TGlimraNativeContainer::DeleteFont(TGlimraFontHandle font) {
    if (Canvas)
        Canvas->FreeFont(font);
}

void TGlimraNativeContainer::ReleaseFontData(TGlimraFontDataHandle data) {
    if (Canvas)
        Canvas->RemoveFontData(data);
}

float TGlimraNativeContainer::TextWidth(std::string_view text, TGlimraFontHandle font) {
    return Canvas ? Canvas->TextWidth(text, font) : 0;
}

void TGlimraNativeContainer::DrawText(TGlimraDrawHandle, std::string_view text,
                                      TGlimraFontHandle font, TGlimraWebColor color,
                                      const TGlimraPosition& box) {
    if (Canvas)
        Canvas->DrawText(std::string(text), font, color, box.x, box.y, box.width, box.height);
}

float TGlimraNativeContainer::PtToPx(float points) {
    return Canvas ? Canvas->PtToPx(points) : 0;
}

void TGlimraNativeContainer::DrawListMarker(TGlimraDrawHandle, const TGlimraListMarker& marker) {
    if (!Canvas)
        return;
    const TGlimraPosition& box = marker.Pos;
    // A list-style image stands in for the bullet of any type, none included; one that does not
    // load leaves the type's own marker.
    if (!marker.ImageUrl.empty())
        if (TGlimraImage* image = GetImageHandle(marker.ImageUrl, marker.ImageBaseUrl)) {
            // An image that loaded but has an empty box draws nothing, and the return still
            // suppresses the type's own marker.
            if (box.width > 0 && box.height > 0)
                Canvas->DrawImage(image, box.x, box.y, box.width, box.height);
            return;
        }
    // The shorter side keeps discs and squares in proportion: a box of 8 by 6 gives a 6 by 6
    // marker at its top left corner.
    float size = std::min(box.width, box.height);
    switch (marker.MarkerType) {
    case 0: // none
        break;
    case 1:
        Canvas->DrawEllipse(box.x, box.y, size, size, marker.Color, 1);
        break;
    case 2:
        Canvas->FillEllipse(box.x, box.y, size, size, marker.Color);
        break;
    case 3:
        Canvas->FillRect(box.x, box.y, size, size, marker.Color);
        break;
    default:
        // Types beyond 3 are drawn as the decimal index and a dot, such as "4.". A handle of 0
        // means there is no font to draw with.
        if (marker.Font != 0)
            Canvas->DrawText(std::to_string(marker.Index) + ".", marker.Font, marker.Color, box.x,
                             box.y, box.width, box.height);
        break;
    }
}

// Fills and clips

void TGlimraNativeContainer::DrawSolidFill(TGlimraDrawHandle, const TGlimraBackgroundLayer& area,
                                           TGlimraWebColor color) {
    if (!Canvas || color.A == 0)
        return;
    // The clip is pushed after the save so that the restore removes it again. The fill covers the
    // border box, and the clip box cuts it down to the area that should show.
    Canvas->SaveState();
    Canvas->PushClipRect(area.ClipBox, area.Radii);
    const TGlimraPosition& box = area.BorderBox;
    Canvas->FillRoundedRect(box.x, box.y, box.width, box.height, area.Radii, color);
    Canvas->RestoreState();
}

namespace {

// A gradient fills the layer's tile, clipped to the layer's clip box and corners.
template <class TFill>
void fillLayerTile(TGlimraCanvas* canvas, const TGlimraBackgroundLayer& layer, TFill fill) {
    // The callbacks use Canvas without a test of their own, so this check has to come before the
    // fill.
    if (!canvas)
        return;
    canvas->SaveState();
    canvas->PushClipRect(layer.ClipBox, layer.Radii);
    const TGlimraPosition& tile = layer.TileRect;
    fill(tile.x, tile.y, tile.width, tile.height);
    canvas->RestoreState();
}

} // namespace

void TGlimraNativeContainer::DrawLinearGradient(TGlimraDrawHandle,
                                                const TGlimraBackgroundLayer& layer,
                                                const TGlimraLinearGradientLayer& gradient) {
    fillLayerTile(Canvas, layer, [&](float x, float y, float w, float h) {
        Canvas->FillLinearGradient(x, y, w, h, layer.Radii, gradient);
    });
}

void TGlimraNativeContainer::DrawRadialGradient(TGlimraDrawHandle,
                                                const TGlimraBackgroundLayer& layer,
                                                const TGlimraRadialGradientLayer& gradient) {
    fillLayerTile(Canvas, layer, [&](float x, float y, float w, float h) {
        Canvas->FillRadialGradient(x, y, w, h, layer.Radii, gradient);
    });
}

void TGlimraNativeContainer::DrawConicGradient(TGlimraDrawHandle,
                                               const TGlimraBackgroundLayer& layer,
                                               const TGlimraConicGradientLayer& gradient) {
    fillLayerTile(Canvas, layer, [&](float x, float y, float w, float h) {
        Canvas->FillConicGradient(x, y, w, h, layer.Radii, gradient);
    });
}

void TGlimraNativeContainer::DrawBorders(TGlimraDrawHandle, const TGlimraBorders& borders,
                                         const TGlimraPosition& box, bool isRoot) {
    if (Canvas)
        Canvas->DrawBorders(borders, box, isRoot);
}

void TGlimraNativeContainer::FillRect(TGlimraDrawHandle, const TGlimraPosition& rect,
                                      TGlimraWebColor color) {
    if (Canvas)
        Canvas->FillRect(rect.x, rect.y, rect.width, rect.height, color);
}

void TGlimraNativeContainer::DrawDecorationLine(TGlimraDrawHandle, const TGlimraPoint& position,
                                                float length, TGlimraWebColor color,
                                                float thickness, int32_t style) {
    if (Canvas)
        Canvas->DrawDecorationLine(position.x, position.y, position.x + length, position.y, color,
                                   thickness, uint8_t(style));
}

void TGlimraNativeContainer::PushOpacity(float opacity) {
    if (Canvas)
        Canvas->PushOpacity(opacity);
}

void TGlimraNativeContainer::PopOpacity() {
    if (Canvas)
        Canvas->PopOpacity();
}

void TGlimraNativeContainer::SetClip(const TGlimraPosition& rect,
                                     const TGlimraBorderRadii& radii) {
    if (!Canvas)
        return;
    // Saves before clipping, which lets DelClip undo the clip by a plain restore. Any SaveState
    // made in between must be restored before DelClip, or the wrong state comes back.
    Canvas->SaveState();
    Canvas->PushClipRect(rect, radii);
}

void TGlimraNativeContainer::DelClip() { RestoreState(); }

void TGlimraNativeContainer::SaveState() {
    if (Canvas)
        Canvas->SaveState();
}

void TGlimraNativeContainer::RestoreState() {
    if (Canvas)
        Canvas->RestoreState();
}

void TGlimraNativeContainer::PushTransform(float a, float b, float c, float d, float e, float f) {
    if (Canvas)
        Canvas->MultiplyTransform(a, b, c, d, e, f);
}

void TGlimraNativeContainer::PopTransform() {
    if (Canvas)
        Canvas->PopTransform();
}

// Owner notifications

void TGlimraNativeContainer::SetCaption(const std::string& caption) {
    // Stored before the callback runs, so the handler can read the new value from Caption. Setting
    // an equal caption notifies again.
    Caption = caption;
    if (OnCaptionChanged)
        OnCaptionChanged(this);
}

void TGlimraNativeContainer::OnAnchorClick(const std::string& url, TGlimraElement* element) {
    if (OnAnchorClickEvent)
        OnAnchorClickEvent(this, element, url);
}

bool TGlimraNativeContainer::OnElementClick(TGlimraElement* element) {
    return OnElementClickEvent ? OnElementClickEvent(this, element) : false;
}

// Text

std::string TGlimraNativeContainer::mapCase(std::string_view text, bool upper) const {
    if (MapCase)
        return MapCase(text, upper);
    std::string out(text);
    // Bytes outside the ASCII letters are left alone, which keeps multi-byte UTF-8 sequences
    // intact.
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z')
            c = char(c - 32);
        else if (!upper && c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return out;
}

void TGlimraNativeContainer::TransformText(std::string& text, int32_t textTransform) {
    // 2 is upper case, 3 lower case and 1 capitalises words; any other value leaves the text as it
    // is. Whole texts go to mapCase in one piece, so the hook sees each letter in context.
    if (textTransform == 2 || textTransform == 3) {
        text = mapCase(text, textTransform == 2);
        return;
    }
    if (textTransform != 1)
        return;
    std::string out;
    out.reserve(text.size());
    bool wordStart = true;
    size_t i = 0;
    while (i < text.size()) {
        size_t length = 1;
        unsigned char lead = uint8_t(text[i]);
        // The lead byte tells the length of the UTF-8 sequence, so that mapCase receives a whole
        // code point. A stray continuation byte counts as one byte and is copied through.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // A sequence cut off at the end of the text is shortened to the bytes that are there.
        length = std::min(length, text.size() - i);
        std::string_view codePoint(text.data() + i, length);
        i += length;
        bool blank = lead == ' ' || lead == '\t' || lead == '\n' || lead == '\r' || lead == '\f';
        if (wordStart && lead > 32)
            out += mapCase(codePoint, true);
        else
            out += codePoint;
        // A word starts after a blank and not after punctuation: "well-known fact" becomes
        // "Well-known Fact".
        wordStart = blank;
    }
    text = std::move(out);
}

// Imported style sheets

bool TGlimraNativeContainer::fetch(const std::string& url, TMemoryStream& stream) {
    if (!OnFetchUrl)
        return false;
    bool handled = false;
    OnFetchUrl(this, url, stream, handled);
    // The handler leaves the position behind what it wrote; rewinding lets the next reader start
    // at the first byte.
    stream.SetPosition(0);
    return handled;
}

bool TGlimraNativeContainer::readLocalFile(const std::string& path, std::string& bytes) const {
    return ReadRegularFile(path, bytes);
}

void TGlimraNativeContainer::ImportCss(std::string& cssText, const std::string& url,
                                       std::string& baseUrl) {
    // baseUrl is both input and output: it resolves the import here, then receives the sheet's own
    // location, against which URLs inside that sheet resolve. On failure it keeps its value.
    std::string resolved = ResolveUrl(url, baseUrl);
    cssText.clear();
    if (auto hit = CssCache.find(resolved); hit != CssCache.end()) {
        cssText = hit->second.Text;
        baseUrl = hit->second.BaseUrl;
        return;
    }
    if (IsUrlWithScheme(resolved)) {
        TMemoryStream stream;
        // Failures return before the cache is written, so a later import of the same URL tries
        // again. An empty remote reply counts as a failure, whereas an empty local file is cached.
        if (!fetch(resolved, stream) || stream.Data.empty())
            return;
        cssText = asTextLines(stream.Data);
        TGlimraUrl parsed;
        parsed.Parse(resolved);
        std::string directory = Glimra::Url::ExtractPathDirectory(parsed.Path);
        if (directory == ".")
            directory = "/";
        TGlimraUrl base;
        base.Build(parsed.Scheme, parsed.Authority, directory, "", "");
        baseUrl = base.Url;
    } else {
        std::string bytes;
        if (!readLocalFile(resolved, bytes))
            return;
        cssText = asTextLines(bytes);
        baseUrl = directoryPart(resolved);
    }
    // Text and base are stored together, because a hit must hand back both just as the first load
    // did.
    CssCache[resolved] = {cssText, baseUrl};
}

// Viewport and media

void TGlimraNativeContainer::GetViewport(TGlimraPosition& viewport) {
    viewport = TGlimraPosition::Create(0, 0, ViewportWidth, ViewportHeight);
}

void TGlimraNativeContainer::GetMediaFeatures(TGlimraMediaValues& media) {
    media.Clear();
    media.MediaType = MediaType;
    media.Width = media.DeviceWidth = ViewportWidth;
    media.Height = media.DeviceHeight = ViewportHeight;
    media.ColorBits = 8;
    media.ColorIndex = 0;
    media.MonochromeBits = 0;
    media.Resolution = 96;
    // An explicit scheme wins: 2 gives 1 (dark) and 1 gives 0 (light). Otherwise the window colour
    // decides, and without one the result is light.
    media.ColorScheme = ColorScheme == 2 || (ColorScheme != 1 && IsDarkBackground()) ? 1 : 0;
}

void TGlimraNativeContainer::GetLanguage(std::string& language, std::string& culture) {
    language = "en";
    culture.clear();
}
