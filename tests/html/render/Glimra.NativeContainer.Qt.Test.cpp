// The native container on the Qt canvas, offscreen: web fonts through AddFontData and PngSuite
// images loaded by file name and drawn as image layers.
#include "Glimra.NativeContainer.h"

#include "CanvasQtTestSupport.h"
#include "Glimra.BackgroundLayer.h"
#include "Glimra.Canvas.Qt.h"
#include "Glimra.Document.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

// Checks rendering by comparing pixels with independent references. Text drawn through a
// registered web font must equal the same text drawn from the installed family, and image layers
// must match channel values read from JSON files. Both tests draw on the fixture's canvas, but
// each draw uses a container of its own.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

class GlimraNativeContainerQtGui : public ::testing::Test {
protected:
    // Qt needs an application object before fonts are used. The canvas member is already
    // constructed when this runs.
    void SetUp() override { CanvasQtTest::EnsureApplication(); }

    // The text drawn black on transparent in the font of the family list.
    QImage drawn(const std::string& family, TGlimraDocument* document) {
        TGlimraNativeContainer container(&canvas);
        TGlimraFontDescription description;
        description.Family = family;
        description.Size = 24;
        TGlimraFontMetrics metrics;
        // A null document offers no web faces, so the family list can then match installed fonts
        // only.
        TGlimraFontHandle font = container.CreateFont(description, document, metrics);
        EXPECT_NE(font, 0u);
        CanvasQtTest::TFrame frame(canvas, 200, 40);
        container.DrawText(0, "Wiggly 0O", font, CanvasQtTest::Rgba(0, 0, 0), {2, 2, 196, 36});
        // The frame is finished while the font still exists; the handle is released only
        // afterwards.
        QImage image = frame.Finish();
        container.DeleteFont(font);
        return image;
    }

    TGlimraQtCanvas canvas;
};

// Reads name record 1 (family) for the Windows platform, Unicode encoding. A failed run returns a
// text that no font name equals, so the caller's comparison fails and shows the reason.
std::string fontToolsFamily(const std::string& file) {
    std::string output;
    // The empty end keeps print from adding a newline, which would break the exact comparison.
    const char* script = "import sys\n"
                         "from fontTools.ttLib import TTFont\n"
                         "record = TTFont(sys.argv[1], lazy=True)['name'].getName(1, 3, 1)\n"
                         "print(record.toUnicode() if record else '', end='')\n";
    if (TestSupport::RunCommand({"/usr/bin/python3", "-c", script, file}, &output) != 0)
        return "(fontTools failed)";
    return output;
}

TEST_F(GlimraNativeContainerQtGui, WebFontLoadsThroughAddFontDataAndDraws) {
    VELMORA_REQUIRE_PACKAGE(::access((kDejaVu + "DejaVuSansMono.ttf").c_str(), R_OK) == 0,
                            "fonts-dejavu-core is not installed");
    VELMORA_REQUIRE_PACKAGE(
        TestSupport::RunCommand({"/usr/bin/python3", "-c", "import fontTools"}) == 0,
        "python3-fonttools is not installed");
    TGlimraNativeContainer owner(&canvas); // releases the font data with the document
    // Declared after its container, so it is destroyed first, while the container still exists.
    TGlimraDocument document(&owner);
    TGlimraFontFaceRegistry& registry = *document.FontFaces;
    auto entry = std::make_unique<TGlimraFontFaceEntry>();
    entry->Family = "House Face";
    // Loading has to get past the first source and use the second.
    entry->Sources = {{"missing.ttf", ""}, {"DejaVuSansMono.ttf", "truetype"}};
    // Relative sources resolve against the directory of this address, so the second one becomes
    // the installed DejaVuSansMono.ttf.
    entry->BaseUrl = kDejaVu + "index.html";
    registry.push_back(std::move(entry));

    QImage web = drawn("'House Face', serif", &document);
    // Checked after drawing, because creating the font is what asks for the face. The entry was
    // moved into the registry and is reached through it.
    ASSERT_TRUE(registry[0]->Loaded);
    EXPECT_NE(registry[0]->FontData, nullptr);
    EXPECT_EQ(registry[0]->InternalName, fontToolsFamily(kDejaVu + "DejaVuSansMono.ttf"));
    EXPECT_EQ(web, drawn("\"DejaVu Sans Mono\"", nullptr));
    // Serif is the fallback in the list above, so equal images would mean the web font was never
    // used.
    EXPECT_NE(web, drawn("serif", nullptr));
}

TEST_F(GlimraNativeContainerQtGui, PngSuiteFilesDrawAsImageLayers) {
    VELMORA_REQUIRE_TESTDATA("pngsuite", dir);
    // Opaque grey, palette and truecolour files, one with an alpha channel and an interlaced one.
    for (std::string name : {"basn0g08", "basn2c08", "basn3p04", "basn6a08", "basi0g08"}) {
        SCOPED_TRACE(name);
        std::ifstream json(dir + "/json/" + name + ".json");
        ASSERT_TRUE(json) << name;
        std::stringstream text;
        text << json.rdbuf();
        std::vector<int> expected;
        for (std::string item; std::getline(text, item, ',');) {
            // Skips brackets and blanks before the number: "[[12" is read from index 2 and gives
            // 12. Pieces without a digit are dropped.
            size_t digit = item.find_first_of("0123456789");
            if (digit != std::string::npos)
                expected.push_back(std::atoi(item.c_str() + digit));
        }
        // Four channels for each of 32 x 32 pixels, 4096 values. Stopping here keeps the indexing
        // below in range.
        ASSERT_EQ(expected.size(), 32u * 32u * 4u);

        TGlimraNativeContainer container(&canvas);
        TGlimraSize size;
        container.GetImageSize(name + ".png", dir + "/png/", size);
        EXPECT_EQ(size.width, 32);
        EXPECT_EQ(size.height, 32);
        TGlimraBackgroundLayer layer;
        // The clip is two tiles wide and taller than one, so it shows repetition to the right and
        // would also show any downwards.
        layer.ClipBox = {0, 0, 64, 40};
        layer.TileRect = {0, 0, 32, 32};
        layer.Repeat = 1;
        CanvasQtTest::TFrame frame(canvas, 64, 40);
        container.DrawImage(0, layer, name + ".png", dir + "/png/", nullptr, 0);
        const QImage& image = frame.Finish();
        int mismatches = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                // The column wraps at the tile width: x = 40, y = 2 reads pixel 2 * 32 + 8 = 72,
                // which starts at value 288.
                const int* want = &expected[size_t((y * 32 + x % 32) * 4)];
                QColor got = CanvasQtTest::Pixel(image, x, y);
                // Colour recovered from premultiplied pixels loses precision as alpha falls. Alpha
                // 255 must match exactly, 128 may differ by 4, and below 64 only alpha is really
                // compared.
                int tolerance = want[3] == 255 ? 0 : want[3] >= 64 ? 4 : 255;
                if (std::abs(got.alpha() - want[3]) > 1 ||
                    std::abs(got.red() - want[0]) > tolerance ||
                    std::abs(got.green() - want[1]) > tolerance ||
                    std::abs(got.blue() - want[2]) > tolerance)
                    ++mismatches;
            }
        // Counting first gives one failure per file instead of up to 2048.
        EXPECT_EQ(mismatches, 0);
        // Nothing below the one row of tiles.
        EXPECT_EQ(CanvasQtTest::Pixel(image, 10, 36).alpha(), 0);
    }
}

} // namespace
