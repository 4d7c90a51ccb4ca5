// The HTML view offscreen: the overlay scroll bar probed in grabbed images, loading (binary
// text, bare SVG, reloads from inside handlers), and the input table (zoom, wheel, keys,
// clipboard, auto-scroll, click counting, timers of a hidden view).
#include "Glimra.HtmlView.h"

#include "CanvasQtTestSupport.h"
#include "Glimra.AnimatedImage.h"
#include "Glimra.Document.h"
#include "Glimra.ElTextInput.Editing.h"
#include "Glimra.Element.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace {

// Drives TGlimraHtmlView offscreen, through Qt events or straight through its core, and checks
// scroll offsets, timers, the document and grabbed pixels. The fixture builds a new window and
// view for each test and replaces the animation clock by this variable, which tests advance by
// hand; it is not reset between tests, so differences count, not values. grab() lays out and
// paints at once, so tests call it between loading and using positions. Mouse events carry their
// own times, and tick methods are called directly instead of waiting for timers.
uint64_t g_now = 100000;
uint64_t fakeNow() {
    return g_now;
}

// A 96-dpi window holding one view of the given client size. The view has no border, so that
// widget and client coordinates are the same; the border has a test of its own.
class GlimraHtmlViewGui : public ::testing::Test {
protected:
    void SetUp() override {
        CanvasQtTest::EnsureApplication();
        // Set before the view exists, so that the view does not start out on the real clock.
        Glimra::AnimatedImage::SetNowMsSource(fakeNow);
        window = std::make_unique<QWidget>();
        // At 96 a CSS pixel is one device pixel, so tests can use the same numbers for both.
        Glimra::ControlBase::SetPixelsPerInch(window.get(), 96);
        // Owned by the window, which deletes it in TearDown.
        view = new TGlimraHtmlView(window.get());
        view->SetBorderStyle(bsNone);
        // The height of 500 is behind many numbers below: it is the page step, and a page's scroll
        // range is its height less 500.
        view->resize(300, 500);
        window->resize(400, 600);
    }
    void TearDown() override {
        // Deletes the view too, while the fake clock is still in place.
        window.reset();
        Glimra::AnimatedImage::SetNowMsSource(nullptr);
    }

    TGlimraHtmlViewCore& core() { return *view->Core(); }
    // Loads a page of margin 0 holding one block of the height.
    void loadTall(int height) {
        view->SetHtml("<body style=\"margin:0\"><div style=\"height:" + std::to_string(height) +
                          "px\"></div></body>",
                      "");
        view->grab(); // lays out
    }
    // The rows of the column whose pixel is darker than the white page, as runs.
    std::vector<std::pair<int, int>> thumbRuns(int x) {
        const QImage image = view->grab().toImage();
        // Each run is its first row and its length. A dark row extends the last run if it directly
        // follows it: rows 2 to 249 give {2, 248}.
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < image.height(); ++y) {
            const bool dark = QColor(image.pixel(x, y)).red() < 230;
            if (dark && (runs.empty() || runs.back().first + runs.back().second != y))
                runs.push_back({y, 1});
            else if (dark)
                ++runs.back().second;
        }
        return runs;
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The delta goes into angleDelta, where 120 is one notch of a usual wheel; the pixel delta
        // stays empty.
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }
    // A release reports no buttons held, as Qt does, since the left one is already up.
    void mouse(QEvent::Type type, QPoint at, uint64_t time) {
        QMouseEvent event(type, QPointF(at), QPointF(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        // Set by hand, because presses are grouped into double and triple clicks by these times.
        event.setTimestamp(time);
        QApplication::sendEvent(view, &event);
    }
    void click(QPoint at, uint64_t time) {
        mouse(QEvent::MouseButtonPress, at, time);
        mouse(QEvent::MouseButtonRelease, at, time + 10);
    }

    std::unique_ptr<QWidget> window;
    TGlimraHtmlView* view = nullptr;
};

TEST_F(GlimraHtmlViewGui, ThumbFollowsContentAndOffset) {
    // Keeps the bar painted without any scrolling or hovering; by default it starts hidden.
    core().ScrollbarSettings().Visibility = 0;
    // The track is 500 - 2 x 2 = 496 px. For 1000 px of content the thumb is 496 x 500 / 1000 =
    // 248, and at the end of the range it starts at 2 + 248 = 250. For 100000 px it would be 2.5
    // px, so the minimum of 16 applies.
    const struct {
        int content;
        float offset;
        std::vector<std::pair<int, int>> runs;
    } cases[] = {
        {1000, 0, {{2, 248}}},
        {1000, 500, {{250, 248}}},
        {100000, 0, {{2, 16}}},
        {400, 0, {}}, // shorter than the view: no bar
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.content) + " at " + std::to_string(c.offset));
        loadTall(c.content);
        core().SetScrollY(c.offset);
        // A page shorter than the view has no range, so the offset stays 0.
        EXPECT_EQ(core().ScrollY(), c.content > 500 ? c.offset : 0);
        EXPECT_EQ(thumbRuns(296), c.runs);
        EXPECT_TRUE(thumbRuns(290).empty()); // the bar is 4 px wide at 2 px from the edge
    }
}

