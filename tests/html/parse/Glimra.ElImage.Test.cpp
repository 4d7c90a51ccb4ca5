// The picture elements: legacy attributes, the alternative text's size and wrapping, the
// playback cursor's life and what drawing hands to the container.

#include "Glimra.ElImage.h"

#include "Glimra.AnimatedImage.h"
#include "Glimra.BackgroundLayer.h"
#include "Glimra.Document.h"
#include "Glimra.RenderImage.h"
#include "GlimraFakeContainer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// %g drops trailing zeros and float noise, so 40 prints as "40" and 19.2f as "19.2", which keeps
// the expected call texts short.
std::string rect(const TGlimraPosition& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", p.x, p.y, p.width, p.height);
    return text;
}

// Knows "size:WxH" pictures, plays "anim:" URLs as two-frame animations and records the
// calls a picture element makes.
class TImageContainer : public TGlimraFakeContainer {
public:
    TImageContainer() {
        // The two numbers are handles to recognise the frames by; the first one shows up as "frame
        // 0x51" when the animation is drawn at its start.
        animation.AddFrame(0x51, 100);
        animation.AddFrame(0x52, 100);
    }
    TGlimraImageHandle LoadImage(const std::string& url, const std::string&,
                                 bool sizeFixed) override {
        Calls.push_back("LoadImage " + url + (sizeFixed ? " fixed" : ""));
        // No handle is needed, because the sizes come from the URL. A still picture is therefore
        // drawn with a null image.
        return nullptr;
    }
    void GetImageSize(const std::string& url, const std::string&, TGlimraSize& size) override {
        int width = 0, height = 0;
        // Unknown URLs keep this zero size, which makes the element fall back to its alternative
        // text.
        size = {};
        // Both numbers must be read: "size:5" fills in width but converts just one value, so it
        // counts as no picture.
        if (std::sscanf(url.c_str(), "size:%dx%d", &width, &height) == 2 ||
            std::sscanf(url.c_str(), "anim:%dx%d", &width, &height) == 2 ||
            std::sscanf(url.c_str(), "svg:%dx%d", &width, &height) == 2)
            size = {float(width), float(height)};
    }
    const TGlimraAnimatedImage* GetAnimatedImage(const std::string& url,
                                                 const std::string&) override {
        // The same animation object serves every "anim:" URL, so a new cursor after a change of
        // src comes from the new URL and not from a different object.
        return url.rfind("anim:", 0) == 0 ? &animation : nullptr;
    }
    TGlimraAnimationHandle StartImageAnimation(TGlimraElement* element,
                                               const TGlimraAnimatedImage* image) override {
        // Cursors are never removed, so an index names the same cursor for the whole test, and the
        // unique_ptr keeps its address when the vector grows.
        cursors.push_back(std::make_unique<TGlimraAnimationCursor>(image, element, 0));
        Calls.push_back("Start");
        return cursors.back().get();
    }
    void StopAnimation(TGlimraAnimationHandle animation) override {
        // Stopping just notes the cursor's index. A handle that is not known leaves no entry, so a
        // wrong one shows up as a missing "Stop" line.
        for (size_t i = 0; i < cursors.size(); ++i)
            if (cursors[i].get() == animation)
                Calls.push_back("Stop " + std::to_string(i));
        if (timed && animation == timed.get())
            Calls.push_back("Stop timed");
    }
    // "svg:" pictures are SVG documents with animations.
    std::unique_ptr<TGlimraSvgAnimTimeline> CreateSvgTimeline(const std::string& url,
                                                              const std::string&) override {
        // A null timeline marks the picture as one without SVG animation.
        return url.rfind("svg:", 0) == 0 ? std::make_unique<TGlimraSvgAnimTimeline>() : nullptr;
    }
    TGlimraAnimationHandle StartSvgAnimation(
        TGlimraElement* element, std::unique_ptr<TGlimraSvgAnimTimeline> timeline) override {
        timed = std::make_unique<TGlimraTimedAnimationCursor>(element, 0, std::move(timeline));
        // A fixed point in time for drawing: 2500 ms reaches DrawImage as 2.5 seconds.
        timed->ElapsedMs = 2500;
        Calls.push_back("Start timed");
        return timed.get();
    }
    void DrawImage(TGlimraDrawHandle, const TGlimraBackgroundLayer& layer, const std::string& url,
                   const std::string&, TGlimraImageHandle image, double time) override {
        char extra[64];
        // With %#lx a null handle prints as plain 0, without the 0x that other handles get.
        std::snprintf(extra, sizeof extra, " repeat %d frame %#lx time %g", layer.Repeat,
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(image)), time);
        Calls.push_back("DrawImage " + url + " border " + rect(layer.BorderBox) + " tile " +
                        rect(layer.TileRect) + " clip " + rect(layer.ClipBox) + extra);
    }
    void DrawText(TGlimraDrawHandle, std::string_view text, TGlimraFontHandle, TGlimraWebColor,
                  const TGlimraPosition& box) override {
        Calls.push_back("DrawText " + std::string(text) + " at " + rect(box));
    }
    void SetClip(const TGlimraPosition& box, const TGlimraBorderRadii&) override {
        // The radii are left out of the record, so tests compare the clip rectangle alone.
        Calls.push_back("SetClip " + rect(box));
    }
    void DelClip() override { Calls.push_back("DelClip"); }

    // Declared before the cursors, which point to it and are destroyed first.
    TGlimraAnimatedImage animation;
    std::vector<std::unique_ptr<TGlimraAnimationCursor>> cursors;
    std::unique_ptr<TGlimraTimedAnimationCursor> timed;
    std::vector<std::string> Calls;
};

