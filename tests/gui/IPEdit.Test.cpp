// The IPv4 address edit: typed keys, octet stepping with ".", copy and paste, the value.

#include "IPEdit.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

struct EditFixture {
    EditFixture() {
        edit.show();
        edit.setFocus();
    }
    // Must stay declared before edit: members are constructed in this order, and a widget needs an
    // existing QApplication.
    QApplication& application = GuiTestSupport::Application();
    TIPv4Edit edit;
};

std::string text(const TIPv4Edit& edit) {
    return edit.text().toStdString();
}

TEST(IPEditGui, StartsAsAnEmptyAddressField) {
    EditFixture f;
    EXPECT_EQ(f.edit.width(), 150);
    EXPECT_EQ(f.edit.maxLength(), 15);
    EXPECT_EQ(f.edit.placeholderText().toStdString(), "0.0.0.0");
    EXPECT_TRUE(f.edit.IsEmpty());
}

// Each case types into a fresh field, key by key. For "256" the 6 would make 256, above 255, so it
// opens the next octet and gives 25.6. For "1.2.3.4567" the 6 would make 456, but the fourth octet
// is the last, so the 6 and then the 7 are dropped.
TEST(IPEditGui, TypingKeepsTheTextAWellFormedAddress) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"192168", "192.168"},        // a fourth digit starts the next octet
        {"256", "25.6"},              // 256 is no octet
        {"999", "99.9"},
        {"255255255255", "255.255.255.255"},
        {"1.2.3.4.", "1.2.3.4"},      // a fourth dot is refused
        {"1.2.3.4567", "1.2.3.45"},   // no fifth octet
        {"..1", "1"},                 // no dot before a digit
        {"10a.b0", "10.0"},           // letters are refused
        {"1 2-3", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditFixture f;
        QTest::keyClicks(&f.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(f.edit), c.expected);
    }
}

TEST(IPEditGui, ControlKeysStillEdit) {
    EditFixture f;
    QTest::keyClicks(&f.edit, "10.0.0.12");
    QTest::keyClick(&f.edit, Qt::Key_Backspace);
    QTest::keyClick(&f.edit, Qt::Key_Home);
    QTest::keyClick(&f.edit, Qt::Key_Delete);
    EXPECT_EQ(text(f.edit), "0.0.0.1");
}

TEST(IPEditGui, DotStepsThroughTheOctetsAndWraps) {
    EditFixture f;
    f.edit.setText("10.0.0.1");
    f.edit.setCursorPosition(3);
    struct Step {
        int start;
        const char* selected;
    };
    const Step steps[] = {{3, "0"}, {5, "0"}, {7, "1"}, {0, "10"}, {3, "0"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.start);
        QTest::keyClick(&f.edit, '.');
        EXPECT_EQ(f.edit.selectionStart(), step.start);
        EXPECT_EQ(f.edit.selectedText().toStdString(), step.selected);
        EXPECT_EQ(text(f.edit), "10.0.0.1");
    }
}

TEST(IPEditGui, CopyDropsSpacesAndPasteTrims) {
    EditFixture f;
    QClipboard* clipboard = QApplication::clipboard();
    f.edit.setText("10. 0 .0.1");
    // Nothing was selected by the test, yet the whole address is expected on the clipboard.
    QTest::keyClick(&f.edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().toStdString(), "10.0.0.1");

    clipboard->setText(" \t 192.168.7.1\r\n ");
    // The paste replaces the old address as a whole; it is not inserted at the cursor.
    QTest::keyClick(&f.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(f.edit), "192.168.7.1");
    EXPECT_EQ(NetUtil::IPAddrToStr(f.edit.GetIPAddr()), "192.168.7.1");
    EXPECT_NO_THROW(f.edit.ValidateEdit());
    EXPECT_FALSE(f.edit.IsEmpty());
}

