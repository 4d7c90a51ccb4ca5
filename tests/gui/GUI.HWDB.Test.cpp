// The MAC address database window on a history database the engine wrote: finding MACs by any
// spelling, the debounced find box, newest-first histories and sorting.

#include "GUI.HWDB.h"

#include "Arborix.Platform.Qt.h"
#include "Common.Reporting.h"
#include "GUI.DialogButtons.h"
#include "GUI.TreeFit.h"
#include "GuiTestSupport.h"
#include "NetUtil.h"
#include "TestSupport.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Three MACs, two of them seen on several switches and ports.
class HWDBGui : public ::testing::Test {
protected:
    HWDBGui() : m_db(m_dir.File("Velmora.db")) {
        GuiTestSupport::Application();
        // The history rows are not in order of time, so newest-first cannot come from the
        // insertion order. AABB00000002 has no history, and one row has no IP address, which
        // covers the empty cell.
        m_db.Execute("INSERT INTO HWADDR VALUES('AABB00000001'),('AABB00000002'),"
                     "('001122334455');"
                     "INSERT INTO HISTORY (HWADDR, SWITCH, PORTNO, SEEN, IPADDR) VALUES"
                     "('AABB00000001','sw10','Gi1/0/2','2026-01-01 10:00:00','10.0.0.9'),"
                     "('AABB00000001','sw2','Gi1/0/10','2026-03-01 10:00:00','10.0.0.10'),"
                     "('AABB00000001','sw2','Gi1/0/9','2026-02-01 10:00:00',NULL),"
                     "('001122334455','core','7','2026-02-02 08:00:00','fe80::1')");
        // The address format and the comments are shared by the whole process, so they are set for
        // each test before a window is built.
        Common::Reporting::MacAddressFormat = 0;
        Common::Reporting::Comments().Lines = {"001122334455=printer"};
    }
    // Clears the comment list, as it would otherwise still label addresses in later tests.
    ~HWDBGui() override { Common::Reporting::Comments().Lines.clear(); }

    // The texts of the visible MAC rows.
    static std::vector<std::string> shownMacs(TfmHWDB& form) {
        std::vector<std::string> texts;
        TArborixStringTree& tree = form.MacTree();
        // Walks visible rows, so that addresses hidden by the filter are left out.
        for (PArborixNode node = tree.GetFirstVisible(); node; node = tree.GetNextVisible(node))
            texts.push_back(GUI::HWDB::MacText(form.MacOf(node)));
        return texts;
    }
    // One column of the history, top to bottom.
    static std::vector<std::string> historyColumn(TfmHWDB& form, int32_t column) {
        std::vector<std::string> texts;
        TArborixStringTree& tree = form.HistoryTree();
        for (PArborixNode node = tree.GetFirst(); node; node = tree.GetNext(node))
            texts.push_back(tree.CellText(node, column));
        return texts;
    }

    // Declared before the database, which needs the directory for its file; members are destroyed
    // in reverse, so the database goes before the directory.
    TestSupport::TTempDir m_dir;
    THWDBFile m_db;
};

} // namespace

TEST(HWDBTest, AnySpellingOfTheDigitsFindsTheMac) {
    const THWAddr mac = NetUtil::StrToMAC("AA-BB-CC-00-11-22");
    // Separators in the search are ignored, so "cc.00" finds CC-00 and "bbcc00" runs across two of
    // them. "aabbd" fails because CC follows AABB. "zz" and "g" contain no hex digit and must not
    // be treated like the empty search, which finds everything. "printer" is found in the comment,
    // whatever its case.
    const struct {
        const char* find;
        bool found;
    } cases[] = {
        {"", true},        {"aabb", true},  {"AA:BB", true},  {"aa-bb", true},
        {"bbcc00", true},  {"cc.00", true}, {"zz", false},    {"aabbd", false},
        {"printer", true}, {"PRINT", true}, {"laser", false}, {"g", false},
    };
    // The display format changes the separators in the shown text but must not change what is
    // found.
    for (int32_t format : {0, 2, 5}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.find) + " format " + std::to_string(format));
            const std::string shown = Common::Reporting::FormatHWAddr(mac, format) + " [printer]";
            EXPECT_EQ(GUI::HWDB::MacMatches(shown, mac, c.find), c.found);
        }
    }
    // Keeps the hex digits in upper case and drops the rest: colon, dash, z and G disappear,
    // leaving AAB9.
    EXPECT_EQ(GUI::HWDB::HexDigits("aa:b-z9G"), "AAB9");
}

