/*
 * Exercises a TGlimraNativeContainer without a window: resolving URLs, loading style sheets, fonts
 * and images, caching, text case, media values, and drawing. Canvases that record their calls as
 * strings let a test compare what was drawn and in what order, and the canvas's Images list shows
 * which pictures are still held. Network, program resources, clock and case mapping are replaced
 * by assigning the container's callbacks before the call that needs them. The container gives its
 * images back to the canvas when it is destroyed, so a canvas is declared before the container
 * that uses it and outlives it.
 */
#include "Glimra.NativeContainer.h"

#include "Glimra.BackgroundLayer.h"
#include "Glimra.Document.h"

#include "GifTestWriter.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Glimra::NativeContainer::IsUrlWithScheme;
using Glimra::NativeContainer::SniffImageFormat;

// A recording canvas that takes any non-empty font data.
class TFontCanvas : public TRecordingCanvas {
public:
    // The return value, not the handle, says whether the font was taken: a refused font still gets
    // a non-null handle. The counter goes up first, so refused attempts count too, which is what
    // the retry test relies on.
    bool AddFontData(const void* data, int32_t size, void*& handle) override {
        ++FontDataAdded;
        handle = data ? this : nullptr;
        return size > 0 && AcceptFontData;
    }
    int32_t FontDataAdded = 0;
    bool AcceptFontData = true;
};

// A recording canvas that keeps the SVG documents it is asked to make an image of.
class TSvgCanvas : public TRecordingCanvas {
public:
    // The text is built with its explicit size, so a leading byte order mark or a zero byte is
    // kept and can be compared. A 1 by 1 image is returned so that the load counts as successful.
    TGlimraImage* CreateSvgImage(const void* data, int32_t size) override {
        SvgTexts.emplace_back(static_cast<const char*>(data), size_t(size));
        return CreateImageFromPixels(1, 1, Pixel, 4);
    }
    std::vector<std::string> SvgTexts;
    uint8_t Pixel[4] = {};
};

// A folder of its own for each object, removed with everything in it when the object goes out of
// scope. Tests declare it before the container that reads from it.
class TTempDir {
public:
    TTempDir() {
        // A writable array, since mkdtemp replaces the X characters in place with the name it
        // picked.
        char path[] = "/tmp/velmora-container-XXXXXX";
        Path = ::mkdtemp(path);
    }
    ~TTempDir() { std::system(("rm -rf '" + Path + "'").c_str()); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::string file = Path + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out. Binary mode keeps a "\r\n" in the bytes as
        // given.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::string Path;
};

// Builds a 1 by 1 GIF with a palette of red and blue and the given number of frames. One frame is
// used where a still image is wanted, two where an animation is.
std::string GifFrames(int count) {
    GifTestWriter::TImage frame;
    frame.Indices = {0};
    frame.HasControl = true;
    frame.Delay = 5;
    std::string gif = GifTestWriter::Header(1, 1, {255, 0, 0, 0, 0, 255});
    for (int i = 0; i < count; ++i) {
        // Frames alternate between the two colours: with a count of 2 the indices are 0 and then
        // 1, so neighbouring frames differ.
        frame.Indices = {uint8_t(i % 2)};
        gif += GifTestWriter::Image(frame);
    }
    // The semicolon is the trailer byte that ends a GIF.
    return gif + ";";
}

// A container whose failed loads are timed by a clock the test moves.
struct TFakeClockContainer : TGlimraNativeContainer {
    explicit TFakeClockContainer(TGlimraCanvas* canvas) : TGlimraNativeContainer(canvas) {
        // The lambda holds this object's address, so the container has to stay where it was built.
        // Time is already initialised here, because members are set up before the constructor body
        // runs.
        Now = [this] { return Time; };
    }
    TClock::time_point Time{std::chrono::seconds(1000)};
};

// Makes a layer whose border box and clip box are the same. The tile is the position and size of
// the origin tile; repeat 0 tiles both ways, 1 across, 2 down and 3 draws a single tile, as the
// cases of the ImageLayers test show.
TGlimraBackgroundLayer Layer(TGlimraPosition clip, TGlimraPosition tile, uint8_t repeat) {
    TGlimraBackgroundLayer layer;
    layer.BorderBox = clip;
    layer.ClipBox = clip;
    layer.TileRect = tile;
    layer.Repeat = repeat;
    return layer;
}

} // namespace

