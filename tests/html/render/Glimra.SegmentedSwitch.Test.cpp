// The segmented switch offscreen: spare width and shortening read back from grabbed images,
// right-to-left order and keys, user selection versus SetItemIndex, a bound action and the
// disabled look.
#include "Glimra.SegmentedSwitch.h"

#include "CanvasQtTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the segmented switch with synthetic mouse and key events and checks both its reported
// segments and the pixels it draws. Each test builds a TSwitchForm, which fixes resolution,
// colours and size so that expected numbers can be computed by hand. whiteRuns finds the selected
// pill in a grabbed image, and centreOf turns a segment's bounds into a point to click or sample.
// Selection is changed either from code through SetItemIndex or as a user would, and the tests
// tell the two apart by the callbacks that fire. Only the focus test shows its window.
const std::string kEllipsis = "\xE2\x80\xA6";

// A form at a fixed resolution with a light background and black text, holding one switch.
struct TSwitchForm {
    explicit TSwitchForm(int32_t width, std::vector<std::string> items, int32_t ppi = 96) {
        form.resize(width + 20, 60);
        // The resolution is set on the form before the switch is created in it.
        Glimra::ControlBase::SetPixelsPerInch(&form, ppi);
        control = new TGlimraSegmentedSwitch(&form);
        QPalette palette = control->palette();
        palette.setColor(QPalette::ButtonText, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
        control->setPalette(palette);
        control->SetColor(0xE0E0E0);
        control->SetItems(items);
        // The height follows the resolution: 28 at 96 ppi, 42 at 144.
        control->resize(width, int32_t(28 * ppi / 96));
    }
    // Must stay the first member: members are initialised in declaration order, and a QWidget
    // cannot be constructed before the application exists.
    bool applicationStarted = (CanvasQtTest::EnsureApplication(), true);
    QWidget form;
    TGlimraSegmentedSwitch* control;
};

// The runs of opaque white (the selected fill) along a row clear of the labels.
std::vector<std::pair<int, int>> whiteRuns(TGlimraSegmentedSwitch& control) {
    const QImage image = control.grab().toImage();
    // Truncated to a whole row: a scale of 1.5 gives 7.5 and so row 7.
    const int y = int(5 * control.GetScale());
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    // Runs one column past the image, where white is false without reading a pixel, so a run
    // touching the right edge is closed too.
    for (int x = 0; x <= image.width(); ++x) {
        const bool white = x < image.width() && image.pixelColor(x, y) == QColor(Qt::white);
        if (white && start < 0)
            start = x;
        if (!white && start >= 0) {
            runs.emplace_back(start, x - start);
            start = -1;
        }
    }
    return runs;
}

// The index must name an existing segment; a negative one would wrap to a huge subscript.
QPoint centreOf(TGlimraSegmentedSwitch& control, int32_t index) {
    const TGlimraSegment& segment = control.Segments()[size_t(index)];
    return QPoint(int((segment.Left + segment.Right) / 2), control.height() / 2);
}

// Delivers the move straight to the widget with no button held, so hovering can be tested without
// a visible window or the real pointer.
void moveMouse(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

TEST(GlimraSegmentedSwitchGui, SpareWidthIsSharedEquallyAndSelectingKeepsWidths) {
    for (int32_t ppi : {96, 144}) {
        SCOPED_TRACE(ppi);
        TSwitchForm f(int32_t(420 * ppi / 96), {"A", "A much longer label", "Mid"}, ppi);
        const std::vector<TGlimraSegment> before = f.control->Segments();
        ASSERT_EQ(before.size(), 3u);
        std::vector<int> drawn;
        for (int32_t index : {0, 1, 2}) {
            SCOPED_TRACE(index);
            f.control->SetItemIndex(index);
            const auto runs = whiteRuns(*f.control);
            ASSERT_EQ(runs.size(), 1u);
            drawn.push_back(runs[0].second);
            const std::vector<TGlimraSegment> now = f.control->Segments();
            // Compared exactly, without tolerance: selecting must not move any segment even by a
            // fraction.
            for (size_t i = 0; i < now.size(); ++i) {
                EXPECT_EQ(now[i].Left, before[i].Left);
                EXPECT_EQ(now[i].Right, before[i].Right);
            }
        }
        // The pills differ exactly by their text widths: the extra is the same for each.
        for (size_t i = 1; i < 3; ++i)
            EXPECT_NEAR(drawn[i] - drawn[0], before[i].TextWidth - before[0].TextWidth, 1.0);
        const float s = f.control->GetScale();
        // The row is inset by 2 at both ends and its segments are 2 apart, all multiplied by the
        // scale.
        EXPECT_FLOAT_EQ(before[0].Left, 2 * s);
        EXPECT_NEAR(before[2].Right, float(f.control->width()) - 2 * s, 0.01);
        EXPECT_NEAR(before[1].Left - before[0].Right, 2 * s, 0.01);
    }
}

TEST(GlimraSegmentedSwitchGui, NarrowingShrinksPaddingThenCutsTheLongestLabels) {
    const std::vector<std::string> items = {"One", "Two", "A rather long segment caption"};
    TSwitchForm f(1000, items);
    const int32_t preferred = f.control->PreferredWidth();
    const std::vector<TGlimraSegment> wide = f.control->Segments();
    float total = 0;
    for (const TGlimraSegment& segment : wide)
        total += segment.TextWidth;
    // Text plus 12 of padding on each side of three labels, 2 at each end and two gaps of 2: a
    // total of 200 gives 280. Taking off 0.01 keeps float noise from rounding up to 281.
    EXPECT_EQ(preferred, int32_t(std::ceil(total + 3 * 24 + 4 + 2 * 2 - 0.01f)));

    // Between the two: labels whole, padding between 4 and 12 on each side.
    f.control->resize(preferred - 30, 28);
    // The missing 30 pixels, shared over six sides, take 5 from each and leave about 7.
    for (size_t i = 0; i < items.size(); ++i) {
        const TGlimraSegment& segment = f.control->Segments()[i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(segment.Shortened);
        EXPECT_EQ(segment.Label, items[i]);
        const float padding = (segment.Right - segment.Left - segment.TextWidth) / 2;
        EXPECT_GT(padding, 4.0f);
        EXPECT_LT(padding, 12.0f);
    }

    // Far too narrow: the long label is cut with an ellipsis, the short ones stay whole, and
    // the row still fits.
    const int32_t narrow = int32_t(wide[0].TextWidth + wide[1].TextWidth) + 90;
    // Of the 90 pixels beyond the short texts, 16 are their padding, 4 the ends and 4 the gaps, so
    // about 66 remain for the third pill.
    f.control->resize(narrow, 28);
    const std::vector<TGlimraSegment> cut = f.control->Segments();
    EXPECT_EQ(cut[0].Label, "One");
    EXPECT_EQ(cut[1].Label, "Two");
    EXPECT_TRUE(cut[2].Shortened);
    // Something of the label must remain before the ellipsis; the check also keeps the size
    // subtractions below from wrapping around.
    ASSERT_GT(cut[2].Label.size(), kEllipsis.size());
    EXPECT_EQ(cut[2].Label.substr(cut[2].Label.size() - kEllipsis.size()), kEllipsis);
    // rfind from position 0 can match only at the start, so this tests that the cut label is a
    // prefix of the item.
    EXPECT_EQ(items[2].rfind(cut[2].Label.substr(0, cut[2].Label.size() - kEllipsis.size()), 0),
              0u);
    EXPECT_LE(cut[2].Right, float(narrow) - 2 + 0.01f);
    // Whole labels keep the smallest padding of 4 on each side.
    for (size_t i : {0u, 1u})
        EXPECT_NEAR(cut[i].Right - cut[i].Left - cut[i].TextWidth, 8, 0.01);
    // The shortened pill is drawn at its shortened width.
    f.control->SetItemIndex(2);
    const auto runs = whiteRuns(*f.control);
    ASSERT_EQ(runs.size(), 1u);
    // Only fully white pixels are counted, so blended edge pixels can make the run a little
    // narrower than the segment.
    EXPECT_NEAR(runs[0].second, cut[2].Right - cut[2].Left, 2.0);
}

TEST(GlimraSegmentedSwitchGui, RightToLeftPutsTheFirstItemRightmost) {
    TSwitchForm f(300, {"First", "Second", "Third"});
    f.control->setLayoutDirection(Qt::RightToLeft);
    const std::vector<TGlimraSegment> segments = f.control->Segments();
    EXPECT_GT(segments[0].Left, segments[1].Left);
    EXPECT_GT(segments[1].Left, segments[2].Left);
    EXPECT_NEAR(segments[0].Right, 300 - 2, 0.01);
    // The first segment ends at 298, so x = 299 lies in the inset and still counts as the nearest
    // segment; x = 0 does the same at the other end.
    EXPECT_EQ(f.control->IndexAt(299, 5), 0);
    EXPECT_EQ(f.control->IndexAt(0, 5), 2);
    // Left and Right follow the screen and are mirrored, while Down, Home and End follow item
    // order. Right from the first item stays there instead of wrapping.
    const struct {
        Qt::Key key;
        int32_t from;
        int32_t to;
    } cases[] = {{Qt::Key_Right, 1, 0}, {Qt::Key_Left, 1, 2}, {Qt::Key_Right, 0, 0},
                 {Qt::Key_Down, 1, 2},  {Qt::Key_Home, 2, 0}, {Qt::Key_End, 0, 2}};
    for (const auto& c : cases) {
        const std::unique_ptr<char[]> keyName(QTest::toString(c.key)); // the caller frees it
        SCOPED_TRACE(keyName.get());
        f.control->SetItemIndex(c.from);
        QTest::keyClick(f.control, c.key);
        EXPECT_EQ(f.control->ItemIndex(), c.to);
    }
    // The pill of the selection is drawn on the right.
    f.control->SetItemIndex(0);
    const auto runs = whiteRuns(*f.control);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0].first, 150);
}

TEST(GlimraSegmentedSwitchGui, OnlyUserSelectionOfAnotherSegmentFiresOnChange) {
    TSwitchForm f(300, {"Left", "Middle", "Right"});
    int changes = 0, clicks = 0;
    f.control->OnChange = [&](void*) { ++changes; };
    f.control->OnClick = [&](void*) { ++clicks; };

    // Any negative index is expected to read back as -1, no selection.
    f.control->SetItemIndex(-5);
    EXPECT_EQ(f.control->ItemIndex(), -1);
    EXPECT_EQ(f.control->Text(), "");
    f.control->SetItemIndex(2);
    EXPECT_EQ(f.control->Text(), "Right");
    EXPECT_EQ(changes, 0);

    // Segment 2 is already selected, so clicking it fires neither callback.
    QTest::mouseClick(f.control, Qt::LeftButton, Qt::NoModifier, centreOf(*f.control, 2));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(f.control, Qt::LeftButton, Qt::NoModifier, centreOf(*f.control, 0));
    EXPECT_EQ(f.control->ItemIndex(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(f.control, Qt::Key_Left); // already at the first
    QTest::keyClick(f.control, Qt::Key_Space); // with a selection: nothing
    EXPECT_EQ(changes, 1);
    QTest::keyClick(f.control, Qt::Key_End);
    EXPECT_EQ(f.control->ItemIndex(), 2);
    EXPECT_EQ(changes, 2);
    // Keys with Ctrl belong to the form.
    QTest::keyClick(f.control, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.control->ItemIndex(), 2);

    // Without items nothing moves.
    f.control->SetItems({});
    // The index is kept although no segment stands behind it, so End starts from 0 and has nowhere
    // to go.
    f.control->SetItemIndex(0);
    QTest::keyClick(f.control, Qt::Key_End);
    EXPECT_EQ(f.control->ItemIndex(), 0);
    EXPECT_EQ(changes, 2);
}

TEST(GlimraSegmentedSwitchGui, BoundActionIsCheckedExactlyForSegmentOne) {
    TSwitchForm f(300, {"Off", "On", "Other"});
    // Declared after f so that it is destroyed first and leaves its parent form, which would
    // otherwise try to delete an object on the stack.
    QAction action(&f.form);
    action.setCheckable(true);
    int triggered = 0;
    // QAction emits triggered when it is activated, not on setChecked, so this counts real runs of
    // the action.
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    f.control->SetAction(&action);
    EXPECT_EQ(f.control->ItemIndex(), 0);
    // Starting from 0, each click lands on a segment not yet selected, hence five runs. Going 1,
    // 2, 1 shows that segment 2 unchecks the action and segment 1 checks it again.
    for (int32_t index : {1, 0, 1, 2, 1}) {
        SCOPED_TRACE(index);
        QTest::mouseClick(f.control, Qt::LeftButton, Qt::NoModifier, centreOf(*f.control, index));
        EXPECT_EQ(f.control->ItemIndex(), index);
        EXPECT_EQ(action.isChecked(), index == 1);
    }
    EXPECT_EQ(triggered, 5);
    // Checked elsewhere: the switch follows.
    action.setChecked(false);
    EXPECT_EQ(f.control->ItemIndex(), 0);
    action.setChecked(true);
    EXPECT_EQ(f.control->ItemIndex(), 1);
    // A disabled action does not run but still shows the selection.
    action.setEnabled(false);
    f.control->SelectByUser(0);
    EXPECT_FALSE(action.isChecked());
    // Still five: neither the two setChecked calls nor the selection under a disabled action ran
    // it.
    EXPECT_EQ(triggered, 5);
}

TEST(GlimraSegmentedSwitchGui, DisabledDrawsAtHalfOpacityWithoutHover) {
    TSwitchForm f(300, {"Left", "Middle", "Right"});
    f.control->SetItemIndex(0);
    const QPoint hover = centreOf(*f.control, 2);
    const int y = 5;
    auto pixelAt = [&](int x) { return f.control->grab().toImage().pixelColor(x, y); };
    // Segment 1 is neither selected nor hovered here, so this samples the bare track.
    const QColor trackEnabled = pixelAt(centreOf(*f.control, 1).x());

    moveMouse(f.control, hover);
    EXPECT_EQ(f.control->HoverIndex(), 2);
    EXPECT_NE(pixelAt(hover.x()), trackEnabled);

    f.control->setEnabled(false);
    // Disabling clears the hover at once; the move that follows must not bring it back.
    EXPECT_EQ(f.control->HoverIndex(), -1);
    moveMouse(f.control, hover);
    const QImage image = f.control->grab().toImage();
    const QColor hovered = image.pixelColor(hover.x(), y);
    const QColor plain = image.pixelColor(centreOf(*f.control, 1).x(), y);
    EXPECT_EQ(hovered, plain);
    // Half of the track over the background (0xE0).
    EXPECT_NEAR(plain.red(), (trackEnabled.red() + 0xE0) / 2.0, 1.5);
    // The selected pill is white at half opacity over the background.
    const QColor pill = image.pixelColor(centreOf(*f.control, 0).x(), y);
    // The expected value is 239.5, so 238 to 241 pass.
    EXPECT_NEAR(pill.red(), (255 + 0xE0) / 2.0, 1.5);
}

TEST(GlimraSegmentedSwitchGui, KeyboardFocusShowsTheRingAndMouseFocusDoesNot) {
    TSwitchForm f(300, {"Left", "Right"});
    f.form.show();
    f.form.activateWindow();
    // Without an active window the widget would not report focus, and the checks below would mean
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    QTest::mouseClick(f.control, Qt::LeftButton, Qt::NoModifier, centreOf(*f.control, 1));
    EXPECT_TRUE(f.control->hasFocus());
    EXPECT_FALSE(f.control->FocusRingVisible());
    QTest::keyClick(f.control, Qt::Key_Left);
    EXPECT_TRUE(f.control->FocusRingVisible());
    QTest::mouseClick(f.control, Qt::LeftButton, Qt::NoModifier, centreOf(*f.control, 1));
    EXPECT_FALSE(f.control->FocusRingVisible());
    // Focus has to be given up first: setFocus on a widget that already has it sends no new focus
    // event, and the Tab reason would go unseen.
    f.control->clearFocus();
    f.control->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f.control->FocusRingVisible());
    // The ring is the focus colour around the selected pill.
    const QImage image = f.control->grab().toImage();
    const TGlimraSegment& selected = f.control->Segments()[1];
    // One pixel left of the pill at half its height of 28; blue is the Highlight colour set by
    // TSwitchForm.
    EXPECT_EQ(image.pixelColor(int(selected.Left) - 1, 14), QColor(0, 0, 255));
}
