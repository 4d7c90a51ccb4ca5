/*
 * Builds small PNG and APNG byte strings in memory, decodes them and compares the frames, delays
 * and loop count that come out. decode() wraps the bytes in a stream and returns the success flag
 * together with the animation. rgbaApng() assembles a one-row file from letters and frameLetters()
 * turns the decoded canvases back into letters, so those two mappings must stay in step. Pixels go
 * in as RGBA and come out as BGRA with straight alpha. Tests of filters and pixel formats compare
 * hex instead, as most of their colours have no letter.
 */
#include "Glimra.ImageDecode.h"

#include "ApngTestWriter.h"

#include <gtest/gtest.h>

using namespace ApngTestWriter;

namespace {

// Keeps the animation next to the flag even after a failure, because RefusedFiles also checks what
// a refused file leaves in it.
struct TDecoded {
    bool ok = false;
    TGlimraRawAnimation anim;
};

TDecoded decode(const std::string& bytes) {
    TMemoryStream stream(bytes);
    TDecoded result;
    result.ok = Glimra::ImageDecode::DecodeApng(&stream, result.anim);
    return result;
}

// One RGBA row of pixels given as letters: R G B W opaque, h half-transparent green, . clear.
std::string rgbaRow(const std::string& letters) {
    // The byte counts below are needed: without them a string literal ends at its first zero byte,
    // and green, which starts with one, would add nothing.
    std::string row;
    for (char c : letters) {
        switch (c) {
        case 'R':
            row += std::string("\xFF\x00\x00\xFF", 4);
            break;
        case 'G':
            row += std::string("\x00\xFF\x00\xFF", 4);
            break;
        case 'B':
            row += std::string("\x00\x00\xFF\xFF", 4);
            break;
        case 'W':
            row += std::string("\xFF\xFF\xFF\xFF", 4);
            break;
        case 'h':
            row += std::string("\x00\xFF\x00\x80", 4);
            break;
        // A dot lands here, and so does any unknown letter: four zero bytes, transparent black.
        default:
            row += std::string(4, '\0');
            break;
        }
    }
    return row;
}

// The canvas as letters again; blended or other pixels as ?.
std::string letters(const TBytes& bgra) {
    std::string out;
    // Stops before an incomplete last pixel; an empty buffer gives an empty string.
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        // Blue ends up in the top byte and alpha in the lowest, so opaque red, stored as 00 00 FF
        // FF, reads 0x0000FFFF. The cast on the first byte keeps the shift by 24 out of signed
        // int, which a value of 0x80 or more would overflow.
        uint32_t v = uint32_t(bgra[i]) << 24 | bgra[i + 1] << 16 | bgra[i + 2] << 8 | bgra[i + 3];
        out += v == 0x0000FFFF   ? 'R'
               : v == 0x00FF00FF ? 'G'
               : v == 0xFF0000FF ? 'B'
               : v == 0xFFFFFFFF ? 'W'
               : v == 0x00FF0080 ? 'h'
               : v == 0          ? '.'
                                 : '?';
    }
    return out;
}

std::vector<std::string> frameLetters(const TDecoded& decoded) {
    std::vector<std::string> out;
    for (const auto& frame : decoded.anim.Frames)
        out.push_back(letters(frame.Pixels));
    return out;
}

// An RGBA APNG of the given width (one row) whose frames are given by control and letters.
std::string rgbaApng(uint32_t width, const std::vector<std::pair<TFrame, std::string>>& frames,
                     uint32_t declared = 0, uint32_t plays = 0) {
    // A declared count of 0 stands for the real number of frames, so this helper cannot write an
    // acTL that declares zero frames unless the list is empty.
    std::string file = Signature() + Ihdr(width, 1, 8, 6) +
                       Actl(declared ? declared : uint32_t(frames.size()), plays);
    // fcTL and fdAT chunks share one run of sequence numbers, while IDAT carries none. Two frames
    // give fcTL 0, IDAT, fcTL 1, fdAT 2.
    uint32_t sequence = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        file += Fctl(sequence++, frames[i].first);
        std::string data = Compress({rgbaRow(frames[i].second)});
        file += i == 0 ? Chunk("IDAT", data) : Fdat(sequence++, data);
    }
    return file + Chunk("IEND", "");
}

