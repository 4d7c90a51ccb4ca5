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

bool isType(const uint8_t* header, const char* type) {
    return std::memcmp(header + 4, type, 4) == 0;
}

struct TGlimraApngFrameControl {
    int32_t Width = 0, Height = 0, X = 0, Y = 0;
    int32_t Delay = 0;
    uint8_t DisposeOp = 0, BlendOp = 0;
};

struct TGlimraApngContext {
    int32_t Width = 0, Height = 0;
    uint8_t BitDepth = 0, ColourType = 0, Interlace = 0;
    bool HasPalette = false;
    std::array<uint8_t, 256 * 4> Palette{}; // red, green, blue, alpha
    int32_t PaletteCount = 0;
    bool HasGreyKey = false;
    uint16_t GreyKey = 0;
    bool HasRgbKey = false;
    uint16_t KeyRed = 0, KeyGreen = 0, KeyBlue = 0;
    bool FrameCapReached = false;
    TBytes Canvas;
    TBytes Saved;
    TGlimraRawAnimFrameArray Frames;
};

bool parseHeader(TGlimraApngContext& ctx, const TBytes& data) {
    if (data.size() < 13)
        return false;
    int32_t width = int32_t(be32(data.data()));
    int32_t height = int32_t(be32(data.data() + 4));
    uint8_t depth = data[8], type = data[9], interlace = data[12];
    if (width <= 0 || height <= 0 || interlace != 0)
        return false;
    bool depthOk = false;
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
    control.Width = int32_t(be32(data.data() + 4));
    control.Height = int32_t(be32(data.data() + 8));
    control.X = int32_t(be32(data.data() + 12));
    control.Y = int32_t(be32(data.data() + 16));
    uint32_t numerator = be16(data.data() + 20);
    uint32_t denominator = be16(data.data() + 22);
    if (denominator == 0)
        denominator = 100;
    control.Delay = int32_t(numerator * 1000 / denominator);
    control.DisposeOp = data[24];
    control.BlendOp = data[25];
    return control.Width > 0 && control.Height > 0;
}

uint8_t paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Undoes the filters in place; rows are rowBytes + 1 bytes with the filter type first.
bool unfilter(TBytes& raw, size_t rowBytes, size_t rows, size_t bpp) {
    const size_t stride = rowBytes + 1;
    for (size_t y = 0; y < rows; ++y) {
        uint8_t* row = raw.data() + y * stride + 1;
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        switch (row[-1]) {
        case 0:
            break;
        case 1:
            for (size_t i = bpp; i < rowBytes; ++i)
                row[i] = uint8_t(row[i] + row[i - bpp]);
            break;
        case 2:
            if (up)
                for (size_t i = 0; i < rowBytes; ++i)
                    row[i] = uint8_t(row[i] + up[i]);
            break;
        case 3:
            for (size_t i = 0; i < rowBytes; ++i) {
                int left = i >= bpp ? row[i - bpp] : 0;
                int above = up ? up[i] : 0;
                row[i] = uint8_t(row[i] + ((left + above) >> 1));
            }
            break;
        case 4:
            for (size_t i = 0; i < rowBytes; ++i) {
                int left = i >= bpp ? row[i - bpp] : 0;
                int above = up ? up[i] : 0;
                int corner = up && i >= bpp ? up[i - bpp] : 0;
                row[i] = uint8_t(row[i] + paeth(left, above, corner));
            }
            break;
        default:
            return false;
        }
    }
    return true;
}

// A sample of depth below 8 at index i of a row, most significant bits first.
uint32_t packedSample(const uint8_t* row, size_t i, int depth) {
    size_t bit = i * size_t(depth);
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}