TEST(GlimraNativeContainerTest, ResolveUrl) {
    struct Case {
        const char* url;
        const char* base;
        const char* containerBase;
        const char* expected;
    } cases[] = {
        {"http://x.org/a", "/srv/page/", "", "http://x.org/a"},
        {"img/a.png", "http://h.org/dir/page.html", "", "http://h.org/dir/img/a.png"},
        {"../a.png?q#f", "https://h.org/d/e/f", "", "https://h.org/d/a.png?q#f"},
        {"/top.css", "http://h.org/d/e", "", "http://h.org/top.css"},
        {"img/a.png", "", "https://h.org/d/", "https://h.org/d/img/a.png"},
        // File-system bases: percent-decoded and appended to the directory.
        {"sub/my%20pic.png", "/srv/pages/index.html", "", "/srv/pages/sub/my pic.png"},
        {"sub\\a%zz.png", "C:\\pages\\index.html", "", "C:\\pages\\sub\\a%zz.png"},
        {"a.png", "", "", "a.png"},
        {"//cdn.org/x.png", "/srv/pages/", "", "https://cdn.org/x.png"},
        {"/abs/p%41th.png", "/srv/pages/", "", "/abs/pAth.png"},
        {"\\abs\\x.png", "/srv/pages/", "", "\\abs\\x.png"},
        {"c:/dir/a%2Eb", "/srv/pages/", "", "c:/dir/a.b"},
        {"data:", "/srv/pages/", "", "/srv/pages/data:"},
        {"a+b.png", "", "/srv/x/", "/srv/x/a+b.png"},
        {"http:/x", "/srv/", "", "/srv/http:/x"},
        {"9ab://x", "/srv/", "", "/srv/9ab://x"},
        {"a.b-c+d://x", "/srv/", "", "a.b-c+d://x"},
        {"x.png", "http://", "", "http://x.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " | " + c.base);
        TGlimraNativeContainer container(nullptr);
        // In the rows that set this, the base passed to the call is empty, so they show the
        // container's own base being used as the fallback.
        container.BaseUrl = c.containerBase;
        EXPECT_EQ(container.ResolveUrl(c.url, c.base), c.expected);
    }
}

// A scheme needs at least two letters here, which keeps "c:" a drive while "ab:x" counts as a URL.
// Data URIs give false in either letter case, because their content is in the URL itself and there
// is nothing to fetch.
TEST(GlimraNativeContainerTest, IsUrlWithSchemeAndKeys) {
    struct Case {
        const char* url;
        bool remote;
    } cases[] = {
        {"http://h/x", true}, {"HTTPS://h", true}, {"file:///etc/x", true}, {"ab:x", true},
        {"data:image/png;base64,AA", false}, {"DATA:x", false}, {"c:\\dir\\a.png", false},
        {"C:/a", false}, {"/srv/a.png", false}, {"a.png", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsUrlWithScheme(c.url), c.remote);
    }

    TGlimraNativeContainer container(nullptr);
    // These names are cache keys as they stand, so the base must not be joined to them. A lone "#"
    // or "data:" has nothing after the prefix and is resolved like any file name, as the two
    // checks after the loop show.
    for (const char* own : {"#logo", "@icon", "data:x", "data:image/gif;base64,R0lG"}) {
        SCOPED_TRACE(own);
        EXPECT_EQ(container.NormalizeUrl(own, "http://h.org/d/"), own);
    }
    EXPECT_EQ(container.NormalizeUrl("#", "/srv/p/"), "/srv/p/#");
    EXPECT_EQ(container.NormalizeUrl("data:", "/srv/p/"), "/srv/p/data:");
}

TEST(GlimraNativeContainerTest, ImportCssFetchesEachSheetOnceAndReadsRegularFilesOnly) {
    TTempDir dir;
    dir.Write("local.css", "a { color: red }\r\nb {}");
    // Opening a FIFO for reading normally blocks until a writer appears, and this one never gets a
    // writer. If the container opened it that way, the test would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir.Path + "/fifo.css").c_str(), 0600), 0);

    TGlimraNativeContainer container(nullptr);
    std::string css, base;

    // No fetch handler: nothing remote loads and nothing is cached.
    base = "http://h.org/site/page.html";
    container.ImportCss(css, "style/a.css", base);
    EXPECT_EQ(css, "");
    EXPECT_TRUE(container.CssCache.empty());

    std::vector<std::string> fetched;
    // Returning without setting handled reports that the URL could not be loaded. The URL is noted
    // before that, so failed requests show up in the list as well.
    container.OnFetchUrl = [&](TGlimraNativeContainer*, const std::string& url, TStream& stream,
                               bool& handled) {
        fetched.push_back(url);
        if (url.find("missing") != std::string::npos)
            return;
        stream.WriteBuffer(std::string_view("p { margin: 0 }"));
        handled = true;
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        base = "http://h.org/site/page.html";
        container.ImportCss(css, "style/a.css?v=1", base);
        // The sheet's text comes back with a line break added at its end. The base that follows
        // leaves out the file name and its query.
        EXPECT_EQ(css, "p { margin: 0 }\n");
        EXPECT_EQ(base, "http://h.org/site/style/");
    }
    base = "http://h.org/";
    container.ImportCss(css, "missing.css", base);
    container.ImportCss(css, "missing.css", base);
    // A failed import clears css, which still held the text of the last good sheet. Failures are
    // not cached either: "missing.css" appears twice in the list below, while the sheet imported
    // three times appears once.
    EXPECT_EQ(css, "");
    EXPECT_EQ(fetched, (std::vector<std::string>{"http://h.org/site/style/a.css?v=1",
                                                 "http://h.org/missing.css",
                                                 "http://h.org/missing.css"}));

    base = dir.Path + "/index.html";
    container.ImportCss(css, "local.css", base);
    // The "\r\n" in the file is read as a single "\n".
    EXPECT_EQ(css, "a { color: red }\nb {}\n");
    EXPECT_EQ(base, dir.Path + "/");

    // Devices, FIFOs and folders give nothing at once.
    for (std::string path : {std::string("/dev/zero"), dir.Path + "/fifo.css", dir.Path}) {
        SCOPED_TRACE(path);
        // With an empty base the path is used unchanged, so the cache can be checked under that
        // same path.
        base = "";
        container.ImportCss(css, path, base);
        EXPECT_EQ(css, "");
        EXPECT_EQ(container.CssCache.count(path), 0u);
    }
}

TEST(GlimraNativeContainerTest, FontFacesPickNearestWeightAndStyle) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    // The fonts have to be real files, because the expected family names are read from them.
    // Without them the test is skipped on a developer's machine but fails where CI is set, so that
    // the gap is noticed there.
    if (::access((dejavu + "DejaVuSans.ttf").c_str(), R_OK) != 0) {
        if (std::getenv("CI"))
            FAIL() << "fonts-dejavu-core is missing";
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    auto entry = [&](int32_t weight, uint8_t style, const char* file) {
        auto e = std::make_unique<TGlimraFontFaceEntry>();
        e->Family = "Brand";
        e->Weight = weight;
        e->Style = style;
        e->Sources = {{file, ""}};
        e->BaseUrl = dejavu;
        return e;
    };
    // Style outranks weight: 400 in style 1 takes the serif face of weight 100, though a face of
    // exactly 400 exists in style 0. Weight 600 is 100 from 700 and 200 from 400, so the 700 face
    // wins; 550 is 150 from both, and the 400 face wins. Names match without regard to case or
    // quotes, and the matched name alone is replaced in the list.
    struct Case {
        int32_t weight;
        uint8_t style;
        const char* family;
        const char* expected;
    } cases[] = {
        {600, 0, "brand", "\"DejaVu Sans Mono\""},
        {550, 0, "'Brand', serif", "\"DejaVu Sans\", serif"},
        {400, 1, "x, \"BRAND\"", "x, \"DejaVu Serif\""},
        {900, 1, "Brand", "\"DejaVu Serif\""},
        {400, 0, "Other, serif", "Other, serif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family + std::string(" ") + std::to_string(c.weight));
        // Canvas, container and document are new for each case, so a face loaded for one case
        // cannot affect the next, and exactly one CreateFont call is expected.
        TFontCanvas canvas;
        TGlimraNativeContainer container(&canvas);
        TGlimraDocument document(&container);
        document.FontFaces->push_back(entry(400, 0, "DejaVuSans.ttf"));
        document.FontFaces->push_back(entry(700, 0, "DejaVuSansMono.ttf"));
        document.FontFaces->push_back(entry(100, 1, "DejaVuSerif.ttf"));
        TGlimraFontDescription description;
        description.Family = c.family;
        description.Weight = c.weight;
        description.Style = c.style;
        TGlimraFontMetrics metrics;
        EXPECT_NE(container.CreateFont(description, &document, metrics), 0u);
        ASSERT_EQ(canvas.Named("CreateFont").size(), 1u);
        // The weight in the call is the one asked for, not that of the chosen face: the first case
        // passes 600 although the face was registered as 700.
        EXPECT_EQ(canvas.Named("CreateFont")[0],
                  "CreateFont " + std::string(c.expected) + " 0 " + std::to_string(c.weight));
    }
}

TEST(GlimraNativeContainerTest, FailedFontFaceIsNotRetriedAndTheNextEntryIsTried) {
    TFontCanvas canvas;
    TGlimraNativeContainer container(&canvas);
    int fetches = 0;
    container.OnFetchUrl = [&](TGlimraNativeContainer*, const std::string&, TStream& stream,
                               bool& handled) {
        ++fetches;
        stream.WriteBuffer(std::string_view("not a font"));
        handled = true;
    };
    TGlimraFontFaceRegistry registry;
    auto add = [&](int32_t weight, std::vector<TGlimraFontFaceSrc> sources) {
        auto e = std::make_unique<TGlimraFontFaceEntry>();
        e->Family = "Web";
        e->Weight = weight;
        e->Sources = std::move(sources);
        e->BaseUrl = "http://h.org/fonts/";
        registry.push_back(std::move(e));
    };
    // The nearest entry offers a woff2 (skipped) and a file that is no font; the canvas
    // refuses every load, so the farther one is tried too ("/dev/zero" resolves against the
    // http base) and fails as well.
    add(400, {{"a.woff2", "woff2"}, {"a.ttf", "truetype"}});
    add(700, {{"/dev/zero", ""}, {"b.ttf", ""}});
    canvas.AcceptFontData = false;
    TGlimraFontDescription description;
    description.Family = "Web, sans-serif";
    // The first round makes all the requests: "a.ttf", "/dev/zero" on the http host, and "b.ttf",
    // three in all. It marks both entries as failed, so the later rounds fetch nothing. The family
    // list must come out unchanged each time, since no face replaced a name in it.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(container.ApplyFontFaces(description, registry));
        EXPECT_EQ(description.Family, "Web, sans-serif");
    }
    EXPECT_EQ(fetches, 3);
    EXPECT_EQ(canvas.FontDataAdded, 3);
    EXPECT_TRUE(registry[0]->LoadFailed && registry[1]->LoadFailed);

    // A local source that is a device reads nothing.
    TGlimraFontFaceEntry device;
    device.Family = "Web";
    // Both sources lead to the same device, one as an absolute path and one through the base
    // folder. The canvas's count staying at 3 shows that no bytes from it were offered as a font.
    device.Sources = {{"/dev/zero", ""}, {"zero", "truetype"}};
    device.BaseUrl = "/dev/";
    EXPECT_FALSE(container.LoadFontFace(device));
    EXPECT_TRUE(device.LoadFailed);
    EXPECT_EQ(canvas.FontDataAdded, 3);
}

// Transform 1 raises the first letter of each word, 2 raises everything, 3 lowers everything and 0
// changes nothing. Words are split at spaces, tabs and line breaks, and an opening bracket is
// passed over to reach the letter. Without MapCase just ASCII letters change, so "élan" stays as
// it is and its "l" is not raised instead.
TEST(GlimraNativeContainerTest, TransformText) {
    TGlimraNativeContainer container(nullptr);
    struct Case {
        const char* text;
        int32_t transform;
        const char* expected;
    } cases[] = {
        {"hello (world) x\ty\nz", 1, "Hello (world) X\tY\nZ"},
        {"  élan vital", 1, "  élan Vital"},
        {"MiXed ß", 2, "MIXED ß"},
        {"MiXed", 3, "mixed"},
        {"keep", 0, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        container.TransformText(text, c.transform);
        EXPECT_EQ(text, c.expected);
    }
    // The view's Unicode case mapping is used for whole texts and single code points.
    container.MapCase = [](std::string_view text, bool upper) {
        return std::string(upper ? "U[" : "L[") + std::string(text) + "]";
    };
    std::string text = "éa b";
    container.TransformText(text, 1);
    EXPECT_EQ(text, "U[é]a U[b]");
    text = "Ab";
    container.TransformText(text, 3);
    EXPECT_EQ(text, "L[Ab]");
}

// Scheme 0 follows the window colour: dark (1) below half brightness, light (0) above it or when
// no colour is known. Schemes 1 and 2 force light and dark whatever the window looks like. Green
// at 175 scales to about 0.49, just under the limit that 180 passes.
TEST(GlimraNativeContainerTest, MediaFeaturesAndDarkDesktop) {
    struct Case {
        uint8_t scheme;
        std::optional<TGlimraWebColor> window;
        uint8_t expected;
    } cases[] = {
        {0, std::nullopt, 0},
        {0, TGlimraWebColor::Create(30, 30, 30, 255), 1},
        {0, TGlimraWebColor::Create(240, 240, 240, 255), 0},
        {0, TGlimraWebColor::Create(0, 180, 0, 255), 0}, // green alone is 0.505 bright
        {0, TGlimraWebColor::Create(0, 175, 0, 255), 1},
        {1, TGlimraWebColor::Create(0, 0, 0, 255), 0},
        {2, TGlimraWebColor::Create(255, 255, 255, 255), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.scheme));
        TGlimraNativeContainer container(nullptr);
        container.ColorScheme = c.scheme;
        container.WindowColor = c.window;
        // Just the viewport width is given, so the other sizes checked below are what the
        // container reports by itself.
        container.ViewportWidth = 300;
        TGlimraMediaValues media;
        container.GetMediaFeatures(media);
        EXPECT_EQ(media.ColorScheme, c.expected);
        EXPECT_EQ(media.MediaType, 3);
        EXPECT_EQ(media.Width, 300);
        EXPECT_EQ(media.DeviceHeight, 768);
        EXPECT_EQ(media.ColorBits, 8);
        EXPECT_EQ(media.Resolution, 96);
    }
}

TEST(GlimraNativeContainerTest, FillsAndMarkers) {
    TRecordingCanvas canvas;
    TGlimraNativeContainer container(&canvas);
    TGlimraBackgroundLayer layer = Layer({0, 0, 10, 10}, {}, 0);
    container.DrawSolidFill(0, layer, TGlimraWebColor::Create(255, 0, 0, 0));
    // A fully transparent fill is dropped before any call is made, so not even the state is saved
    // and restored.
    EXPECT_TRUE(canvas.Calls.empty());
    container.DrawSolidFill(0, layer, TGlimraWebColor::Create(255, 0, 0, 255));
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"SaveState", "PushClipRect 0 0 10 10",
                                                      "FillRoundedRect 0 0 10 10 0 #FF0000FF",
                                                      "RestoreState"}));
    canvas.Calls.clear();
    TGlimraListMarker marker;
    // The box is wider than high, so the expected calls show that shapes use the shorter side, 4
    // by 4 from the left edge, while text gets the full 6 by 4.
    marker.Pos = {1, 2, 6, 4};
    marker.Color = TGlimraWebColor::Create(0, 0, 255, 255);
    marker.Index = 7;
    // Circle, disc and square draw one call each. The number draws nothing while the marker has no
    // font, and type 0 draws nothing at all, so this loop adds three calls.
    for (int32_t type : {1, 2, 3, 4, 0}) {
        marker.MarkerType = type;
        container.DrawListMarker(0, marker);
    }
    marker.Font = 5;
    marker.Index = -1;
    marker.ImageUrl = "dot.png";
    container.DrawListMarker(0, marker); // none with an image: no "-1." text
    // The image cannot be loaded here, so a numbered marker falls back to its text. With the font
    // now set it draws "7.", the fourth and last call in the list.
    marker.MarkerType = 4;
    marker.Index = 7;
    container.DrawListMarker(0, marker);
    EXPECT_EQ(canvas.Calls,
              (std::vector<std::string>{"DrawEllipse 1 2 4 4 #0000FFFF 1",
                                        "FillEllipse 1 2 4 4 #0000FFFF", "FillRect 1 2 4 4 #0000FFFF",
                                        "DrawText 7. 5 #0000FFFF 1 2 6 4"}));
}

