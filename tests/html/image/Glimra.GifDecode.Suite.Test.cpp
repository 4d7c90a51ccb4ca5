// The public GIF suites: frames against giflib's raster composited by the rules below, and
// against the suites' own expected frames.

#include "Glimra.GifDecode.h"

#include "TestSupport.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

// Turns a refusal into nullopt, so a caller can tell a refused file from an animation with
// has_value() before it looks at any frame.
std::optional<TGlimraRawAnimation> decodeFile(const std::string& path) {
    TFileStream stream(path, TFileStream::fmOpenRead);
    TGlimraRawAnimation anim;
    if (!Glimra::GifDecode::DecodeGif(&stream, anim))
        return std::nullopt;
    return anim;
}

// giflib reads the file; this compositor applies the decoder's rules to its raster: a
// transparent start, disposal 2 to transparent, 3 to the canvas before the image, transparent
// indices not drawn, indices past the table black, empty images skipped.
struct TOracle {
    // Set once giflib has read the whole file and the screen size is accepted. It can be true with
    // no frames, when all images are empty, so FramesEqualGiflibComposited tests both.
    bool ok = false;
    std::vector<TGlimraRawAnimFrame> frames;
};

// Paints image after image onto one BGRA canvas and copies the canvas into frames after each.
// Disposal is applied after that copy, so its effect first shows in the next frame.
TOracle giflibFrames(const std::string& path) {
    TOracle oracle;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr)
        return oracle;
    // The product is taken in 64 bits, as 65535 x 65535 does not fit an int. The limit is 2^26
    // pixels, a canvas of 256 MiB. The sizes are looked at only after a successful slurp.
    if (DGifSlurp(gif) != GIF_OK || uint64_t(gif->SWidth) * gif->SHeight == 0 ||
        uint64_t(gif->SWidth) * gif->SHeight > 67108864) {
        DGifCloseFile(gif, &error);
        return oracle;
    }
    const int32_t width = gif->SWidth;
    const int32_t height = gif->SHeight;
    TBytes canvas(size_t(width) * height * 4, 0);
    TBytes saved;
    oracle.ok = true;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        // The skip comes before the control is read, so the delay and disposal given for an empty
        // image go with it.
        if (desc.Width == 0 || desc.Height == 0)
            continue;
        // An image's own table wins over the global one.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (map == nullptr) {
            // Without either table compositing ends here: earlier frames stay valid, but if there
            // are none the file counts as refused.
            oracle.ok = !oracle.frames.empty();
            break;
        }
        // These values stand when the image has no control, so the result of the next call can be
        // ignored. NO_TRANSPARENT_COLOR is -1, which no raster index equals.
        GraphicsControlBlock control{0, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, i, &control);
        // Must be saved before drawing, or disposal 3 would bring back a canvas that already holds
        // this image.
        if (control.DisposalMode == 3)
            saved = canvas;
        for (int y = 0; y < desc.Height; ++y) {
            int32_t row = desc.Top + y;
            // GIF offsets are unsigned, so an image can leave the screen only at the right and the
            // bottom. Rows are cut by this condition, columns by the check inside.
            for (int x = 0; x < desc.Width && row < height; ++x) {
                int32_t column = desc.Left + x;
                // The raster is laid out by the image's full width, so cut columns still count in
                // the offset. DGifSlurp has already put interlaced rows in order.
                int index = image.RasterBits[size_t(y) * desc.Width + x];
                if (column >= width || index == control.TransparentColor)
                    continue;
                uint8_t* p = canvas.data() + (size_t(row) * width + column) * 4;
                GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{};
                p[0] = c.Blue;
                p[1] = c.Green;
                p[2] = c.Red;
                p[3] = 255;
            }
        }
        // The file counts delays in hundredths of a second; a stored 7 becomes 70 milliseconds.
        oracle.frames.push_back({canvas, control.DelayTime * 10});
        if (control.DisposalMode == 2) {
            // Clears the image's whole rectangle, pixels it left undrawn included, clipped to the
            // screen again. A rectangle that starts outside the screen clears nothing.
            for (int y = desc.Top; y < std::min(desc.Top + desc.Height, height); ++y)
                for (int x = desc.Left; x < std::min(desc.Left + desc.Width, width); ++x)
                    std::fill_n(canvas.data() + (size_t(y) * width + x) * 4, 4, 0);
        } else if (control.DisposalMode == 3) {
            canvas = saved;
        }
    }
    DGifCloseFile(gif, &error);
    return oracle;
}

