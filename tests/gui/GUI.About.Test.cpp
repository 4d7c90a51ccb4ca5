// The About page and its links (a fake xdg-open first on PATH records the URL), and the comment
// dialog's choices.

#include "GUI.About.h"

#include "GUI.DialogButtons.h"
#include "Glimra.Document.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

// "xdg-open" first on PATH; each call appends its argument to "<dir>/urls".
class TFakeXdgOpen {
public:
    // The PATH check matters because building a std::string from a null pointer is undefined. The
    // fake's folder goes in front of the old PATH, so other programs are still found.
    TFakeXdgOpen() : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const std::string path = m_dir.File("xdg-open");
        std::ofstream script(path);
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_dir.File("urls") << "'\n";
        // The script has to be closed before anything runs it: the text may still sit in the
        // stream's buffer, and Linux refuses to execute a file that is open for writing.
        script.close();
        ::chmod(path.c_str(), 0755);
        ::setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~TFakeXdgOpen() { ::setenv("PATH", m_oldPath.c_str(), 1); }
    // Gives one line per opened URL, or an empty string when nothing was opened and the log file
    // does not exist yet.
    std::string Urls() const {
        std::ifstream in(m_dir.File("urls"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    TestSupport::TTempDir m_dir;
    std::string m_oldPath;
};

} // namespace

TEST(AboutGui, ThePageNamesTheVersionAndItsLinksOpenHttpsPages) {
    GuiTestSupport::Application();
    TfmAbout form;
    EXPECT_EQ(form.windowTitle(), "About Velmora");
    TGlimraDocument* document = form.hvAbout->GetDocument();
    ASSERT_NE(document, nullptr);
    document->SelectAll();
    const std::string text = document->GetSelectedText();
    EXPECT_NE(text.find("Larkmoor Velmora"), std::string::npos) << text;
    EXPECT_NE(text.find("Version " VELMORA_TEST_VERSION " [x86_64]"), std::string::npos) << text;

    TFakeXdgOpen xdgOpen;
    // The host is a global, so it is put back right after the clicks, before their result is
    // checked.
    const std::string saved = GUI::About::WebsiteHost;
    GUI::About::WebsiteHost = "www.velmora.test";
    EXPECT_NE(TfmAbout::PageHtml().find("<a href=\"qvx:website\">Website</a><a "
                                        "href=\"qvx:contact\">Contact us</a>"),
              std::string::npos);
    TfmAbout::AnchorClick("qvx:website");
    TfmAbout::AnchorClick("qvx:contact");
    // A link outside the two known ones must open nothing, so the log below holds two lines after
    // three clicks.
    TfmAbout::AnchorClick("javascript:alert(1)");
    GUI::About::WebsiteHost = saved;
    EXPECT_EQ(xdgOpen.Urls(), "https://www.velmora.test\nhttps://www.velmora.test/support/\n");

    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    // Escape ends this page with 1, the same result the OK button gives in the comment dialog
    // below.
    EXPECT_EQ(form.result(), 1);
}

TEST(AboutGui, TheHeadShowsTheProgramsPicture) {
    GuiTestSupport::Application();
    TfmAbout form;
    form.show();
    ASSERT_TRUE(GuiTestSupport::ProcessEventsUntil([&] { return form.isVisible(); }));
    // The picture is the only green on the page; a missing one leaves its box empty.
    const QImage shot = form.hvAbout->grab().toImage();
    int green = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // The comparison adds 1 for each matching pixel. White (255, 255, 255) passes the
            // green test but fails the red and blue ones, so the background does not count.
            green += pixel.green() > 100 && pixel.red() < 130 && pixel.blue() < 60;
        }
    EXPECT_GT(green, 1500);
}

TEST(AddCommentGui, TheLastKindIsPreselectedAndTypedTextStays) {
    GuiTestSupport::Application();
    // The last kind is a global that outlives the dialogs; without this reset an earlier test
    // could decide which choice starts selected.
    GUI::About::LastCommentKind = 0;
    {
        TfmAddComment form;
        // The braces hold the keys, the present comment and the kind. The kind selects the label:
        // 0 is a port name, 1 a MAC address and 2 an IP address.
        form.AddChoice("Gi1/0/1", {{"Gi1/0/1@sw1"}, "uplink", 0});
        form.AddChoice("00-11-22-33-44-55", {{"001122334455"}, "printer", 1});
        form.show();
        EXPECT_EQ(form.lbCommentFor->text(), "Port name");
        EXPECT_EQ(form.edCommentBody->text(), "uplink");
        // The text has not been edited yet, so changing the choice replaces "uplink" with the
        // other target's own comment.
        form.cmbAddCommentFor->setCurrentIndex(1);
        EXPECT_EQ(form.lbCommentFor->text(), "MAC address");
        EXPECT_EQ(form.edCommentBody->text(), "printer");
        form.bpModalResult->OKButton()->click();
        EXPECT_EQ(form.result(), 1);
        EXPECT_EQ(form.SelectedTarget()->Keys, (std::vector<std::string>{"001122334455"}));
    }
    // Accepting the dialog stored the kind of the chosen target, which the next dialog uses to
    // preselect its second choice.
    EXPECT_EQ(GUI::About::LastCommentKind, 1);
    TfmAddComment next;
    next.AddChoice("Gi1/0/1", {{"Gi1/0/1@sw1"}, "", 0});
    next.AddChoice("00-11-22-33-44-55", {{"001122334455"}, "printer", 1});
    next.AddChoice("10.0.0.1", {{"10.0.0.1"}, "gateway", 2});
    next.show();
    EXPECT_EQ(next.cmbAddCommentFor->currentIndex(), 1);
    QTest::keyClicks(next.edCommentBody, " A");
    // After typing, a change of choice must keep the text. Had it loaded the comment of the new
    // target, the field would read "gateway" and its last two characters would be "ay" instead of
    // " A".
    next.cmbAddCommentFor->setCurrentIndex(2);
    EXPECT_EQ(next.lbCommentFor->text(), "IP address");
    EXPECT_EQ(
        next.edCommentBody->text().toStdString().substr(next.edCommentBody->text().size() - 2),
        " A");
}
