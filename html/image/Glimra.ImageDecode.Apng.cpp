/*
 * Turns an animated PNG stream into full-canvas BGRA frames with straight alpha, and tells from
 * the leading chunks whether a stream is one. DecodeApng checks the signature and hands one
 * context to the chunk loop, which fills it from the header, palette and transparency chunks and
 * notes where a frame's compressed data lies without reading it. A frame is drawn when the next
 * frame control or the end chunk arrives, because its pieces are complete by then. finishFrame
 * checks the rectangle, drawFrame inflates, unfilters and converts the rows onto the shared
 * canvas, and disposal prepares that canvas for the next frame.
 */
#include "Glimra.ImageDecode.h"

#include "Glimra.Encoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kMaxSniffChunks = 32;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// The header is the eight bytes ahead of a chunk's data: a big-endian length, then the four type
// letters at offset 4.
bool isType(const uint8_t* header, const char* type) {
    return std::memcmp(header + 4, type, 4) == 0;
}

// One fcTL chunk: the rectangle that the frame covers on the canvas, its delay in milliseconds and
// what happens to the canvas while and after it is drawn. X and Y may be negative here;
// finishFrame refuses them.
struct TGlimraApngFrameControl {
    int32_t Width = 0, Height = 0, X = 0, Y = 0;
    int32_t Delay = 0;
    uint8_t DisposeOp = 0, BlendOp = 0;
};

// State shared by the chunk loop and the drawing functions for one decode. Width and Height stay 0
// until a header is accepted, so a frame control ahead of the header fails the bounds check in
// finishFrame.
struct TGlimraApngContext {
    int32_t Width = 0, Height = 0;
    uint8_t BitDepth = 0, ColourType = 0, Interlace = 0;
    bool HasPalette = false;
    std::array<uint8_t, 256 * 4> Palette{}; // red, green, blue, alpha
    int32_t PaletteCount = 0;
    bool HasGreyKey = false;
    // Colour keys are kept at the file's own sample depth, because they are matched against raw
    // samples and not against the 8-bit values.
    uint16_t GreyKey = 0;
    bool HasRgbKey = false;
    uint16_t KeyRed = 0, KeyGreen = 0, KeyBlue = 0;
    // Set when AddRawFrame refuses a frame. That ends the chunk loop but keeps the frames gathered
    // so far.
    bool FrameCapReached = false;
    TBytes Canvas;
    // Copy of the canvas taken before a frame with dispose 2 is drawn, and put back afterwards.
    TBytes Saved;
    TBytes Piece; // one piece of compressed data while a frame is drawn
    TGlimraRawAnimFrameArray Frames;
};