// Decodes a frame's zlib data into straight BGRA pixels of width x height.
bool decodeFramePixels(const TGlimraApngContext& ctx, const TBytes& compressed, int32_t width,
                       int32_t height, TBytes& pixels) {
    const int depth = ctx.BitDepth;
    const int type = ctx.ColourType;
    if (type == 3 && !ctx.HasPalette)
        return false;
    const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    const size_t bpp = std::max(1, (depth * channels + 7) / 8);
    const size_t rowBytes = (uint64_t(width) * uint64_t(channels) * uint64_t(depth) + 7) / 8;
    TBytes raw;
    if (!Glimra::Encoding::InflateBytes(compressed, raw, (rowBytes + 1) * size_t(height)))
        return false;
    if (!unfilter(raw, rowBytes, size_t(height), bpp))
        return false;

    pixels.assign(size_t(width) * size_t(height) * 4, 0);
    const size_t sampleBytes = depth == 16 ? 2 : 1;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = raw.data() + size_t(y) * (rowBytes + 1) + 1;
        uint8_t* out = pixels.data() + size_t(y) * size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x, out += 4) {
            // Raw samples at their full depth, and their 8-bit values.
            uint32_t s[4] = {0, 0, 0, 0};
            uint8_t v[4] = {0, 0, 0, 0};
            if (depth < 8) {
                s[0] = packedSample(row, size_t(x), depth);
                v[0] = uint8_t(type == 3 ? s[0] : s[0] * 255 / ((1u << depth) - 1));
            } else {
                const uint8_t* p = row + size_t(x) * size_t(channels) * sampleBytes;
                for (int c = 0; c < channels; ++c) {
                    s[c] = depth == 16 ? be16(p + c * 2) : p[c];
                    v[c] = p[c * sampleBytes];
                }
            }
            switch (type) {
            case 0:
                out[0] = out[1] = out[2] = v[0];
                out[3] = ctx.HasGreyKey && s[0] == ctx.GreyKey ? 0 : 255;
                break;
            case 2:
                out[0] = v[2];
                out[1] = v[1];
                out[2] = v[0];
                out[3] = ctx.HasRgbKey && s[0] == ctx.KeyRed && s[1] == ctx.KeyGreen &&
                                 s[2] == ctx.KeyBlue
                             ? 0
                             : 255;
                break;
            case 3:
                if (int32_t(s[0]) < ctx.PaletteCount) {
                    const uint8_t* entry = ctx.Palette.data() + s[0] * 4;
                    out[0] = entry[2];
                    out[1] = entry[1];
                    out[2] = entry[0];
                    out[3] = entry[3];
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
    }
    return true;
}

bool finishFrame(TGlimraApngContext& ctx, const TGlimraApngFrameControl& control,
                 const TBytes& compressed, bool firstFrame) {
    if (control.X < 0 || control.Y < 0 || int64_t(control.X) + control.Width > ctx.Width ||
        int64_t(control.Y) + control.Height > ctx.Height || compressed.empty())
        return false;
    TBytes pixels;
    if (!decodeFramePixels(ctx, compressed, control.Width, control.Height, pixels))
        return false;
    uint8_t dispose = control.DisposeOp;
    if (dispose == 2 && firstFrame)
        dispose = 1;
    if (dispose == 2)
        Glimra::AnimatedImage::CopyFrameCanvas(ctx.Canvas, ctx.Saved);
    Glimra::AnimatedImage::BlitFrameRect(ctx.Canvas, ctx.Width, pixels, control.X, control.Y,
                                         control.Width, control.Height, control.BlendOp == 1);
    if (!Glimra::AnimatedImage::AddRawFrame(ctx.Canvas, control.Delay, ctx.Frames)) {
        ctx.FrameCapReached = true;
        return true;
    }
    if (dispose == 1)
        Glimra::AnimatedImage::ClearFrameRect(ctx.Canvas, ctx.Width, ctx.Height, control.X,
                                              control.Y, control.Width, control.Height);
    else if (dispose == 2)
        Glimra::AnimatedImage::RestoreFrameCanvas(ctx.Canvas, ctx.Saved);
    return true;
}

void readPalette(TGlimraApngContext& ctx, const TBytes& data) {
    size_t count = std::min<size_t>(256, data.size() / 3);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(ctx.Palette.data() + i * 4, data.data() + i * 3, 3);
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
        size_t count = std::min(size_t(ctx.PaletteCount), data.size());
        for (size_t i = 0; i < count; ++i)
            ctx.Palette[i * 4 + 3] = data[i];
    }
}

// The chunk loop; false fails the whole decode.
bool decodeChunks(TStream* stream, TGlimraApngContext& ctx, TGlimraRawAnimation& animation) {
    bool pending = false;
    bool firstFrame = true;
    bool idatSeen = false;
    bool actlSeen = false;
    bool defaultIsFrame = false;
    uint32_t frameCount = 0;
    int32_t loopCount = 0;
    TGlimraApngFrameControl control;
    TBytes compressed;
    TBytes data;
    for (;;) {
        uint8_t header[8];
        if (stream->Read(header, 8) != 8)
            break;
        const uint32_t length = be32(header);
        if (uint64_t(length) >
            uint64_t(std::max<int64_t>(0, stream->GetSize() - stream->GetPosition())))
            break;
        data.resize(length);
        if (stream->Read(data.data(), length) != length)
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
            if (pending) {
                if (!finishFrame(ctx, control, compressed, firstFrame))
                    return false;
                if (ctx.FrameCapReached)
                    break;
                firstFrame = false;
                pending = false;
                compressed.clear();
            }
            if (!parseFrameControl(data, control))
                return false;
            pending = true;
            if (!idatSeen)
                defaultIsFrame = true;
        } else if (isType(header, "IDAT")) {
            idatSeen = true;
            if (pending && defaultIsFrame)
                compressed.insert(compressed.end(), data.begin(), data.end());
        } else if (isType(header, "fdAT")) {
            if (pending && data.size() > 4)
                compressed.insert(compressed.end(), data.begin() + 4, data.end());
        } else if (isType(header, "IEND")) {
            if (pending && !finishFrame(ctx, control, compressed, firstFrame))
                return false;
            break;
        }
        stream->SetPosition(stream->GetPosition() + 4); // the CRC is not checked
    }
    if (!actlSeen || ctx.Frames.empty())
        return false;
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
        for (int chunk = 0; chunk < kMaxSniffChunks; ++chunk) {
            uint8_t header[8];
            if (stream->Read(header, 8) != 8 || isType(header, "IDAT") || isType(header, "IEND"))
                break;
            if (isType(header, "acTL")) {
                found = true;
                break;
            }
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