// Computes the styles but lays nothing out. Tests that draw make a render item by hand or call
// Render themselves.
struct TImagePage {
    // Must come before the document, whose destruction still stops animations through the
    // container.
    TImageContainer container;
    std::unique_ptr<TGlimraDocument> document;

    explicit TImagePage(const std::string& body, const std::string& css = "") {
        document = TGlimraDocument::CreateFromString("<html><head><style>" + css +
                                                         "</style></head><body>" + body +
                                                         "</body></html>",
                                                     &container, "", "");
    }
    TGlimraElImage& image(const char* id = "i") {
        auto* element = dynamic_cast<TGlimraElImage*>(document->GetElementById(id));
        EXPECT_NE(element, nullptr);
        return *element;
    }
};

constexpr float kLine = 16 * 1.2f; // the fake container's 16 px font

} // namespace

TEST(GlimraElImageTest, SizesTheAlternativeTextWithoutAPicture) {
    // The fake font gives every byte 10 px.
    struct TCase {
        const char* name;
        std::string html;
        // At 10 px a byte "aa bb" is 50 px wide. With max-width 50 the text "aa bb cc" breaks into
        // two lines, 50 x 38.4. A long word stays on one line while its width is still cut to the
        // limit, 50 instead of 100. Setting width or height alone replaces that side, but setting
        // both leaves the size of the text.
        float width, height;
    } cases[] = {
        {"a picture's own size", "<img id=i src='size:20x30' alt='aa bb'>", 20, 30},
        {"no picture and no alt", "<img id=i src='missing'>", 0, 0},
        {"alt alone", "<img id=i src='missing' alt='aa bb'>", 50, kLine},
        {"width replaces the alt width", "<img id=i alt='aa bb' style='width:100px'>", 100,
         kLine},
        {"height replaces the alt height", "<img id=i alt='aa bb' style='height:30px'>", 50, 30},
        {"a percentage height does not", "<img id=i alt='aa bb' style='height:50%'>", 50, kLine},
        {"both sizes keep the alt size",
         "<img id=i alt='aa bb' style='width:100px; height:30px'>", 50, kLine},
        {"a narrower max-width wraps", "<img id=i alt='aa bb cc' style='max-width:50px'>", 50,
         2 * kLine},
        {"a wider max-width leaves it", "<img id=i alt='aa bb cc' style='max-width:500px'>", 80,
         kLine},
        {"one long word is never split", "<img id=i alt='abcdefghij' style='max-width:50px'>",
         50, kLine},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TImagePage page(c.html);
        TGlimraSize size;
        // Asks the element directly, without a layout, so the result is its own content size.
        page.image().GetContentSize(size, 300);
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
    }
}