TEST_F(GlimraHtmlViewGui, ThumbScalesWithTheWindowDpi) {
    Glimra::ControlBase::SetPixelsPerInch(window.get(), 144); // 1.5 device px a CSS px
    core().ScrollbarSettings().Visibility = 0;
    loadTall(1000); // view 200 x 333.3 CSS px: thumb 109.8 of a 329.3 track
    // In device pixels the thumb runs from 2 x 1.5 = 3 to 3 + 109.8 x 1.5 = 167.7, so rows 3 to
    // 167 are dark: 165 of them.
    EXPECT_EQ(thumbRuns(294), (std::vector<std::pair<int, int>>{{3, 165}}));
    EXPECT_TRUE(thumbRuns(288).empty());
    core().MouseDown(true, false, 294, 400); // the track below the thumb pages down
    // The offset is in CSS pixels, so one page is the view's 500 device pixels divided by 1.5.
    EXPECT_FLOAT_EQ(core().ScrollY(), 500.0f / 1.5f);
}

TEST_F(GlimraHtmlViewGui, TrackPressPagesAndThumbPressDrags) {
    core().ScrollbarSettings().Visibility = 0;
    loadTall(2000); // thumb 124 px, range 1500
    // The thumb's top is 2 + 372 x offset / 1500. At offset 500 it covers 126 to 250, so the press
    // at 20 lies above it and pages up to 0. At offset 0 it covers 2 to 126, so the press at 60
    // holds it and the offset stays.
    const struct {
        int y;
        float before, after;
    } presses[] = {
        {400, 0, 500},                        // below the thumb: one view height down
        {400, 500, 1000},  {450, 1000, 1500}, // clamped to the range
        {100, 1500, 1000},                    // above the thumb: one view height up
        {20, 500, 0},      {60, 0, 0},        // on the thumb: starts a drag, no page
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.y);
        core().SetScrollY(p.before);
        core().MouseDown(true, false, 297, p.y);
        EXPECT_EQ(core().ScrollY(), p.after);
        // Ends a drag that the press may have begun, so that the next row starts from a released
        // button.
        core().MouseUp(true, 297, p.y);
    }
    // Dragging the thumb to the bottom of the track gives the whole range.
    core().MouseDown(true, false, 297, 10);
    // Far below the view. The thumb can travel only 372 px, so the offset stops at the end of the
    // range.
    core().MouseMove(297, 900);
    EXPECT_EQ(core().ScrollY(), 1500);
    core().MouseUp(true, 297, 900);
}

TEST_F(GlimraHtmlViewGui, AutoHiddenBarFadesInTenTicksAfterScrolling) {
    // Visibility keeps its default here, so the bar has to be brought up by scrolling or hovering.
    loadTall(1000);
    EXPECT_EQ(core().ScrollbarOpacity(), 0);
    EXPECT_TRUE(thumbRuns(296).empty());
    wheel(-120);
    EXPECT_EQ(core().ScrollY(), 40);
    EXPECT_EQ(core().ScrollbarOpacity(), 1);
    EXPECT_TRUE(core().FadeTimer().isActive());
    EXPECT_EQ(core().FadeTimer().interval(), 50);
    EXPECT_FALSE(thumbRuns(296).empty());
    // Nine ticks must leave some opacity and the tenth must end at exactly 0 and stop the timer:
    // half a second at 50 ms. No event loop runs here, so the timer adds no ticks of its own.
    for (int tick = 1; tick < 10; ++tick)
        core().FadeTick();
    EXPECT_GT(core().ScrollbarOpacity(), 0);
    core().FadeTick();
    EXPECT_EQ(core().ScrollbarOpacity(), 0);
    EXPECT_FALSE(core().FadeTimer().isActive());
    EXPECT_TRUE(thumbRuns(296).empty());
    // Hovering the bar's zone shows it and holds it.
    core().MouseMove(290, 200);
    // x 290 is left of the painted 4 px, so the zone that reacts to the pointer is wider than the
    // bar.
    EXPECT_EQ(core().ScrollbarOpacity(), 1);
    core().FadeTick();
    EXPECT_EQ(core().ScrollbarOpacity(), 1);
    // Leaving the zone starts the fading again.
    core().MouseMove(100, 200);
    EXPECT_TRUE(core().FadeTimer().isActive());
}

TEST_F(GlimraHtmlViewGui, BinaryTextIsRefusedOnlyInItsFirst4096Bytes) {
    // Index 4095 is the last one examined, so the same kind of byte passes at 4096. Tab and form
    // feed count as text; 0x0E does not.
    const struct {
        size_t at;
        char byte;
        bool refused;
    } cases[] = {{0, '\0', true},    {4095, '\x1b', true}, {4096, '\0', false},
                 {100, '\t', false}, {100, '\x0c', false}, {100, '\x0e', true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // Long enough for index 4096 to fall inside the text. The byte then replaces a character,
        // so at index 0 it overwrites the "<".
        std::string text = "<p>" + std::string(5000, 'a') + "</p>";
        text[c.at] = c.byte;
        try {
            view->SetHtml(text, "");
            // Reached only if SetHtml did not throw, so a case meant to be refused fails here.
            EXPECT_FALSE(c.refused);
            EXPECT_NE(view->GetDocument(), nullptr);
        } catch (const EGlimraBinaryContent& error) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(error.Message, "Binary content");
            // The last refused case follows three that loaded, so a refusal also drops the page
            // shown before.
            EXPECT_EQ(view->GetDocument(), nullptr);
        }
    }
}

