// PNG and BMP files of the export target.
#include "Glimra.Canvas.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Hands the export pixels back to the canvas however the writer leaves.
struct BitmapData {
    TGlimraCanvas& canvas;
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;

    explicit BitmapData(TGlimraCanvas& owner) : canvas(owner) {
        // A refused request leaves pixels null, which makes usable() false and keeps the
        // destructor from giving back a buffer that was never handed out.
        if (!canvas.GetBitmapData(pixels, width, height, stride))
            pixels = nullptr;
    }
    ~BitmapData() {
        if (pixels)
            canvas.FreeBitmapData(pixels);
    }
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    // The writers read width * 4 bytes from each row, so a shorter stride, or a negative one, is
    // refused.
    bool usable() const { return pixels && width > 0 && height > 0 && stride >= width * 4; }
};

void put16le(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void put32le(std::string& out, uint32_t v) {
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

void put32be(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xFF));
}

// The length field counts the data alone, while the CRC covers type and data but not the length;
// that is why the checksum starts 4 bytes into the chunk.
void writeChunk(TStream& stream, const char* type, const std::string& data) {
    std::string chunk;
    put32be(chunk, uint32_t(data.size()));
    chunk.append(type, 4);
    chunk += data;
    const uint32_t crc = uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), uInt(chunk.size() - 4)));
    put32be(chunk, crc);
    stream.WriteBuffer(chunk);
}

// One PNG row: filter byte 0, then RGBA with 16 bits a channel, un-premultiplied.
void pngRow(const uint8_t* bgra, int32_t width, std::string& row) {
    row.assign(1, '\0');
    for (int32_t x = 0; x < width; ++x, bgra += 4) {
        const unsigned alpha = bgra[3];
        uint8_t rgba[4] = {bgra[2], bgra[1], bgra[0], bgra[3]};
        // Alpha 0 would divide by zero and 255 changes nothing, so both are skipped. Otherwise the
        // division rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
        // limit of 255 catches a channel larger than its alpha.
        if (alpha != 0 && alpha != 255)
            for (int c = 0; c < 3; ++c)
                rgba[c] = uint8_t(std::min(255u, (rgba[c] * 255u + alpha / 2) / alpha));
        for (uint8_t v : rgba) {
            // Multiplying by 257 repeats the byte in both halves, so 0xAB becomes 0xABAB and 255
            // becomes the full 65535. PNG wants the high byte first.
            const unsigned wide = v * 257u;
            row.push_back(char(wide >> 8));
            row.push_back(char(wide & 0xFF));
        }
    }
}

// Streams the rows through deflate into IDAT chunks.
bool writePngData(TStream& stream, const BitmapData& data) {
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    std::string row, out(65536, '\0');
    bool ok = true;
    // Runs one round more than there are rows: the round with y == height feeds no input and makes
    // deflate finish the stream.
    for (int32_t y = 0; y <= data.height && ok; ++y) {
        const bool last = y == data.height;
        if (!last)
            pngRow(data.pixels + size_t(y) * size_t(data.stride), data.width, row);
        z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        int result;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // Z_BUF_ERROR is not treated as a failure: it merely says that no progress was
            // possible, as when the previous call filled the output exactly and nothing was left.
            if (result == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const size_t produced = out.size() - z.avail_out;
            // Deflate gathers input before it emits anything, so many rows produce no bytes; no
            // empty chunk is written for them.
            if (produced > 0)
                writeChunk(stream, "IDAT", out.substr(0, produced));
        } while (z.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    deflateEnd(&z);
    return ok;
}

} // namespace

// When compression fails, the signature and header are already in the stream, so false means that
// the caller has to discard what was written.
bool TGlimraCanvas::SavePng(TStream* stream) {
    BitmapData data(*this);
    if (!stream || !data.usable())
        return false;
    stream->WriteBuffer(std::string_view("\x89PNG\r\n\x1a\n", 8));
    std::string header;
    put32be(header, uint32_t(data.width));
    put32be(header, uint32_t(data.height));
    // The explicit length is needed because the literal contains zero bytes, at which a plain
    // conversion would stop.
    header += std::string("\x10\x06\x00\x00\x00", 5); // 16 bits, RGBA, deflate, no interlace
    writeChunk(*stream, "IHDR", header);
    if (!writePngData(*stream, data))
        return false;
    writeChunk(*stream, "IEND", {});
    return true;
}

bool TGlimraCanvas::SaveBmp(TStream* stream) {
    BitmapData data(*this);
    if (!stream || !data.usable())
        return false;
    // With 4 bytes a pixel, rows are already multiples of 4 and need no padding. The headers take
    // 14 + 40 = 54 bytes, so a 10 x 5 image has 200 bytes of pixels and a file size of 254.
    const uint32_t imageSize = uint32_t(data.width) * uint32_t(data.height) * 4;
    std::string header = "BM";
    put32le(header, 54 + imageSize);
    put32le(header, 0);
    put32le(header, 54);
    put32le(header, 40);
    put32le(header, uint32_t(data.width));
    put32le(header, uint32_t(data.height)); // positive: rows bottom-up
    put16le(header, 1);
    put16le(header, 32);
    put32le(header, 0);
    put32le(header, imageSize);
    for (int i = 0; i < 4; ++i)
        put32le(header, 0);
    stream->WriteBuffer(header);
    for (int32_t y = data.height - 1; y >= 0; --y)
        stream->WriteBuffer(data.pixels + size_t(y) * size_t(data.stride), size_t(data.width) * 4);
    return true;
}

// The file is put in place only when the whole image was written.
template <class TSave> static bool saveFile(const std::string& fileName, TSave save) {
    try {
        TAtomicFileStream file(fileName);
        // Leaving without Commit is what keeps a half-written image from taking the file's place.
        if (!save(&file))
            return false;
        file.Commit();
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

bool TGlimraCanvas::SavePngFile(const std::string& fileName) {
    return saveFile(fileName, [this](TStream* stream) { return SavePng(stream); });
}

bool TGlimraCanvas::SaveBmpFile(const std::string& fileName) {
    return saveFile(fileName, [this](TStream* stream) { return SaveBmp(stream); });
}
