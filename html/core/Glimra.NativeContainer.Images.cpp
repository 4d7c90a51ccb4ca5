/*
 * Loads, caches and draws the images that documents name by URL. GetImageHandle turns the URL into
 * a key and looks among the animations, the stills and the recent failures; after that
 * loadUncached picks the source by prefix and passes the bytes on for decoding. Cached images
 * belong to the container and are freed through Canvas. An animation dropped while in use waits in
 * RetiredAnimations until ReleaseAnimations finds it idle. Images given to AddImage have keys
 * starting with "#", and their bytes stay undecoded in PendingImages until first asked for.
 */
#include "Glimra.NativeContainer.h"

#include "Glimra.BackgroundLayer.h"
#include "Glimra.DataUri.h"
#include "Glimra.GifDecode.h"
#include "Glimra.ImageDecode.h"
#include "Glimra.SvgRenderer.h"

using namespace Glimra::NativeContainer;

namespace {

TGlimraImage* frameImage(const TGlimraAnimFrame& frame) {
    return reinterpret_cast<TGlimraImage*>(uintptr_t(frame.Image));
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The callers set the stream position again afterwards and do not rely on these tests to leave it
// in place.
bool isAnimationFormat(TStream& stream) {
    return Glimra::GifDecode::IsGifStream(&stream) || Glimra::ImageDecode::IsApngStream(&stream) ||
           Glimra::ImageDecode::IsAnimatedWebPStream(&stream);
}

} // namespace

namespace Glimra::NativeContainer {

// Judges by the leading bytes alone and puts the position back, so the caller can decode from the
// same spot. Twelve bytes are enough for the longest test, which ends with "WEBP" at offsets 8 to
// 11.
TGlimraImageKind SniffImageFormat(TStream& stream) {
    int64_t position = stream.GetPosition();
    uint8_t b[12] = {};
    size_t count = 0;
    // Read may return less than was asked for, so the loop goes on until the buffer is full or the
    // stream ends.
    while (count < sizeof b) {
        size_t got = stream.Read(b + count, sizeof b - count);
        if (got == 0)
            break;
        count += got;
    }
    stream.SetPosition(position);
    if (count < 4)
        return ikUnknown;
    auto is = [&](size_t at, std::string_view text) {
        return at + text.size() <= count &&
               std::string_view(reinterpret_cast<const char*>(b) + at, text.size()) == text;
    };
    if (b[0] == 0x89 && is(1, "PNG"))
        return ikPng;
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ikJpeg;
    if (is(0, "BM"))
        return ikBmp;
    if (is(0, "GIF8"))
        return ikGif;
    if (is(0, "<svg") || is(0, "<?xm") || is(0, "\xEF\xBB\xBF<"))
        return ikSvg;
    // Bytes 4 to 7 hold the RIFF size, which differs from file to file and is not compared.
    if (is(0, "RIFF") && is(8, "WEBP"))
        return ikWebP;
    return ikUnknown;
}

} // namespace Glimra::NativeContainer

TGlimraNativeContainer::~TGlimraNativeContainer() {
    // Forced, so OnAnimationInUse is not asked: no frame outlives the container. Canvas, if set,
    // must still be usable here.
    ReleaseAnimations(true);
    for (auto& [key, animation] : AnimatedImages)
        freeAnimation(*animation);
    AnimatedImages.clear();
    if (Canvas)
        for (auto& [key, image] : ImageHandles)
            Canvas->FreeImage(image);
    ImageHandles.clear();
}

std::string TGlimraNativeContainer::NormalizeUrl(const std::string& url,
                                                 const std::string& baseUrl) const {
    // These forms do not depend on the base URL and serve as their own keys. "#logo" stays
    // "#logo", which is the key AddImage stores for the name "logo".
    if ((url.size() >= 2 && (url[0] == '#' || url[0] == '@')) ||
        (url.size() >= 6 && startsWith(url, "data:")))
        return url;
    return ResolveUrl(url, baseUrl);
}

void TGlimraNativeContainer::freeAnimation(TGlimraAnimatedImage& animation) {
    if (Canvas)
        for (const TGlimraAnimFrame& frame : animation.Frames)
            Canvas->FreeImage(frameImage(frame));
    animation.Clear();
}

void TGlimraNativeContainer::ReleaseAnimations(bool force) {
    // Runs from the back so that an erase shifts only entries already visited. With two entries i
    // takes the values 1 and 0, and an empty list never enters the loop.
    for (size_t i = RetiredAnimations.size(); i-- > 0;) {
        TGlimraAnimatedImage* animation = RetiredAnimations[i].get();
        // Without the OnAnimationInUse hook an animation counts as idle and is freed at once.
        if (force || !OnAnimationInUse || !OnAnimationInUse(animation)) {
            freeAnimation(*animation);
            RetiredAnimations.erase(RetiredAnimations.begin() + std::ptrdiff_t(i));
        }
    }
}

void TGlimraNativeContainer::ReleaseAnimatedImage(const std::string& key) {
    auto found = AnimatedImages.find(key);
    if (found == AnimatedImages.end())
        return;
    // Only the owning pointer moves, to here and perhaps on to RetiredAnimations. The object keeps
    // its address, so a pointer from GetAnimatedImage stays valid while the animation is retired.
    std::unique_ptr<TGlimraAnimatedImage> animation = std::move(found->second);
    AnimatedImages.erase(found);
    if (OnAnimationInUse && OnAnimationInUse(animation.get()))
        RetiredAnimations.push_back(std::move(animation));
    else
        freeAnimation(*animation);
}

void TGlimraNativeContainer::removeNamedImage(const std::string& key) {
    // A name can live in any of three maps, and all are cleared. A leftover animation or still
    // would be found before the new pending bytes and hide them.
    ReleaseAnimatedImage(key);
    if (auto still = ImageHandles.find(key); still != ImageHandles.end()) {
        if (Canvas)
            Canvas->FreeImage(still->second);
        ImageHandles.erase(still);
    }
    PendingImages.erase(key);
}

void TGlimraNativeContainer::AddImage(const std::string& name, TStream& stream) {
    std::string key = "#" + name;
    removeNamedImage(key);
    auto copy = std::make_unique<TMemoryStream>();
    int64_t left = stream.GetSize() - stream.GetPosition();
    if (left > 0) {
        copy->Data.resize(size_t(left));
        // The second resize trims the copy to what Read delivered. The copy starts at the stream's
        // current position, and the caller's stream is not needed afterwards.
        copy->Data.resize(stream.Read(copy->Data.data(), size_t(left)));
    }
    PendingImages[key] = std::move(copy);
    // A name requested before it was added may be among the failures; clearing them lets the next
    // request load it without waiting.
    FailedLoads.clear();
}

void TGlimraNativeContainer::PurgeImageCache() {
    FailedLoads.clear();
    for (auto it = ImageHandles.begin(); it != ImageHandles.end();) {
        // Images added by name stay: loadUncached removed their pending bytes when it decoded
        // them, so they could not be loaded again.
        if (startsWith(it->first, "#")) {
            ++it;
            continue;
        }
        if (Canvas)
            Canvas->FreeImage(it->second);
        it = ImageHandles.erase(it);
    }
    // The keys are gathered first because ReleaseAnimatedImage erases from the map, which would
    // invalidate the iterator of a loop over it.
    std::vector<std::string> keys;
    for (const auto& [key, animation] : AnimatedImages)
        if (!startsWith(key, "#"))
            keys.push_back(key);
    for (const std::string& key : keys)
        ReleaseAnimatedImage(key);
    ReleaseAnimations(false);
}

// Returns the first frame, or null when nothing could be decoded. With several frames and a key,
// the animation goes into AnimatedImages, which then owns that frame too; otherwise the caller
// gets the frame as a still. Canvas must be set, which loadUncached and decodeImage check.
TGlimraImage* TGlimraNativeContainer::decodeAnimation(TStream& stream, const std::string& key) {
    int64_t position = stream.GetPosition();
    std::unique_ptr<TGlimraAnimatedImage> animation = Canvas->DecodeAnimatedImage(&stream);
    if (!animation) {
        stream.SetPosition(position);
        return nullptr;
    }
    if (animation->FrameCount() > 1 && !key.empty()) {
        // Must come before the assignment below, which would destroy an older animation without
        // freeing its frames through Canvas or asking whether it is in use.
        ReleaseAnimatedImage(key);
        TGlimraImage* first = frameImage(animation->GetFrame(0));
        // Taken before the move, which leaves the local pointer null.
        const TGlimraAnimatedImage* cached = animation.get();
        AnimatedImages[key] = std::move(animation);
        if (OnAnimationLoaded)
            OnAnimationLoaded(this, key, cached);
        return first;
    }
    // The animation is not kept, so only its first frame survives. Of three frames decoded without
    // a key, frame 0 is returned and frames 1 and 2 are freed.
    TGlimraImage* first = nullptr;
    for (int32_t i = 0; i < animation->FrameCount(); ++i) {
        if (i == 0)
            first = frameImage(animation->GetFrame(0));
        else
            Canvas->FreeImage(frameImage(animation->GetFrame(i)));
    }
    return first;
}

TGlimraImage* TGlimraNativeContainer::decodeImage(TStream& stream, const std::string& key) {
    if (!Canvas || stream.GetSize() - stream.GetPosition() <= 0)
        return nullptr;
    if (SniffImageFormat(stream) == ikSvg) {
        // A memory stream's bytes are passed on in place, from the current position; other streams
        // are first read into a string.
        if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
            size_t at = size_t(memory->GetPosition());
            return Canvas->CreateSvgImage(memory->Data.data() + at,
                                          int32_t(memory->Data.size() - at));
        }
        std::string bytes(size_t(stream.GetSize() - stream.GetPosition()), '\0');
        bytes.resize(stream.Read(bytes.data(), bytes.size()));
        return Canvas->CreateSvgImage(bytes.data(), int32_t(bytes.size()));
    }
    int64_t position = stream.GetPosition();
    if (isAnimationFormat(stream)) {
        stream.SetPosition(position);
        if (TGlimraImage* image = decodeAnimation(stream, key))
            return image;
    }
    // Both the format tests and a failed animation decode can move the position, so the still
    // decoder starts from the saved one.
    stream.SetPosition(position);
    return Canvas->CreateImageFromStream(&stream);
}

