/*
 * Drives the topology window through widget clicks, Qt events and direct handler calls, and checks
 * the resulting zoom, pan, hover, pins, search choice, drawn output and saved file. The fixture
 * makes a fresh hidden window per test; a test then fills it with the demo network or with plain
 * switches and paints it, either for real or onto a recorder. Filling the window leaves a fit
 * pending that the next paint with a usable size carries out, so screen positions are worked out
 * only after that paint. Painting checks read the recorder's list of calls, while the other checks
 * read the window's own state.
 */
#include "GUI.TopologyView.h"

#include "GUI.Platform.Qt.h"
#include "Glimra.ControlBase.h"
#include "Glimra.DrawingCanvas.h"
#include "Glimra.PaintBox.h"
#include "GuiTestSupport.h"
#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "TopologyFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using TopologyFixture::AddDevice;
using TopologyFixture::AddPort;
using TopologyFixture::GuidOf;
using TopologyFixture::NewTree;

namespace {

// A recorder that can make SVG images when told to.
class TSvgRecordingCanvas : public TRecordingCanvas {
public:
    // The call is logged before the result is chosen, so failed attempts are counted too. The data
    // must hold at least four bytes, which the log quotes as a mark of its content.
    TGlimraImage* CreateSvgImage(const void* data, int32_t size) override {
        Add("CreateSvgImage " + std::to_string(size) + " " +
            std::string(static_cast<const char*>(data), 4));
        // One pixel is enough: the test that uses this canvas looks at the rectangle passed to
        // DrawImage, not at the image's content.
        static const uint8_t pixel[4] = {};
        return SvgWorks ? CreateImageFromPixels(1, 1, pixel, 4) : nullptr;
    }
    bool SvgWorks = false;
};

class TopologyViewGui : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is constructed, so this has to
        // come before the window.
        GuiTestSupport::Application();
        view = std::make_unique<TfmTopologyView>();
    }

    void setDemo() {
        TDeviceList devices;
        TopologyFixture::DemoDevices(devices);
        view->SetData(*TopologyFixture::DemoTree(), devices, {});
    }

    // One switch per caption, no links.
    void setSwitches(std::initializer_list<const char*> captions) {
        // GUIDs count up from 1 in caption order, and the tests rely on node i carrying caption i.
        // Each device also gets a port, because nodes come from the tree: the command test passes
        // the full demo device list with a one-port tree and ends up with a single node.
        TDeviceList devices;
        auto tree = NewTree();
        uint32_t n = 1;
        for (const char* caption : captions) {
            AddDevice(devices, GuidOf(n), caption, "");
            AddPort(*tree, GuidOf(n), 1, "p", {});
            ++n;
        }
        view->SetData(*tree, devices, {});
    }

    // Shows the window (800 x 600) and paints once, which fits the map.
    void showView() {
        // The fatal assertion below leaves only this helper, not the calling test. The grab
        // renders at once, so zoom and pan are settled when the helper returns.
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->pbCanvas->grab();
    }

    // Sizes the paint box of the hidden window (its layout stays idle) and paints once.
    void sizeHidden(int width, int height) {
        view->pbCanvas->resize(width, height);
        paintRecorded();
    }

    // Turns an LCL colour into the text form the recorder writes, resolving system colours through
    // the paint box's palette. Red sits in the lowest byte: 0xFF8040 gives red 0x40, green 0x80
    // and blue 0xFF.
    std::string colorOf(int32_t lclColor) const {
        const int32_t rgb = GUI::Platform::Qt::ColorToRGB(lclColor, view->pbCanvas->palette());
        return TRecordingCanvas::Col(TGlimraWebColor::Create(
            uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t((rgb >> 16) & 0xFF)));
    }

    QPoint screenOf(const TTopoNode& node) const { return screenOf(*view, node); }
    // Gives the node's centre in logical pixels, rounded to a whole point for mouse events. At
    // scale 1 these are also widget pixels; at scale 2 an event position has to be twice as large.
    static QPoint screenOf(const TfmTopologyView& on, const TTopoNode& node) {
        double sx, sy;
        on.MapToScreen(node.X, node.Y, sx, sy);
        return QPoint(int(std::lround(sx)), int(std::lround(sy)));
    }

    void wheel(int steps, QPoint at = QPoint(100, 80)) {
        // Sends one event per notch, since 120 is Qt's angle for one wheel step. The sign of steps
        // picks the direction: wheel(-3) sends three events of -120.
        for (int i = 0; i < std::abs(steps); ++i) {
            QWheelEvent event(at, view->pbCanvas->mapToGlobal(at), QPoint(),
                              QPoint(0, steps > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->pbCanvas, &event);
        }
    }

    // Paints on a recording canvas and returns its calls.
    TRecordingCanvas& paintRecorded() {
        // The old facade goes first because it is still attached to the recorder replaced on the
        // next line. For the same reason a reference returned by an earlier call is dead after
        // this one, so results needed later must be copied out.
        facade.reset();
        recorder = std::make_unique<TRecordingCanvas>();
        facade = std::make_unique<TGlimraDrawingCanvas>();
        facade->AttachSized(recorder.get(), float(view->pbCanvas->width()),
                            float(view->pbCanvas->height()), 1.0f);
        view->pbCanvasPaint(view->pbCanvas, facade.get());
        return *recorder;
    }

    // The drawn texts: "DrawText <text> <font> <colour> <x> <y> <w> <h>".
    std::vector<std::string> texts(const TRecordingCanvas& canvas) const {
        std::vector<std::string> found;
        for (std::string call : canvas.Named("DrawText")) {
            // The six trailing fields are cut from the end because the text itself may hold
            // spaces. "DrawText Access 1 F C 10 20 30 15" shrinks to "DrawText Access 1", and
            // dropping the nine characters of "DrawText " leaves "Access 1". This needs a font
            // field without spaces.
            for (int i = 0; i < 6; ++i)
                call.resize(call.rfind(' '));
            found.push_back(call.substr(9));
        }
        return found;
    }

    // Members are destroyed in reverse order, so the facade goes before the recorder it is
    // attached to, and the window goes last.
    std::unique_ptr<TfmTopologyView> view;
    std::unique_ptr<TRecordingCanvas> recorder;
    std::unique_ptr<TGlimraDrawingCanvas> facade;
};

} // namespace