TEST(GlimraElImageTest, WrapsTheAlternativeTextAtSpaces) {
    struct TCase {
        const char* alt;
        float maxWidth;
        const char* text;
        // A line may fill the width exactly: "aa bb" is 50 px and fits in 50 but not in 49. A word
        // wider than the limit gets a line to itself. Text that fits as a whole comes back
        // unchanged, double spaces included; once it has to wrap, runs of spaces shrink to one, so
        // "a  b   c" at 30 gives "a b" and "c".
        int32_t lines;
    } cases[] = {
        {"aa bb cc", 80, "aa bb cc", 1},
        {"aa bb cc", 50, "aa bb\ncc", 2},
        {"aa bb cc", 49, "aa\nbb\ncc", 3},
        {"abcdefghij", 50, "abcdefghij", 1},
        {"aaa bbbbbbb c", 60, "aaa\nbbbbbbb\nc", 3},
        {"a  b", 40, "a  b", 1},
        {"a  b   c", 30, "a b\nc", 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.alt) + " at " + std::to_string(c.maxWidth));
        TImagePage page("<img id=i>");
        // Set on the element directly, so the text reaches the wrapping exactly as the table has
        // it.
        page.image().Alt = c.alt;
        int32_t lines = 0;
        EXPECT_EQ(page.image().WrapAltText(c.maxWidth, lines), c.text);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(GlimraElImageTest, MapsTheLegacyAttributes) {
    // The align attribute feeds two properties: left and right set the float, and the other known
    // words set the vertical alignment.
    constexpr uint8_t kNoFloat = 0, kLeft = 1, kRight = 2;
    constexpr uint8_t kBaseline = 0, kTop = 3, kTextTop = 4, kMiddle = 5, kBottom = 6;
    struct TCase {
        const char* attributes;
        uint8_t floating;
        // Letter case does not matter. Several old names share one value, as absmiddle, center and
        // middle do. Unknown words leave both properties at their defaults, and text-top is such a
        // word because only texttop is known.
        uint8_t verticalAlign;
    } cases[] = {
        {"align=LEFT", kLeft, kBaseline},        {"align=right", kRight, kBaseline},
        {"align=top", kNoFloat, kTop},           {"align=texttop", kNoFloat, kTextTop},
        {"align=text-top", kNoFloat, kBaseline}, {"align=AbsMiddle", kNoFloat, kMiddle},
        {"align=center", kNoFloat, kMiddle},     {"align=middle", kNoFloat, kMiddle},
        {"align=absbottom", kNoFloat, kBottom},  {"align=bottom", kNoFloat, kBottom},
        {"align=sideways", kNoFloat, kBaseline},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        TImagePage page(std::string("<img id=i src='size:4x4' ") + c.attributes + ">");
        EXPECT_EQ(page.image().Css().floating, c.floating);
        EXPECT_EQ(page.image().Css().verticalAlign, c.verticalAlign);
    }

    // hspace sets the left and right margins and vspace the top and bottom ones. A percentage
    // survives as a percentage. On the second image a value that is no number and a negative one
    // both give a margin of 0.
    TImagePage spaced("<img id=i hspace=5 vspace=7 width=30 height=50%>"
                      "<img id=j hspace=x vspace=-2>");
    const TGlimraCssProperties& css = spaced.image().Css();
    EXPECT_FLOAT_EQ(css.marginLeft.GetValue(), 5);
    EXPECT_FLOAT_EQ(css.marginRight.GetValue(), 5);
    EXPECT_FLOAT_EQ(css.marginTop.GetValue(), 7);
    EXPECT_FLOAT_EQ(css.marginBottom.GetValue(), 7);
    EXPECT_FLOAT_EQ(css.width.GetValue(), 30);
    EXPECT_TRUE(css.height.UsesPercent());
    const TGlimraCssProperties& none = spaced.image("j").Css();
    EXPECT_FLOAT_EQ(none.marginLeft.GetValue(), 0);
    EXPECT_FLOAT_EQ(none.marginTop.GetValue(), 0);
}

TEST(GlimraElImageTest, AuthorCssWinsOverAttributes) {
    // Attributes rank below author rules, so even a bare type selector beats width=30 and
    // align=left.
    TImagePage page("<img id=i src='size:4x4' width=30 align=left>",
                    "img { width: 12px; float: none }");
    EXPECT_FLOAT_EQ(page.image().Css().width.GetValue(), 12);
    EXPECT_EQ(page.image().Css().floating, 0);
}

TEST(GlimraElImageTest, VideoShowsThePosterOnlyWithoutSrc) {
    // Element a has both attributes and shows its src; b has no src and falls back to the poster.
    TImagePage page("<video id=a src='size:1x1' poster='size:2x2'></video>"
                    "<video id=b poster='size:2x2'></video><audio id=c></audio>"
                    "<img id=d src='x.png'>");
    EXPECT_EQ(page.image("a").Src, "size:1x1");
    EXPECT_EQ(page.image("b").Src, "size:2x2");
    // The debug name labels the picture in use as the poster even when it came from src. Without a
    // picture just the tag name is left, as for the audio element.
    EXPECT_EQ(page.image("a").GetDebugName(), "video poster=\"size:1x1\"");
    EXPECT_EQ(page.image("c").GetDebugName(), "audio");
    EXPECT_EQ(page.image("d").GetDebugName(), "img src=\"x.png\"");
    EXPECT_NE(dynamic_cast<TGlimraElVideo*>(&page.image("b")), nullptr);
}

TEST(GlimraElImageTest, LoadsTheSrcWithTheSizeFixedFlag) {
    // The flag needs both width and height, so d with a width alone is not fixed. Image c has no
    // src and must cause no load.
    TImagePage page("<img id=a src='p1'><img id=b src='p2' width=3 height=4><img id=c>"
                    "<img id=d src='p3' width=3>");
    std::vector<std::string> loads;
    for (const std::string& call : page.container.Calls)
        if (call.rfind("LoadImage", 0) == 0)
            loads.push_back(call);
    EXPECT_EQ(loads,
              (std::vector<std::string>{"LoadImage p1", "LoadImage p2 fixed", "LoadImage p3"}));
}

TEST(GlimraElImageTest, KeepsTheCursorWhileSrcStaysTheSame) {
    TImagePage page("<img id=i src='anim:10x10'>");
    TGlimraElImage& image = page.image();
    // The cursor starts while the document is built, before any layout.
    ASSERT_EQ(page.container.cursors.size(), 1u);
    TGlimraAnimationHandle first = image.AnimCursor;
    EXPECT_EQ(first, page.container.cursors[0].get());
    EXPECT_EQ(image.AnimUrl, "anim:10x10");

    // Neither a new style nor a rebuild may restart an animation whose URL is unchanged, or it
    // would jump back to its first frame.
    image.ComputeStyle(true);
    page.document->Rebuild();
    EXPECT_EQ(image.AnimCursor, first);
    EXPECT_EQ(page.container.cursors.size(), 1u);

    // A change of src takes these three steps in order: store the attribute, let the element read
    // it, then compute the style.
    image.SetAttribute("src", "anim:20x20");
    image.ApplyPresentationalAttributes();
    image.ComputeStyle(true);
    ASSERT_EQ(page.container.cursors.size(), 2u);
    EXPECT_EQ(image.AnimCursor, page.container.cursors[1].get());

    // This URL has a size but no animation, so the running cursor is stopped and nothing takes its
    // place.
    image.SetAttribute("src", "size:5x5");
    image.ApplyPresentationalAttributes();
    image.ComputeStyle(true);
    EXPECT_EQ(image.AnimCursor, nullptr);
    EXPECT_EQ(image.AnimUrl, "");

    image.SetAttribute("src", "anim:5x5");
    image.ApplyPresentationalAttributes();
    image.ComputeStyle(true);
    // Destroying the document must stop the third cursor as well. The image reference dangles from
    // here on, so only the container's record is read afterwards.
    page.document.reset();
    std::vector<std::string> lifecycle;
    for (const std::string& call : page.container.Calls)
        if (call.rfind("LoadImage", 0) != 0)
            lifecycle.push_back(call);
    // The old cursor stops before its successor starts, and the starts and stops balance at the
    // end.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"Start", "Stop 0", "Start", "Stop 1", "Start",
                                                   "Stop 2"}));
}

