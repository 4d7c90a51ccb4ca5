/*
 * Feeds GIF byte strings built in memory to the decoder and checks the frames, delays, loop count,
 * refusals and the position the stream is left at. Tests join header, image and extension pieces,
 * with packCodes supplying hand-picked LZW streams; decode runs the result, and letters turns a
 * canvas into text such as "RRBR", so expectations read as pictures. Replacing operator new
 * affects the whole test program, but sizes are recorded only while g_watchAllocations is set,
 * which the huge-screen test does around its decode calls.
 */
#include "Glimra.GifDecode.h"

#include "GifTestWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

using namespace GifTestWriter;

// The largest single allocation while watching, to show that a refused size allocates nothing.
static std::atomic<bool> g_watchAllocations{false};
// The value only grows while watching, so a test sets it to 0 before each watch. Atomics, because
// operator new can also be called from other threads.
static std::atomic<size_t> g_largestAllocation{0};

// Standard containers and the default array new end up here as well, while direct malloc calls are
// not recorded. Nothing in this function may allocate through new, as that would call it again.
void* operator new(size_t size) {
    if (g_watchAllocations && size > g_largestAllocation)
        g_largestAllocation = size;
    // malloc(0) may return null, but operator new must not, so a size of 0 asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// These replace the global pair, so free is the right match for the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
// Compilers may call this form when they know the size of the object, so it has to end in free
// like the other.
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

struct TDecoded {
    bool ok = false;
    TGlimraRawAnimation anim;
    // Where the stream stood after decoding, taken on a refusal too.
    int64_t position = 0;
};

// Keeps the animation just as the decoder left it even when ok is false, so that tests can check
// that a refusal leaves it blank.
TDecoded decode(const std::string& bytes) {
    TMemoryStream stream(bytes);
    TDecoded result;
    result.ok = Glimra::GifDecode::DecodeGif(&stream, result.anim);
    result.position = stream.GetPosition();
    return result;
}

// Red, green, blue, white, then greys.
std::vector<uint8_t> palette(size_t entries = 8) {
    std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // A grey's value is the table's length so far, cut to 8 bits: entry 4 is 12 and entry 5 is 15.
    // In a 256-entry table entry 85 is 255, the same as white, so tests that read letters keep to
    // the first four entries.
    while (rgb.size() < entries * 3)
        rgb.insert(rgb.end(), 3, uint8_t(rgb.size()));
    // Has an effect only for fewer than four entries; otherwise the size already fits.
    rgb.resize(entries * 3);
    return rgb;
}

// An image filled with one index. Minimum code size 3 suits the 8-entry palette and fixes the
// codes used in packed streams: clear is 8, end is 9, the first free code is 10, and codes start
// at four bits.
TImage image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t index) {
    TImage result;
    result.Left = left;
    result.Top = top;
    result.Width = width;
    result.Height = height;
    result.Indices.assign(size_t(width) * height, index);
    result.MinCodeSize = 3;
    return result;
}

// The canvas as one letter a pixel: R G B W for the palette's first colours, . transparent,
// ? anything else.
std::string letters(const TBytes& pixels) {
    std::string out;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // Bytes are B, G, R, A from the lowest up, so opaque red {0, 0, 255, 255} reads as
        // 0xFFFF0000. Alpha is widened first because 255 << 24 does not fit an int.
        uint32_t bgra = uint32_t(pixels[i]) | pixels[i + 1] << 8 | pixels[i + 2] << 16 |
                        uint32_t(pixels[i + 3]) << 24;
        switch (bgra) {
        case 0xFFFF0000:
            out += 'R';
            break;
        case 0xFF00FF00:
            out += 'G';
            break;
        case 0xFF0000FF:
            out += 'B';
            break;
        case 0xFFFFFFFF:
            out += 'W';
            break;
        // Needs all four bytes to be 0: a clear pixel with colour left in it shows as '?' and
        // fails the comparison.
        case 0:
            out += '.';
            break;
        default:
            out += '?';
            break;
        }
    }
    return out;
}

