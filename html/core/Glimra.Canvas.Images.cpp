// Images from streams and files, and animations decoded into one canvas image per frame.
#include "Glimra.Canvas.h"

#include "Glimra.GifDecode.h"
#include "Glimra.ImageDecode.h"

TGlimraImage* TGlimraCanvas::CreateImageFromStream(TStream* stream) {
    TBytes pixels;
    int32_t width = 0, height = 0, stride = 0;
    if (!stream || !Glimra::ImageDecode::LoadStillImage(stream, pixels, width, height, stride))
        return nullptr;
    return CreateImageFromPixels(width, height, pixels.data(), stride);
}

TGlimraImage* TGlimraCanvas::CreateImageFromFile(const std::string& fileName) {
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(fileName, TFileStream::fmOpenRead);
    } catch (const EStreamError&) {
        return nullptr; // a missing or unreadable file is no image
    }
    // The stream is closed when this returns, so the image has to be fully decoded within the
    // call.
    return CreateImageFromStream(file.get());
}

// Decoded frames hold straight alpha; canvas images hold premultiplied BGRA.
static void premultiply(TBytes& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        // Opaque pixels stay as they are. For the others, adding 127 rounds to nearest: 200 at
        // alpha 128 becomes (25600 + 127) / 255 = 100, and alpha 0 clears the colour.
        if (alpha == 255)
            continue;
        for (size_t c = 0; c < 3; ++c)
            pixels[i + c] = uint8_t((pixels[i + c] * alpha + 127) / 255);
    }
}

// The first format test that matches decides; if its decoder then fails, the remaining formats are
// not tried.
static bool decodeRawAnimation(TStream* stream, TGlimraRawAnimation& raw) {
    if (Glimra::GifDecode::IsGifStream(stream))
        return Glimra::GifDecode::DecodeGif(stream, raw);
    if (Glimra::ImageDecode::IsApngStream(stream))
        return Glimra::ImageDecode::DecodeApng(stream, raw);
    if (Glimra::ImageDecode::IsAnimatedWebPStream(stream))
        return Glimra::ImageDecode::DecodeAnimatedWebP(stream, raw);
    return false;
}

// All or nothing: one frame that cannot become an image drops the whole animation.
std::unique_ptr<TGlimraAnimatedImage> TGlimraCanvas::DecodeAnimatedImage(TStream* stream) {
    TGlimraRawAnimation raw;
    if (!stream || !decodeRawAnimation(stream, raw) || raw.Frames.empty())
        return nullptr;
    auto animation = std::make_unique<TGlimraAnimatedImage>();
    animation->Width = raw.Width;
    animation->Height = raw.Height;
    animation->LoopCount = raw.LoopCount;
    for (TGlimraRawAnimFrame& frame : raw.Frames) {
        premultiply(frame.Pixels);
        TGlimraImage* image = nullptr;
        // Rows are read tightly packed at Width * 4 bytes, so a buffer too short for the full
        // picture is not passed on. Width is tested first because a negative one would turn huge
        // as size_t.
        if (raw.Width > 0 && frame.Pixels.size() >= size_t(raw.Width) * 4 * size_t(raw.Height))
            image =
                CreateImageFromPixels(raw.Width, raw.Height, frame.Pixels.data(), raw.Width * 4);
        // Swapping with an empty buffer releases the memory at once, so decoded pixels and
        // finished images do not pile up together.
        TBytes().swap(frame.Pixels);
        if (!image) {
            // The animation holds its images as plain numbers, so those already made are freed
            // through the canvas before the list is cleared.
            for (const TGlimraAnimFrame& made : animation->Frames)
                FreeImage(reinterpret_cast<TGlimraImage*>(uintptr_t(made.Image)));
            animation->Clear();
            return nullptr;
        }
        animation->AddFrame(uint64_t(reinterpret_cast<uintptr_t>(image)), frame.Delay);
    }
    return animation;
}