TEST_F(HWDBGui, ListsEveryMacWithItsCommentAndFiltersByDigits) {
    TfmHWDB form(nullptr, &m_db);
    // 00-11-22-33-44-55 was inserted last but comes first, so the list is ordered by address.
    EXPECT_EQ(shownMacs(form),
              (std::vector<std::string>{"00-11-22-33-44-55 [printer]", "AA-BB-00-00-00-01",
                                        "AA-BB-00-00-00-02"}));
    for (const char* find : {"aabb", "AA:BB", "aa-bb"}) {
        SCOPED_TRACE(find);
        form.FilterMacs(find);
        EXPECT_EQ(shownMacs(form),
                  (std::vector<std::string>{"AA-BB-00-00-00-01", "AA-BB-00-00-00-02"}));
        // The first match is selected and its history shown, newest first.
        EXPECT_EQ(form.MacOf(form.MacTree().FocusedNode()), NetUtil::StrToMAC("AABB00000001"));
        // The dates behind these ports are March, February and January.
        EXPECT_EQ(historyColumn(form, 2),
                  (std::vector<std::string>{"Gi1/0/10", "Gi1/0/9", "Gi1/0/2"}));
    }
    // Without a match there is no selected address, so the history of the previous one must be
    // cleared as well.
    form.FilterMacs("zz");
    EXPECT_TRUE(shownMacs(form).empty());
    EXPECT_EQ(form.HistoryTree().RootNodeCount(), 0u);
    EXPECT_EQ(form.History, nullptr);
}

TEST_F(HWDBGui, TheFindBoxFiltersOnceTypingPauses) {
    TfmHWDB form(nullptr, &m_db);
    form.show();
    // The window is shown first, as a widget in a hidden window cannot take the keyboard focus.
    form.edMac->setFocus();
    QTest::keyClicks(form.edMac, "0011");
    // Keys restart the timer; nothing is filtered yet.
    EXPECT_TRUE(form.tmFilterDebounce->isActive());
    EXPECT_EQ(shownMacs(form).size(), 3u);
    // Waits for the timer itself instead of a fixed time; the five seconds are just an upper
    // limit.
    EXPECT_TRUE(GuiTestSupport::ProcessEventsUntil(
        [&] { return !form.tmFilterDebounce->isActive(); }, std::chrono::seconds(5)));
    EXPECT_EQ(shownMacs(form), (std::vector<std::string>{"00-11-22-33-44-55 [printer]"}));
    EXPECT_EQ(historyColumn(form, 3), (std::vector<std::string>{"fe80::1"}));

    // Clearing the box goes through the same delay as typing, so the full list comes back after
    // another wait.
    QTest::keyClick(form.edMac, Qt::Key_Escape);
    EXPECT_EQ(form.edMac->text(), "");
    EXPECT_TRUE(GuiTestSupport::ProcessEventsUntil(
        [&] { return !form.tmFilterDebounce->isActive(); }, std::chrono::seconds(5)));
    EXPECT_EQ(shownMacs(form).size(), 3u);
    EXPECT_EQ(form.MacOf(form.MacTree().FocusedNode()), NetUtil::StrToMAC("001122334455"));

    // Down and Up walk the visible rows.
    QTest::keyClick(form.edMac, Qt::Key_Down);
    // The rows follow the order of the addresses, so the one after 001122334455 is AABB00000001.
    EXPECT_EQ(form.MacOf(form.MacTree().FocusedNode()), NetUtil::StrToMAC("AABB00000001"));
    QTest::keyClick(form.edMac, Qt::Key_Up);
    EXPECT_EQ(form.MacOf(form.MacTree().FocusedNode()), NetUtil::StrToMAC("001122334455"));
}

TEST_F(HWDBGui, EscapeClearsAFilledFindBoxAndOtherwiseCloses) {
    {
        TfmHWDB form(nullptr, &m_db);
        form.show();
        form.edMac->setText("0011");
        form.edMac->setFocus();
        // The result -1 means that the window stayed open: this Escape was spent on clearing the
        // text. With the box empty, the next one closes the window.
        EXPECT_EQ(GuiTestSupport::EscapeResult(form), -1); // the find box had the focus
        EXPECT_EQ(form.edMac->text(), "");
        EXPECT_EQ(GuiTestSupport::EscapeResult(form), mrCancel);
    }
    TfmHWDB form(nullptr, &m_db);
    form.show();
    form.stMacList->setFocus();
    EXPECT_EQ(GuiTestSupport::EscapeResult(form), mrCancel);
}

