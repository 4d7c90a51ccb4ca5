// Header and column actions driven by synthetic mouse events on the Qt widget: every event fires
// once with its arguments, and each veto stops its action.
#include "Arborix.Platform.Qt.h"

#include "ArborixQtTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a small shown tree with a header, plays mouse gestures on its viewport and checks two
// things after each: the list of events logged, and the column order, width or height that
// results. The form's handlers append to one log and refuse the single event named as veto. A
// table pairs gestures with both expected outcomes, and the loop runs them on a fresh form each
// time, because log, widths and order would carry over. The remaining tests use the same form to
// check states cleared by a press and, by comparing pixels, the width found by fitting.
std::string pt(TArborixPoint p) {
    return std::to_string(p.X) + "," + std::to_string(p.Y);
}

// A shown 400 x 300 widget, header 25 px high over three 100 px columns, every header event
// written to Log; Veto names the one event that answers "not allowed".
struct THeaderForm {
    THeaderForm() {
        widget = std::make_unique<TArborixQtTree>();
        // The tests use literal pixel positions, so the scale is fixed here before any size is
        // set.
        widget->SetPixelsPerInch(96);
        widget->resize(400, 300);
        TArborixHeader& header = tree().Header();
        // The columns cover x 0 to 99, 100 to 199 and 200 to 299. The gestures rely on this: 150
        // is inside column 1, 280 inside column 2, and 101 is next to the border between columns 0
        // and 1.
        for (int i = 0; i < 3; ++i)
            header.Columns().Add().SetWidth(100);
        // The flags are added to the options already set, so the other defaults stay in force.
        header.SetOptions(header.Options() + TArborixHeaderOptions{hoVisible, hoHeightResize,
                                                                   hoHeightDblClickResize,
                                                                   hoDblClickResize, hoDrag});
        tree().OnGetText = [](TBaseArborixTree*, PArborixNode node, TColumnIndex, TVSTTextType,
                              std::string& text) {
            // The text has to be wider than a 100 px column, or the double click on a border could
            // not show a fitted width above 100.
            text = "A rather long cell text " + std::to_string(node->SiblingIndex);
        };
        tree().SetRootNodeCount(3);
        // The handlers are in place before the widget is shown, so an event raised by showing it
        // would also land in the log and fail the exact comparison.
        record();
        widget->show();
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // here is recorded and the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }
    TArborixStringTree& tree() { return widget->Tree(); }
    TArborixTreeColumn& column(int i) { return tree().Header().Columns()[i]; }
    QWidget* viewport() { return widget->viewport(); }
    // Only a matching name changes the flag. Otherwise the value the tree passed in stands, so the
    // tree's own default decides.
    void answer(const std::string& event, bool& allowed) {
        if (event == Veto)
            allowed = false;
    }
    // The handlers capture this, so a form must stay at the address where it was built. The tests
    // keep it as a local and pass it by reference.
    void record() {
        TArborixStringTree& t = tree();
        t.OnHeaderDragging = [this](TCustomArborixTree*, TColumnIndex c, bool& allowed) {
            Log.push_back("dragging " + std::to_string(c));
            answer("dragging", allowed);
        };
        t.OnHeaderDragged = [this](TCustomArborixTree*, TColumnIndex c, TColumnPosition old) {
            Log.push_back("dragged " + std::to_string(c) + " from " + std::to_string(old));
        };
        t.OnCanSplitterResizeColumn = [this](TCustomArborixTree*, TArborixPoint p, TColumnIndex c,
                                             bool& allowed) {
            // Asked on every move over a border; only the answer matters here.
            (void)p;
            (void)c;
            answer("split column", allowed);
        };
        // Answered but not logged, like the column variant above. Its veto shows only through the
        // tracking events that then fail to appear.
        t.OnCanSplitterResizeHeader = [this](TCustomArborixTree*, TArborixPoint, bool& allowed) {
            answer("split header", allowed);
        };
        t.OnBeforeColumnWidthTracking = [this](TCustomArborixTree*, TColumnIndex c,
                                               TShiftState shift) {
            Log.push_back("before width " + std::to_string(c) +
                          (shift.Contains(ssShift) ? " shift" : ""));
        };
        t.OnColumnWidthTracking = [this](TCustomArborixTree*, TColumnIndex c, TShiftState,
                                         TArborixPoint& anchor, TArborixPoint p, bool& allowed) {
            // Anchor and current point go into one entry, so a single string checks both against
            // the gesture.
            Log.push_back("width " + std::to_string(c) + " from " + pt(anchor) + " to " + pt(p));
            answer("width", allowed);
        };
        t.OnAfterColumnWidthTracking = [this](TCustomArborixTree*, TColumnIndex c) {
            Log.push_back("after width " + std::to_string(c));
        };
        t.OnBeforeHeaderHeightTracking = [this](TCustomArborixTree*, TShiftState) {
            Log.push_back("before height");
        };
        t.OnHeaderHeightTracking = [this](TCustomArborixTree*, TArborixPoint& p, TShiftState,
                                          bool& allowed) {
            Log.push_back("height " + pt(p));
            answer("height", allowed);
        };
        t.OnAfterHeaderHeightTracking = [this](TCustomArborixTree*) {
            Log.push_back("after height");
        };
        t.OnHeaderHeightDblClickResize = [this](TCustomArborixTree*, TArborixPoint& p, TShiftState,
                                                bool& allowed) {
            Log.push_back("height dblclick " + pt(p));
            answer("height dblclick", allowed);
        };
        t.OnColumnWidthDblClickResize = [this](TCustomArborixTree*, TColumnIndex c, TShiftState,
                                               TArborixPoint p, bool& allowed) {
            Log.push_back("width dblclick " + std::to_string(c) + " " + pt(p));
            answer("width dblclick", allowed);
        };
        t.OnHeaderDblClick = [this](TCustomArborixTree*, const TArborixHeaderHitInfo& info) {
            Log.push_back("header dblclick " + std::to_string(info.Column) + " button " +
                          std::to_string(info.Button));
        };
        t.OnAfterGetMaxColumnWidth = [this](TCustomArborixTree*, TColumnIndex c, int32_t&) {
            Log.push_back("max width " + std::to_string(c));
        };
    }
    // Sends the sequence Qt delivers for a real double click: press, release, double click,
    // release. The first press can start width or height tracking, which is why the cases using
    // this filter their log.
    void doubleClick(Qt::MouseButton button, QPoint at) {
        QTest::mousePress(viewport(), button, {}, at);
        QTest::mouseRelease(viewport(), button, {}, at);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, viewport()->mapToGlobal(at), button,
                          button, Qt::NoModifier);
        // sendEvent delivers synchronously, so the handlers have run when it returns.
        QApplication::sendEvent(viewport(), &event);
        QTest::mouseRelease(viewport(), button, {}, at);
    }
    // Moves must hold at least one point, since the release takes place at the last one and back()
    // on an empty vector is undefined.
    void drag(QPoint from, std::vector<QPoint> moves) {
        QTest::mouseMove(viewport(), from);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        for (QPoint p : moves)
            QTest::mouseMove(viewport(), p);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, moves.back());
    }

    // Member initialisers run before the constructor body, so the application object exists before
    // the widget is created, as Qt requires.
    QApplication& application = ArborixQtTestSupport::Application();
    std::unique_ptr<TArborixQtTree> widget;
    std::vector<std::string> Log;
    // Set after construction, so nothing is refused while the form is being set up.
    std::string Veto;
};