TEST_F(TopologyViewGui, FormAsCreated) {
    EXPECT_EQ(view->windowTitle(), "Topology Map");
    EXPECT_TRUE(view->windowFlags() & Qt::Tool);
    EXPECT_EQ(view->size(), QSize(800, 600));
    EXPECT_EQ(view->lbFind->text(), "Find:");
    EXPECT_EQ(view->cbSearch->lineEdit()->placeholderText(), "Device name");
    EXPECT_EQ(view->cbSearch->maxVisibleItems(), 20);
    EXPECT_EQ(view->btnReset->text(), "Reset Layout");
    EXPECT_EQ(view->btnExport->text(), "Save");
    EXPECT_FALSE(view->btnExport->isEnabled());
    ASSERT_EQ(view->pmTopology->actions().size(), 1);
    EXPECT_EQ(view->pmTopology->actions()[0], view->mmiResetLayout);
    EXPECT_EQ(view->mmiResetLayout->text(), "Reset Layout");
    EXPECT_EQ(view->pbCanvas->Color(), GUI::Platform::Qt::clForm);
    EXPECT_EQ(view->Zoom(), 1.0);
}

TEST_F(TopologyViewGui, SetDataFillsTheSortedSearchListAndEnablesSave) {
    setDemo();
    QStringList items;
    for (int i = 0; i < view->cbSearch->count(); ++i)
        items << view->cbSearch->itemText(i);
    EXPECT_EQ(items, (QStringList{"10:20:30:40:50:60", "Access 1", "Access 2", "Core", "Firewall",
                                  "IP Phone", "Lobby AP"}));
    // Qt makes the first item added to an empty combo box current, so an empty edit line shows
    // that filling the list leaves no device chosen.
    EXPECT_EQ(view->cbSearch->currentText(), "");
    EXPECT_TRUE(view->btnExport->isEnabled());
    EXPECT_TRUE(view->NeedsFit());
    TDeviceList none;
    // New data replaces the old completely: the list empties and Save is disabled again.
    view->SetData(*NewTree(), none, {});
    EXPECT_EQ(view->cbSearch->count(), 0);
    EXPECT_FALSE(view->btnExport->isEnabled());
    paintRecorded(); // an empty graph paints nothing and does not fail
    EXPECT_TRUE(recorder->Named("DrawText").empty());
}

