/*
 * Drives the real Qt update dialog and message box without a display and checks their captions,
 * texts, icons and results. Both show calls block until their window closes, so each test first
 * arms a timer through whenModal. The callback then reads the window and presses a button from
 * inside the blocking call. What it read stays in locals of the test and is compared after the
 * call has returned.
 */
#include "General.OnlineUpdate.Qt.h"

#include "General.OnlineUpdate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <functional>

namespace {

// Creates the application on the first call and returns the same one afterwards. QApplication
// keeps referring to argc and argv, so these must live as long as it does and are static.
QApplication& application() {
    static int argc = 1;
    static char name[] = "velmora_web_tests";
    static char* argv[] = {name, nullptr};
    // The environment has to be set before the constructor runs, because Qt picks its platform
    // plugin, style and scale factor while starting up.
    static QApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QPA_PLATFORMTHEME", "", 1);
        ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
        ::setenv("QT_SCALE_FACTOR", "1", 1);
        auto* app = new QApplication(argc, argv); // lives for the whole test binary
        QApplication::setApplicationDisplayName("Velmora");
        return app;
    }();
    return *instance;
}

// Runs inspect on the modal window once it shows (polling the event loop exec() runs).
void whenModal(std::function<void(QWidget*)> inspect) {
    auto* timer = new QTimer(&application());
    // The lambda holds its own copy of inspect, as it fires after whenModal has returned.
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopping first makes inspect run only once. deleteLater is used because the lambda
            // now running belongs to this timer's connection and must not be destroyed under
            // itself.
            timer->stop();
            timer->deleteLater();
            inspect(modal);
        }
    });
    timer->start(10);
}

QString labelText(QWidget* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(name);
    // A missing label gives a marker text, so the comparison fails with a readable value.
    return label ? label->text() : QString("<missing>");
}

TEST(GeneralOnlineUpdateGui, UpdateDialog) {
    application();
    const struct {
        const char* language;
        bool download;
        const char* caption;
        const char* headline;
        const char* newVersion;
        const char* yourVersion;
        const char* button;
    } cases[] = {
        {"German", true, "Update gefunden", "Eine neue Version von Velmora ist verfügbar!",
         "Neue Version: <b>2.0</b>", "Ihre Version: 1.0", "Jetzt herunterladen"},
        {"French", false, "Mise à jour trouvée",
         "Une nouvelle version de Velmora est disponible\u00a0!",
         "Nouvelle version\u00a0: <b>2.0</b>", "Votre version\u00a0: 1.0",
         "Télécharger maintenant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Filled by reference from the callback, which is sound because it runs inside
        // ShowUpdateDialog below while these are in scope.
        QString caption, headline, newVersion, yourVersion, button;
        QSize size;
        bool bold = false;
        whenModal([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            size = dialog->size();
            headline = labelText(dialog, "Headline");
            bold = dialog->findChild<QLabel*>("Headline")->font().bold();
            newVersion = labelText(dialog, "NewVersion");
            yourVersion = labelText(dialog, "YourVersion");
            auto* download = dialog->findChild<QPushButton*>("DownloadNow");
            button = download->text();
            // Either branch ends the modal loop: the click must make the call return true,
            // reject() false.
            if (c.download)
                download->click();
            else
                static_cast<QDialog*>(dialog)->reject();
        });
        EXPECT_EQ(General::OnlineUpdate::ShowUpdateDialog("1.0", "<b>2.0</b>", c.language),
                  c.download);
        EXPECT_EQ(caption.toStdString(), c.caption);
        EXPECT_EQ(size, QSize(300, 220));
        EXPECT_EQ(headline.toStdString(), c.headline);
        EXPECT_TRUE(bold);
        EXPECT_EQ(newVersion.toStdString(), c.newVersion);
        EXPECT_EQ(yourVersion.toStdString(), c.yourVersion);
        EXPECT_EQ(button.toStdString(), c.button);
        // A window left open would be taken by the next case's timer for its own.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(GeneralOnlineUpdateGui, StandardMessage) {
    application();
    const struct {
        uint8_t kind;
        QMessageBox::Icon icon;
        // Only kind 2 has a result that depends on the button; kinds 0 and 1 return false after
        // OK.
        QMessageBox::StandardButton press;
        bool result;
    } cases[] = {{0, QMessageBox::Information, QMessageBox::Ok, false},
                 {1, QMessageBox::Critical, QMessageBox::Ok, false},
                 {2, QMessageBox::Question, QMessageBox::Yes, true},
                 {2, QMessageBox::Question, QMessageBox::No, false}};
    for (const auto& c : cases) {
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.kind));
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenModal([&](QWidget* widget) {
            auto* box = static_cast<QMessageBox*>(widget);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(c.press)->click();
        });
        EXPECT_EQ(General::OnlineUpdate::ShowStandardMessage(c.kind, "Line <1>"), c.result);
        EXPECT_EQ(caption.toStdString(), "Velmora");
        EXPECT_EQ(text.toStdString(), "Line <1>");
        EXPECT_EQ(icon, c.icon);
    }
}

} // namespace