// One gesture with two expected outcomes. The events must match in number and order, and effect
// reads the state left behind as text, so order, widths and height share one comparison.
struct TActionCase {
    const char* name;
    std::function<void(THeaderForm&)> act;
    std::vector<std::string> events;       // allowed
    std::string veto;                      // the event that refuses
    std::vector<std::string> vetoedEvents; // with the veto
    std::function<std::string(THeaderForm&)> effect;
    std::string allowedEffect;
    std::string vetoedEffect;
};

// Lists column indices from left to right. An index stays with its column when it moves, so "021"
// means column 2 now stands before column 1.
std::string order(THeaderForm& f) {
    std::string result;
    for (TColumnIndex c : f.tree().Header().Columns().DisplayOrder())
        result += std::to_string(c);
    return result;
}

// Both widths are reported so that widening column 0 is also seen to leave column 1 at 100.
std::string widths(THeaderForm& f) {
    return std::to_string(f.column(0).Width()) + " " + std::to_string(f.column(1).Width());
}

std::string height(THeaderForm& f) {
    return std::to_string(f.tree().Header().Height());
}

TEST(ArborixQtHeaderEvents, EachActionRaisesItsEventsOnceAndAVetoStopsIt) {
    const std::vector<TActionCase> cases = {
        {"drag a column",
         [](THeaderForm& f) {
             // Two moves tell the outcomes apart. Once allowed, the drag is under way and the
             // second move does not ask again; when refused, each move asks, giving two entries.
             f.drag({150, 10}, {{170, 10}, {280, 10}});
         },
         {"dragging 1", "dragged 1 from 1"},
         "dragging",
         {"dragging 1", "dragging 1"},
         order,
         "021",
         "012"},
        {"track a width",
         [](THeaderForm& f) {
             // The press at 101 is one pixel inside column 1 but still takes hold of column 0's
             // right border. The anchor's x is 0, column 0's left edge, so the new width is 140 -
             // 0 = 140, not 139.
             f.drag({101, 10}, {{140, 12}});
         },
         {"before width 0", "width 0 from 0,10 to 140,12", "after width 0"},
         "width",
         {"before width 0", "width 0 from 0,10 to 140,12", "after width 0"},
         widths,
         "140 100",
         "100 100"},
        {"split-resize a column",
         [](THeaderForm& f) {
             f.drag({101, 10}, {{140, 12}});
         },
         {"before width 0", "width 0 from 0,10 to 140,12", "after width 0"},
         "split column",
         {"dragging 1"}, // a press on a column, then a drag that stays on it
         widths,
         "140 100",
         "100 100"},
        {"track the header height",
         [](THeaderForm& f) {
             // The press is on y 25, just below the header's rows 0 to 24. The logged y is 40 - 25
             // = 15, and the header ends at 25 + 15 = 40.
             f.drag({50, 25}, {{50, 40}});
         },
         {"before height", "height 50,15", "after height"},
         "height",
         {"before height", "height 50,15", "after height"},
         height,
         "40",
         "25"},
        {"split-resize the header",
         [](THeaderForm& f) {
             // With the split refused, the same press no longer belongs to the header, so not even
             // the "before height" entry is expected.
             f.drag({50, 25}, {{50, 40}});
         },
         {"before height", "height 50,15", "after height"},
         "split header",
         {},
         height,
         "40",
         "25"},
        {"double-click the header's bottom edge",
         [](THeaderForm& f) {
             // Starting from 40 makes the return to 25 visible. Clearing the log drops whatever
             // the height change itself has written.
             f.tree().Header().SetHeight(40);
             f.Log.clear();
             f.doubleClick(Qt::LeftButton, {50, 40});
             // Keeps only entries that begin with "height dblclick", as the first press and
             // release may log tracking of their own.
             f.Log.erase(std::remove_if(
                             f.Log.begin(), f.Log.end(),
                             [](const std::string& e) { return e.find("height dblclick") != 0; }),
                         f.Log.end());
         },
         {"height dblclick 50,40"},
         "height dblclick",
         {"height dblclick 50,40"},
         height,
         "25",
         "40"},
        {"double-click a column border",
         [](THeaderForm& f) {
             f.doubleClick(Qt::LeftButton, {101, 10});
             // Keeps the double-click entries and the width measurement. The latter must be absent
             // under the veto, which shows that the refusal comes before the column is measured.
             f.Log.erase(std::remove_if(f.Log.begin(), f.Log.end(),
                                        [](const std::string& e) {
                                            return e.find("dblclick") == std::string::npos &&
                                                   e.find("max width") != 0;
                                        }),
                         f.Log.end());
         },
         {"width dblclick 0 101,10", "max width 0"},
         "width dblclick",
         {"width dblclick 0 101,10"},
         [](THeaderForm& f) { return std::string(f.column(0).Width() > 100 ? "fitted" : "kept"); },
         "fitted",
         "kept"},
        {"right double click on a header cell",
         [](THeaderForm& f) {
             // Sent on its own, without a press before it, so the log holds this one entry and
             // needs no filter.
             QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(150, 10),
                               f.viewport()->mapToGlobal(QPointF(150, 10)), Qt::RightButton,
                               Qt::RightButton, Qt::NoModifier);
             QApplication::sendEvent(f.viewport(), &event);
         },
         {"header dblclick 1 button " + std::to_string(mbRight)},
         "",
         {"header dblclick 1 button " + std::to_string(mbRight)},
         order,
         "012",
         "012"},
    };
    for (const TActionCase& c : cases) {
        for (const bool vetoed : {false, true}) {
            // A case that names no event to refuse has no second run, so its vetoed fields are not
            // read.
            if (vetoed && c.veto.empty())
                continue;
            SCOPED_TRACE(std::string(c.name) + (vetoed ? ", vetoed" : ""));
            THeaderForm f;
            f.Veto = vetoed ? c.veto : "";
            c.act(f);
            // Whole lists are compared, so a missing, repeated or reordered event fails.
            EXPECT_EQ(f.Log, vetoed ? c.vetoedEvents : c.events);
            EXPECT_EQ(c.effect(f), vetoed ? c.vetoedEffect : c.allowedEffect);
        }
    }
}

