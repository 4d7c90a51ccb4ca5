// The tree widget inside a parent narrower and shorter than its content: both bars show, and
// thumb drags, bar clicks, the wheel, Shift+wheel and keys reach the last column and row.
// The bars follow column changes, the scroll bar settings and the header height at once, and
// spring columns share a resize.
#include "Arborix.Platform.Qt.h"

#include "ArborixQtTestSupport.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>
#include <string>

namespace {

// The expected bar ranges are computed from these constants. The columns must stay wider than the
// 400 px form: 8 * 120 = 960 px leaves at least 572 px of overflow after the layout margins.
constexpr int kColumns = 8;
constexpr int kColumnWidth = 120; // 960 px of columns
constexpr int kRowHeight = 18;

// A 400 x 300 form whose layout holds the tree, a visible header over Count columns.
struct TTreeForm {
    // Leaves the form hidden: a derived constructor first adds its rows and handlers and then
    // calls show(), so the first layout and the first bar ranges already count them.
    TTreeForm(int count, int32_t columnWidth) {
        form.resize(400, 300);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(6, 6, 6, 6);
        widget = new TArborixQtTree(&form);
        widget->SetPixelsPerInch(96);
        layout->addWidget(widget);
        TArborixHeader& header = widget->Tree().Header();
        for (int i = 0; i < count; ++i)
            header.Columns().Add().SetWidth(columnWidth);
        header.SetOptions(header.Options() + TArborixHeaderOptions{hoVisible});
        tree().SetDefaultNodeHeight(kRowHeight);
    }
    void show() {
        // isVisible() of a bar is true only while its ancestors are shown, so no check on a bar
        // means anything before this has run.
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    TArborixStringTree& tree() { return widget->Tree(); }
    TArborixTreeColumns& columns() { return tree().Header().Columns(); }
    QScrollBar& horizontal() { return *widget->horizontalScrollBar(); }
    QScrollBar& vertical() { return *widget->verticalScrollBar(); }

    // Members are initialised in the order of declaration, and a QWidget needs an existing
    // QApplication. This reference must therefore stay above form, or the form would be built
    // first and Qt would abort.
    QApplication& application = ArborixQtTestSupport::Application();
    QWidget form;
    TArborixQtTree* widget = nullptr;
};

// Eight columns of 120 px: wider than the form.
struct TNarrowForm : TTreeForm {
    explicit TNarrowForm(uint32_t rows) : TTreeForm(kColumns, kColumnWidth) {
        tree().SetRootNodeCount(rows);
        show();
    }
    // The last column's right edge and the last row's bottom, in client coordinates.
    int lastColumnRight() {
        // LeftOffset() counts from the left end of the columns and HorzOffset() is zero or
        // negative, so the sum is the edge as seen. Unscrolled it is 840 + 120 + 0 = 960; with a
        // client of 370 px scrolled to the end it is 960 - 590 = 370.
        const TArborixTreeColumn& last = tree().Header().Columns()[kColumns - 1];
        return last.LeftOffset() + last.Width() + tree().HorzOffset();
    }
    int64_t lastRowBottom() {
        // The header is not part of this sum, just as ClientHeight() leaves it out, so the two can
        // be compared directly. The cast makes the product 64-bit before it is formed, which keeps
        // large row counts from overflowing.
        return int64_t(tree().RootNodeCount()) * kRowHeight + tree().VertOffset();
    }
    // delta goes in as the angle, where 120 is one notch and a negative value scrolls down or
    // right; the pixel delta stays null. The point (50, 100) lies over the rows, and sendEvent
    // returns after the tree has handled the event, so offsets can be read at once.
    void wheel(QPoint delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(50, 100);
        QWheelEvent event(at, widget->viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget->viewport(), &event);
    }
};

// Three columns of 100 px that fit; the texts of column 2 are long, so fitting it widens it.
struct TFittingForm : TTreeForm {
    TFittingForm() : TTreeForm(3, 100) {
        // Only the case that fits column 2 to its content depends on the 200 characters; the
        // others go by the fixed widths, 3 * 100 = 300 px, which fit the client without a bar.
        tree().OnGetText = [](TBaseArborixTree*, PArborixNode, TColumnIndex column, TVSTTextType,
                              std::string& text) {
            text = column == 2 ? std::string(200, 'W') : "cell";
        };
        tree().SetRootNodeCount(5);
        show();
    }
};


TEST(ArborixQtScrolling, TheTreeFitsItsParentAndShowsBothBars) {
    TNarrowForm f(200);
    EXPECT_LE(f.widget->geometry().right(), f.form.width()) << "the tree stays inside its form";
    EXPECT_TRUE(f.horizontal().isVisible());
    EXPECT_TRUE(f.vertical().isVisible());
    EXPECT_TRUE(f.horizontal().isEnabled());
    // The client area is what the bars leave, and the bars span exactly the overflow.
    EXPECT_EQ(f.tree().ClientWidth(), f.widget->viewport()->width());
    EXPECT_EQ(f.horizontal().value(), 0);
    // A bar's value is the first content pixel shown, so its largest value is the content less one
    // page. A client 370 px wide would give 960 - 370 = 590.
    EXPECT_EQ(f.horizontal().maximum(), kColumns * kColumnWidth - f.tree().ClientWidth());
    EXPECT_EQ(f.horizontal().pageStep(), f.tree().ClientWidth());
    EXPECT_EQ(f.vertical().maximum(), 200 * kRowHeight - f.tree().ClientHeight());

    // Growing the form until everything fits takes both bars away.
    f.form.resize(kColumns * kColumnWidth + 60, 200 * kRowHeight + 120);
    QApplication::processEvents();
    EXPECT_FALSE(f.horizontal().isVisible());
    EXPECT_FALSE(f.vertical().isVisible());
    EXPECT_EQ(f.tree().HorzOffset(), 0);
}

// Each way of moving to the far end shows the last column whole, its right edge on the
// client's right edge.
TEST(ArborixQtScrolling, EveryWayToTheRightEndShowsTheLastColumnWhole) {
    struct Case {
        const char* name;
        void (*act)(TNarrowForm&);
    };
    const Case cases[] = {
        {"thumb dragged to the end",
         [](TNarrowForm& f) {
             f.horizontal().setSliderDown(true);
             f.horizontal().setSliderPosition(f.horizontal().maximum());
             f.horizontal().setSliderDown(false);
         }},
        {"bar's page clicks",
         [](TNarrowForm& f) {
             for (int i = 0; i < 10; ++i)
                 f.horizontal().triggerAction(QAbstractSlider::SliderPageStepAdd);
         }},
        {"Shift+wheel",
         [](TNarrowForm& f) {
             // The delta is vertical, so Shift alone has to turn it sideways. Forty notches must
             // cover at least 572 px, a little over 14 px each, and the surplus has to stop at the
             // end.
             for (int i = 0; i < 40; ++i)
                 f.wheel(QPoint(0, -120), Qt::ShiftModifier);
         }},
        {"sideways wheel",
         [](TNarrowForm& f) {
             for (int i = 0; i < 40; ++i)
                 f.wheel(QPoint(-120, 0), Qt::NoModifier);
         }},
        {"Ctrl+Right",
         [](TNarrowForm& f) {
             for (int i = 0; i < 80; ++i)
                 QTest::keyClick(f.widget, Qt::Key_Right, Qt::ControlModifier);
         }},
        {"Ctrl+End",
         [](TNarrowForm& f) { QTest::keyClick(f.widget, Qt::Key_End, Qt::ControlModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNarrowForm f(200);
        f.widget->setFocus();
        c.act(f);
        EXPECT_EQ(f.lastColumnRight(), f.tree().ClientWidth());
        EXPECT_EQ(f.horizontal().value(), f.horizontal().maximum());
        EXPECT_EQ(-f.tree().HorzOffset(), f.horizontal().value());
    }
}

TEST(ArborixQtScrolling, WheelAndBarReachTheLastOfTenThousandRows) {
    TNarrowForm f(10000);
    EXPECT_TRUE(f.vertical().isVisible());
    f.wheel(QPoint(0, -120), Qt::NoModifier);
    // One notch moves as many rows as the system setting says: with 3 lines that is -18 * 3 = -54.
    EXPECT_EQ(f.tree().VertOffset(), -kRowHeight * QApplication::wheelScrollLines());
    EXPECT_EQ(f.tree().HorzOffset(), 0) << "the plain wheel scrolls rows";
    f.vertical().setSliderDown(true);
    f.vertical().setSliderPosition(f.vertical().maximum());
    f.vertical().setSliderDown(false);
    EXPECT_EQ(f.lastRowBottom(), f.tree().ClientHeight());
    EXPECT_EQ(f.vertical().value(), f.vertical().maximum());
    QTest::keyClick(f.widget, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.tree().VertOffset(), 0);
    f.vertical().triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(f.lastRowBottom(), f.tree().ClientHeight());
}

} // namespace

// Right after each change of the columns the bar shows exactly their overflow, and its far end
// shows the last column whole.
TEST(ArborixQtScrolling, HorizontalBarFollowsTheColumnsAtOnce) {
    const struct {
        const char* name;
        void (*act)(TFittingForm&);
        bool barShown;
    } cases[] = {
        {"column dragged wider",
         [](TFittingForm& f) {
             TArborixHeader& header = f.tree().Header();
             // Grabs the border between columns 0 and 1, which lies at x = 100. The calls go
             // straight to the header without Qt mouse events, so the bar has to follow from the
             // header's own change.
             header.MouseDown({101, 10});
             header.MouseMove({250, 10});
             header.MouseMove({400, 10});
             header.MouseUp({400, 10});
         },
         true},
        {"column set wider", [](TFittingForm& f) { f.columns()[1].SetWidth(400); }, true},
        {"wide column narrowed again",
         [](TFittingForm& f) {
             f.columns()[1].SetWidth(400);
             f.tree().RefreshScrollBars(true); // the bar is up for sure
             f.columns()[1].SetWidth(100);
         },
         false},
        {"column fitted to its content",
         [](TFittingForm& f) { f.tree().Header().FitColumnsToContent(smaAllColumns, 2, 2); }, true},
        {"hidden wide column shown",
         [](TFittingForm& f) {
             TArborixTreeColumn& wide = f.columns().Add();
             wide.SetWidth(300);
             wide.SetVisible(false);
             wide.SetVisible(true);
         },
         true},
        {"hidden wide column shown inside a column update, as the column menu does",
         [](TFittingForm& f) {
             TArborixTreeColumn& wide = f.columns().Add();
             wide.SetWidth(300);
             wide.SetVisible(false);
             // The column turns visible while updates are held back, so its 300 px must reach the
             // bar with EndUpdate() at the latest: 300 + 300 = 600 px no longer fit.
             f.columns().BeginUpdate();
             wide.SetVisible(true);
             f.columns().EndUpdate();
         },
         true},
        {"wide column hidden",
         [](TFittingForm& f) {
             f.columns()[1].SetWidth(400);
             f.tree().RefreshScrollBars(true);
             f.columns()[1].SetVisible(false);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFittingForm f;
        // The starting point has no bar; otherwise the cases that expect one could pass without
        // the action doing anything.
        ASSERT_FALSE(f.horizontal().isVisible());
        c.act(f);
        // No events are processed between the action and these checks. Adding processEvents() here
        // would let a late update pass as an immediate one.
        const int32_t extent = f.columns().VisibleColumnsExtent();
        EXPECT_EQ(f.tree().HorzRange(), extent);
        EXPECT_EQ(f.horizontal().isVisible(), c.barShown);
        if (!c.barShown) {
            EXPECT_EQ(f.tree().HorzOffset(), 0);
            continue;
        }
        EXPECT_EQ(f.horizontal().maximum(), extent - f.tree().ClientWidth());
        f.horizontal().triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(extent + f.tree().HorzOffset(), f.tree().ClientWidth());
    }
}

TEST(ArborixQtScrolling, ScrollBarSettingsApplyAtOnce) {
    const struct {
        const char* name;
        TScrollStyle bars;
        bool alwaysVisible;
        bool wide; // content wider and taller than the client
        // enabled is compared only where the horizontal bar is shown. In the always visible case
        // the content still fits, so both bars stand there but the horizontal one has nothing to
        // scroll.
        bool horizontalShown, verticalShown, enabled;
    } cases[] = {
        {"both", ssBoth, false, true, true, true, true},
        {"none", ssNone, false, true, false, false, true},
        {"horizontal only", ssHorizontal, false, true, true, false, true},
        {"vertical only", ssVertical, false, true, false, true, true},
        {"always visible", ssBoth, true, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFittingForm f;
        if (c.wide) {
            f.columns()[1].SetWidth(400);
            f.tree().SetRootNodeCount(100);
        }
        TScrollBarOptions& options = f.tree().ScrollBarOptions();
        options.SetScrollBars(c.bars);
        options.SetAlwaysVisible(c.alwaysVisible);
        EXPECT_EQ(f.horizontal().isVisible(), c.horizontalShown);
        EXPECT_EQ(f.vertical().isVisible(), c.verticalShown);
        if (c.horizontalShown) {
            EXPECT_EQ(f.horizontal().isEnabled(), c.enabled);
        }
    }
}

TEST(ArborixQtScrolling, HeaderHeightChangesTheVerticalPage) {
    TFittingForm f;
    f.tree().SetRootNodeCount(100);
    ASSERT_TRUE(f.vertical().isVisible());
    f.tree().Header().SetHeight(60);
    // Each pixel the header gains is taken from the page and added to the maximum, because the
    // client height counts only the area below the header.
    EXPECT_EQ(f.vertical().pageStep(), f.tree().ClientHeight());
    EXPECT_EQ(f.vertical().maximum(), 100 * kRowHeight - f.tree().ClientHeight());
}

TEST(ArborixQtScrolling, SpringColumnsShareAResize) {
    TFittingForm f;
    TArborixHeader& header = f.tree().Header();
    header.SetOptions(header.Options() + TArborixHeaderOptions{hoAutoSpring});
    for (TColumnIndex i : {0, 2})
        f.columns()[i].SetOptions(f.columns()[i].Options() + TArborixColumnOptions{coAutoSpring});
    f.form.resize(500, 300);
    QApplication::processEvents();
    // The 100 px gained are split between the two columns with coAutoSpring, 50 each; column 1 has
    // no such option and keeps 100. Shrinking from 500 to 440 then takes 30 from each, 150 - 30 =
    // 120.
    EXPECT_EQ(f.columns()[0].Width(), 150);
    EXPECT_EQ(f.columns()[1].Width(), 100);
    EXPECT_EQ(f.columns()[2].Width(), 150);
    f.form.resize(440, 300);
    QApplication::processEvents();
    EXPECT_EQ(f.columns()[0].Width(), 120);
    EXPECT_EQ(f.columns()[2].Width(), 120);
}