TEST(GlimraElImageTest, DrawsThePictureOverTheContentBox) {
    TImagePage page("<img id=i src='anim:40x20' style='padding:2px; border:1px solid'>");
    // Made by hand instead of by layout, so that the test chooses the position, padding and
    // borders itself.
    TGlimraRenderImage box(&page.image());
    box.EditPadding() = {2, 2, 2, 2};
    box.EditBorders() = {1, 1, 1, 1};
    // Drawn from the offset (5, 5), the corner lands at (15.4, 25.6) and is rounded to (15, 26).
    // The clip box adds 2 px of padding and 1 px of border on each side, which gives 12 23 46 26.
    box.Pos = {10.4f, 20.6f, 40, 20};
    page.container.Calls.clear();
    page.image().Draw(0, 5, 5, nullptr, &box);
    EXPECT_EQ(page.container.Calls,
              (std::vector<std::string>{"DrawImage anim:40x20 border 15 26 40 20 tile 15 26 40 "
                                        "20 clip 12 23 46 26 repeat 3 frame 0x51 time 0"}));

    // Outside the clip, or without a content area, nothing is drawn.
    const TGlimraPosition away = {500, 500, 10, 10};
    page.container.Calls.clear();
    page.image().Draw(0, 5, 5, &away, &box);
    // A box without width has no content area, and the null clip rules out clipping as the reason
    // that nothing is drawn.
    box.Pos.width = 0;
    page.image().Draw(0, 5, 5, nullptr, &box);
    EXPECT_TRUE(page.container.Calls.empty());
}