// A press the header takes ends a showing hint and a pending automatic scroll.
TEST(ArborixQtHeaderEvents, AHeaderPressCancelsTheHintAndAutoScrolling) {
    THeaderForm f;
    // A header cell, a column border and the header's bottom edge, as each starts a different
    // action on a press.
    for (const QPoint at : {QPoint(150, 10), QPoint(101, 10), QPoint(50, 25)}) {
        SCOPED_TRACE(at.x());
        // The states are forced on directly, so no real hint or scroll timer is needed, and again
        // for each point because the press before has cleared them.
        f.tree().ChangeTreeStates({tsHint, tsScrollPending}, {});
        QTest::mousePress(f.viewport(), Qt::LeftButton, {}, at);
        // Checked before the release, so it is the press that must have cleared them.
        EXPECT_FALSE(f.tree().TreeStates().Contains(tsHint));
        EXPECT_FALSE(f.tree().TreeStates().Contains(tsScrollPending));
        QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, at);
    }
}

} // namespace

namespace {

// The rows' pixels from X, Width wide.
QImage rows(TArborixQtTree& widget, int x, int width) {
    const int top = widget.Tree().Header().Height();
    // Covers three rows of 18 px, 54 px in all, starting below the header. Callers must have set
    // that node height and row count.
    return widget.viewport()->grab().toImage().copy(x, top, width, 3 * 18);
}

} // namespace