// Straight BGRA pixels of a PNG, or empty when it cannot be read.
TBytes readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it: 4
    // bytes a pixel here.
    image.format = PNG_FORMAT_BGRA;
    TBytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

// Compares colours only where a pixel is not fully transparent.
bool samePicture(const TBytes& a, const TBytes& b) {
    // The loop indexes both buffers by the length of the first, so unequal sizes must return
    // before it. This also catches the empty result of a failed readPng.
    if (a.size() != b.size())
        return false;
    // Clear white {255,255,255,0} equals clear black {0,0,0,0}, but alpha 254 against 255 is a
    // difference.
    for (size_t i = 0; i < a.size(); i += 4) {
        if (a[i + 3] != b[i + 3])
            return false;
        if (a[i + 3] != 0 && !std::equal(a.begin() + i, a.begin() + i + 3, b.begin() + i))
            return false;
    }
    return true;
}

// Reads "[section]" headers and "key = value" lines into a map of maps. A repeated key keeps its
// last value. A file that cannot be opened gives an empty map, so the at() calls in pygifMismatch
// then throw.
std::map<std::string, std::map<std::string, std::string>> readConf(const std::string& path) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        auto trim = [](std::string s) {
            // Strips blanks but not tabs. For a string of blanks the first erase empties it, and
            // npos + 1 wraps to 0 in the second, which is valid on an empty string.
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        // Splits at the first '=', so "a = b=c" gives the key "a" and the value "b=c".
        sections[section][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return sections;
}

// Empty items are dropped, so an empty text gives an empty list, which pygifMismatch takes as "no
// frames expected". Items are not trimmed.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            items.push_back(item);
    return items;
}

