// The fit tree: captions, samples and header groups widen columns once the form is shown;
// width drags do not refit; a form widens inside its work area.

#include "GUI.TreeFit.h"

#include "Arborix.Painting.h"
#include "Glimra.DrawingCanvas.h"
#include "Glimra.Engine.h"
#include "GuiTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The field order matters, since the tests fill it by position as {caption, width, group}. An
// empty Group means the column belongs to no header group.
struct TColumnSpec {
    std::string Caption;
    int32_t Width;
    std::string Group;
};

// A 300 by 200 form whose layout holds just the fit tree, with columns built from the specs.
// Nothing is shown by the constructor, so a test can still change options, samples or sort column
// before show() brings on the first fit.
struct FitForm {
    explicit FitForm(const std::vector<TColumnSpec>& specs,
                     TArborixHeaderOptions extra = TArborixHeaderOptions()) {
        form.setGeometry(100, 100, 300, 200);
        auto* layout = new QVBoxLayout(&form);
        tree = new TArborixFitTree(&form);
        layout->addWidget(tree);
        TArborixHeader& header = tree->Tree().Header();
        // The header's own options are read first and added to, so its defaults stay in force
        // beside the ones a test asks for.
        TArborixHeaderOptions options = header.Options();
        options.Include(hoVisible);
        options.Include(extra);
        header.SetOptions(options);
        TArborixTreeColumns& columns = header.Columns();
        columns.BeginUpdate();
        for (const TColumnSpec& spec : specs) {
            TArborixTreeColumn& column = columns.Add();
            column.SetText(spec.Caption);
            column.SetWidth(spec.Width);
            column.GroupText = spec.Group;
        }
        columns.EndUpdate();
    }
    TArborixTreeColumn& column(int32_t index) { return tree->Tree().Header().Columns()[index]; }
    // Processing events lets the work that follows showing finish, so the tests can read fitted
    // widths as soon as this returns.
    void show() {
        form.show();
        QApplication::processEvents();
    }
    // The bold header-font width of Text, measured the way the header measures.
    int32_t boldHeaderWidth(const std::string& text) {
        // Works on a copy of the header font, so making it bold leaves the header alone. The width
        // is rounded up: 100.2 would give 101, as a rounded-down column would cut the text.
        TGlimraDrawingCanvas canvas;
        canvas.Attach(Glimra::Engine::SharedCanvas());
        TArborixFont font = tree->Tree().Header().Font;
        font.Style.Include(fsBold);
        Arborix::Painting::AssignFont(canvas, font, tree);
        return int32_t(std::ceil(canvas.TextWidth(text)));
    }

    // Must stay declared before form: members are initialised in this order, and a QWidget cannot
    // be created before the QApplication exists.
    QApplication& application = GuiTestSupport::Application();
    QWidget form;
    // Owned by form as its Qt child, so it is not deleted here.
    TArborixFitTree* tree = nullptr;
};

const std::string kWide = "A caption far wider than its column";