TEST_F(GlimraHtmlViewGui, BareSvgIsAFittedCentredPicture) {
    // The square picture is fitted to the height of 200 and centred, which puts it between x 100
    // and x 300. The probes at 101 and 298 lie just inside, those at 50 and 350 in the margins.
    view->resize(400, 200);
    // A 10 x 10 picture, by its viewBox or by its size alone, fills the middle 200 x 200.
    for (const char* size :
         {"viewBox=\"0 0 10 10\"", "width=\"10\" height=\"10\"", "width=\"10px\""}) {
        SCOPED_TRACE(size);
        // The leading spaces and the capital letters of the tag must not keep the text from being
        // taken as SVG.
        view->SetHtml(std::string("  <SVG xmlns=\"http://www.w3.org/2000/svg\" ") + size +
                          "><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></SVG>",
                      "");
        EXPECT_TRUE(core().ShowsSvg());
        // A bare SVG is held without an HTML document, so callers of GetDocument must expect null.
        EXPECT_EQ(view->GetDocument(), nullptr);
        const QImage image = view->grab().toImage();
        EXPECT_EQ(CanvasQtTest::PixelText(image, 50, 100), "#FFFFFFFF");
        EXPECT_EQ(CanvasQtTest::PixelText(image, 101, 1), "#FF0000FF");
        EXPECT_EQ(CanvasQtTest::PixelText(image, 298, 198), "#FF0000FF");
        EXPECT_EQ(CanvasQtTest::PixelText(image, 350, 100), "#FFFFFFFF");
    }
    // Inline SVG inside HTML stays a document.
    view->SetHtml("<p>x</p><svg width=\"10\" height=\"10\"></svg>", "");
    EXPECT_FALSE(core().ShowsSvg());
    EXPECT_NE(view->GetDocument(), nullptr);
}

TEST_F(GlimraHtmlViewGui, ReloadsFromHandlersFreeNothingInUse) {
    // A click handler that loads another page while its element is still being clicked.
    view->SetHtml("<body style=\"margin:0\"><p id=\"old\" style=\"margin:0\">click me</p>", "");
    view->grab();
    int clicks = 0;
    core().OnElementClick = [&](void* sender, TGlimraElement*) {
        EXPECT_EQ(sender, view);
        ++clicks;
        // Replaces the document whose element is being clicked. Whatever the dispatch still uses
        // after the handler returns has to outlive this call.
        view->SetHtml("<p id=\"new\">loaded</p>", "");
        return false;
    };
    click({5, 5}, 1000);
    EXPECT_GE(clicks, 1);
    ASSERT_NE(view->GetDocument(), nullptr);
    EXPECT_NE(view->GetDocument()->GetElementById("new"), nullptr);
    // The handler refers to the local counter and would reload the page on further clicks.
    core().OnElementClick = nullptr;

    // A paint handler that loads once.
    int paints = 0;
    core().OnBeforePaint = [&](void*) {
        // Loads on the first paint alone; otherwise every paint would replace the page again.
        if (paints++ == 0)
            view->SetHtml("<p id=\"painted\">x</p>", "");
    };
    // The first grab loads the page from within its own paint, and the second paints with that
    // page in place.
    view->grab();
    view->grab();
    ASSERT_NE(view->GetDocument(), nullptr);
    EXPECT_NE(view->GetDocument()->GetElementById("painted"), nullptr);
}

TEST_F(GlimraHtmlViewGui, LoadStartedInBeforeParseWins) {
    int parses = 0, afterParses = 0;
    core().OnBeforeParse = [&](void*) {
        // The nested SetHtml raises OnBeforeParse again, so the counter lets the first call alone
        // nest.
        if (parses++ == 0)
            view->SetHtml("<p id=\"inner\">inner</p>", "");
    };
    core().OnAfterParse = [&](void*) { ++afterParses; };
    view->SetHtml("<p id=\"outer\">outer</p>", "");
    ASSERT_NE(view->GetDocument(), nullptr);
    EXPECT_NE(view->GetDocument()->GetElementById("inner"), nullptr);
    EXPECT_EQ(view->GetDocument()->GetElementById("outer"), nullptr);
    // The outer load gives up once the inner one has replaced it, so a single load reports its
    // end.
    EXPECT_EQ(afterParses, 1);
}

TEST_F(GlimraHtmlViewGui, LoadingResetsScrollAndReportsOnlyChanges) {
    int changes = 0;
    core().OnScrollChanged = [&](void*) { ++changes; };
    view->SetHtml("<p>short</p>", "");
    EXPECT_EQ(changes, 0); // offset and height were 0 already
    loadTall(1000);
    core().SetScrollY(300);
    // Forgets the reports that loadTall and SetScrollY may have caused.
    changes = 0;
    view->SetHtml("<p>again</p>", "");
    EXPECT_EQ(core().ScrollY(), 0);
    // The offset falls from 300 to 0 and the content gets shorter, yet one load reports once.
    EXPECT_EQ(changes, 1);
}