bool parseHeader(TGlimraApngContext& ctx, const TBytes& data) {
    if (data.size() < 13)
        return false;
    int32_t width = int32_t(be32(data.data()));
    int32_t height = int32_t(be32(data.data() + 4));
    uint8_t depth = data[8], type = data[9], interlace = data[12];
    // Sizes of 2^31 and above turn negative in the conversion and are refused here along with
    // zero. Interlaced images are refused too, as drawFrame takes the rows strictly from top to
    // bottom.
    if (width <= 0 || height <= 0 || interlace != 0)
        return false;
    bool depthOk = false;
    // Each colour type allows its own depths. The check matters later: convertPixel treats any
    // depth below 8 as one packed sample, which holds for types 0 and 3 but not for those with
    // several channels.
    switch (type) {
    case 0:
        depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3:
        depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2:
    case 4:
    case 6:
        depthOk = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    if (!depthOk)
        return false;
    ctx.Width = width;
    ctx.Height = height;
    ctx.BitDepth = depth;
    ctx.ColourType = type;
    ctx.Interlace = interlace;
    return true;
}

bool parseFrameControl(const TBytes& data, TGlimraApngFrameControl& control) {
    if (data.size() < 26)
        return false;
    // The first four bytes are the sequence number, which is not used; frames are taken in file
    // order.
    control.Width = int32_t(be32(data.data() + 4));
    control.Height = int32_t(be32(data.data() + 8));
    control.X = int32_t(be32(data.data() + 12));
    control.Y = int32_t(be32(data.data() + 16));
    uint32_t numerator = be16(data.data() + 20);
    uint32_t denominator = be16(data.data() + 22);
    // The delay is a fraction of a second, and a zero denominator counts as 100. So 5/0 gives 5 *
    // 1000 / 100 = 50 ms and 1/30 gives 33 ms, truncated. The largest product, 65535 * 1000, still
    // fits 32 bits.
    if (denominator == 0)
        denominator = 100;
    control.Delay = int32_t(numerator * 1000 / denominator);
    control.DisposeOp = data[24];
    control.BlendOp = data[25];
    return control.Width > 0 && control.Height > 0;
}

// Picks whichever of left (a), above (b) and upper left (c) is closest to a + b - c, with ties
// going to a, then b. The distances are simplified: a = 10, b = 20, c = 12 gives pa = 8, pb = 2,
// pc = 6, so the result is 20. The order of the comparisons is part of the format; another tie
// rule would damage the rows.
uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Undoes a row's filter in place against the row above (zeros for the first row); false for
// an unknown filter type.
bool unfilterRow(uint8_t type, uint8_t* row, const uint8_t* up, size_t rowBytes, size_t bpp) {
    // The first bpp bytes have no pixel to their left, so filters 3 and 4 handle them apart, with
    // the left value taken as zero.
    const size_t lead = std::min(bpp, rowBytes);
    switch (type) {
    case 0:
        return true;
    case 1:
        // Must run from left to right, as each byte adds the already restored byte one pixel
        // before it. Sums wrap modulo 256 by design.
        for (size_t i = bpp; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + up[i]);
        return true;
    case 3:
        for (size_t i = 0; i < lead; ++i)
            row[i] = uint8_t(row[i] + (up[i] >> 1));
        // The sum of left and above is formed in int, so it keeps its ninth bit before it is
        // halved.
        for (size_t i = bpp; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + ((row[i - bpp] + up[i]) >> 1));
        return true;
    case 4:
        // With left and upper left both zero the predictor always comes out as the byte above, so
        // no call to paeth is needed.
        for (size_t i = 0; i < lead; ++i)
            row[i] = uint8_t(row[i] + up[i]);
        for (size_t i = bpp; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + paeth(row[i - bpp], up[i], up[i - bpp]));
        return true;
    default:
        return false;
    }
}

// A sample of depth below 8 at index i of a row, most significant bits first.
uint32_t packedSample(const uint8_t* row, size_t i, int depth) {
    // Depth 2 and i = 5 give bit 10: byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
    size_t bit = i * size_t(depth);
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}

// One pixel of any format to straight blue, green, red, alpha.
void convertPixel(const TGlimraApngContext& ctx, const uint8_t* row, int32_t x, uint8_t* out) {
    const int depth = ctx.BitDepth;
    const int type = ctx.ColourType;
    const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    const size_t sampleBytes = depth == 16 ? 2 : 1;
    // Raw samples at their full depth, and their 8-bit values.
    uint32_t s[4] = {0, 0, 0, 0};
    uint8_t v[4] = {0, 0, 0, 0};
    if (depth < 8) {
        s[0] = packedSample(row, size_t(x), depth);
        // Grey is stretched to the full 0 to 255 range, so at depth 2 the sample 2 becomes 2 * 255
        // / 3 = 170. A palette index must stay as it is.
        v[0] = uint8_t(type == 3 ? s[0] : s[0] * 255 / ((1u << depth) - 1));
    } else {
        const uint8_t* p = row + size_t(x) * size_t(channels) * sampleBytes;
        for (int c = 0; c < channels; ++c) {
            s[c] = depth == 16 ? be16(p + c * 2) : p[c];
            // At 16 bits this takes the high byte of the big-endian sample, so 0x1234 becomes
            // 0x12.
            v[c] = p[c * sampleBytes];
        }
    }
    switch (type) {
    case 0:
        out[0] = out[1] = out[2] = v[0];
        // The key is compared with the raw sample. With a 16-bit key of 0x1234 the sample 0x1235
        // stays opaque, although both become 0x12 in the output.
        out[3] = ctx.HasGreyKey && s[0] == ctx.GreyKey ? 0 : 255;
        break;
    case 2:
        out[0] = v[2];
        out[1] = v[1];
        out[2] = v[0];
        out[3] = ctx.HasRgbKey && s[0] == ctx.KeyRed && s[1] == ctx.KeyGreen && s[2] == ctx.KeyBlue
                     ? 0
                     : 255;
        break;
    case 3:
        // An index beyond the palette gives a fully transparent pixel instead of an unset palette
        // entry.
        if (int32_t(s[0]) < ctx.PaletteCount) {
            const uint8_t* entry = ctx.Palette.data() + s[0] * 4;
            out[0] = entry[2];
            out[1] = entry[1];
            out[2] = entry[0];
            out[3] = entry[3];
        } else {
            std::memset(out, 0, 4);
        }
        break;
    case 4:
        out[0] = out[1] = out[2] = v[0];
        out[3] = v[1];
        break;
    default:
        out[0] = v[2];
        out[1] = v[1];
        out[2] = v[0];
        out[3] = v[3];
        break;
    }
}

// An unfiltered row of width pixels to straight BGRA; the common 8-bit formats without a
// colour key take loops of their own.
void convertRow(const TGlimraApngContext& ctx, const uint8_t* row, int32_t width, uint8_t* out) {
    const size_t w = size_t(width);
    // Colour with a key must not come this way, as the loop writes alpha 255 without looking at
    // the key. It falls through to convertPixel.
    if (ctx.BitDepth == 8 && ctx.ColourType == 2 && !ctx.HasRgbKey) {
        for (size_t x = 0; x < w; ++x, row += 3, out += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = 255;
        }
    } else if (ctx.BitDepth == 8 && ctx.ColourType == 6) {
        for (size_t x = 0; x < w; ++x, row += 4, out += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = row[3];
        }
    } else if (ctx.BitDepth == 8 && ctx.ColourType == 3) {
        for (size_t x = 0; x < w; ++x, out += 4) {
            if (row[x] < ctx.PaletteCount) {
                const uint8_t* entry = ctx.Palette.data() + size_t(row[x]) * 4;
                const uint8_t bgra[4] = {entry[2], entry[1], entry[0], entry[3]};
                std::memcpy(out, bgra, 4);
            } else {
                std::memset(out, 0, 4);
            }
        }
    } else {
        for (int32_t x = 0; x < width; ++x, out += 4)
            convertPixel(ctx, row, x, out);
    }
}

// Where one piece of a frame's compressed data lies in the stream.
struct TDataPiece {
    int64_t Position = 0;
    uint32_t Length = 0;
};

// Inflates the frame's pieces from the stream and draws it into the canvas row by row
// (replacing or blending); false for short or damaged data or a bad filter byte. The stream
// position is restored.
bool drawFrame(TStream* stream, TGlimraApngContext& ctx, const TGlimraApngFrameControl& control,
               const std::vector<TDataPiece>& pieces) {
    const int depth = ctx.BitDepth;
    const int type = ctx.ColourType;
    const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    // Distance in whole bytes to the matching byte of the previous pixel, at least 1 for packed
    // formats: 8-bit RGBA gives 4, 1-bit grey gives 1.
    const size_t bpp = std::max(1, (depth * channels + 7) / 8);
    // Rounded up to whole bytes and computed in 64 bits: ten 1-bit pixels take (10 + 7) / 8 = 2
    // bytes.
    const size_t rowBytes =
        (uint64_t(control.Width) * uint64_t(channels) * uint64_t(depth) + 7) / 8;
    const size_t canvasStride = size_t(ctx.Width) * 4;
    const bool blend = control.BlendOp == 1;
    // Blending needs the old canvas pixels, so the row is first converted into this one-row
    // buffer. A replacing frame converts straight into the canvas and leaves the buffer empty.
    TBytes converted(blend ? size_t(control.Width) * 4 : 0);
    // Canvas row of the next image row. The callback advances it, so rows have to arrive in order
    // and once each.
    int32_t y = control.Y;
    // Each inflated row is one filter byte followed by rowBytes of data, hence the + 1 here and on
    // both row pointers. The pointer arithmetic on the canvas relies on finishFrame having checked
    // the rectangle.
    Glimra::Encoding::TGlimraInflateRows rows(
        rowBytes + 1, size_t(control.Height), [&](uint8_t* row, const uint8_t* previous) {
            if (!unfilterRow(row[0], row + 1, previous + 1, rowBytes, bpp))
                return false;
            uint8_t* target = ctx.Canvas.data() + size_t(y) * canvasStride + size_t(control.X) * 4;
            if (blend) {
                convertRow(ctx, row + 1, control.Width, converted.data());
                Glimra::AnimatedImage::BlitFrameRect(ctx.Canvas, ctx.Width, converted, control.X, y,
                                                     control.Width, 1, true);
            } else {
                convertRow(ctx, row + 1, control.Width, target);
            }
            ++y;
            return true;
        });
    // The chunk loop is in the middle of a chunk when it calls, with that chunk's CRC still to be
    // skipped, so it needs its position back.
    const int64_t resume = stream->GetPosition();
    bool fed = true;
    for (const TDataPiece& piece : pieces) {
        ctx.Piece.resize(piece.Length);
        stream->SetPosition(piece.Position);
        if (stream->Read(ctx.Piece.data(), piece.Length) != piece.Length || !rows.Feed(ctx.Piece)) {
            fed = false;
            break;
        }
        // Once the last row is out, remaining pieces are not read.
        if (rows.Complete())
            break;
    }
    stream->SetPosition(resume);
    return fed && rows.Complete();
}

// Decodes and composites the pending frame; last marks the final frame, whose canvas then
// moves into the frame list.
bool finishFrame(TStream* stream, TGlimraApngContext& ctx, const TGlimraApngFrameControl& control,
                 const std::vector<TDataPiece>& pieces, bool firstFrame, bool last) {
    // The sums are made in 64 bits, since X and Width can each be close to 2^31. A frame that
    // touches the edge is allowed: X = 90 and Width = 10 fit a canvas 100 wide.
    if (control.X < 0 || control.Y < 0 || int64_t(control.X) + control.Width > ctx.Width ||
        int64_t(control.Y) + control.Height > ctx.Height || pieces.empty())
        return false;
    if (ctx.ColourType == 3 && !ctx.HasPalette)
        return false;
    uint8_t dispose = control.DisposeOp;
    // There is no earlier frame to go back to, so the first frame's rectangle is cleared instead.
    if (dispose == 2 && firstFrame)
        dispose = 1;
    // Has to happen before drawFrame changes the canvas; afterwards the earlier contents would be
    // gone.
    if (dispose == 2)
        Glimra::AnimatedImage::CopyFrameCanvas(ctx.Canvas, ctx.Saved);
    // A failure may leave some rows drawn. That does no harm, because false here makes the whole
    // decode fail.
    if (!drawFrame(stream, ctx, control, pieces))
        return false;
    const bool added =
        last ? Glimra::AnimatedImage::AddRawFrame(std::move(ctx.Canvas), control.Delay, ctx.Frames)
             : Glimra::AnimatedImage::AddRawFrame(ctx.Canvas, control.Delay, ctx.Frames);
    // Reported as success so that the caller can tell a full list from damaged data and keep what
    // it has.
    if (!added) {
        ctx.FrameCapReached = true;
        return true;
    }
    if (last)
        return true; // the canvas is no longer needed
    // Disposal comes after the frame was added, so it affects what the next frame is drawn over
    // and not the frame itself. Any other value leaves the canvas as it is.
    if (dispose == 1)
        Glimra::AnimatedImage::ClearFrameRect(ctx.Canvas, ctx.Width, ctx.Height, control.X,
                                              control.Y, control.Width, control.Height);
    else if (dispose == 2)
        Glimra::AnimatedImage::RestoreFrameCanvas(ctx.Canvas, ctx.Saved);
    return true;
}

void readPalette(TGlimraApngContext& ctx, const TBytes& data) {
    // A trailing group of fewer than three bytes is ignored, and so are entries past 256.
    size_t count = std::min<size_t>(256, data.size() / 3);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(ctx.Palette.data() + i * 4, data.data() + i * 3, 3);
        // Entries start opaque. A tRNS chunk lowers the alpha afterwards and may cover fewer
        // entries than the palette has.
        ctx.Palette[i * 4 + 3] = 255;
    }
    ctx.PaletteCount = int32_t(count);
    ctx.HasPalette = true;
}