TEST_F(HWDBGui, HeaderClicksSortAndANewMacComesNewestFirst) {
    TfmHWDB form(nullptr, &m_db);
    // A filter that leaves one address also selects it, which loads the history sorted below.
    form.FilterMacs("AABB00000001");
    form.SortHistory(1);
    // Numbers inside names are compared by value, so sw2 comes before sw10; a plain text
    // comparison would turn them round. Sorting by the same column again reverses the order.
    EXPECT_EQ(historyColumn(form, 1), (std::vector<std::string>{"sw2", "sw2", "sw10"}));
    form.SortHistory(1);
    EXPECT_EQ(historyColumn(form, 1), (std::vector<std::string>{"sw10", "sw2", "sw2"}));
    form.SortHistory(2);
    EXPECT_EQ(historyColumn(form, 2), (std::vector<std::string>{"Gi1/0/2", "Gi1/0/9", "Gi1/0/10"}));
    form.SortHistory(3);
    EXPECT_EQ(historyColumn(form, 3), (std::vector<std::string>{"", "10.0.0.9", "10.0.0.10"}));

    // Clearing the filter moves the selection to the first address, so the next call really
    // changes the address. The history then starts newest first again instead of keeping the sort
    // by column 3.
    form.FilterMacs("");
    form.FilterMacs("AABB00000001");
    EXPECT_EQ(historyColumn(form, 2), (std::vector<std::string>{"Gi1/0/10", "Gi1/0/9", "Gi1/0/2"}));
}

TEST_F(HWDBGui, ShowForMacPreselectsTheMac) {
    TfmHWDB form(nullptr, &m_db);
    std::vector<std::string> shown;
    // ShowForMac does not return until the window closes, so the checks are queued beforehand and
    // run from its event loop. The captured locals stay alive because the call below blocks.
    QTimer::singleShot(0, &form, [&] {
        GuiTestSupport::ProcessEventsUntil([&] { return shownMacs(form).size() == 1; },
                                           std::chrono::seconds(5));
        // The rows are copied while the window is still open, and closing it lets ShowForMac
        // return.
        shown = shownMacs(form);
        form.close();
    });
    form.ShowForMac(NetUtil::StrToMAC("AABB00000002"));
    EXPECT_EQ(form.edMac->text(), "AA-BB-00-00-00-02");
    EXPECT_EQ(shown, (std::vector<std::string>{"AA-BB-00-00-00-02"}));
    EXPECT_EQ(form.MacOf(form.MacTree().FocusedNode()), NetUtil::StrToMAC("AABB00000002"));
}

TEST_F(HWDBGui, ShowingWidensTheFormUntilTheHistoryColumnsFitAndTheMacColumnFitsAnyAddress) {
    // The format decides how wide an address is drawn, so it is set before the window is built and
    // two formats are tried.
    for (int32_t format : {0, 3}) {
        SCOPED_TRACE(format);
        Common::Reporting::MacAddressFormat = format;
        TfmHWDB form(nullptr, &m_db);
        form.resize(560, 520); // narrower than the history's columns
        form.show();
        ASSERT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return form.isVisible(); }));
        // The growing "Switch name" column needs only its caption.
        TArborixTreeColumns& columns = form.HistoryTree().Header().Columns();
        const int32_t needed = columns[0].Width() + columns[1].MinWidth() + columns[2].Width() +
                               columns[3].Width();
        EXPECT_EQ(columns[0].Width(), 144);
        EXPECT_EQ(columns[2].Width(), 130);
        // The widening follows the first show; then the whole history is inside the form.
        const auto historyRight = [&] {
            return form.stHistory->mapTo(&form, QPoint(form.stHistory->width(), 0)).x();
        };
        EXPECT_TRUE(GuiTestSupport::ProcessEventsUntil(
            [&] { return form.width() > 560 && historyRight() <= form.width(); },
            std::chrono::seconds(2)))
            << historyRight() << " " << form.width();
        // The viewport is the area left for the columns, without the frame and a vertical scroll
        // bar, so the columns fit without scrolling sideways.
        EXPECT_GE(form.stHistory->viewport()->width(), needed);
        const QFontMetrics metrics(form.stMacList->font());
        // Twelve times D stands for a wide address. The column must be strictly wider than this
        // text, as a cell also needs some margin.
        const int32_t widest = metrics.horizontalAdvance(QString::fromStdString(
            Common::Reporting::FormatHWAddr(NetUtil::StrToMAC("DDDDDDDDDDDD"))));
        EXPECT_GT(form.MacTree().Header().Columns()[0].Width(), widest);
    }
}