TEST(IPEditGui, AHostilePasteHasNoValueAndFailsValidation) {
    const QString cases[] = {
        QStringLiteral("ten.zero.zero.one"),
        QStringLiteral("10.0\x01\x07.0.1"),
        QString(64 * 1024, QLatin1Char('9')),
        QStringLiteral("1.2.3.4; rm -rf /"),
    };
    for (const QString& pasted : cases) {
        // Cut to 20 characters, because one of the cases is 65536 digits long.
        SCOPED_TRACE(pasted.left(20).toStdString());
        EditFixture f;
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(&f.edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_LE(f.edit.text().size(), 15);
        EXPECT_EQ(NetUtil::IPAddrToStr(f.edit.GetIPAddr()), "0.0.0.0");
        EXPECT_TRUE(f.edit.IsEmpty());
        try {
            f.edit.ValidateEdit();
            // Reached only when ValidateEdit returns normally. An exception of another type leaves
            // the test body and fails the test as well.
            ADD_FAILURE() << "no validation error";
        } catch (const EMaskValidationError& error) {
            EXPECT_STREQ(error.what(), "The current text does not match the specified mask.");
        }
    }
}

// A text offered by every path that bypasses the keys: the result, or "" when refused.
const struct {
    const char* name;
    QString offered;
    const char* result;
} kOffered[] = {
    {"not an address", QStringLiteral("not an address"), ""},
    {"an address with blanks", QStringLiteral(" \t10.1.2.3\r\n"), "10.1.2.3"},
    {"five octets", QStringLiteral("1.2.3.4.5"), ""},
    {"an octet above 255", QStringLiteral("10.0.0.256"), ""},
    {"an address and more", QStringLiteral("1.2.3.4; rm -rf /"), ""},
};

TEST(IPEditGui, PasteAndDropTakeOnlyAWellFormedAddress) {
    for (const auto& c : kOffered) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        f.edit.setText("192.0.2.1");
        QApplication::clipboard()->setText(c.offered);
        QTest::keyClick(&f.edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text(f.edit), *c.result ? c.result : "192.0.2.1") << "Ctrl+V";

        EditFixture dropped;
        QMimeData data;
        data.setText(c.offered);
        // The event only points to the data, so data has to outlive both events. In a real drag Qt
        // offers the drop only where the enter was accepted, so the answer must already depend on
        // the text here.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dropped.edit, &enter);
        EXPECT_EQ(enter.isAccepted(), *c.result != 0);
        // Sent directly, even after a refused enter, so the drop handler is checked on its own.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dropped.edit, &drop);
        EXPECT_EQ(text(dropped.edit), c.result) << "drop";
    }
}

TEST(IPEditGui, MiddleClickPastesOnlyAWellFormedSelection) {
    // Creates the QApplication before the clipboard is asked for.
    EditFixture probe;
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << "this platform has no selection to paste with the middle button";
    for (const auto& c : kOffered) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        clipboard->setText(c.offered, QClipboard::Selection);
        QTest::mouseClick(&f.edit, Qt::MiddleButton);
        EXPECT_EQ(text(f.edit), c.result);
    }
}

TEST(IPEditGui, ValueAndEmptiness) {
    struct Case {
        const char* text;
        const char* value;
        bool empty;
    };
    const Case cases[] = {
        {"", "0.0.0.0", true},        {"   ", "0.0.0.0", true},
        {"0.0.0.0", "0.0.0.0", true}, {"10.0.0.1", "10.0.0.1", false},
        {"10.0.1", "0.0.0.0", true},  {"10.0.0.256", "0.0.0.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditFixture f;
        f.edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(NetUtil::IPAddrToStr(f.edit.GetIPAddr()), c.value);
        EXPECT_EQ(f.edit.IsEmpty(), c.empty);
    }
    EditFixture f;
    // The opposite direction: a value set by the program appears as dotted text.
    f.edit.SetIPAddr(NetUtil::StrToIPAddr("172.16.254.3"));
    EXPECT_EQ(text(f.edit), "172.16.254.3");
}

} // namespace