TGlimraImage* TGlimraNativeContainer::loadFile(const std::string& fileName,
                                               const std::string& key) {
    std::string bytes;
    if (!readLocalFile(fileName, bytes))
        return nullptr;
    TMemoryStream stream(std::move(bytes));
    TGlimraImage* image = nullptr;
    // Only animations and WebP are decoded from the bytes read here. Other formats, and files
    // whose decode failed, go to the canvas by file name. The position returns to 0 before each
    // step because the previous test may have moved it.
    if (isAnimationFormat(stream)) {
        stream.SetPosition(0);
        image = decodeAnimation(stream, key);
    } else if (stream.SetPosition(0), SniffImageFormat(stream) == ikWebP) {
        image = decodeImage(stream, key);
    }
    if (!image)
        image = Canvas->LoadImage(fileName);
    return image;
}

TGlimraImage* TGlimraNativeContainer::loadUncached(const std::string& url,
                                                   const std::string& key) {
    if (!Canvas)
        return nullptr;
    if (url.size() >= 2 && url[0] == '#') {
        auto pending = PendingImages.find(key);
        if (pending == PendingImages.end())
            return nullptr;
        std::unique_ptr<TMemoryStream> stream = std::move(pending->second);
        // The bytes are used once. After this the decoded image is the only copy, and a name that
        // failed to decode has to be added again.
        PendingImages.erase(pending);
        stream->SetPosition(0);
        return decodeImage(*stream, key);
    }
    if (url.size() >= 2 && url[0] == '@') {
        std::string bytes;
        if (!FindResource || !FindResource(url.substr(1), bytes))
            return nullptr;
        TMemoryStream stream(std::move(bytes));
        return decodeImage(stream, key);
    }
    if (url.size() >= 6 && startsWith(url, "data:")) {
        std::unique_ptr<TMemoryStream> stream;
        if (!Glimra::DataUri::DataUriToStream(url, stream))
            return nullptr;
        return decodeImage(*stream, key);
    }
    // Tests and loads the resolved key, not the URL as written, so a relative name is read from
    // the place its base gives it.
    if (!IsUrlWithScheme(key))
        return loadFile(key, key);
    TMemoryStream stream;
    if (!fetch(key, stream) || stream.Data.empty())
        return nullptr;
    return decodeImage(stream, key);
}