TEST_F(GlimraHtmlViewGui, ZoomAndWheel) {
    loadTall(1000);
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.1);
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.1 * 1.1);
    // 0.95 x 1.1 would be 1.045, but a step that passes 1 stops at exactly 1.
    view->SetZoom(0.95);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(view->Zoom(), 1.0);
    wheel(0, Qt::ControlModifier); // delta 0 zooms out
    EXPECT_DOUBLE_EQ(view->Zoom(), 1 / 1.1);
    // SetZoom limits the factor to the range 0.25 to 4 and takes values inside it as they are.
    const struct { double set, got; } clamps[] = {{0.1, 0.25}, {10, 4}, {2, 2}};
    for (const auto& c : clamps) {
        SCOPED_TRACE(c.set);
        view->SetZoom(c.set);
        EXPECT_EQ(view->Zoom(), c.got);
    }
    view->SetZoom(1);
    // Lays the page out again at zoom 1 before the offsets are compared.
    view->grab();
    wheel(-120);
    // Each 120 of delta scrolls 40 px, in proportion: -360 adds 120 to reach 160, and 240 takes 80
    // off again.
    EXPECT_EQ(core().ScrollY(), 40);
    wheel(-360);
    EXPECT_EQ(core().ScrollY(), 160);
    wheel(240);
    EXPECT_EQ(core().ScrollY(), 80);
}

TEST_F(GlimraHtmlViewGui, WheelIsSwallowedFor200MsAfterAFragmentJump) {
    view->SetHtml("<body style=\"margin:0\"><p style=\"margin:0\"><a href=\"#t\">jump</a></p>"
                  "<div style=\"height:600px\"></div><div id=\"t\" style=\"height:900px\">"
                  "</div></body>",
                  "");
    view->grab();
    // Follows the link at the top of the page; the jump is timed by the fake clock, not by the
    // event's timestamp.
    click({5, 5}, 1000);
    // The target's top: one line of text and 600 px further down.
    const float jumped = core().ScrollY();
    // The bounds allow for a line of 10 to 30 px, as the default font decides its height.
    EXPECT_GT(jumped, 610);
    EXPECT_LT(jumped, 630);
    // At 199 ms the wheel is still ignored; one more millisecond, exactly 200, lets it through.
    g_now += 199;
    wheel(120);
    EXPECT_EQ(core().ScrollY(), jumped);
    g_now += 1;
    wheel(120);
    EXPECT_EQ(core().ScrollY(), jumped - 40);
}

TEST_F(GlimraHtmlViewGui, KeysScrollAndCopy) {
    loadTall(2000);
    // A page step is the view's 500 px and an arrow key 40. Both are clamped to the range 0 to
    // 1500: 1400 + 500 gives 1500, and 20 - 40 gives 0.
    const struct {
        Qt::Key key;
        float before, after;
    } keys[] = {{Qt::Key_PageDown, 0, 500}, {Qt::Key_PageDown, 1400, 1500},
                {Qt::Key_PageUp, 600, 100}, {Qt::Key_Down, 0, 40},
                {Qt::Key_Up, 20, 0},        {Qt::Key_End, 0, 1500},
                {Qt::Key_Home, 900, 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        core().SetScrollY(k.before);
        QTest::keyClick(view, k.key);
        EXPECT_EQ(core().ScrollY(), k.after);
    }
    // A marker that shows whether Ctrl+C wrote to the clipboard.
    QGuiApplication::clipboard()->setText("unchanged");
    view->SetHtml("<p>Hello <b>world</b></p>", "");
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier); // no selection: nothing copied
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "unchanged");
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // The selection runs across the bold element, and the copy is plain text without markup.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Hello world");
}

TEST_F(GlimraHtmlViewGui, TabLeavesAPageWithoutFields) {
    // Created after the view, so it is the next widget in Qt's tab order.
    auto* after = new QLineEdit(window.get());
    after->move(0, 520);
    view->SetHtml("<p>no fields</p>", "");
    window->show();
    window->activateWindow();
    view->setFocus();
    // Activation and focus may arrive later through the event loop, so the test waits for them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return after->hasFocus(); }));
}

TEST_F(GlimraHtmlViewGui, TabMovesThroughTheFieldsThenLeaves) {
    auto* after = new QLineEdit(window.get());
    after->move(0, 520);
    // Two range inputs, which take the focus without being text fields.
    view->SetHtml("<input id=\"a\" type=\"range\"><input id=\"b\" type=\"range\">", "");
    window->show();
    window->activateWindow();
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
    TGlimraDocument* document = view->GetDocument();
    for (const char* id : {"a", "b"}) {
        SCOPED_TRACE(id);
        QTest::keyClick(view, Qt::Key_Tab);
        // The widget keeps Qt's focus while the document's focus moves from field to field.
        EXPECT_TRUE(view->hasFocus());
        EXPECT_EQ(document->FocusedElement(), document->GetElementById(id));
    }
    // Steps back from b to a, so two more Tabs are needed: one to b and one to leave the page.
    QTest::keyClick(view, Qt::Key_Backtab);
    EXPECT_EQ(document->FocusedElement(), document->GetElementById("a"));
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Tab); // past the last field: the next control
    EXPECT_TRUE(QTest::qWaitFor([&] { return after->hasFocus(); }));
}