// Fit to content in the real font: each fitted column shows its texts exactly as a column with
// room to spare does, so nothing was cut to an ellipsis.
TEST(ArborixQtHeaderEvents, FitToContentDrawsTheWidestTextWholeInTheRealFont) {
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid lines" : "no grid lines");
        THeaderForm f;
        TArborixStringTree& tree = f.tree();
        const std::vector<std::string> texts = {"00-00-00-00-00-00", "255.255.255.255",
                                                "4294967295"};
        // Replaces the form's handler. There is one text for each of the three rows, and the
        // column is ignored, so both fitted columns show the same texts.
        tree.OnGetText = [&](TBaseArborixTree*, PArborixNode node, TColumnIndex, TVSTTextType,
                             std::string& text) { text = texts[node->SiblingIndex]; };
        tree.SetDefaultNodeHeight(18);
        TArborixPaintOptions paint = tree.TreeOptions.PaintOptions;
        if (grid)
            paint.Include(toShowVertGridLines);
        tree.SetPaintOptions(paint);
        // Fits columns 0 and 1 only, the two examined below.
        tree.Header().FitColumnsToContent(smaNoColumn, 0, 1);
        for (const int column : {0, 1}) {
            SCOPED_TRACE(column);
            const int fitted = f.column(column).Width();
            const int left = f.column(column).LeftOffset();
            f.column(2).SetWidth(100);
            QApplication::processEvents();
            // The last pixel column is left out because a vertical grid line at the column's right
            // edge would be there now but 60 px further right in the wide picture. For a fitted
            // width of 120, 119 px are compared.
            const QImage narrow = rows(*f.widget, left, fitted - 1);
            f.column(column).SetWidth(fitted + 60);
            QApplication::processEvents();
            const QImage wide = rows(*f.widget, left, fitted - 1);
            // Puts the fitted width back, so column 1 is examined beside a fitted column 0.
            f.column(column).SetWidth(fitted);
            EXPECT_TRUE(narrow == wide) << "fitted width " << fitted;
        }
    }
}