// Dispose is 0 to leave the canvas, 1 to clear the region, 2 to restore what was there before;
// blend is 0 to replace and 1 to draw over. Height and delay keep the defaults of TFrame, so a
// test that needs others sets them afterwards.
TFrame frame(uint32_t width, uint32_t x = 0, uint8_t dispose = 0, uint8_t blend = 0) {
    TFrame f;
    f.Width = width;
    f.X = x;
    f.Dispose = dispose;
    f.Blend = blend;
    return f;
}

} // namespace

TEST(GlimraImageDecodeApngTest, SniffsAnimatedPngsOnly) {
    const std::string head = Signature() + Ihdr(1, 1, 8, 6);
    std::string manyChunks = head;
    for (int i = 0; i < 31; ++i)
        manyChunks += Chunk("tEXt", "k");
    // The limit is tested from both sides. IHDR and 31 tEXt chunks make 32 chunks; a tEXt with one
    // data byte takes 4 + 4 + 1 + 4 = 13 bytes, so cutting 13 leaves 31 and the acTL becomes the
    // 32nd. Without the cut it is the 33rd and is no longer looked at.
    const struct {
        const char* name;
        std::string bytes;
        bool animated;
    } cases[] = {
        {"acTL after IHDR", head + Actl(1, 0), true},
        {"acTL as the 32nd chunk", manyChunks.substr(0, manyChunks.size() - 13) + Actl(1, 0), true},
        {"acTL as the 33rd chunk", manyChunks + Actl(1, 0), false},
        {"IDAT first", head + Chunk("IDAT", "x") + Actl(1, 0), false},
        {"IEND first", head + Chunk("IEND", "") + Actl(1, 0), false},
        {"still PNG cut short", head, false},
        {"wrong signature", "\x89PNG\r\n\x1a\x0b" + head.substr(8) + Actl(1, 0), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two leading bytes prove that sniffing starts at the current position, not at 0, and
        // that the position is put back whatever the answer, so a decoder can read the same stream
        // next.
        TMemoryStream stream("ab" + c.bytes);
        stream.SetPosition(2);
        EXPECT_EQ(Glimra::ImageDecode::IsApngStream(&stream), c.animated);
        EXPECT_EQ(stream.GetPosition(), 2);
    }
}

TEST(GlimraImageDecodeApngTest, ComposesFramesByDisposeAndBlend) {
    // Dispose acts after its frame is shown, so its effect appears in the next canvas. In "dispose
    // to previous" GG makes GGR, the canvas then returns to RRR, and B at x 2 gives RRB. A first
    // frame has nothing to return to, so the canvas is cleared. In the last case h over clear
    // stays h, while h over red mixes into a colour without a letter, hence the question mark.
    const struct {
        const char* name;
        std::vector<std::pair<TFrame, std::string>> frames;
        std::vector<std::string> expected;
    } cases[] = {
        {"sub-region over the last canvas",
         {{frame(3), "RRR"}, {frame(1, 1), "B"}},
         {"RRR", "RBR"}},
        {"dispose to background", {{frame(3, 0, 1), "RRR"}, {frame(1, 2), "G"}}, {"RRR", "..G"}},
        {"dispose to previous",
         {{frame(3), "RRR"}, {frame(2, 0, 2), "GG"}, {frame(1, 2), "B"}},
         {"RRR", "GGR", "RRB"}},
        {"dispose to previous on the first frame clears",
         {{frame(3, 0, 2), "RRR"}, {frame(1, 1), "G"}},
         {"RRR", ".G."}},
        {"blend source replaces", {{frame(2), "RR"}, {frame(2), "h."}}, {"RR", "h."}},
        {"blend over keeps what is under",
         {{frame(2), ".R"}, {frame(2, 0, 0, 1), "hh"}},
         {".R", "h?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The canvas takes its width from the first frame, so the first frame of a new case must
        // span the whole canvas.
        uint32_t width = uint32_t(c.frames[0].second.size());
        TDecoded decoded = decode(rgbaApng(width, c.frames));
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(frameLetters(decoded), c.expected);
    }
}

TEST(GlimraImageDecodeApngTest, FrameCountsDelaysAndLoops) {
    std::vector<std::pair<TFrame, std::string>> five;
    for (int i = 0; i < 5; ++i)
        five.push_back({frame(1), std::string(1, "RGBWR"[i])});
    // Five frames are present but acTL declares three: decoding stops at the declared count and
    // still succeeds. The 7 plays must arrive unchanged as the loop count.
    TDecoded decoded = decode(rgbaApng(1, five, 3, 7));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(frameLetters(decoded), (std::vector<std::string>{"R", "G", "B"}));
    EXPECT_EQ(decoded.anim.LoopCount, 7);

    // Delays become milliseconds as num * 1000 / den, cut off rather than rounded: 2/3 gives 2000
    // / 3 = 666. A denominator of 0 counts as 100, so 1/0 gives 10. The largest numerator gives
    // 65535000, which needs more than 16 bits on the way.
    const struct {
        uint16_t num, den;
        int32_t delay;
    } delays[] = {{1, 0, 10}, {1, 10, 100}, {0, 5, 0}, {2, 3, 666}, {65535, 1, 65535000}};
    for (const auto& d : delays) {
        SCOPED_TRACE(std::to_string(d.num) + "/" + std::to_string(d.den));
        TFrame f = frame(1);
        f.DelayNum = d.num;
        f.DelayDen = d.den;
        decoded = decode(rgbaApng(1, {{f, "R"}}));
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.anim.Frames[0].Delay, d.delay);
    }
}

TEST(GlimraImageDecodeApngTest, DefaultImageBeforeTheFirstControlIsNoFrame) {
    // The IDAT comes before any fcTL, so its red pixel is the still image for plain PNG readers
    // and acTL does not count it. The one declared frame takes its data from the fdAT.
    std::string file = Signature() + Ihdr(1, 1, 8, 6) + Actl(1, 0) +
                       Chunk("IDAT", Compress({rgbaRow("R")})) + Fctl(0, frame(1)) +
                       Fdat(1, Compress({rgbaRow("G")})) + Chunk("IEND", "");
    TDecoded decoded = decode(file);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(frameLetters(decoded), (std::vector<std::string>{"G"}));
}

TEST(GlimraImageDecodeApngTest, PixelFormats) {
    const std::string grey2 = Compress({std::string("\x1B", 1)}); // samples 0 1 2 3
    // Grey samples are spread to 8 bits, so 2-bit values are multiplied by 0x55. Colour keys are
    // compared with the samples as stored, before that: key 2 hits the pixel that becomes AA, and
    // in 16 bits 0x1234 matches while 0x1235 does not, though both end as 0x12. A keyed pixel
    // keeps its colour and loses only its alpha. The palette byte 0x40 holds the indexes 0, 1, 0.
    const struct {
        const char* name;
        std::string chunks; // IHDR and palette chunks
        std::string data;
        uint32_t width;
        std::string expected; // BGRA bytes as hex
    } cases[] = {
        {"grey 2-bit scaled", Ihdr(4, 1, 2, 0), grey2, 4, "000000ff555555ffaaaaaaffffffffff"},
        {"grey 2-bit with key 2", Ihdr(4, 1, 2, 0) + Chunk("tRNS", std::string("\0\2", 2)), grey2,
         4, "000000ff555555ffaaaaaa00ffffffff"},
        {"grey 16-bit high byte and key", Ihdr(2, 1, 16, 0) + Chunk("tRNS", "\x12\x34"),
         Compress({"\x12\x34\x12\x35"}), 2, "12121200121212ff"},
        {"rgb 8-bit with key", Ihdr(2, 1, 8, 2) + Chunk("tRNS", std::string("\0\1\0\2\0\3", 6)),
         Compress({std::string("\1\2\3\1\2\4", 6)}), 2, "03020100040201ff"},
        {"rgb 16-bit", Ihdr(1, 1, 16, 2), Compress({"\xAA\x01\xBB\x02\xCC\x03"}), 1, "ccbbaaff"},
        {"grey alpha 16-bit", Ihdr(1, 1, 16, 4), Compress({"\x40\xFF\x80\x01"}), 1, "40404080"},
        {"rgba 16-bit", Ihdr(1, 1, 16, 6),
         Compress({std::string("\x10\x00\x20\x00\x30\x00\x80\xFF", 8)}), 1, "30201080"},
        {"1-bit palette, entry 0 transparent",
         Ihdr(3, 1, 1, 3) + Chunk("PLTE", std::string("\xFF\x00\x00\x00\x00\xFF", 6)) +
             Chunk("tRNS", std::string("\0", 1)),
         Compress({"\x40"}), 3,
         "0000ff00ff0000ff"
         "0000ff00"},
        {"palette index past the table", Ihdr(2, 1, 8, 3) + Chunk("PLTE", "\x01\x02\x03"),
         Compress({std::string("\0\1", 2)}), 2, "030201ff00000000"},
        {"tRNS before PLTE does nothing",
         Ihdr(1, 1, 8, 3) + Chunk("tRNS", std::string("\0", 1)) + Chunk("PLTE", "\x01\x02\x03"),
         Compress({std::string("\0", 1)}), 1, "030201ff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFrame f = frame(c.width);
        // The palette chunks must stand between IHDR and the image data, which is why the case
        // supplies them along with its IHDR.
        std::string file = Signature() + c.chunks + Actl(1, 0) + Fctl(0, f) +
                           Chunk("IDAT", c.data) + Chunk("IEND", "");
        TDecoded decoded = decode(file);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(Hex(decoded.anim.Frames[0].Pixels), c.expected);
    }
}

TEST(GlimraImageDecodeApngTest, FiltersMatchTheirDefinitions) {
    // Two rows of two RGB pixels, the second row using each filter in turn.
    const std::string first = std::string("\0", 1) + std::string("\x10\x20\x30\x50\x60\x70", 6);
    // The bytes to the left are three back, one RGB pixel. For filter 3 the first red is 1 + (0 +
    // 0x10) / 2 = 0x09 and the second is 1 + (0x09 + 0x50) / 2 = 0x2D, with the half dropped. For
    // filter 4 the byte above is the nearest predictor throughout, so the result equals that of
    // filter 2.
    const struct {
        char filter;
        std::string row;
        std::string expected; // second row's BGRA
    } cases[] = {
        {1, std::string("\x01\x02\x03\x01\x01\x01", 6), "030201ff040302ff"},
        {2, std::string("\x01\x02\x03\x01\x01\x01", 6), "332211ff716151ff"},
        {3, std::string("\x01\x02\x03\x01\x01\x01", 6), "1b1209ff463a2dff"},
        {4, std::string("\x01\x02\x03\x01\x01\x01", 6), "332211ff716151ff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.filter));
        // The filter byte is part of the data here, so CompressRaw is used rather than Compress,
        // which takes bare rows.
        const std::string data = CompressRaw(first + std::string(1, c.filter) + c.row);
        TFrame f = frame(2);
        f.Height = 2;
        std::string file = Signature() + Ihdr(2, 2, 8, 2) + Actl(1, 0) + Fctl(0, f) +
                           Chunk("IDAT", data) + Chunk("IEND", "");
        TDecoded decoded = decode(file);
        ASSERT_TRUE(decoded.ok);
        const TBytes& pixels = decoded.anim.Frames[0].Pixels;
        // A row is two pixels of four bytes, so bytes 8 to 15 are the second row.
        EXPECT_EQ(Hex(TBytes(pixels.begin() + 8, pixels.begin() + 16)), c.expected);
    }
}

TEST(GlimraImageDecodeApngTest, RefusedFiles) {
    const std::string good = Compress({rgbaRow("RR")});
    // The extra chunks go before a valid acTL. The short acTL case depends on this: seven bytes
    // instead of eight must refuse the file even though a good acTL follows.
    auto file = [&](const std::string& ihdr, const TFrame& f, const std::string& data,
                    const std::string& before = "") {
        return Signature() + ihdr + before + Actl(1, 0) + Fctl(0, f) + Chunk("IDAT", data) +
               Chunk("IEND", "");
    };
    // Offset and width are each within the canvas, but 1 + 2 = 3 passes its width of 2.
    TFrame pastRight = frame(2, 1);
    // Adding the width of 1 gives 2^31, which a signed 32-bit sum cannot hold; a wrapped negative
    // edge would seem to fit.
    TFrame hugeX = frame(1, 0x7FFFFFFF);
    TFrame zeroWidth = frame(0);
    // Fits its canvas, so the bounds check does not stop it. One row would take 2^26 * 8 bytes,
    // 512 MiB, against a few bytes of data.
    TFrame wide16 = frame(1u << 26);
    // PNG defines the filter types 0 to 4, so 5 is the first invalid one.
    const std::string badFilter = CompressRaw("\x05" + rgbaRow("RR"));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"interlaced", file(Ihdr(2, 1, 8, 6, 1), frame(2), good)},
        {"one pixel past the right edge", file(Ihdr(2, 1, 8, 6), pastRight, good)},
        {"x offset 2^31-1", file(Ihdr(2, 1, 8, 6), hugeX, good)},
        {"zero-width frame control", file(Ihdr(2, 1, 8, 6), zeroWidth, good)},
        {"bad filter byte", file(Ihdr(2, 1, 8, 6), frame(2), badFilter)},
        {"short zlib data", file(Ihdr(2, 1, 8, 6), frame(2), Compress({rgbaRow("R")}))},
        {"no frame data", file(Ihdr(2, 1, 8, 6), frame(2), "")},
        {"indexed without palette", file(Ihdr(2, 1, 8, 3), frame(2), Compress({"\0\0"}))},
        {"depth 16 for indexed", file(Ihdr(2, 1, 16, 3), frame(2), good)},
        {"colour type 5", file(Ihdr(2, 1, 8, 5), frame(2), good)},
        {"zero width", file(Ihdr(0, 1, 8, 6), frame(2), good)},
        {"2^26 x 1 RGBA16 frame with tiny data", file(Ihdr(1u << 26, 1, 16, 6), wide16, good)},
        {"no acTL", Signature() + Ihdr(2, 1, 8, 6) + Fctl(0, frame(2)) + Chunk("IDAT", good) +
                        Chunk("IEND", "")},
        {"short acTL", file(Ihdr(2, 1, 8, 6), frame(2), good, Chunk("acTL", "1234567"))},
        {"not a PNG", "GIF89a"},
        {"a second IHDR of another size",
         Signature() + Ihdr(2, 1, 8, 6) + Actl(2, 0) + Fctl(0, frame(2)) + Chunk("IDAT", good) +
             Ihdr(3, 1, 8, 6) + Fctl(1, frame(3)) + Fdat(2, Compress({rgbaRow("RRR")})) +
             Chunk("IEND", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDecoded decoded = decode(c.bytes);
        EXPECT_FALSE(decoded.ok);
        // A refusal must leave no partial result. This holds also for the second IHDR case, where
        // a complete first frame comes before the error.
        EXPECT_EQ(decoded.anim.Width, 0);
        EXPECT_TRUE(decoded.anim.Frames.empty());
    }
}

TEST(GlimraImageDecodeApngTest, TruncationKeepsFinishedFrames) {
    const std::string twoFrames = rgbaApng(1, {{frame(1), "R"}, {frame(1), "G"}});
    // An empty chunk takes 12 bytes: length, type and checksum of four each. This is therefore
    // where IEND starts.
    const size_t iend = twoFrames.size() - 12;
    std::string hugeChunk = twoFrames.substr(0, iend);
    hugeChunk += std::string("\x80\x00\x00\x00IDAT", 8) + "tail";
    // A frame counts as finished once a later chunk closes it, so without IEND the second frame is
    // dropped although its data is complete. Cutting 8 more bytes removes its checksum and the
    // last four data bytes. The length 0x80000000 is one above the PNG maximum and must end
    // reading without losing the first frame.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> frames;
    } cases[] = {
        {"no IEND", twoFrames.substr(0, iend), {"R"}},
        {"cut inside the second frame's data", twoFrames.substr(0, iend - 8), {"R"}},
        {"a 2^31 chunk length", hugeChunk, {"R"}},
        {"everything", twoFrames, {"R", "G"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDecoded decoded = decode(c.bytes);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(frameLetters(decoded), c.frames);
    }
}

// Frame data may come in pieces of any size, with empty chunks between them.
TEST(GlimraImageDecodeApngTest, FrameDataInPiecesAndEmptyChunks) {
    const std::string data = Compress({rgbaRow("G")});
    std::string pieces;
    // Pieces of three bytes split the zlib stream at arbitrary places, so inflating has to carry
    // on across chunks; substr shortens the last piece.
    for (size_t pos = 0, sequence = 1; pos < data.size(); pos += 3, ++sequence)
        pieces += Fdat(uint32_t(sequence), data.substr(pos, 3)) + Chunk("tEXt", "");
    // The first frame starts with an empty IDAT and goes on in fdAT chunks. The number 40 before 1
    // is out of order, and the file must decode all the same.
    const std::string file = Signature() + Ihdr(1, 1, 8, 6) + Chunk("tEXt", "") + Actl(1, 0) +
                             Fctl(0, frame(1)) + Chunk("IDAT", "") + Fdat(40, "") + pieces +
                             Chunk("IEND", "");
    TDecoded decoded = decode(file);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(frameLetters(decoded), (std::vector<std::string>{"G"}));
}