TEST_F(GlimraHtmlViewGui, AutoScrollAcceleratesAndDecays) {
    view->SetHtml("<body style=\"margin:0\"><p>" + std::string(20, 'x') +
                      "</p><div style=\"height:3000px\"></div></body>",
                  "");
    view->grab();
    // Leaves plenty of room above, so the upward steps below are never clamped.
    core().SetScrollY(2000);
    core().MouseDown(true, false, 100, 250);
    ASSERT_TRUE(core().Selecting());
    // The first move near the top edge starts with a step of 20, and further moves add 20 each up
    // to 80. Negative steps scroll up. The last row moves vertically at the limit and changes
    // nothing.
    const struct {
        int x, y;
        int step;
    } moves[] = {{100, 5, -20}, {103, 5, -40}, {106, 5, -60},
                 {109, 5, -80}, {112, 5, -80}, {112, 6, -80}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.x);
        core().MouseMove(m.x, m.y);
        EXPECT_EQ(core().AutoScrollStep(), m.step);
    }
    EXPECT_TRUE(core().AutoScrollTimer().isActive());
    EXPECT_EQ(core().AutoScrollTimer().interval(), 50);
    // Resting: each tick scrolls by the step, which falls back by 20 down to the base.
    const struct {
        float offset;
        int step;
    } ticks[] = {{1920, -60}, {1860, -40}, {1820, -20}, {1800, -20}};
    // A tick scrolls by the current step first and lowers it afterwards: 2000 - 80 = 1920 with -60
    // left, then 1860, 1820 and 1800, where the step stays at -20.
    for (const auto& t : ticks) {
        core().AutoScrollTick();
        EXPECT_EQ(core().ScrollY(), t.offset);
        EXPECT_EQ(core().AutoScrollStep(), t.step);
    }
    core().MouseMove(112, 250); // back inside: stops
    EXPECT_FALSE(core().AutoScrollTimer().isActive());
    core().MouseUp(true, 112, 250);
    EXPECT_FALSE(core().Selecting());
}

TEST_F(GlimraHtmlViewGui, PressesOnPicturesNeverSelect) {
    // The image has no picture to show, yet its 40 x 40 box counts as one. It starts below the
    // line of text, so y 40 falls inside it.
    view->SetHtml("<body style=\"margin:0\"><p style=\"margin:0\">text</p>"
                  "<img src=\"#none\" style=\"display:block;width:40px;height:40px\"></body>",
                  "");
    view->grab();
    const struct {
        QPoint at;
        bool selecting;
    } presses[] = {{{5, 5}, true}, {{20, 40}, false}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.at.y());
        core().MouseDown(true, false, p.at.x(), p.at.y());
        EXPECT_EQ(core().Selecting(), p.selecting);
        core().MouseUp(true, p.at.x(), p.at.y());
    }
}

TEST_F(GlimraHtmlViewGui, DragSelectsCharactersAndIsNoClick) {
    view->SetHtml("<body style=\"margin:0\"><p style=\"margin:0;font:16px monospace\">"
                  "Hello world</p></body>",
                  "");
    view->grab();
    int clicks = 0;
    core().OnElementClick = [&](void*, TGlimraElement*) {
        ++clicks;
        return true;
    };
    // Press, move and release share the row of the text, so the 30 px of travel select along the
    // line.
    mouse(QEvent::MouseButtonPress, {0, 8}, 1000);
    mouse(QEvent::MouseMove, {30, 8}, 1010);
    mouse(QEvent::MouseButtonRelease, {30, 8}, 1020);
    ASSERT_TRUE(view->GetDocument()->HasSelection());
    EXPECT_EQ(clicks, 0); // a drag that selected text is no click
    // Whatever is found on the clipboard afterwards comes from the key press below.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    // A 16px monospace character is roughly 10 px wide, so 30 px cover about three; the bounds
    // allow for different fonts.
    EXPECT_GE(copied.size(), 2u);
    EXPECT_LT(copied.size(), 5u);
    // Compared with the beginning of the word, so the selection must start at its first letter.
    EXPECT_EQ(std::string("Hello").substr(0, copied.size()), copied);
    // A press elsewhere clears it; press and release in place clicks.
    click({60, 8}, 5000);
    EXPECT_FALSE(view->GetDocument()->HasSelection());
    EXPECT_EQ(clicks, 1);
}

TEST_F(GlimraHtmlViewGui, TripleClickCountsAsDoubleOnlyWithPressTrigger) {
    view->SetHtml("<body style=\"margin:0\"><p style=\"margin:0\">word</p></body>", "");
    view->grab();
    const struct {
        TGlimraClickTrigger trigger;
        std::vector<int> clicksAfterEach; // the element's clicks after presses 1, 2, 3
    } cases[] = {
        // On press: a double (and the triple, counted as one) fires no click.
        {ctOnPress, {1, 1, 1}},
        // On release: the double selects the word (no click); the triple is a single click.
        {ctOnRelease, {1, 1, 2}},
    };
    uint64_t time = 10000;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.trigger));
        view->SetClickTrigger(c.trigger);
        int clicks = 0;
        core().OnElementClick = [&](void*, TGlimraElement*) {
            ++clicks;
            return true;
        };
        // A pause long enough that the first press of a case is not counted together with the last
        // one of the case before.
        time += 5000;
        for (size_t i = 0; i < c.clicksAfterEach.size(); ++i) {
            // Presses 100 ms apart at the same point, close enough to count as a double and a
            // triple click.
            click({5, 5}, time + 100 * i);
            EXPECT_EQ(clicks, c.clicksAfterEach[i]) << "after press " << i + 1;
        }
    }
}