void readTransparency(TGlimraApngContext& ctx, const TBytes& data) {
    if (ctx.ColourType == 0 && data.size() >= 2) {
        ctx.GreyKey = be16(data.data());
        ctx.HasGreyKey = true;
    } else if (ctx.ColourType == 2 && data.size() >= 6) {
        ctx.KeyRed = be16(data.data());
        ctx.KeyGreen = be16(data.data() + 2);
        ctx.KeyBlue = be16(data.data() + 4);
        ctx.HasRgbKey = true;
    } else if (ctx.ColourType == 3) {
        // Limited by the palette read so far, so a tRNS chunk ahead of PLTE changes nothing for a
        // palette image.
        size_t count = std::min(size_t(ctx.PaletteCount), data.size());
        for (size_t i = 0; i < count; ++i)
            ctx.Palette[i * 4 + 3] = data[i];
    }
}

// The chunk loop; false fails the whole decode.
bool decodeChunks(TStream* stream, TGlimraApngContext& ctx, TGlimraRawAnimation& animation) {
    // True from a frame control until that frame is drawn; control and pieces then describe the
    // frame being collected.
    bool pending = false;
    bool firstFrame = true;
    bool idatSeen = false;
    bool actlSeen = false;
    // Set when a frame control comes before the first IDAT, which makes the default image the
    // first frame. Otherwise its data is passed over.
    bool defaultIsFrame = false;
    uint32_t frameCount = 0;
    int32_t loopCount = 0;
    TGlimraApngFrameControl control;
    std::vector<TDataPiece> pieces; // the pending frame's compressed data in the stream
    TBytes data;
    for (;;) {
        uint8_t header[8];
        if (stream->Read(header, 8) != 8)
            break;
        const uint32_t length = be32(header);
        // A length beyond the rest of the stream ends the loop before anything is allocated for
        // it. Frames already finished are kept: a file cut inside its third frame's data still
        // gives two.
        if (uint64_t(length) >
            uint64_t(std::max<int64_t>(0, stream->GetSize() - stream->GetPosition())))
            break;
        // Frame data is read when the frame is drawn.
        if (isType(header, "IDAT") || isType(header, "fdAT")) {
            const int64_t position = stream->GetPosition();
            // fdAT data begins with a 4-byte sequence number that is not part of the compressed
            // stream.
            const uint32_t skip = isType(header, "fdAT") ? 4 : 0;
            if (isType(header, "IDAT"))
                idatSeen = true;
            // Only pieces with bytes: a frame needs at least one compressed byte.
            const bool wanted = pending && length > skip && (skip > 0 || defaultIsFrame);
            if (wanted)
                pieces.push_back({position + skip, length - skip});
            stream->SetPosition(position + int64_t(length) + 4); // the CRC is not checked
            continue;
        }
        data.resize(length);
        if (length > 0 && stream->Read(data.data(), length) != length) // empty data may be null
            break;
        if (isType(header, "IHDR")) {
            // A second header would leave frames of another size behind.
            if (!ctx.Canvas.empty() || !parseHeader(ctx, data) ||
                !Glimra::AnimatedImage::NewFrameCanvas(ctx.Canvas, ctx.Width, ctx.Height))
                return false;
        } else if (isType(header, "PLTE")) {
            readPalette(ctx, data);
        } else if (isType(header, "tRNS")) {
            readTransparency(ctx, data);
        } else if (isType(header, "acTL")) {
            if (data.size() < 8)
                return false;
            frameCount = be32(data.data());
            loopCount = int32_t(be32(data.data() + 4));
            actlSeen = true;
        } else if (isType(header, "fcTL")) {
            // The pending frame must be finished before control is overwritten below, as it still
            // holds that frame's rectangle and disposal.
            if (pending) {
                if (!finishFrame(stream, ctx, control, pieces, firstFrame, false))
                    return false;
                if (ctx.FrameCapReached)
                    break;
                firstFrame = false;
                pending = false;
                pieces.clear();
            }
            if (!parseFrameControl(data, control))
                return false;
            pending = true;
            if (!idatSeen)
                defaultIsFrame = true;
        } else if (isType(header, "IEND")) {
            // The last frame has no frame control after it, so it is drawn here. If the stream
            // ends without IEND, the pending frame is dropped.
            if (pending && !finishFrame(stream, ctx, control, pieces, firstFrame, true))
                return false;
            break;
        }
        stream->SetPosition(stream->GetPosition() + 4); // the CRC is not checked
    }
    // Without an acTL chunk the file is not an animation, even if it has frame controls.
    if (!actlSeen || ctx.Frames.empty())
        return false;
    // Frames beyond the announced count are cut off. A count of 0 trims nothing, and fewer frames
    // than announced are accepted.
    if (frameCount > 0 && frameCount < ctx.Frames.size())
        ctx.Frames.resize(frameCount);
    animation.Width = ctx.Width;
    animation.Height = ctx.Height;
    animation.LoopCount = loopCount;
    animation.Frames = std::move(ctx.Frames);
    return true;
}

} // namespace