TEST_F(TopologyViewGui, FirstPaintFitsASingleNode) {
    // The fit takes the smallest of 1, width / 220 and height / 136, but at least 0.1. The two
    // divisors are the 140 x 56 box plus 40 on each side. So 176 wide gives 0.8, 68 high gives
    // 0.5, and 10 x 10 would give 0.045 and is raised to 0.1.
    const struct {
        int width, height;
        double zoom;
    } cases[] = {{400, 300, 1.0}, {176, 300, 0.8}, {400, 68, 0.5}, {22, 300, 0.1}, {10, 10, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The fit runs once per data set, so each size needs a window that has not been painted
        // yet.
        view = std::make_unique<TfmTopologyView>();
        setSwitches({"only"});
        sizeHidden(c.width, c.height);
        EXPECT_FALSE(view->NeedsFit());
        EXPECT_DOUBLE_EQ(view->Zoom(), c.zoom);
        // Pan is the map point shown at the centre of the paint box. With a single node that is
        // the node's own position, whatever the zoom.
        EXPECT_EQ(view->PanX(), 250);
        EXPECT_EQ(view->PanY(), 0);
        const QPoint centre = screenOf(view->Graph().Node(0));
        EXPECT_EQ(centre, QPoint(c.width / 2, c.height / 2));
    }
    // Without a size the fit waits for a paint that has one.
    view = std::make_unique<TfmTopologyView>();
    setSwitches({"only"});
    view->pbCanvas->resize(0, 100);
    paintRecorded();
    EXPECT_TRUE(view->NeedsFit());
    EXPECT_EQ(view->Zoom(), 1.0);
}

TEST_F(TopologyViewGui, MouseAndViewWorkInLogicalPixelsOfTheScale) {
    Glimra::ControlBase::SetPixelsPerInch(view.get(), 192); // scale 2
    setSwitches({"only"});
    sizeHidden(400, 300); // 200 x 150 logical
    // The width decides: 200 / 220 is below 1, while 150 / 136 is above it.
    EXPECT_DOUBLE_EQ(view->Zoom(), 200.0 / 220);
    EXPECT_EQ(screenOf(view->Graph().Node(0)), QPoint(100, 75));
    auto move = [&](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, view->pbCanvas->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->pbCanvas, &event);
    };
    // The box reaches 140 x 0.909 / 2 = 63.6 logical pixels either side of 100, so up to 163.
    move(QPointF(325, 150)); // 162.5 rounds to 162
    // Both positions end in a half and go to the even neighbour, 162 and 164, which puts them on
    // either side of the box edge at 163.6.
    EXPECT_EQ(view->HoverNode(), &view->Graph().Node(0));
    move(QPointF(327, 150)); // 163.5 rounds to 164
    EXPECT_EQ(view->HoverNode(), nullptr);
    move(QPointF(200, 150));
    EXPECT_EQ(view->HoverNode(), &view->Graph().Node(0));
}