TGlimraImage* TGlimraNativeContainer::GetImageHandle(const std::string& url,
                                                     const std::string& baseUrl) {
    std::string key = NormalizeUrl(url, baseUrl);
    // A cached animation is represented by its first frame. The count test guards GetFrame(0).
    if (auto animation = AnimatedImages.find(key);
        animation != AnimatedImages.end() && animation->second->FrameCount() > 0)
        return frameImage(animation->second->GetFrame(0));
    if (auto still = ImageHandles.find(key); still != ImageHandles.end())
        return still->second;
    // A failed key returns null until FailedLoadBackOff has passed, so repeated layout or paint
    // calls do not repeat a slow load each time.
    if (auto failed = FailedLoads.find(key);
        failed != FailedLoads.end() && Now() - failed->second < FailedLoadBackOff)
        return nullptr;
    TGlimraImage* image = loadUncached(url, key);
    if (!image) {
        FailedLoads[key] = Now();
        return nullptr;
    }
    FailedLoads.erase(key);
    // decodeAnimation may have stored this frame under the same key already. Listing it among the
    // stills as well would free it twice.
    if (!AnimatedImages.count(key))
        ImageHandles[key] = image;
    return image;
}

TGlimraImageHandle TGlimraNativeContainer::LoadImage(const std::string& url,
                                                     const std::string& baseUrl, bool) {
    return GetImageHandle(url, baseUrl);
}