namespace Glimra::ImageDecode {

bool IsApngStream(TStream* stream) {
    if (stream == nullptr)
        return false;
    const int64_t start = stream->GetPosition();
    bool found = false;
    uint8_t signature[8];
    if (stream->Read(signature, 8) == 8 && std::memcmp(signature, kPngSignature, 8) == 0) {
        // The scan stops at the first IDAT, since acTL has to come before it, and the chunk limit
        // bounds the work on files with many small chunks.
        for (int chunk = 0; chunk < kMaxSniffChunks; ++chunk) {
            uint8_t header[8];
            if (stream->Read(header, 8) != 8 || isType(header, "IDAT") || isType(header, "IEND"))
                break;
            if (isType(header, "acTL")) {
                found = true;
                break;
            }
            // Skips the data and the CRC, computed in 64 bits because the length can be near 2^32.
            stream->SetPosition(stream->GetPosition() + int64_t(be32(header)) + 4);
        }
    }
    stream->SetPosition(start);
    return found;
}

bool DecodeApng(TStream* stream, TGlimraRawAnimation& animation) {
    animation = TGlimraRawAnimation();
    if (stream == nullptr)
        return false;
    const int64_t start = stream->GetPosition();
    uint8_t signature[8];
    if (stream->Read(signature, 8) != 8 || std::memcmp(signature, kPngSignature, 8) != 0) {
        stream->SetPosition(start);
        return false;
    }
    TGlimraApngContext ctx;
    bool decoded;
    // Sizes come from the file, so running out of memory counts as a failed decode. Other
    // exceptions, such as those of the stream, pass through.
    try {
        decoded = decodeChunks(stream, ctx, animation);
    } catch (const std::bad_alloc&) {
        decoded = false;
    }
    if (!decoded)
        animation = TGlimraRawAnimation();
    return decoded;
}

} // namespace Glimra::ImageDecode