std::vector<std::string> frameLetters(const TDecoded& decoded) {
    std::vector<std::string> out;
    for (const auto& frame : decoded.anim.Frames)
        out.push_back(letters(frame.Pixels));
    return out;
}

// Codes of the given widths, least significant bit first.
std::string packCodes(const std::vector<std::pair<uint32_t, int>>& codes) {
    std::string out;
    uint64_t bits = 0;
    int count = 0;
    for (auto [code, width] : codes) {
        // New codes go above the bits still waiting. {8, 4}, {9, 4} gives 8 + 9 * 16 = 0x98, one
        // full byte.
        bits |= uint64_t(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    // The last bits are filled up with zeros: {4, 3}, {1, 3} gives 4 + 1 * 8 = 0x0C, with its top
    // two bits unused.
    if (count > 0)
        out.push_back(char(bits & 0xFF));
    return out;
}

} // namespace

TEST(GlimraGifDecodeTest, SniffsAndRestoresPosition) {
    const struct {
        std::string bytes;
        bool gif;
    } cases[] = {{"GIF89a", true}, {"GIF87a\x01\x02", true}, {"GIF88a", false}, {"GIF8", false},
                 {"", false},      {"gif89a", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Starting at position 2 shows that the signature is looked for at the current position
        // and that this position, not 0, is restored.
        TMemoryStream stream("xx" + c.bytes);
        stream.SetPosition(2);
        EXPECT_EQ(Glimra::GifDecode::IsGifStream(&stream), c.gif);
        EXPECT_EQ(stream.GetPosition(), 2);
    }
    EXPECT_FALSE(Glimra::GifDecode::IsGifStream(nullptr));
}

TEST(GlimraGifDecodeTest, RefusalsBeforeTheFirstFrame) {
    const std::string good = Header(2, 1, palette()) + Image(image(0, 0, 2, 1, 1)) + ";";
    const std::string noTable = Header(2, 1, {}) + Image(image(0, 0, 2, 1, 1)) + ";";
    TImage emptyData = image(0, 0, 2, 1, 1);
    emptyData.RawData = packCodes({{8, 4}, {9, 4}}); // clear, end: nothing written
    // Sizes 9 and 1 lie just outside the range of 2 to 8 that decodes.
    TImage codeSize9 = image(0, 0, 2, 1, 1);
    codeSize9.MinCodeSize = 9;
    TImage codeSize1 = image(0, 0, 2, 1, 1);
    codeSize1.MinCodeSize = 1;
    TImage undefinedCode = image(0, 0, 2, 1, 1);
    // The first code after a clear adds no table entry, so 10 is still the next code when 11
    // arrives. Code 10 itself would be valid here; LzwCodeStreams shows that case with code 6.
    undefinedCode.RawData = packCodes({{8, 4}, {1, 4}, {11, 4}, {9, 4}}); // 11 > next code 10
    const struct {
        const char* name;
        std::string bytes;
        // -1 leaves the position unchecked. The header takes 13 bytes and eight colours 24, so
        // blocks start at 37: a zero width is refused there, and a missing image after the trailer
        // at 38. Without a table the image descriptor ends at 13 + 10 = 23, where the lack of
        // colours is noticed.
        int64_t position; // where the stream is left
    } cases[] = {
        {"signature only", "GIF89a", 6},
        {"wrong signature", "GIF90a" + good.substr(6), 0},
        {"short signature", "GIF8", 4},
        {"header cut", good.substr(0, 10), 10},
        {"global table cut", good.substr(0, 20), 20},
        {"no colour table", noTable, 23},
        {"zero screen width", Header(0, 1, palette()) + Image(image(0, 0, 1, 1, 1)), 37},
        {"no image", Header(2, 1, palette()) + ";", 38},
        {"empty code stream", Header(2, 1, palette()) + Image(emptyData) + ";", -1},
        {"code size 9", Header(2, 1, palette()) + Image(codeSize9) + ";", -1},
        {"code size 1", Header(2, 1, palette()) + Image(codeSize1) + ";", -1},
        {"undefined code", Header(2, 1, palette()) + Image(undefinedCode) + ";", -1},
        {"image cut", good.substr(0, good.size() - 4), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDecoded decoded = decode(c.bytes);
        EXPECT_FALSE(decoded.ok);
        // A refusal must leave the result blank even when the header was read in full. LoopCount 0
        // is part of that blank state here; a decoded file without a loop extension has 1.
        EXPECT_EQ(decoded.anim.Width, 0);
        EXPECT_EQ(decoded.anim.Height, 0);
        EXPECT_EQ(decoded.anim.LoopCount, 0);
        EXPECT_TRUE(decoded.anim.Frames.empty());
        if (c.position >= 0) {
            EXPECT_EQ(decoded.position, c.position);
        }
    }
    TGlimraRawAnimation anim;
    EXPECT_FALSE(Glimra::GifDecode::DecodeGif(nullptr, anim));
}

TEST(GlimraGifDecodeTest, ComposesFramesByDisposalAndTransparency) {
    TImage base = image(0, 0, 4, 1, 0); // R R R R
    base.HasControl = true;
    base.Delay = 7;
    TImage overTransparent = image(1, 0, 3, 1, 5);
    // Index 5 is transparent, so columns 1 and 3 keep the red of the first image and only column 2
    // turns blue.
    overTransparent.Indices = {5, 2, 5}; // only the middle pixel drawn
    overTransparent.HasControl = true;
    overTransparent.Transparent = 5;
    TImage disposeToClear = image(1, 0, 2, 1, 1);
    disposeToClear.HasControl = true;
    disposeToClear.Disposal = 2;
    TImage disposeToPrevious = image(0, 0, 2, 1, 3);
    disposeToPrevious.HasControl = true;
    disposeToPrevious.Disposal = 3;
    TImage after = image(3, 0, 1, 1, 2);

    const std::string file = Header(4, 1, palette()) + Image(base) + Image(overTransparent) +
                             Image(disposeToClear) + Image(disposeToPrevious) + Image(after) + ";";
    TDecoded decoded = decode(file + "tail");
    ASSERT_TRUE(decoded.ok);
    // Disposal takes effect after a frame is stored. Clearing columns 1 and 2 after the third
    // frame leaves R..R; the fourth draws WW over it and is undone to R..R, so the last image
    // gives R..B.
    EXPECT_EQ(frameLetters(decoded),
              (std::vector<std::string>{"RRRR", "RRBR", "RGGR", "WW.R", "R..B"}));
    // 7 hundredths of a second are 70 milliseconds.
    EXPECT_EQ(decoded.anim.Frames[0].Delay, 70);
    EXPECT_EQ(decoded.anim.Frames[1].Delay, 0);
    EXPECT_EQ(decoded.anim.Width, 4);
    EXPECT_EQ(decoded.anim.Height, 1);
    EXPECT_EQ(decoded.anim.LoopCount, 1);
    // Reading stopped right after the trailer.
    EXPECT_EQ(decoded.position, int64_t(file.size()));
}

TEST(GlimraGifDecodeTest, LoopCountAsRead) {
    const std::string frames = Image(image(0, 0, 1, 1, 0)) + Image(image(0, 0, 1, 1, 1)) + ";";
    // The first sub-block has size 2 and must be passed over; the next one, of size 3, holds id 1
    // and the count 4, low byte first. Lengths are given to std::string because the zero bytes
    // would otherwise end the text.
    const std::string noLoopSubBlock = std::string("\x21\xFF\x0BNETSCAPE2.0\x02\x01\x05", 17) +
                                       std::string("\x03\x01\x04\x00\x00", 5);
    // The literal is split because a hex escape takes all hex digits that follow: "\x0BA" would be
    // read as one character.
    const std::string otherApp = std::string("\x21\xFF\x0B"
                                             "ANIMEXTS1.0\x03\x01\x09\x00\x00",
                                             19);
    // The name is one byte short and the block size of 10 matches it, so the block is well formed
    // but is not the loop extension.
    const std::string shortApp = std::string("\x21\xFF\x0ANETSCAPE2.\x03\x01\x09\x00\x00", 18);
    const struct {
        const char* name;
        std::string extensions;
        int32_t loopCount;
    } cases[] = {
        {"none", "", 1},
        {"forever", Loop(0), 0},
        {"once", Loop(1), 1},
        {"three", Loop(3), 3},
        {"largest", Loop(65535), 65535},
        {"other sub-block sizes skipped", noLoopSubBlock, 4},
        {"other application", otherApp, 1},
        {"block size not 11", shortApp, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDecoded decoded = decode(Header(1, 1, palette()) + c.extensions + frames);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.anim.LoopCount, c.loopCount);
        EXPECT_EQ(decoded.anim.Frames.size(), 2u);
    }
}

TEST(GlimraGifDecodeTest, ExtensionsThatDoNotApply) {
    const std::string red = Image(image(0, 0, 1, 1, 0));
    // Its control would show if it leaked onto the next image: index 2 would be transparent,
    // leaving "R" instead of "B", and the delay would be 30 instead of 0.
    TImage blue = image(0, 0, 1, 1, 2);
    blue.HasControl = true;
    blue.Delay = 3;
    blue.Transparent = 2;
    const struct {
        const char* name;
        // Bytes placed between a red and a blue image. The control of size 5 would, if applied,
        // make index 2 transparent and set a delay of 100, so the second frame tells whether it
        // was skipped.
        std::string between;
        std::vector<std::string> frames;
        int32_t secondDelay;
    } cases[] = {
        {"comment",
         std::string("\x21\xFE\x03"
                     "abc\x00",
                     7),
         {"R", "B"},
         0},
        {"plain text", std::string("\x21\x01\x02xy\x01z\x00", 9), {"R", "B"}, 0},
        {"padding bytes", std::string("\x00\x00", 2), {"R", "B"}, 0},
        // A control of the wrong size is skipped with its sub-blocks and sets nothing.
        {"control of size 5",
         std::string("\x21\xF9\x05\x01\x0A\x00\x02\x00\x00", 9),
         {"R", "B"},
         0},
        // A control for an empty image is dropped with it.
        {"control on a zero-size image",
         Image(blue).substr(0, 8) + std::string(",\0\0\0\0\0\0\0\0\0\x03\0", 12),
         {"R", "B"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDecoded decoded =
            decode(Header(1, 1, palette()) + red + c.between + Image(image(0, 0, 1, 1, 2)) + ";");
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(frameLetters(decoded), c.frames);
        EXPECT_EQ(decoded.anim.Frames.back().Delay, c.secondDelay);
    }
}

TEST(GlimraGifDecodeTest, ClipsImagesToTheScreen) {
    // 300 wide at left 200 on a 256-pixel screen: columns 200 to 255 only; rows below cut.
    TImage wide = image(200, 1, 300, 3, 1);
    TDecoded decoded = decode(Header(256, 2, palette()) + Image(wide) + ";");
    ASSERT_TRUE(decoded.ok);
    const std::string canvas = letters(decoded.anim.Frames[0].Pixels);
    EXPECT_EQ(canvas.substr(0, 256), std::string(256, '.'));
    // Row 1 starts at offset 256. The image's first row lands there, and its other two fall below
    // the screen.
    EXPECT_EQ(canvas.substr(256, 256), std::string(200, '.') + std::string(56, 'G'));

    // An image wholly off the screen still adds a frame, unlike an image of zero width or height,
    // which adds none.
    TImage outside = image(5, 0, 2, 2, 1);
    decoded = decode(Header(4, 1, palette()) + Image(outside) + ";");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(frameLetters(decoded), (std::vector<std::string>{"...."}));
}

TEST(GlimraGifDecodeTest, InterlacedRowsGoToTheirPasses) {
    // Data rows of a 1 x 10 image arrive as canvas rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    TImage interlaced = image(0, 0, 1, 10, 0);
    // The passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. The second value, 1,
    // therefore lands in row 8 as G and the last, 0, in row 9 as R. With ten rows the first pass
    // has two rows and the second just one.
    interlaced.Indices = {0, 1, 0, 2, 1, 3, 3, 3, 2, 0};
    interlaced.Interlaced = true;
    TDecoded decoded = decode(Header(1, 10, palette()) + Image(interlaced) + ";");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(frameLetters(decoded), (std::vector<std::string>{"RWBWRWGBGR"}));
}

TEST(GlimraGifDecodeTest, LzwCodeStreams) {
    // Minimum code size 2: clear 4, end 5, first free code 6, three-bit codes at first.
    const struct {
        const char* name;
        // In the last case 0 and 1 draw R and G and add code 6 = RG; 6 draws RG and adds 7 = GR.
        // The table then holds eight codes, so the next ones take four bits: 7 draws GR and adds 8
        // = RGG, which 8 draws, making RGRGGRRGG.
        std::vector<std::pair<uint32_t, int>> codes;
        uint16_t width;
        // An end code before the rectangle is full leaves the rest at index 0, red here, while
        // data that just runs out refuses the image. In "clear in the middle" code 6 stands for
        // BB, the previous code plus its own first pixel.
        const char* canvas; // empty: refused
    } cases[] = {
        {"code equal to the next code", {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, 3, "GGG"},
        {"next code without a previous code", {{4, 3}, {6, 3}, {5, 3}}, 3, ""},
        {"end code early keeps index 0", {{4, 3}, {2, 3}, {5, 3}}, 3, "BRR"},
        {"data past a full rectangle ignored", {{4, 3}, {1, 3}, {1, 3}, {7, 3}}, 2, "GG"},
        {"clear in the middle", {{4, 3}, {1, 3}, {4, 3}, {2, 3}, {6, 3}, {5, 3}}, 3, "GBB"},
        {"no end code and short", {{4, 3}, {1, 3}}, 2, ""},
        {"no clear code first", {{3, 3}, {2, 3}, {5, 3}}, 2, "WB"},
        {"grows to four bits",
         {{4, 3}, {0, 3}, {1, 3}, {6, 3}, {7, 4}, {8, 4}, {5, 4}},
         9,
         "RGRGGRRGG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TImage img = image(0, 0, c.width, 1, 0);
        // Must agree with the packed codes: size 2 is what makes 4 the clear code and 5 the end
        // code.
        img.MinCodeSize = 2;
        img.RawData = packCodes(c.codes);
        TDecoded decoded = decode(Header(c.width, 1, palette(4)) + Image(img) + ";");
        EXPECT_EQ(decoded.ok, *c.canvas != 0);
        if (decoded.ok) {
            EXPECT_EQ(frameLetters(decoded), (std::vector<std::string>{c.canvas}));
        }
    }
}

TEST(GlimraGifDecodeTest, FullCodeTableKeepsTwelveBitCodes) {
    // 20,000 literal codes without a clear code: the table fills after 3,838 of them and the
    // rest arrive as 12-bit codes.
    std::mt19937 random(35);
    TImage noisy = image(0, 0, 200, 100, 0);
    // With size 8 the codes 0 to 255 are literals, 256 is clear and 257 is end. Codes 258 to 4095
    // remain for the table, which makes 3,838 entries.
    noisy.MinCodeSize = 8;
    // Only the four named colours are used, so letters can tell each pixel apart. The fixed seed
    // gives the same picture on each run.
    for (auto& index : noisy.Indices)
        index = uint8_t(random() % 4);
    TDecoded decoded = decode(Header(200, 100, palette(256)) + Image(noisy) + ";");
    ASSERT_TRUE(decoded.ok);
    ASSERT_EQ(decoded.anim.Frames.size(), 1u);
    const std::string canvas = letters(decoded.anim.Frames[0].Pixels);
    std::string expected;
    for (uint8_t index : noisy.Indices)
        expected += "RGBW"[index];
    EXPECT_EQ(canvas, expected);
}

TEST(GlimraGifDecodeTest, DamageKeepsEarlierFrames) {
    const std::string head = Header(2, 1, palette()) + Image(image(0, 0, 2, 1, 0));
    TImage damaged = image(0, 0, 2, 1, 1);
    // Code 12 is past the next code 10, so decoding fails after one green pixel. That pixel must
    // not show up in a frame.
    damaged.RawData = packCodes({{8, 4}, {1, 4}, {12, 4}, {9, 4}});
    TImage noEnd = image(0, 0, 2, 1, 1);
    noEnd.RawData = packCodes({{8, 4}, {1, 4}}); // one pixel of two, no end code
    const std::string second = Image(image(0, 0, 2, 1, 2));
    const struct {
        const char* name;
        // What follows a complete red image. The blue image after the damaged one and after the
        // unknown block must not appear: reading ends at the damage instead of looking for the
        // next block.
        std::string rest;
    } cases[] = {
        {"damaged second image", Image(damaged) + second + ";"},
        {"truncated last image", second.substr(0, second.size() - 2)},
        {"last image without end", Image(noEnd)},
        {"unknown block", "\x99" + second + ";"},
        {"stream ends after an image", ""},
        {"image descriptor cut", ",\x01\x00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDecoded decoded = decode(head + c.rest);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(frameLetters(decoded), (std::vector<std::string>{"RR"}));
    }
}

TEST(GlimraGifDecodeTest, HugeScreenRefusedWithoutAllocating) {
    // A canvas of this size would take 65535 x 65535 x 4 bytes, almost 16 GiB.
    const std::string file = Header(65535, 65535, palette()) + Image(image(0, 0, 1, 1, 0)) + ";";
    g_largestAllocation = 0;
    g_watchAllocations = true;
    TDecoded decoded = decode(file);
    // Switched off before the checks, so that allocations made by the test framework are not
    // counted.
    g_watchAllocations = false;
    EXPECT_FALSE(decoded.ok);
    // 1 MiB leaves room for the small buffers of the stream and the decoder, but not for a canvas.
    EXPECT_LT(g_largestAllocation, size_t(1) << 20);

    // An image of 65535 x 65535 on a small screen is refused before its indices are allocated.
    TImage huge = image(0, 0, 1, 1, 0);
    // The size is raised after the call because image() would otherwise fill over 4 billion
    // indices itself.
    huge.Width = huge.Height = 65535;
    huge.RawData = packCodes({{8, 4}, {1, 4}, {9, 4}});
    g_largestAllocation = 0;
    g_watchAllocations = true;
    decoded = decode(Header(2, 1, palette()) + Image(image(0, 0, 2, 1, 0)) + Image(huge) + ";");
    g_watchAllocations = false;
    // The refused image ends decoding, but the frame before it is kept, so the call still
    // succeeds.
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.anim.Frames.size(), 1u);
    EXPECT_LT(g_largestAllocation, size_t(1) << 20);
}

TEST(GlimraGifDecodeTest, FramesStopAtOneGibibyteInAll) {
    // A 2048 x 2048 canvas is 16 MiB a frame: 64 frames fill 1 GiB exactly, the 65th is refused.
    std::string file = Header(2048, 2048, palette());
    for (int i = 0; i < 70; ++i)
        file += Image(image(uint16_t(i), 0, 1, 1, uint8_t(i % 4)));
    file += ";";
    TDecoded decoded = decode(file);
    ASSERT_TRUE(decoded.ok);
    ASSERT_EQ(decoded.anim.Frames.size(), 64u);
    // Frame 63 has pixel 63 drawn and pixel 64 still clear, so it is the picture after exactly 64
    // images and no frame was left out. The + 3 picks the alpha byte.
    EXPECT_EQ(decoded.anim.Frames[63].Pixels[63 * 4 + 3], 255);
    EXPECT_EQ(decoded.anim.Frames[63].Pixels[64 * 4 + 3], 0);
}