void TGlimraNativeContainer::GetImageSize(const std::string& url, const std::string& baseUrl,
                                          TGlimraSize& size) {
    size = {};
    if (TGlimraImage* image = GetImageHandle(url, baseUrl))
        Canvas->GetImageSize(image, size.width, size.height);
}

bool TGlimraNativeContainer::GetImageIntrinsics(const std::string& url,
                                                const std::string& baseUrl, TGlimraSize& size,
                                                bool& hasRatio, float& ratio) {
    size = {};
    hasRatio = false;
    ratio = 0;
    if (TGlimraImage* image = GetImageHandle(url, baseUrl)) {
        Canvas->GetImageSize(image, size.width, size.height);
        hasRatio = Canvas->GetImageAspectRatio(image, ratio);
    }
    // Tells whether a ratio is known, not whether the image loaded: size can be filled in while
    // the result is false.
    return hasRatio;
}

const TGlimraAnimatedImage* TGlimraNativeContainer::GetAnimatedImage(const std::string& url,
                                                                     const std::string& baseUrl) {
    // Only looks in the cache and loads nothing, so the result is null until GetImageHandle has
    // loaded the URL. The container keeps ownership.
    auto found = AnimatedImages.find(NormalizeUrl(url, baseUrl));
    return found == AnimatedImages.end() ? nullptr : found->second.get();
}

TGlimraAnimationHandle TGlimraNativeContainer::StartImageAnimation(
    TGlimraElement* element, const TGlimraAnimatedImage* image) {
    return OnStartImageAnimation && image ? OnStartImageAnimation(this, element, image) : nullptr;
}

void TGlimraNativeContainer::StopAnimation(TGlimraAnimationHandle animation) {
    if (OnStopAnimation && animation)
        OnStopAnimation(this, animation);
}

TGlimraAnimationHandle TGlimraNativeContainer::StartSvgAnimation(
    TGlimraElement* element, std::unique_ptr<TGlimraSvgAnimTimeline> timeline) {
    // The timeline is moved to exactly one receiver, the hook if there is one and the base class
    // otherwise.
    if (OnStartSvgAnimation)
        return OnStartSvgAnimation(this, element, std::move(timeline));
    return TGlimraContainer::StartSvgAnimation(element, std::move(timeline));
}