TEST_F(TopologyViewGui, WheelZoomsAroundTheCursorWithinLimits) {
    setSwitches({"a", "b"});
    sizeHidden(400, 300);
    const double fitted = view->Zoom();
    const double spread = view->Graph().Node(0).X - view->Graph().Node(1).X;
    ASSERT_GT(spread, 500);
    // The map's width is the distance between the two centres plus one 140 box and two margins of
    // 40. With more than 500 between the centres the zoom is below 400 / 720 = 0.56, so the upper
    // limit of 1 plays no part.
    ASSERT_DOUBLE_EQ(fitted, 400.0 / (spread + 220));
    const QPoint at(120, 70);
    double before[2], after[2];
    // The map point under the cursor must stay there while the zoom changes, so the pan has to
    // move with it. The cursor is off the centre because at the centre an unchanged pan would pass
    // as well.
    view->ScreenToMap(at.x(), at.y(), before[0], before[1]);
    wheel(1, at);
    EXPECT_DOUBLE_EQ(view->Zoom(), fitted * 1.15);
    view->ScreenToMap(at.x(), at.y(), after[0], after[1]);
    EXPECT_NEAR(after[0], before[0], 1e-9);
    EXPECT_NEAR(after[1], before[1], 1e-9);

    // Reset sets the zoom to exactly 1 and leaves the fit to the next paint. The window is hidden
    // and nothing paints it here, so the notch counts below start from 1.
    view->btnReset->click(); // zoom 1 again
    EXPECT_EQ(view->Zoom(), 1.0);
    // 1.15 to the 11th is 4.65, still under the limit; the 12th step would give 5.35 and is held
    // at 5.
    wheel(11);
    EXPECT_LT(view->Zoom(), 5.0);
    wheel(1);
    EXPECT_EQ(view->Zoom(), 5.0);
    wheel(3);
    EXPECT_EQ(view->Zoom(), 5.0);
    view->btnReset->click();
    // Sixteen steps down leave 1 / 9.36 = 0.107; the 17th would give 0.093 and is held at 0.1.
    wheel(-16);
    EXPECT_GT(view->Zoom(), 0.1);
    wheel(-1);
    EXPECT_EQ(view->Zoom(), 0.1);

    // A horizontal wheel does not zoom.
    QWheelEvent sideways(at, view->pbCanvas->mapToGlobal(at), QPoint(), QPoint(120, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->pbCanvas, &sideways);
    // From the lower limit an upward step would show as 0.115.
    EXPECT_EQ(view->Zoom(), 0.1);
}

TEST_F(TopologyViewGui, PortLabelsVanishBelowZoomOfAbout0423) {
    setDemo();
    sizeHidden(800, 500);
    bool seen[2] = {false, false};
    // Each pass paints, checks and then zooms out one notch. From zoom 1, six notches give 0.432,
    // where 13 x 0.432 = 5.62 still rounds to 6; the seventh gives 0.376, where 4.89 rounds to 5
    // and the labels go.
    for (int steps = 0; steps < 12; ++steps) {
        const double zoom = view->Zoom();
        SCOPED_TRACE(zoom);
        const std::vector<std::string> drawn = texts(paintRecorded());
        const bool labels = std::find(drawn.begin(), drawn.end(), "Gi1/0/1") != drawn.end();
        EXPECT_EQ(labels, zoom >= 5.5 / 13); // rnd(13 x zoom) >= 6, a half going to 6
        EXPECT_EQ(labels, std::find(drawn.begin(), drawn.end(), "port1") != drawn.end());
        EXPECT_EQ(drawn.size(), labels ? 7u + 12u : 7u); // captions always, 12 port labels
        seen[labels] = true;
        wheel(-1);
    }
    // Without both outcomes the loop would not have crossed the threshold, and the comparisons
    // above would prove nothing about it.
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(TopologyViewGui, PaintsCaptionsOverTheirBackgroundAndOutlinesTheHover) {
    setSwitches({"Core"});
    sizeHidden(400, 300);
    // Zoom 1, centre (200, 150): a 15 px caption (6 px per code point here) 2 px above the
    // bottom of the 56 px box, over a label background 2 px wider on each side.
    const TRecordingCanvas& plain = paintRecorded();
    // Copied, because the second paintRecorded destroys the recorder behind plain. "Core" is 24 px
    // wide, so the background starts at 200 - 12 - 2 = 186 and is 28 wide; its top is 150 + 28 - 2
    // - 15 = 161.
    const std::vector<std::string> plainFills = plain.Named("FillRect");
    EXPECT_EQ(plainFills, (std::vector<std::string>{"FillRect 186 161 28 16 " +
                                                    colorOf(view->pbCanvas->ResolvedColor())}));
    EXPECT_EQ(texts(plain), (std::vector<std::string>{"Core"}));
    const std::string highlight = colorOf(int32_t(0x8000000D));
    // Counts calls of any kind that mention the highlight colour, so the check does not depend on
    // which call draws the outline.
    auto highlighted = [&](const TRecordingCanvas& canvas) {
        size_t count = 0;
        for (const std::string& call : canvas.Calls)
            count += call.find(highlight) != std::string::npos;
        return count;
    };
    EXPECT_EQ(highlighted(plain), 0u);
    view->pbCanvasMouseMove(200, 150);
    ASSERT_EQ(view->HoverNode(), &view->Graph().Node(0));
    TRecordingCanvas& hovered = paintRecorded();
    EXPECT_GT(highlighted(hovered), 0u);
    EXPECT_EQ(hovered.Named("FillRect"), plainFills);
    EXPECT_TRUE(hovered.Named("FillRoundedRect").empty()); // an outline, no fill
    EXPECT_EQ(facade->Brush.Style, 0);                     // solid again
}

TEST_F(TopologyViewGui, SwitchesGetTheRouterIconOnceTheCanvasCanMakeIt) {
    setSwitches({"Core"});
    view->pbCanvas->resize(400, 300);
    TSvgRecordingCanvas canvas;
    TGlimraDrawingCanvas drawing;
    drawing.AttachSized(&canvas, 400, 300, 1.0f);
    // Built the way TSvgRecordingCanvas logs a request: the size, then the first four bytes of the
    // icon.
    const std::string asked = "CreateSvgImage " +
                              std::to_string(GUI::Topology::RouterSvg().size()) + " " +
                              std::string(GUI::Topology::RouterSvg().substr(0, 4));
    view->pbCanvasPaint(view->pbCanvas, &drawing);
    view->pbCanvasPaint(view->pbCanvas, &drawing);
    // A failed attempt is not remembered: each of the two paints asks once more, which lets the
    // icon appear as soon as the canvas can make it.
    EXPECT_EQ(canvas.Named("CreateSvgImage"), (std::vector<std::string>(2, asked)));
    EXPECT_TRUE(canvas.Named("DrawImage").empty()); // captions still drawn
    EXPECT_EQ(canvas.Named("DrawText").size(), 2u);
    canvas.SvgWorks = true;
    // Dropping the earlier calls makes the counts below cover only the two paints with a working
    // canvas.
    canvas.Calls.clear();
    view->pbCanvasPaint(view->pbCanvas, &drawing);
    view->pbCanvasPaint(view->pbCanvas, &drawing);
    EXPECT_EQ(canvas.Named("CreateSvgImage").size(), 1u); // kept once made
    // Zoom 1 at (200, 150): 90 x 35, 2 px below the top of the 56 px box.
    const std::vector<std::string> drawn = canvas.Named("DrawImage");
    ASSERT_EQ(drawn.size(), 2u);
    // The search starts after the ten characters of "DrawImage ", so it finds the space behind the
    // image field and leaves just the rectangle. The left edge is 200 - 45 = 155 and the top is
    // 150 - 28 + 2 = 124.
    EXPECT_EQ(drawn[0].substr(drawn[0].find(' ', 10)), " 155 124 90 35");
    drawing.Detach();
}

TEST_F(TopologyViewGui, LongCaptionsAreCutOnCharacterBoundaries) {
    // The recorder measures 6 px per code point: at zoom 1 the box leaves 132 px, so a longer
    // caption keeps rnd(120 / 6) = 20 characters.
    std::string accented, accentedCut;
    for (int i = 0; i < 30; ++i)
        accented += "e\xCC\x81"; // e and a combining acute: one character, two code points
    for (int i = 0; i < 20; ++i)
        accentedCut += "e\xCC\x81";
    // 22 characters take 132 px and just fit, while 23 take 138 and are cut. The accented caption
    // has 60 code points and keeps 20 characters, which are 40 code points; counting code points
    // instead would leave only ten letters.
    const std::string fits(22, 'x'), long1(23, 'y'), huge(10000, 'W');
    setSwitches({fits.c_str(), accented.c_str(), long1.c_str(), huge.c_str()});
    // Choosing an item cancels the pending fit, which would otherwise shrink the map at the next
    // paint.
    view->cbSearchSelect(0); // zoom stays 1: no fit
    ASSERT_EQ(view->Zoom(), 1.0);
    EXPECT_EQ(texts(paintRecorded()),
              (std::vector<std::string>{fits, accentedCut + "...", std::string(20, 'y') + "...",
                                        std::string(20, 'W') + "..."}));
    // Zoomed out the box is narrower, never below "...".
    for (int i = 0; i < 17; ++i)
        view->pbCanvasMouseWheel(-120, 100, 75);
    ASSERT_EQ(view->Zoom(), 0.1);
    EXPECT_EQ(texts(paintRecorded()), (std::vector<std::string>{"...", "...", "...", "..."}));
}

TEST_F(TopologyViewGui, PressPinsANodeWithoutMovingItAndDragMovesIt) {
    setSwitches({"a", "b", "c"});
    showView();
    TTopoNode& node = view->Graph().Node(1);
    const double x = node.X, y = node.Y;
    // The offset makes a node that jumps to the cursor on the press visible; pressed at its centre
    // it would seem to stay put.
    const QPoint at = screenOf(node) + QPoint(30, 10); // off centre, inside the box
    QTest::mousePress(view->pbCanvas, Qt::LeftButton, {}, at);
    EXPECT_TRUE(node.Pinned);
    EXPECT_EQ(node.X, x);
    EXPECT_EQ(node.Y, y);
    EXPECT_EQ(view->DragNode(), &node);
    QTest::mouseMove(view->pbCanvas, at + QPoint(40, -20));
    double mx, my;
    view->ScreenToMap(at.x() + 40, at.y() - 20, mx, my);
    // During a drag the node's centre goes to the cursor itself; the offset of the press is not
    // kept.
    EXPECT_DOUBLE_EQ(node.X, mx);
    EXPECT_DOUBLE_EQ(node.Y, my);
    QTest::mouseRelease(view->pbCanvas, Qt::LeftButton, {}, at + QPoint(40, -20));
    EXPECT_EQ(view->DragNode(), nullptr);
    EXPECT_TRUE(node.Pinned); // nothing is laid out after a drag
    EXPECT_DOUBLE_EQ(node.X, mx);
    EXPECT_FALSE(view->Graph().Node(0).Pinned);
}

TEST_F(TopologyViewGui, DraggingTheBackgroundPansAndOtherButtonsDoNothing) {
    setSwitches({"a", "b"});
    showView();
    const double zoom = view->Zoom(), panX = view->PanX(), panY = view->PanY();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(view->pbCanvas, button, {}, QPoint(5, 5));
        QTest::mouseMove(view->pbCanvas, QPoint(50, 40));
        QTest::mouseRelease(view->pbCanvas, button, {}, QPoint(50, 40));
        EXPECT_EQ(view->PanX(), panX);
        EXPECT_EQ(view->PanY(), panY);
        // A menu left open would take the mouse input of the next pass.
        view->pmTopology->hide();
    }
    QTest::mousePress(view->pbCanvas, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(view->pbCanvas, QPoint(35, 25));
    QTest::mouseRelease(view->pbCanvas, Qt::LeftButton, {}, QPoint(35, 25));
    // Pan is in map units, and the map follows the mouse, so moving right lowers it: at zoom 0.5 a
    // drag of 30 px would take 60 off PanX.
    EXPECT_DOUBLE_EQ(view->PanX(), panX - 30 / zoom);
    EXPECT_DOUBLE_EQ(view->PanY(), panY - 20 / zoom);
    EXPECT_FALSE(view->Graph().Node(0).Pinned);
    EXPECT_FALSE(view->Graph().Node(1).Pinned);
}

TEST_F(TopologyViewGui, RightClickOpensTheResetMenu) {
    setSwitches({"a"});
    showView();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            view->pbCanvas->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view->pbCanvas, &event);
    EXPECT_TRUE(view->pmTopology->isVisible());
    view->pmTopology->hide();
    view->Graph().Node(0).Pinned = true;
    view->mmiResetLayout->trigger();
    EXPECT_FALSE(view->Graph().Node(0).Pinned);
}

TEST_F(TopologyViewGui, HoverFollowsTheMouseAndSetsTheHandCursor) {
    setSwitches({"a", "b"});
    showView();
    const QPoint on = screenOf(view->Graph().Node(1));
    QTest::mouseMove(view->pbCanvas, on);
    EXPECT_EQ(view->HoverNode(), &view->Graph().Node(1));
    EXPECT_EQ(view->pbCanvas->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(view->pbCanvas, QPoint(2, 2));
    EXPECT_EQ(view->HoverNode(), nullptr);
    EXPECT_EQ(view->pbCanvas->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TopologyViewGui, TheEarlierOfTwoOverlappingNodesWins) {
    TDeviceList devices;
    AddDevice(devices, GuidOf(1), "first", "");
    AddDevice(devices, GuidOf(2), "second", "");
    auto tree = NewTree();
    AddPort(*tree, GuidOf(1), 1, "p", {});
    AddPort(*tree, GuidOf(2), 1, "p", {});
    std::vector<TGUID> raised;
    view->OnDeviceDoubleClick = [&](const TGUID& guid) { raised.push_back(guid); };
    view->SetData(*tree, devices, {});
    showView();
    TTopoNode& first = view->Graph().Node(0);
    TTopoNode& second = view->Graph().Node(1);
    // Moved after the fit, so the view stays as it is. The midpoint is 25 and 10 map units from
    // either centre, well inside the half box of 70 x 28, so both nodes are hit.
    second.X = first.X + 50; // boxes overlap between the two centres
    second.Y = first.Y + 20;
    const QPoint between = screenOf(first) + screenOf(second);
    const QPoint at(between.x() / 2, between.y() / 2);
    QTest::mouseMove(view->pbCanvas, at);
    EXPECT_EQ(view->HoverNode(), &first);
    // Double click and press must pick the same node as the hover does.
    QTest::mouseDClick(view->pbCanvas, Qt::LeftButton, {}, at);
    EXPECT_EQ(raised, (std::vector<TGUID>{GuidOf(1)}));
    QTest::mousePress(view->pbCanvas, Qt::LeftButton, {}, at);
    EXPECT_EQ(view->DragNode(), &first);
    QTest::mouseRelease(view->pbCanvas, Qt::LeftButton, {}, at);
}

TEST_F(TopologyViewGui, DoubleClickRaisesASwitchGuidOnly) {
    std::vector<TGUID> raised;
    view->OnDeviceDoubleClick = [&](const TGUID& guid) { raised.push_back(guid); };
    setDemo();
    showView();
    const TTopologyGraph& graph = view->Graph();
    // Node 5 is no switch and the next point hits no node, so neither may raise the event. Node 2
    // was built from the third GUID, the only one expected.
    QTest::mouseDClick(view->pbCanvas, Qt::LeftButton, {}, screenOf(graph.Node(5))); // phone
    QTest::mouseDClick(view->pbCanvas, Qt::LeftButton, {}, QPoint(3, 3));            // nothing
    QTest::mouseDClick(view->pbCanvas, Qt::LeftButton, {}, screenOf(graph.Node(2)));
    EXPECT_EQ(raised, (std::vector<TGUID>{GuidOf(3)}));
    // With no handler set, a double click on a switch must pass without effect.
    view->OnDeviceDoubleClick = nullptr;
    QTest::mouseDClick(view->pbCanvas, Qt::LeftButton, {}, screenOf(graph.Node(2)));
}

TEST_F(TopologyViewGui, SearchCentresTheFirstListedCaptionContainingTheText) {
    setSwitches({"core-2", "Access", "BACKBONE-CORE-1", "Edge"});
    showView();
    const double zoom = view->Zoom();
    QLineEdit* edit = view->cbSearch->lineEdit();
    edit->setFocus();
    // The typed text is trimmed and compared without regard to case. The list is sorted, so
    // BACKBONE-CORE-1 comes before core-2 and wins, although core-2 is node 0.
    QTest::keyClicks(edit, "  core ");
    QTest::keyClick(edit, Qt::Key_Return);
    TTopoNode* backbone = &view->Graph().Node(2);
    EXPECT_EQ(view->SelectedNode(), backbone);
    EXPECT_EQ(view->PanX(), backbone->X);
    EXPECT_EQ(view->PanY(), backbone->Y);
    EXPECT_EQ(view->Zoom(), zoom);
    EXPECT_EQ(view->cbSearch->currentText(), "BACKBONE-CORE-1");
    EXPECT_EQ(view->cbSearch->count(), 4); // nothing inserted

    // Enter on the chosen item again, then a text without a match: nothing changes.
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(view->SelectedNode(), backbone);
    edit->clear();
    QTest::keyClicks(edit, "zzz");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(view->SelectedNode(), backbone);
    EXPECT_EQ(view->PanX(), backbone->X);

    // Choosing from the list centres that item's node.
    view->cbSearchSelect(3);
    EXPECT_EQ(view->SelectedNode(), &view->Graph().Node(3));
    EXPECT_FALSE(view->NeedsFit());
    uint16_t other = 27;
    // A key the handler does not use must keep its value.
    view->cbSearchKeyDown(other);
    EXPECT_EQ(other, 27);
}

TEST_F(TopologyViewGui, ResetUnpinsLaysOutAgainAndFitsAtTheNextPaint) {
    setDemo();
    showView();
    TTopologyGraph& graph = view->Graph();
    // A graph built anew from the same data serves as the reference. The exact comparison below
    // needs a layout that is repeatable and that starts over on reset instead of going on from the
    // dragged positions.
    TTopologyGraph fresh;
    TDeviceList devices;
    TopologyFixture::DemoDevices(devices);
    fresh.Build(*TopologyFixture::DemoTree(), devices, {});
    const QPoint at = screenOf(graph.Node(3));
    QTest::mousePress(view->pbCanvas, Qt::LeftButton, {}, at);
    QTest::mouseMove(view->pbCanvas, at + QPoint(80, 80));
    QTest::mouseRelease(view->pbCanvas, Qt::LeftButton, {}, at + QPoint(80, 80));
    wheel(3);
    ASSERT_TRUE(graph.Node(3).Pinned);
    view->btnReset->click();
    // Checked before the next paint, since the fit may change the zoom again.
    EXPECT_EQ(view->Zoom(), 1.0);
    EXPECT_TRUE(view->NeedsFit());
    for (size_t i = 0; i < graph.NodeCount(); ++i) {
        EXPECT_FALSE(graph.Node(i).Pinned);
        EXPECT_EQ(graph.Node(i).X, fresh.Node(i).X);
        EXPECT_EQ(graph.Node(i).Y, fresh.Node(i).Y);
    }
    view->pbCanvas->grab();
    EXPECT_FALSE(view->NeedsFit());
    EXPECT_LE(view->Zoom(), 1.0);
}

TEST_F(TopologyViewGui, SaveWritesTheMapAndReportsErrors) {
    setDemo();
    TestSupport::TTempDir dir;
    QStringList filters;
    QString suffix;
    bool confirms = false;
    std::string chosen = dir.File("map.svg");
    // Stands in for running the dialog: it reads the settings, picks a file and returns the dialog
    // result. It captures chosen by reference, so changing that string later redirects the next
    // save.
    view->OnRunSaveDialog = [&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        suffix = dialog.defaultSuffix();
        confirms = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(QString::fromStdString(chosen));
        return int(QDialog::Accepted);
    };
    view->btnExport->click();
    EXPECT_EQ(filters, QStringList{"SVG files (*.svg)"});
    EXPECT_EQ(suffix, "svg");
    EXPECT_TRUE(confirms);
    EXPECT_EQ(TestSupport::ReadFile(dir.File("map.svg")), view->Graph().SvgText());

    std::vector<std::string> reported;
    // The failed save must arrive here as an exception's message. The hook is cleared after the
    // click because it refers to the local list and would otherwise outlive it.
    GUI::Platform::Qt::SetExceptionHook(
        [&](const std::exception& error) { reported.push_back(error.what()); });
    // The folder "gone" was never created, so opening the file fails.
    chosen = dir.File("gone/map.svg");
    view->btnExport->click();
    GUI::Platform::Qt::SetExceptionHook({});
    EXPECT_EQ(reported, (std::vector<std::string>{"Cannot open file \"" + chosen +
                                                  "\": No such file or directory"}));

    view->OnRunSaveDialog = [&](QFileDialog&) { return int(QDialog::Rejected); };
    // The file of the first save has to go, or its presence would say nothing about the rejected
    // dialog.
    std::filesystem::remove(dir.File("map.svg"));
    view->btnExport->click();
    EXPECT_FALSE(std::filesystem::exists(dir.File("map.svg")));
}

TEST_F(TopologyViewGui, TheCommandKeepsOneWindowAndForgetsItWhenClosed) {
    QWidget owner;
    // In the middle of the screen, where centring on the owner keeps the map on the screen.
    owner.setGeometry(owner.screen()->availableGeometry().adjusted(60, 40, -60, -40));
    owner.show();
    QPointer<TfmTopologyView> window;
    GuiTestSupport::TBoxRecorder boxes;
    std::vector<TGUID> selected;
    auto select = [&](const TGUID& guid) { selected.push_back(guid); };
    TDeviceList devices;
    TopologyFixture::DemoDevices(devices);
    // The device list is filled but the tree is empty, and the tree decides: a message appears and
    // no window is created.
    GUI::TopologyView::OpenTopologyMap(&owner, window, *NewTree(), devices, {}, select);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Kind, bkInformation);
    EXPECT_EQ(boxes.Boxes[0].Html, "No topology data available");
    EXPECT_TRUE(window.isNull());

    auto tree = TopologyFixture::DemoTree();
    GUI::TopologyView::OpenTopologyMap(&owner, window, *tree, devices, {}, select);
    ASSERT_FALSE(window.isNull());
    TfmTopologyView* first = window;
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), &owner);
    EXPECT_TRUE(first->isWindow());
    // The Manhattan length adds both axes, so one pixel of rounding is allowed in all.
    EXPECT_LE((first->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(),
              1);
    // An owner at the top or the bottom of the screen: the window stays in the work area.
    const QRect area = owner.screen()->availableGeometry();
    // Both positions put the owner's centre on an edge of the work area, so a window merely
    // centred on it would stick out by half its height. With a work area from 0 to 1079 the owner
    // is 1000 high and its first top is -500.
    for (const int top : {area.top() - owner.height() / 2, area.bottom() - owner.height() / 2}) {
        SCOPED_TRACE(top);
        TfmTopologyView placed(&owner);
        owner.move(area.left(), top);
        placed.show();
        EXPECT_TRUE(area.contains(placed.frameGeometry()))
            << placed.frameGeometry().top() << ".." << placed.frameGeometry().bottom();
    }
    first->Graph().Node(0).Pinned = true;
    auto smaller = NewTree();
    AddPort(*smaller, GuidOf(2), 1, "p", {});
    // With the window still open the command reuses it and replaces its data, so the pointer stays
    // the same and no further message appears.
    GUI::TopologyView::OpenTopologyMap(&owner, window, *smaller, devices, {}, select);
    EXPECT_EQ(window.data(), first);
    EXPECT_EQ(first->Graph().NodeCount(), 1u); // data set again, pins gone
    EXPECT_FALSE(first->Graph().Node(0).Pinned);
    EXPECT_EQ(boxes.Boxes.size(), 1u);
    // The new data left a fit pending; painting first settles zoom and pan, so that the position
    // computed next is where the node really is.
    first->pbCanvas->grab();
    QTest::mouseDClick(first->pbCanvas, Qt::LeftButton, {},
                       screenOf(*first, first->Graph().Node(0)));
    EXPECT_EQ(selected, (std::vector<TGUID>{GuidOf(2)}));

    first->close();
    // Closing only schedules the deletion, which Qt carries out from the event loop. Sending those
    // events here destroys the window at once, which clears the QPointer and leaves first
    // dangling.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}