TEST_F(GlimraHtmlViewGui, ImeCommitWithoutFieldIsNotTaken) {
    view->SetHtml("<p>text</p>", "");
    // Without a focused field the view refuses input methods and has no caret rectangle to offer.
    EXPECT_FALSE(view->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(view->inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect());
    // Sent although input methods are off: the commit must neither fail nor turn them on.
    QInputMethodEvent event;
    event.setCommitString("\xE6\x97\xA5");
    QApplication::sendEvent(view, &event);
    EXPECT_FALSE(view->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(GlimraHtmlViewGui, ImeCommitTypesIntoTheFocusedInputAtTheCaret) {
    view->SetHtml("<body style=\"margin:0\"><p style=\"margin:0\">text</p>"
                  "<input id=\"i\" type=\"text\" style=\"margin:0\"></body>",
                  "");
    window->show();
    window->activateWindow();
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
    view->grab();
    TGlimraDocument* document = view->GetDocument();
    // The same element seen as an editor, which gives access to the typed Value; null if the input
    // were of another kind.
    auto* editor = dynamic_cast<TGlimraTextEditCore*>(document->GetElementById("i"));
    ASSERT_NE(editor, nullptr);
    // Moves the document's focus to its one field, which is what turns input methods on for the
    // widget.
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_EQ(document->FocusedElement(), document->GetElementById("i"));
    EXPECT_TRUE(view->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(view->inputMethodQuery(Qt::ImEnabled).toBool());

    // Pre-edit text is still being composed and arrives without a commit string.
    QInputMethodEvent preedit("\xE6\x97\xA5", {});
    QApplication::sendEvent(view, &preedit);
    EXPECT_EQ(editor->Value, ""); // composing types nothing yet
    QInputMethodEvent commit;
    commit.setCommitString("\xE6\x97\xA5\xE6\x9C\xAC");
    QApplication::sendEvent(view, &commit);
    EXPECT_EQ(editor->Value, "\xE6\x97\xA5\xE6\x9C\xAC");
    // An ordinary key afterwards lands behind the two committed characters, so the commit also
    // moved the caret.
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_EQ(editor->Value, "\xE6\x97\xA5\xE6\x9C\xAC"
                             "a");

    float x, y, height;
    ASSERT_TRUE(document->GetCaretRect(x, y, height));
    // The caret rectangle is rounded to whole pixels and is 1 wide. With no border, no scrolling
    // and a scale of 1, document and widget coordinates agree.
    const QRect caret(int(std::nearbyint(x)), int(std::nearbyint(y)), 1,
                      int(std::nearbyint(height)));
    EXPECT_EQ(view->inputMethodQuery(Qt::ImCursorRectangle).toRect(), caret);
    EXPECT_GT(caret.top(), 10); // below the line of text

    // Typing shows the caret at once; the blink toggles it.
    EXPECT_TRUE(core().CaretVisible());
    // Stands for one firing of the blink timer.
    core().CaretTick();
    EXPECT_FALSE(core().CaretVisible());
    QTest::keyClick(view, Qt::Key_B);
    EXPECT_TRUE(core().CaretVisible());
    EXPECT_TRUE(view->CaretTimer().isActive());

    // Focus leaving the field turns input methods off.
    click({150, 5}, 90000);
    // The click went to the line of text above the field, which takes no focus, so no element has
    // it.
    EXPECT_EQ(document->FocusedElement(), nullptr);
    EXPECT_FALSE(view->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(GlimraHtmlViewGui, HiddenViewRunsNoTimerAndResumesWithoutAJump) {
    view->resize(100, 100);
    // Shown first, because the animation timer is stopped while the view is hidden.
    window->show();
    view->SetHtml("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                  "<rect width=\"10\" height=\"10\"><animate attributeName=\"x\" from=\"0\" "
                  "to=\"90\" dur=\"10s\"/></rect></svg>",
                  "");
    ASSERT_TRUE(core().ShowsSvg());
    EXPECT_EQ(core().AnimationCount(), 1u);
    EXPECT_TRUE(core().AnimationTimer().isActive());
    // The tick reads the fake clock, so one second of animation needs no waiting.
    g_now += 1000;
    core().AnimationTick();
    EXPECT_DOUBLE_EQ(core().SvgSeconds(), 1.0);
    view->hide();
    EXPECT_FALSE(core().AnimationTimer().isActive());
    EXPECT_FALSE(view->CaretTimer().isActive());
    g_now += 5000; // hidden time does not count
    view->show();
    EXPECT_TRUE(core().AnimationTimer().isActive());
    // The total must be 1.0 + 0.5 = 1.5 s, not 6.5 s: showing the view has to restart the
    // measurement from the current time.
    g_now += 500;
    core().AnimationTick();
    EXPECT_DOUBLE_EQ(core().SvgSeconds(), 1.5);
    // The caret blinks every 530 ms from construction.
    EXPECT_TRUE(view->CaretTimer().isActive());
    EXPECT_EQ(view->CaretTimer().interval(), 530);
}

TEST_F(GlimraHtmlViewGui, FragmentLinks) {
    // HREF is a placeholder filled in for each case. The last block's id holds the accented letter
    // itself, while the first link names it percent-encoded.
    const std::string page =
        "<body style=\"margin:0\"><p style=\"margin:0\"><a id=\"go\" href=\"HREF\">go</a></p>"
        "<div style=\"height:700px\"></div><div id=\"hidden\" style=\"display:none\"></div>"
        "<div id=\"caf\xC3\xA9\" style=\"height:900px\"></div></body>";
    const struct {
        const char* href;
        bool scrolls;
        const char* reported; // what OnAnchorClick saw; "" for nothing
    } cases[] = {
        {"#caf%C3%A9", true, ""}, // decoded when no id has the encoded text
        {"#hidden", false, ""},   // no render box: nothing happens
        {"#nowhere", false, ""},
        {"#", false, "#"}, // "#" alone is no fragment
        {"other.html", false, "other.html"},
    };
    uint64_t time = 50000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        std::string html = page;
        // The search is case-sensitive, so it finds the placeholder and not the attribute's
        // lower-case name.
        html.replace(html.find("HREF"), 4, c.href);
        view->SetHtml(html, "");
        view->grab();
        std::string reported;
        core().OnAnchorClick = [&](void* sender, TGlimraElement*, const std::string& url) {
            EXPECT_EQ(sender, view);
            reported = url;
        };
        // The time moves on by 5 s for each case, so the clicks at the same point stay single.
        click({5, 5}, time += 5000);
        // A jump ends at 700 px plus one line of text; without one the offset remains 0.
        EXPECT_EQ(core().ScrollY() > 700, c.scrolls) << core().ScrollY();
        // A fragment link is not reported even when its target is missing or hidden.
        EXPECT_EQ(reported, c.reported);
    }
}

TEST_F(GlimraHtmlViewGui, AnimationsRepaintOnlyTheirVisibleBox) {
    window->show();
    view->SetHtml(
        "<body style=\"margin:0\"><div style=\"height:1000px\"></div>"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 50 40\" "
        "style=\"display:block;width:50px;height:40px\"><rect width=\"10\" height=\"10\"><animate "
        "attributeName=\"x\" from=\"0\" to=\"40\" dur=\"4s\"/></rect></svg>"
        "<div style=\"height:1000px\"></div></body>",
        "");
    view->grab();
    ASSERT_EQ(core().AnimationCount(), 1u);
    std::vector<QRect> repaints;
    int full = 0;
    // Takes the place of the host's repaint requests and records them. The right and bottom edges
    // passed are exclusive, while QRect's corner points are inclusive, hence the - 1.
    core().Host.RepaintRect = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        repaints.push_back(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
    };
    core().Host.RepaintAll = [&] { ++full; };
    // At offset 0 the picture sits at y 1000, below the 500 px of the view, so the tick should ask
    // for nothing.
    g_now += 100;
    core().AnimationTick();
    EXPECT_TRUE(repaints.empty()); // scrolled out of view
    EXPECT_EQ(full, 0);
    // Brings the box to 1000 - 800 = 200 in view coordinates.
    core().SetScrollY(800);
    // The scrolling itself may have asked for full repaints; only those of the tick should count.
    full = 0;
    g_now += 100;
    core().AnimationTick();
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_EQ(repaints[0], QRect(0, 200, 50, 40)); // the box alone, in view coordinates
    EXPECT_EQ(full, 0);
    EXPECT_TRUE(core().AnimationTimer().isActive());
}

TEST_F(GlimraHtmlViewGui, SmallResizesKeepTheLayout) {
    window->show();
    loadTall(1000);
    view->SetZoom(4);                                // a device pixel is a quarter CSS pixel
    view->resize(view->width() + 4, view->height()); // records the size at this scale
    // Lays out at the new size, which is the one the following resizes are measured against.
    view->grab();
    ASSERT_FALSE(core().NeedsLayout());
    // One device pixel is 0.25 CSS px here, too little for a new layout. The difference then adds
    // up: 1 + 2 px make 0.75.
    view->resize(view->width() + 1, view->height());
    EXPECT_FALSE(core().NeedsLayout());
    view->resize(view->width() + 2, view->height()); // 0.75 CSS px from the last layout
    EXPECT_TRUE(core().NeedsLayout());
}

TEST_F(GlimraHtmlViewGui, HandledKeysStayInTheView) {
    // Qt hands a key event that a widget ignores to its parent, so this parent records the keys
    // the view did not take.
    struct TKeyRecorder : QWidget {
        std::vector<int> Keys;
        void keyPressEvent(QKeyEvent* event) override { Keys.push_back(event->key()); }
    };
    auto* form = new TKeyRecorder;
    window->setParent(nullptr);
    view->setParent(form);
    std::unique_ptr<QWidget> owner(form);
    loadTall(2000);
    QTest::keyClick(view, Qt::Key_PageDown);
    QTest::keyClick(view, Qt::Key_F5);
    // Page Down was used for scrolling and stopped in the view; F5 means nothing to it and went on
    // to the parent.
    EXPECT_EQ(form->Keys, std::vector<int>{Qt::Key_F5});
    // Must happen before the test ends: the form deletes its children, and the view belongs to the
    // window that TearDown deletes.
    view->setParent(window.get());
    // Without a document Ctrl+A is handled too, and presses on press trigger never select.
    view->SetHtml("", "");
    EXPECT_TRUE(core().KeyDown(65, 4, true));
    view->SetHtml("<body style=\"margin:0\"><p style=\"margin:0\">text</p></body>", "");
    view->grab();
    view->SetClickTrigger(ctOnPress);
    core().MouseDown(true, false, 5, 5);
    EXPECT_FALSE(core().Selecting());
}

// With no page loaded, the control's own colour fills the view; two opposite corners are probed.
TEST_F(GlimraHtmlViewGui, EmptyViewPaintsItsBackground) {
    view->SetColor(0x00FF00); // LCL colours are 0x00BBGGRR
    view->resize(20, 10);
    const QImage image = view->grab().toImage();
    EXPECT_EQ(CanvasQtTest::PixelText(image, 0, 0), "#00FF00FF");
    EXPECT_EQ(CanvasQtTest::PixelText(image, 19, 9), "#00FF00FF");
}

TEST_F(GlimraHtmlViewGui, TextTransformMapsUnicodeCase) {
    // Mapping can lengthen the text, as one sharp s becomes SS. Capitalizing leaves the word that
    // opens with a bracket in lower case.
    const struct {
        const char* transform;
        const char* text;
        const char* shown;
    } cases[] = {
        {"uppercase", "straße élan", "STRASSE ÉLAN"},
        {"lowercase", "ÉLAN ÀB", "élan àb"},
        {"capitalize", "élan ßx (ébène) ωmega", "Élan SSx (ébène) Ωmega"},
        {"none", "élan ß", "élan ß"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transform);
        view->SetHtml(std::string("<p id=p style='text-transform:") + c.transform + "'>" + c.text +
                          "</p>",
                      "");
        TGlimraElement* paragraph = view->GetDocument()->GetElementById("p");
        ASSERT_NE(paragraph, nullptr);
        std::string shown;
        // The paragraph's text is spread over several child elements, so the pieces are joined
        // before comparing.
        for (TGlimraElement* child : paragraph->Children()) {
            std::string piece;
            child->GetTransformedText(piece);
            shown += piece;
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(GlimraHtmlViewGui, AutomaticSchemeFollowsTheDesktopPalette) {
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    QPalette light = original;
    light.setColor(QPalette::Base, QColor(255, 255, 255));
    const std::string page = "<style>p{color:#000}@media (prefers-color-scheme: dark)"
                             "{p{color:#fff}}</style><p id=p>x</p>";
    // The page's text is black or, under the dark media rule, white, so the red channel alone
    // tells which rule applied: 0 or 255.
    const auto textRed = [&] {
        return int(view->GetDocument()->GetElementById("p")->Css().color.R);
    };
    const struct {
        const char* name;
        bool darkDesktop;
        TGlimraColorScheme scheme;
        bool dark;
    } cases[] = {
        {"automatic on a light desktop", false, csAutomatic, false},
        {"automatic on a dark desktop", true, csAutomatic, true},
        {"light on a dark desktop", true, csLight, false},
        {"dark on a light desktop", false, csDark, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Palette first, then the scheme and the page, so that the load already sees the desktop
        // of this case.
        QApplication::setPalette(c.darkDesktop ? dark : light);
        QApplication::processEvents();
        view->SetColorScheme(c.scheme);
        view->SetHtml(page, "");
        // The container reports the desktop's own state, even when the view's scheme is fixed to
        // the other one.
        EXPECT_EQ(core().Container()->IsDarkBackground(), c.darkDesktop);
        EXPECT_EQ(textRed(), c.dark ? 255 : 0);
        // A palette change afterwards restyles only a view on the automatic scheme.
        QApplication::setPalette(c.darkDesktop ? light : dark);
        QApplication::processEvents(); // the palette change is posted
        // After the switch an automatic view must show the opposite, for example 255 where a light
        // desktop gave 0; a fixed scheme keeps its colour.
        const bool darkAfter = c.scheme == csAutomatic ? !c.darkDesktop : c.dark;
        EXPECT_EQ(textRed(), darkAfter ? 255 : 0);
    }
    QApplication::setPalette(original);
    QApplication::processEvents();
}

TEST_F(GlimraHtmlViewGui, SingleBorderFramesTheClientArea) {
    // The border is on by default; the fixture switches it off for the other tests.
    EXPECT_EQ(TGlimraHtmlView().BorderStyle(), bsSingle);
    view->SetHtml("<body style=\"margin:0;background:#00ff00\"><a href=\"x\" "
                  "style=\"display:block;height:20px\">link</a></body>",
                  "");
    std::vector<std::string> clicked;
    core().OnAnchorClick = [&](void*, TGlimraElement*, const std::string& url) {
        clicked.push_back(url);
    };
    struct Case {
        const char* name;
        bool border;
        int clickY; // widget coordinates; the link is the first 20 client pixels
        size_t clicks;
    };
    const Case cases[] = {
        {"without a border the link starts at the top", false, 19, 1},
        {"with a border the link ends one pixel lower", true, 20, 1},
        {"with a border the frame row is no link", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetBorderStyle(c.border ? bsSingle : bsNone);
        view->resize(100, 50);
        const QRect client = view->ClientRect();
        // The frame is one pixel on every side, so 100 x 50 leaves 98 x 48 starting at (1, 1).
        EXPECT_EQ(client, c.border ? QRect(1, 1, 98, 48) : QRect(0, 0, 100, 50));
        const QImage image = view->grab().toImage();
        const std::string green = "#00FF00FF";
        EXPECT_EQ(CanvasQtTest::PixelText(image, 1, 1), green);
        // With the border this is the last pixel of the client area, as columns 1 to 98 and rows 1
        // to 48 belong to it.
        EXPECT_EQ(CanvasQtTest::PixelText(image, 98, 48), green);
        // The corners show the page's green only when there is no frame.
        EXPECT_EQ(CanvasQtTest::PixelText(image, 0, 0) != green, c.border);
        EXPECT_EQ(CanvasQtTest::PixelText(image, 99, 49) != green, c.border);
        // The page is laid out to the client width, 98 or 100, and not to the widget's.
        EXPECT_EQ(core().Container()->ViewportWidth, float(client.width()));
        clicked.clear();
        // With the border the link's 20 rows are widget rows 1 to 20, so y 20 still hits it and y
        // 0 meets the frame. Without it they are rows 0 to 19.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, c.clickY));
        EXPECT_EQ(clicked.size(), c.clicks);
    }
}

} // namespace