TBytes rgbaToBgra(TBytes pixels) {
    // Swaps bytes 0 and 2 of each pixel; the bound leaves an incomplete last pixel alone.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

std::vector<std::string> suiteFiles(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".gif")
            files.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting gives each run the same sequence of files.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(GlimraGifDecodeSuiteTest, FramesEqualGiflibComposited) {
    VELMORA_REQUIRE_TESTDATA("gif", dir);
    size_t compared = 0;
    for (const std::string& path : suiteFiles(dir)) {
        const std::string name = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(name);
        std::optional<TGlimraRawAnimation> ours = decodeFile(path);
        TOracle oracle = giflibFrames(path);
        // Refusals have to agree too: the decoder may neither refuse a file the oracle composes
        // nor return frames for one it does not.
        ASSERT_EQ(ours.has_value(), oracle.ok && !oracle.frames.empty());
        if (!ours)
            continue;
        ASSERT_EQ(ours->Frames.size(), oracle.frames.size());
        for (size_t i = 0; i < oracle.frames.size(); ++i) {
            SCOPED_TRACE(i);
            // Stricter than samePicture: clear pixels must be zero bytes as well, as they are on
            // the oracle's canvas. Comparing inside EXPECT_TRUE keeps whole frames out of the
            // failure message.
            EXPECT_TRUE(ours->Frames[i].Pixels == oracle.frames[i].Pixels);
            EXPECT_EQ(ours->Frames[i].Delay, oracle.frames[i].Delay);
        }
        ++compared;
    }
    // Without this the test would pass on a directory with no usable files.
    EXPECT_GT(compared, 0u);
}

// What differs from the suite's expectation for one case; empty when everything matches.
std::string pygifMismatch(const std::string& dir, const std::string& name) {
    auto conf = readConf(dir + "/" + name + ".conf");
    const auto& config = conf["config"];
    std::optional<TGlimraRawAnimation> ours = decodeFile(dir + "/" + config.at("input"));
    const std::vector<std::string> frames = splitList(config.at("frames"));
    if (!ours)
        return frames.empty() ? "" : "refused";
    if (frames.empty())
        return "decoded";
    // Differences add up, each with a leading blank, and PygifExpectedFrames compares the whole
    // string. An expected " loop 1" thus also says that size, frame count, pixels and delays
    // agree.
    std::string mismatch;
    if (ours->Width != std::stoi(config.at("width")) ||
        ours->Height != std::stoi(config.at("height")))
        mismatch += " size";
    // The suite's 0 means no loop extension, which plays once.
    const std::string loop = config.at("loop-count");
    // "infinite" becomes 0, "0" becomes 1 and "3" stays 3.
    if (ours->LoopCount != (loop == "infinite" ? 0 : loop == "0" ? 1 : std::stoi(loop)))
        mismatch += " loop " + std::to_string(ours->LoopCount);
    // Returns early because the loop below indexes both lists. An expected " frames 4" therefore
    // says nothing about pixels or delays.
    if (ours->Frames.size() != frames.size())
        return mismatch + " frames " + std::to_string(ours->Frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        // operator[] may insert a section here; config stays valid, as inserting into a std::map
        // does not move its other elements.
        const auto& frame = conf[frames[i]];
        const std::string raw = TestSupport::ReadFile(dir + "/" + frame.at("pixels"));
        if (!samePicture(ours->Frames[i].Pixels, rgbaToBgra(TBytes(raw.begin(), raw.end()))))
            mismatch += " pixels " + std::to_string(i);
        int32_t delay = frame.count("delay") ? std::stoi(frame.at("delay")) * 10 : 0;
        if (ours->Frames[i].Delay != delay)
            mismatch += " delay " + std::to_string(i);
    }
    return mismatch;
}

TEST(GlimraGifDecodeSuiteTest, PygifExpectedFrames) {
    VELMORA_REQUIRE_TESTDATA("gif/gif-test-suite-pygif", dir);
    // Cases where the decoder's rules give another result than the suite expects, with the
    // rule: the suite merges images without their own delay into one frame, plays files
    // without a loop extension forever and shows empty files as a transparent frame.
    const std::map<std::string, std::string> differences = {
        {"no-data", "refused"},          // no image: no frame, so no animation
        {"image-zero-width", "refused"}, // an empty image adds no frame
        {"image-zero-height", "refused"},
        {"image-zero-size", "refused"},
        {"max-codes", "refused"},        // minimum code size 11: only 2 to 8 decode
        {"invalid-colors", "decoded"},   // tables are zero-filled to 256 black entries
        {"plain-text", "decoded"},       // plain text is skipped, the image drawn
        {"loop-animexts", " loop 1"},    // only NETSCAPE2.0 sets the loop count
        {"gif87a-animation", " loop 1"}, // no loop extension plays once
        {"images-combine", " frames 4"}, // every image is a frame of its own
        {"images-overlap", " frames 2"},
        {"high-color", " frames 4"},
        {"dispose-restore-previous", " frames 5"},
        {"animation-multi-image", " frames 7"},
        {"animation-multi-image-explicit-zero-delay", " frames 7"},
    };
    std::ifstream list(dir + "/TESTS");
    std::string name;
    while (std::getline(list, name)) {
        if (name.empty())
            continue;
        SCOPED_TRACE(name);
        // A listed case must differ in exactly the stated way, so a change that makes it match the
        // suite fails here until its entry is removed.
        auto difference = differences.find(name);
        EXPECT_EQ(pygifMismatch(dir, name),
                  difference == differences.end() ? "" : difference->second);
    }
}

TEST(GlimraGifDecodeSuiteTest, PeterdnExpectedFrames) {
    VELMORA_REQUIRE_TESTDATA("gif/gif-test-suite-peterdn/gifs", dir);
    for (const std::string& path : suiteFiles(dir)) {
        const std::string stem = std::filesystem::path(path).stem().string();
        SCOPED_TRACE(stem);
        std::optional<TGlimraRawAnimation> ours = decodeFile(path);
        ASSERT_TRUE(ours.has_value());
        std::vector<std::string> pngs;
        if (std::filesystem::exists(dir + "/frames/" + stem + ".png"))
            pngs.push_back(dir + "/frames/" + stem + ".png");
        // pngs.size() is the next frame number. With "x.png" present that picture is frame 0 and
        // the search goes on at "x-1.png"; without it the search starts at "x-0.png". The first
        // gap ends the list.
        while (std::filesystem::exists(dir + "/frames/" + stem + "-" + std::to_string(pngs.size()) +
                                       ".png"))
            pngs.push_back(dir + "/frames/" + stem + "-" + std::to_string(pngs.size()) + ".png");
        ASSERT_EQ(ours->Frames.size(), pngs.size());
        for (size_t i = 0; i < pngs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(samePicture(ours->Frames[i].Pixels, readPng(pngs[i])));
        }
        if (pngs.size() > 1) {
            // Only the file name tells whether an animation loops; single pictures are left out of
            // this check.
            const bool loops = stem.find("noloop") == std::string::npos;
            EXPECT_EQ(ours->LoopCount == 0, loops);
        }
    }
}