TEST(GlimraElImageTest, DrawsWrappedAltTextWithoutAPicture) {
    TImagePage page("<img id=i src='missing' alt='aa bb cc'>");
    TGlimraRenderImage box(&page.image());
    // The extra pixel gives a limit of 50, so "aa bb" fits on one line; at 49 the text would take
    // three. The second line is 19.2 px below the first, at 2 + 19.2 = 21.2.
    box.Pos = {0, 0, 49, 60};
    page.container.Calls.clear();
    page.image().Draw(0, 1, 2, nullptr, &box);
    // The text wraps at the box's width + 1 px.
    EXPECT_EQ(page.container.Calls,
              (std::vector<std::string>{"SetClip 1 2 49 60", "DrawText aa bb at 1 2 49 19.2",
                                        "DrawText cc at 1 21.2 49 19.2", "DelClip"}));
}

TEST(GlimraElImageTest, AMegabyteOfAltTextLaysOutAndDraws) {
    std::string alt;
    // Stops at the first multiple of 5 bytes from 1048576 up, which is 1048580 bytes or 209716
    // words. At four words a line that makes exactly 52429 lines, the quotient alt.size() / 20
    // used for the height.
    while (alt.size() < (1u << 20))
        alt += "word ";
    TImagePage page("<img id=i src='missing' style='max-width:200px' alt='" + alt + "'>"
                    "<img id=j src='missing' alt='" + alt + "'>");
    page.document->Render(300);
    const TGlimraRenderItem* box = page.image().FirstRenderItem();
    ASSERT_NE(box, nullptr);
    // The text is far longer than the limit, so the box is as wide as max-width allows.
    EXPECT_FLOAT_EQ(box->Pos.width, 200);
    // "word word word word" is 190 px: four words a line.
    EXPECT_FLOAT_EQ(box->Pos.height, float(double(alt.size() / 20) * kLine));
    page.container.Calls.clear();
    page.document->Draw(0, 0, 0, {0, 0, 300, 600});
    // A 600 px high clip has room for about 31 lines of 19.2 px, so more than 30 calls show that
    // the visible part was really painted.
    EXPECT_GT(page.container.Calls.size(), 30u);
    // The clip set for the text has to be taken off again after the last line.
    EXPECT_EQ(page.container.Calls.back(), "DelClip");
}

TEST(GlimraElImageTest, DrawsAnAnimatedSvgAtItsCursorsTime) {
    TImagePage page("<img id=i src='svg:30x10'>");
    // The timeline's cursor is in place as soon as the document is built.
    ASSERT_NE(page.image().AnimCursor, nullptr);
    TGlimraRenderImage box(&page.image());
    box.Pos = {0, 0, 30, 10};
    page.container.Calls.clear();
    // The time comes from the cursor. The frame is 0 because LoadImage returned no handle, and a
    // still SVG handle is not replaced by a frame of its own.
    page.image().Draw(0, 0, 0, nullptr, &box);
    EXPECT_EQ(page.container.Calls,
              (std::vector<std::string>{"DrawImage svg:30x10 border 0 0 30 10 tile 0 0 30 10 "
                                        "clip 0 0 30 10 repeat 3 frame 0 time 2.5"}));
    page.document.reset();
    // The timed cursor has to be stopped with its element, just like a frame animation.
    EXPECT_EQ(page.container.Calls.back(), "Stop timed");
}