TEST(GlimraNativeContainerTest, ListStyleImagesStandInForTheMarkerOfEveryType) {
    TRecordingCanvas canvas;
    TGlimraNativeContainer container(&canvas);
    TMemoryStream dot(GifFrames(1));
    container.AddImage("dot", dot);
    auto* image = static_cast<TRecordingImage*>(container.GetImageHandle("#dot", ""));
    ASSERT_NE(image, nullptr);
    // The cases below keep pointers into this string, so it must stay alive and unchanged until
    // the loop ends. The picture fills the marker's whole box, 6 by 4, unlike the square shapes.
    const std::string drawn = "DrawImage " + std::to_string(image->Id) + " 1 2 6 4";
    struct Case {
        int32_t type; // none, circle, disc, square, decimal with an empty number text
        const char* url;
        const char* call; // nullptr: nothing drawn
    };
    // A picture that loads is drawn even for type 0. One that does not load, or an empty URL,
    // leaves the marker to its type: a disc is drawn for 2 and nothing for 0.
    const Case cases[] = {
        {0, "#dot", drawn.c_str()},
        {1, "#dot", drawn.c_str()},
        {2, "#dot", drawn.c_str()},
        {3, "#dot", drawn.c_str()},
        {4, "#dot", drawn.c_str()},
        {0, "missing.png", nullptr},
        {2, "missing.png", "FillEllipse 1 2 4 4 #0000FFFF"},
        {2, "", "FillEllipse 1 2 4 4 #0000FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.url);
        TGlimraListMarker marker;
        marker.Pos = {1, 2, 6, 4};
        marker.Color = TGlimraWebColor::Create(0, 0, 255, 255);
        marker.MarkerType = c.type;
        marker.ImageUrl = c.url;
        canvas.Calls.clear();
        container.DrawListMarker(0, marker);
        EXPECT_EQ(canvas.Calls,
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

// Strings that contain zero bytes are built with an explicit length, since a plain literal would
// end at the first zero. WebP needs 12 bytes, "RIFF", four bytes of size and "WEBP", so the
// 11-byte row is unknown, and "WAVE" shows that "RIFF" alone is not enough. After a byte order
// mark a single "<" is taken as SVG.
TEST(GlimraNativeContainerTest, SniffImageFormat) {
    struct Case {
        std::string bytes;
        TGlimraImageKind kind;
    } cases[] = {
        {"\x89PNG\r\n", ikPng},
        {std::string("\xFF\xD8\xFF\xE0", 4), ikJpeg},
        {std::string("BM\x10\x00", 4), ikBmp},
        {"GIF89a", ikGif},
        {"<svg xmlns", ikSvg},
        {"<?xml ", ikSvg},
        {"\xEF\xBB\xBF<svg", ikSvg},
        {"\xEF\xBB\xBF<", ikSvg},
        {"\xEF\xBB\xBF ", ikUnknown},
        {std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), ikWebP},
        {std::string("RIFF\x10\x00\x00\x00WEB", 11), ikUnknown},
        {std::string("RIFF\x10\x00\x00\x00WAVE", 12), ikUnknown},
        {"GIF", ikUnknown},
        {"", ikUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The two bytes in front show that sniffing starts at the current position and not at the
        // start of the stream. The position has to be restored, so that a decoder can then read
        // the image from its first byte.
        TMemoryStream stream("xx" + c.bytes);
        stream.SetPosition(2);
        EXPECT_EQ(SniffImageFormat(stream), c.kind);
        EXPECT_EQ(stream.GetPosition(), 2);
    }
}

TEST(GlimraNativeContainerTest, SvgStreamsBecomeSvgImages) {
    TSvgCanvas canvas;
    TGlimraNativeContainer container(&canvas);
    const std::string bom = "\xEF\xBB\xBF<svg width='2' height='2'/>";
    for (const std::string& text : {bom, std::string("<?xml version='1.0'?><svg/>")}) {
        SCOPED_TRACE(text);
        TMemoryStream stream(text);
        // The second round registers the same name again, which has to replace the picture made in
        // the first one; otherwise the last SVG text would still be the old one.
        container.AddImage("s", stream);
        EXPECT_NE(container.GetImageHandle("#s", ""), nullptr);
        ASSERT_FALSE(canvas.SvgTexts.empty());
        EXPECT_EQ(canvas.SvgTexts.back(), text);
    }
    // A data URI's stream is decoded the same way.
    EXPECT_NE(container.GetImageHandle("data:image/svg+xml,%3Csvg%2F%3E", ""), nullptr);
    EXPECT_EQ(canvas.SvgTexts.back(), "<svg/>");
    // Two streams and one data URI: each was decoded once.
    EXPECT_EQ(canvas.SvgTexts.size(), 3u);
}

TEST(GlimraNativeContainerTest, GifFramesDecideStillOrAnimation) {
    TRecordingCanvas canvas;
    TGlimraNativeContainer container(&canvas);
    std::vector<std::string> loaded;
    // The key handed over is the normalized one, with its "#", and not the bare name given to
    // AddImage.
    container.OnAnimationLoaded = [&](TGlimraNativeContainer*, const std::string& key,
                                      const TGlimraAnimatedImage* image) {
        loaded.push_back(key + " " + std::to_string(image->FrameCount()));
    };
    TMemoryStream one(GifFrames(1)), two(GifFrames(2));
    container.AddImage("one", one);
    container.AddImage("two", two);

    TGlimraImage* still = container.GetImageHandle("#one", "");
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(container.ImageHandles.at("#one"), still);
    // A GIF of one frame is kept as a plain image in ImageHandles and has no animation. One with
    // two frames is kept as an animation and is absent from ImageHandles, as the checks below
    // show.
    EXPECT_EQ(container.GetAnimatedImage("#one", ""), nullptr);

    TGlimraImage* first = container.GetImageHandle("#two", "");
    ASSERT_NE(first, nullptr);
    const TGlimraAnimatedImage* animation = container.GetAnimatedImage("#two", "");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->FrameCount(), 2);
    // For an animation, GetImageHandle gives its first frame, so code that knows still images
    // alone can draw it too.
    EXPECT_EQ(reinterpret_cast<TGlimraImage*>(uintptr_t(animation->GetFrame(0).Image)), first);
    EXPECT_EQ(container.ImageHandles.count("#two"), 0u);
    EXPECT_EQ(container.GetImageHandle("#two", ""), first);
    EXPECT_EQ(loaded, (std::vector<std::string>{"#two 2"}));
    // One image for the still picture and one for each of the animation's two frames. Asking for
    // "#two" again added none.
    EXPECT_EQ(canvas.Images.size(), 3u);
    EXPECT_TRUE(container.PendingImages.empty());

    // A data URI is its own key and decodes the same way.
    std::string dataUri = "data:image/gif;base64,";
    const std::string gif = GifFrames(1);
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Base64 encoding: three bytes form 24 bits, which are written as four 6-bit characters. "GIF"
    // is 0x474946, which gives 17, 52, 37 and 6, that is "R0lG". A last group of one byte ends in
    // "==" and one of two bytes in "=".
    for (size_t i = 0; i < gif.size(); i += 3) {
        // The cast through uint8_t matters where char is signed: a byte of 0x80 or more would
        // otherwise set all the higher bits of n.
        uint32_t n = uint32_t(uint8_t(gif[i])) << 16;
        if (i + 1 < gif.size())
            n |= uint32_t(uint8_t(gif[i + 1])) << 8;
        if (i + 2 < gif.size())
            n |= uint8_t(gif[i + 2]);
        dataUri += alphabet[(n >> 18) & 63];
        dataUri += alphabet[(n >> 12) & 63];
        dataUri += i + 1 < gif.size() ? alphabet[(n >> 6) & 63] : '=';
        dataUri += i + 2 < gif.size() ? alphabet[n & 63] : '=';
    }
    EXPECT_NE(container.GetImageHandle(dataUri, "http://h.org/"), nullptr);
    EXPECT_EQ(container.ImageHandles.count(dataUri), 1u);

    // "@" names come from the program's resources.
    std::vector<std::string> asked;
    // The callback gets the name without its "@". It fills bytes even for "none", so that case
    // shows that the return value decides whether the resource exists.
    container.FindResource = [&](const std::string& name, std::string& bytes) {
        asked.push_back(name);
        bytes = GifFrames(2);
        return name == "spinner";
    };
    EXPECT_NE(container.GetImageHandle("@spinner", "/srv/"), nullptr);
    EXPECT_NE(container.GetAnimatedImage("@spinner", ""), nullptr);
    EXPECT_EQ(container.GetImageHandle("@none", "/srv/"), nullptr);
    // One request for each name: the animation lookup for "@spinner" used the loaded copy,
    // although its base was different.
    EXPECT_EQ(asked, (std::vector<std::string>{"spinner", "none"}));
}

TEST(GlimraNativeContainerTest, FailedLoadsWaitFiveSecondsUnlessAddImageOrPurge) {
    TRecordingCanvas canvas;
    TFakeClockContainer container(&canvas);
    int fetches = 0;
    bool serve = false;
    container.OnFetchUrl = [&](TGlimraNativeContainer*, const std::string&, TStream& stream,
                               bool& handled) {
        // While serve is false the request is handled but leaves the stream empty, which counts as
        // a failed load just like an unhandled one.
        ++fetches;
        if (serve)
            stream.WriteBuffer(GifFrames(1));
        handled = true;
    };
    auto load = [&] { return container.GetImageHandle("http://h.org/a.gif", ""); };
    using std::chrono::milliseconds;

    EXPECT_EQ(load(), nullptr);
    container.Time += milliseconds(4999);
    EXPECT_EQ(load(), nullptr);
    EXPECT_EQ(fetches, 1);
    // The wait ends at exactly 5000 ms: at 4999 the URL was not asked for again. The second
    // failure starts a new wait at this time.
    container.Time += milliseconds(1);
    EXPECT_EQ(load(), nullptr);
    EXPECT_EQ(fetches, 2);

    TMemoryStream unrelated(GifFrames(1));
    // Registering any picture ends the waits of all failed loads, even under an unrelated name.
    // The clock has not moved since the second failure, yet a third fetch follows; the purge below
    // has the same effect.
    container.AddImage("x", unrelated);
    EXPECT_EQ(load(), nullptr);
    EXPECT_EQ(fetches, 3);
    container.PurgeImageCache();
    serve = true;
    TGlimraImage* image = load();
    EXPECT_NE(image, nullptr);
    EXPECT_EQ(fetches, 4);
    // A successful load leaves no failure entry behind, and the next call returns the same image
    // without fetching.
    EXPECT_TRUE(container.FailedLoads.empty());
    EXPECT_EQ(load(), image);
    EXPECT_EQ(fetches, 4);

    // Without a fetch handler a remote image stays unloaded.
    TGlimraNativeContainer plain(&canvas);
    EXPECT_EQ(plain.GetImageHandle("https://h.org/b.png", ""), nullptr);
    EXPECT_EQ(plain.FailedLoads.count("https://h.org/b.png"), 1u);
}

TEST(GlimraNativeContainerTest, NamedPicturesSurvivePurgeAndReplaceTheirAnimation) {
    TTempDir dir;
    const std::string file = dir.Write("anim.gif", GifFrames(2));
    TRecordingCanvas canvas;
    // Held by pointer so that the container can be destroyed before the canvas is checked for the
    // last time.
    auto container = std::make_unique<TGlimraNativeContainer>(&canvas);
    const TGlimraAnimatedImage* shown = nullptr;
    container->OnAnimationInUse = [&](const TGlimraAnimatedImage* image) {
        return image == shown;
    };
    TMemoryStream two(GifFrames(2)), one(GifFrames(1));
    container->AddImage("pic", two);
    ASSERT_NE(container->GetImageHandle("#pic", ""), nullptr);
    ASSERT_NE(container->GetImageHandle(file, ""), nullptr);
    // The relative name resolves to the same path as the call before, so it finds the loaded
    // animation. That leaves two animations of two frames each, four images in all.
    ASSERT_NE(container->GetImageHandle("anim.gif", dir.Path + "/page.html"), nullptr);
    EXPECT_EQ(container->AnimatedImages.size(), 2u);
    EXPECT_EQ(canvas.Images.size(), 4u);

    // The file's animation is still on screen: it waits until it is no longer shown.
    shown = container->GetAnimatedImage(file, "");
    // The purge keeps "#pic", whose bytes came from AddImage and could not be loaded again from a
    // path. The file's animation leaves the cache, but its frames stay alive because the callback
    // reports it as in use.
    container->PurgeImageCache();
    EXPECT_EQ(container->AnimatedImages.size(), 1u);
    EXPECT_EQ(container->RetiredAnimations.size(), 1u);
    EXPECT_NE(container->GetAnimatedImage("#pic", ""), nullptr);
    EXPECT_EQ(canvas.Images.size(), 4u);
    shown = nullptr;
    // The callback is asked again and now says no, so the two frames of the retired animation are
    // released and the two of "#pic" remain.
    container->ReleaseAnimations(false);
    EXPECT_TRUE(container->RetiredAnimations.empty());
    EXPECT_EQ(canvas.Images.size(), 2u);

    // Registering the name again drops the old animation; the new picture is a still image.
    container->AddImage("pic", one);
    // The old frames go as soon as the name is registered, and the new picture is not decoded
    // until it is first asked for, so for the moment the canvas holds no image.
    EXPECT_EQ(canvas.Images.size(), 0u);
    EXPECT_NE(container->GetImageHandle("#pic", ""), nullptr);
    EXPECT_EQ(container->GetAnimatedImage("#pic", ""), nullptr);
    container->PurgeImageCache();
    EXPECT_EQ(canvas.Images.size(), 1u);
    container.reset();
    EXPECT_EQ(canvas.Images.size(), 0u);
}

// Each path must fail without blocking or reading endlessly, and is recorded under its own name,
// so the waiting time for failed loads applies to it as well.
TEST(GlimraNativeContainerTest, DevicesAndFifosLoadNoImage) {
    TTempDir dir;
    ASSERT_EQ(::mkfifo((dir.Path + "/pipe.png").c_str(), 0600), 0);
    TRecordingCanvas canvas;
    TGlimraNativeContainer container(&canvas);
    for (std::string path : {std::string("/dev/zero"), dir.Path + "/pipe.png", dir.Path,
                             dir.Path + "/none.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(container.GetImageHandle(path, ""), nullptr);
        EXPECT_EQ(container.FailedLoads.count(path), 1u);
    }
    EXPECT_TRUE(canvas.Images.empty());
}

// The clip box is 50 by 30 and the origin tile is 10 by 10 at (10, 20). Tiling extends in both
// directions from the origin: across gives x from 0 to 40, five tiles; down gives y from 0 to 20,
// three; both give 15, from the top left to the bottom right. A tile without width or height draws
// nothing.
TEST(GlimraNativeContainerTest, ImageLayers) {
    struct Case {
        TGlimraPosition tile;
        uint8_t repeat;
        size_t tiles;
        const char* firstTile;
        const char* lastTile;
    } cases[] = {
        {{0, 0, 0, 10}, 0, 0, "", ""},
        {{0, 0, 10, 0}, 3, 0, "", ""},
        {{10, 20, 10, 10}, 3, 1, "DrawImage 1 10 20 10 10", "DrawImage 1 10 20 10 10"},
        // One row at the origin's height over the clip box's width.
        {{10, 20, 10, 10}, 1, 5, "DrawImage 1 0 20 10 10", "DrawImage 1 40 20 10 10"},
        {{10, 20, 10, 10}, 2, 3, "DrawImage 1 10 0 10 10", "DrawImage 1 10 20 10 10"},
        {{10, 20, 10, 10}, 0, 15, "DrawImage 1 0 0 10 10", "DrawImage 1 40 20 10 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.repeat));
        TRecordingCanvas canvas;
        TGlimraNativeContainer container(&canvas);
        TMemoryStream gif(GifFrames(1));
        container.AddImage("t", gif);
        ASSERT_NE(container.GetImageHandle("#t", ""), nullptr);
        // The image was loaded above, so clearing here leaves just the calls of the drawing
        // itself. The canvas is new for each case, which makes the image number 1 every time.
        canvas.Calls.clear();
        container.DrawImage(0, Layer({0, 0, 50, 30}, c.tile, c.repeat), "#t", "", nullptr, 0);
        std::vector<std::string> tiles = canvas.Named("DrawImage");
        ASSERT_EQ(tiles.size(), c.tiles);
        if (c.tiles == 0) {
            EXPECT_TRUE(canvas.Calls.empty());
            // With no calls recorded there is no first or last element to look at, so the checks
            // below must be skipped.
            continue;
        }
        EXPECT_EQ(tiles.front(), c.firstTile);
        EXPECT_EQ(tiles.back(), c.lastTile);
        EXPECT_EQ(canvas.Calls.front(), "SaveState");
        EXPECT_EQ(canvas.Calls.back(), "RestoreState");
    }

    // Rounded corners narrow the clip to the rounded outline.
    TRecordingCanvas canvas;
    TGlimraNativeContainer container(&canvas);
    TMemoryStream gif(GifFrames(1));
    container.AddImage("t", gif);
    TGlimraBackgroundLayer layer = Layer({0, 0, 40, 20}, {0, 0, 40, 20}, 3);
    // Just the top left corner is rounded, by 10 each way. The outline therefore starts at (10,
    // 0), where the top edge becomes straight, and the picture itself is still drawn at its full
    // 40 by 20 size.
    layer.Radii.topLeftX = layer.Radii.topLeftY = 10;
    container.DrawImage(0, layer, "#t", "", nullptr, 0);
    EXPECT_EQ(canvas.Named("MoveTo"), (std::vector<std::string>{"MoveTo 10 0"}));
    EXPECT_EQ(canvas.Named("LineTo").size(), 4u);
    EXPECT_EQ(canvas.Named("ClipPath"), (std::vector<std::string>{"ClipPath 0"}));
    EXPECT_EQ(canvas.Named("DrawImage"), (std::vector<std::string>{"DrawImage 1 0 0 40 20"}));
}