TEST(TreeFitGui, CaptionsWidenColumnsWhenTheFormIsFirstShown) {
    struct Case {
        const char* name;
        TArborixHeaderOptions options;
        bool sortRoom;
    };
    // Only the two options together make the column reserve room for a sort glyph; with the glyph
    // option alone, the caption width is taken without it.
    TArborixHeaderOptions sortable;
    sortable.Include(hoShowSortGlyphs);
    sortable.Include(hoHeaderClickAutoSort);
    TArborixHeaderOptions glyphsOnly;
    glyphsOnly.Include(hoShowSortGlyphs);
    const Case cases[] = {
        {"plain header", TArborixHeaderOptions(), false},
        {"sorts on click", sortable, true},
        {"sort glyphs without click sorting", glyphsOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitForm f({{kWide, 20, ""}, {"Id", 400, ""}}, c.options);
        ASSERT_TRUE(f.tree->FitPending());
        EXPECT_EQ(f.column(0).Width(), 20) << "no fit before the form is shown";
        f.show();
        EXPECT_FALSE(f.tree->FitPending());
        const int32_t caption = f.column(0).GetCaptionWidth(c.sortRoom);
        EXPECT_GT(caption, 20);
        EXPECT_EQ(f.column(0).Width(), caption);
        EXPECT_EQ(f.column(1).Width(), 400) << "a wider declared width is kept";
        if (c.sortRoom) {
            EXPECT_GT(caption, f.column(0).GetCaptionWidth(false));
        }
    }
}

// Clicks do not sort here, so the only reason for glyph room is being the sort column. Both
// columns have the same caption and start width, which leaves that as the one difference between
// them.
TEST(TreeFitGui, TheCurrentSortColumnGetsSortGlyphRoom) {
    TArborixHeaderOptions glyphs;
    glyphs.Include(hoShowSortGlyphs);
    FitForm f({{kWide, 20, ""}, {kWide, 20, ""}}, glyphs);
    f.tree->Tree().Header().SetSortColumn(1);
    f.show();
    EXPECT_EQ(f.column(0).Width(), f.column(0).GetCaptionWidth(false));
    EXPECT_EQ(f.column(1).Width(), f.column(1).GetCaptionWidth(true));
}

TEST(TreeFitGui, VisibilityAndCaptionsRefitButWidthDragsDoNot) {
    FitForm f({{kWide, 20, ""}, {"B", 60, ""}});
    f.show();
    const int32_t fitted = f.column(0).Width();
    // Narrowing the column by hand first makes a later refit visible, because the width then jumps
    // from 30 back to the fitted one. No events are processed in between, so the refit has to
    // happen within the call that causes it.
    f.column(0).SetWidth(30);
    EXPECT_EQ(f.column(0).Width(), 30) << "a width change alone does not refit";
    f.column(1).SetVisible(false);
    EXPECT_EQ(f.column(0).Width(), fitted) << "hiding a column refits";
    f.column(0).SetWidth(30);
    f.column(1).SetVisible(true);
    EXPECT_EQ(f.column(0).Width(), fitted) << "showing it again refits";
    f.column(1).SetText(kWide + " and then some");
    EXPECT_EQ(f.column(1).Width(), f.column(1).GetCaptionWidth(false)) << "a new caption refits";
}

TEST(TreeFitGui, HiddenColumnsAreNotFitted) {
    FitForm f({{kWide, 20, ""}, {kWide, 20, ""}});
    f.column(1).SetVisible(false);
    f.show();
    EXPECT_EQ(f.column(1).Width(), 20);
}

TEST(TreeFitGui, AGroupTextWidensTheLastColumnOfItsRun) {
    const std::string group = "A header group text that is long";
    FitForm f({{"A", 30, group}, {"B", 30, group}, {"C", 30, ""}});
    f.show();
    const int32_t first = f.column(0).Width();
    // The group needs its bold text width plus 10 pixels. The first column keeps its own fit and
    // the last one takes the rest: if 200 were needed and the first had 30, the second would get
    // 170.
    const int32_t needed = f.boldHeaderWidth(group) + 10;
    // Guards the test's premise: if the captions alone filled the group's width, the group text
    // would have nothing to widen.
    ASSERT_GT(needed, first + f.column(1).GetCaptionWidth(false));
    EXPECT_EQ(f.column(0).Width(), std::max(30, f.column(0).GetCaptionWidth(false)));
    EXPECT_EQ(f.column(0).Width() + f.column(1).Width(), needed);
    EXPECT_EQ(f.column(2).Width(), std::max(30, f.column(2).GetCaptionWidth(false)));
}

TEST(TreeFitGui, ForTheAutoSizeColumnOnlyTheMinimumWidthGrows) {
    const std::string group = "A header group text that is long";
    TArborixHeaderOptions autoResize;
    autoResize.Include(hoAutoResize);
    FitForm f({{"A", 30, ""}, {"B", 30, group}}, autoResize);
    f.tree->Tree().Header().SetAutoSizeIndex(1);
    f.show();
    // The group has a single column, so that column must carry the whole width. It is checked as a
    // minimum, because auto-resize may set the actual width higher.
    const int32_t needed = f.boldHeaderWidth(group) + 10;
    EXPECT_GE(f.column(1).MinWidth(), needed);
    EXPECT_TRUE(f.tree->Tree().Header().Options().Contains(hoAutoResize))
        << "auto-resize is back on after the fit";
    // What the tree uses outside its viewport, such as its frame; FitWidth() has to count it on
    // top of the columns.
    const int32_t nonClient = f.tree->width() - f.tree->viewport()->width();
    EXPECT_GE(f.tree->FitWidth(), nonClient + f.column(0).Width() + f.column(1).MinWidth());
    EXPECT_EQ(f.tree->sizeHint().width(), f.tree->FitWidth());
}

// The columns' total is the width the tree asks for, not a minimum: a form narrower than the
// columns keeps the tree inside it, and the tree scrolls.
TEST(TreeFitGui, AFormNarrowerThanItsColumnsKeepsTheTreeInsideAndScrolls) {
    FitForm f({{"A", 400, ""}, {"B", 400, ""}});
    f.show();
    // Strictly more than the 400 + 400 pixels of the columns, since the tree's own non-client part
    // is added.
    EXPECT_GT(f.tree->FitWidth(), 800);
    EXPECT_LT(f.tree->minimumWidth(), 300);
    EXPECT_EQ(f.form.width(), 300);
    EXPECT_LE(f.tree->geometry().right(), f.form.width());
    EXPECT_TRUE(f.tree->horizontalScrollBar()->isVisible());
    f.tree->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // HorzOffset() is negative once scrolled. With a client width of 280, the columns' end at 800
    // needs an offset of -520 to land on the right edge.
    EXPECT_EQ(f.column(1).LeftOffset() + f.column(1).Width() + f.tree->Tree().HorzOffset(),
              f.tree->Tree().ClientWidth())
        << "the last column ends on the client's right edge";
    // A form minimum set after construction stays the floor.
    f.tree->setMinimumWidth(250);
    f.tree->AutoFitColumns();
    EXPECT_EQ(f.tree->minimumWidth(), 250);
}

TEST(TreeFitGui, SamplesWidenColumnsAndTheirLimitFollowsTheResolution) {
    const std::string sample = "A very long sample text for this column, longer than the cap";
    struct Case {
        int32_t ppi;
        int32_t maxWidth;
        int32_t expected; // 0: wider than the caption, no cap
    };
    // The cap is given for 96 ppi and scales with the resolution: at 192 ppi, 120 becomes 120 *
    // 192 / 96 = 240. A cap of 0 means no limit.
    const Case cases[] = {{96, 0, 0}, {96, 120, 120}, {192, 120, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppi << " ppi, cap " << c.maxWidth);
        FitForm f({{"A", 20, ""}});
        f.tree->SetPixelsPerInch(c.ppi);
        f.tree->SetFitSamples(0, sample, false, c.maxWidth);
        EXPECT_EQ(f.column(0).Width(), 20) << "samples wait for the first fit";
        f.show();
        if (c.expected) {
            EXPECT_EQ(f.column(0).Width(), c.expected);
            EXPECT_EQ(f.column(0).MinWidth(), c.expected);
        } else {
            EXPECT_GT(f.column(0).Width(), 300);
        }
        f.tree->SetFitSamples(0, "", false, 0);
    }
}

// A resolution change of the form refits: the sample cap follows the new resolution.
TEST(TreeFitGui, AResolutionChangeRefits) {
    const std::string sample = "A very long sample text for this column, longer than the cap";
    FitForm f({{"A", 20, ""}});
    f.form.setProperty("PixelsPerInch", 96);
    f.tree->SetPixelsPerInch(96);
    f.tree->SetFitSamples(0, sample, false, 120);
    f.show();
    EXPECT_EQ(f.column(0).Width(), 120);
    // The tree gets its new resolution before the form's property changes, as the property change
    // is what sets off the refit. The cap then gives 120 * 144 / 96 = 180.
    f.tree->SetPixelsPerInch(144);
    f.form.setProperty("PixelsPerInch", 144);
    EXPECT_EQ(f.column(0).Width(), 180);
    EXPECT_EQ(f.column(0).MinWidth(), 180);
}

TEST(TreeFitGui, WidenFormToFitStaysInTheWorkArea) {
    GuiTestSupport::Application();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // One past the last pixel; QRect::right() would give a value one less.
    const int32_t right = area.x() + area.width();
    // The window frame's width on this platform: the frame must stay on the work area too.
    int32_t frame = 0;
    {
        // The frame can only be measured on a window that has been shown. The probe is gone before
        // the cases create their forms.
        FitForm probe({{"A", 50, ""}});
        probe.show();
        frame = probe.form.frameGeometry().width() - probe.form.width();
    }
    struct Case {
        const char* name;
        int32_t left; // of the 300-pixel form's frame
        int32_t need; // beyond the tree's client width
        int32_t expectedLeft;
        int32_t expectedWidth; // of the client area
    };
    // Growing by 100 moves the left edge by 50, so both sides gain equally. In the third case that
    // shift would leave the right edge at right + 30 + frame, so the form moves further left until
    // the frame ends at right.
    const Case cases[] = {
        {"shifts left by half the growth", area.x() + 200, 100, area.x() + 150, 400},
        {"grows only up to the work area", area.x() + 100, 5000, area.x(), area.width() - frame},
        {"keeps the right edge inside", right - 320, 100, right - 400 - frame, 400},
        {"nothing to do", area.x() + 200, 0, area.x() + 200, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitForm f({{"A", 50, ""}});
        f.form.move(c.left, area.y() + 50);
        f.show();
        // A non-client part narrower than a scroll bar means no vertical bar is taking room now,
        // and the fit reserves space for one. With a viewport of 296, a bar of 16 and a need of
        // 100, the column gets 380, and 380 + 16 is 100 beyond the viewport.
        const int32_t nonClient = f.tree->width() - f.tree->viewport()->width();
        const int32_t scrollRoom =
            nonClient < f.tree->VerticalScrollBarWidth() ? f.tree->VerticalScrollBarWidth() : 0;
        f.column(0).SetWidth(f.tree->viewport()->width() + c.need - scrollRoom);
        f.tree->WidenFormToFit();
        // In Qt x() and move() refer to the window with its frame, while width() is the client
        // area alone, so the expected values mix the two.
        EXPECT_EQ(f.form.x(), c.expectedLeft);
        EXPECT_EQ(f.form.width(), c.expectedWidth);
        EXPECT_TRUE(area.contains(f.form.frameGeometry()));
        EXPECT_EQ(f.form.y(), area.y() + 50) << "the top stays";
    }
}

} // namespace
