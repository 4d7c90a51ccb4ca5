// The editors' clipboard adapter against the offscreen application's clipboard.

#include "Glimra.Clipboard.Qt.h"

#include "CanvasQtTestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

// Checks both directions of the adapter against QGuiApplication::clipboard(): UTF-8 bytes set
// through it must reach Qt as the same characters, and a text set through Qt must come back as a
// std::string.
TEST(GlimraClipboardQtGui, CopiesAndPastesThroughTheApplicationClipboard) {
    CanvasQtTest::EnsureApplication();
    TGlimraQtClipboard clipboard;
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC\nline";
    clipboard.SetText(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC\nline"));
    QGuiApplication::clipboard()->setText(QStringLiteral("from Qt"));
    EXPECT_EQ(clipboard.GetText(), "from Qt");
}