std::unique_ptr<TGlimraSvgAnimTimeline>
TGlimraNativeContainer::CreateSvgTimeline(const std::string& url, const std::string& baseUrl) {
    TGlimraImage* image = GetImageHandle(url, baseUrl);
    TGlimraSvgRendererBase* renderer = image ? Canvas->GetSvgRenderer(image) : nullptr;
    return renderer ? renderer->CreateTimeline() : nullptr;
}

void TGlimraNativeContainer::DrawImage(TGlimraDrawHandle, const TGlimraBackgroundLayer& layer,
                                       const std::string& url, const std::string& baseUrl,
                                       TGlimraImageHandle handle, double time) {
    TGlimraImage* image =
        handle ? static_cast<TGlimraImage*>(handle) : GetImageHandle(url, baseUrl);
    if (!image || !Canvas)
        return;
    // Elements that show the same URL share one cached image and so one renderer; the time is
    // therefore set again before each draw.
    if (TGlimraSvgRendererBase* renderer = Canvas->GetSvgRenderer(image))
        renderer->SetTime(time);
    const TGlimraPosition& tile = layer.TileRect;
    // Written as a negated comparison so that NaN is refused too. Returning before SaveState keeps
    // save and restore paired.
    if (!(tile.width > 0) || !(tile.height > 0))
        return;
    Canvas->SaveState();
    const TGlimraPosition& clip = layer.ClipBox;
    Canvas->PushClipRect(clip, layer.Radii);
    const TGlimraBorderRadii& r = layer.Radii;
    if (r.topLeftX > 0 || r.topLeftY > 0 || r.topRightX > 0 || r.topRightY > 0 ||
        r.bottomRightX > 0 || r.bottomRightY > 0 || r.bottomLeftX > 0 || r.bottomLeftY > 0) {
        // Each corner is one cubic curve close to a quarter ellipse, with its control points k of
        // the radius along the edges. For a top right corner at (100, 0) with radii of 10, the
        // curve runs from (90, 0) to (100, 10) with control points near (95.5, 0) and (100, 4.5).
        const float k = 0.5522848f;
        float left = clip.x, top = clip.y, right = clip.x + clip.width,
              bottom = clip.y + clip.height;
        Canvas->BeginPath();
        Canvas->MoveTo(left + r.topLeftX, top);
        Canvas->LineTo(right - r.topRightX, top);
        Canvas->BezierTo(right - r.topRightX + k * r.topRightX, top, right,
                         top + r.topRightY - k * r.topRightY, right, top + r.topRightY);
        Canvas->LineTo(right, bottom - r.bottomRightY);
        Canvas->BezierTo(right, bottom - r.bottomRightY + k * r.bottomRightY,
                         right - r.bottomRightX + k * r.bottomRightX, bottom,
                         right - r.bottomRightX, bottom);
        Canvas->LineTo(left + r.bottomLeftX, bottom);
        Canvas->BezierTo(left + r.bottomLeftX - k * r.bottomLeftX, bottom, left,
                         bottom - r.bottomLeftY + k * r.bottomLeftY, left,
                         bottom - r.bottomLeftY);
        Canvas->LineTo(left, top + r.topLeftY);
        Canvas->BezierTo(left, top + r.topLeftY - k * r.topLeftY,
                         left + r.topLeftX - k * r.topLeftX, top, left + r.topLeftX, top);
        Canvas->ClosePath();
        Canvas->ClipPath(0);
    }
    // Repeat 0 tiles both ways, 1 only across, 2 only down, and other values draw a single tile.
    // An axis that repeats fills the clip box; the other keeps the tile's own position and size.
    // With 1 the strip is clip.width wide and tile.height high.
    bool repeatX = layer.Repeat == 0 || layer.Repeat == 1;
    bool repeatY = layer.Repeat == 0 || layer.Repeat == 2;
    if (repeatX || repeatY)
        Canvas->DrawImageRepeat(image, tile.x, tile.y, tile.width, tile.height,
                                repeatX ? clip.x : tile.x, repeatY ? clip.y : tile.y,
                                repeatX ? clip.width : tile.width,
                                repeatY ? clip.height : tile.height);
    else
        Canvas->DrawImage(image, tile.x, tile.y, tile.width, tile.height);
    Canvas->RestoreState();
}
