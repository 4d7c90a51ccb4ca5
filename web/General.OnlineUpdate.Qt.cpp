/*
 * Provides the update check's two prompts as modal Qt windows. InstallQtPrompts registers them as
 * callbacks; each then blocks in its own event loop until the user answers and reduces the answer
 * to a bool. Texts arrive as UTF-8 and are shown as plain text, so markup in a version string or
 * message is not interpreted.
 */
#include "General.OnlineUpdate.Qt.h"

#include "General.Lang.h"
#include "General.OnlineUpdate.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace General::OnlineUpdate {

namespace {

// The explicit length keeps text after an embedded NUL.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A label that shows its text as it is, never as rich text.
QLabel* plainLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

bool ShowUpdateDialog(const std::string& localVersion, const std::string& remoteVersion,
                      const std::string& language) {
    // A missing translation comes back as the English key, so a label is never blank for that
    // reason.
    auto t = [&](const char* key) { return TranslateUpdateText(language, key); };
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("UpdateDialog");
    dialog.setWindowTitle(fromUtf8(t("Update Found")));
    const double scale = dialog.logicalDpiX() / 96.0;
    // Sizes are given for 96 DPI. At 120 DPI the scale is 1.25, so px(10) is 13, px(300) is 375
    // and width below is 349.
    auto px = [scale](int value) { return int(std::lround(value * scale)); };
    dialog.setFixedSize(px(300), px(220));
    const int margin = px(10), width = px(300) - 2 * margin;

    // The dialog is the parent of all these widgets and deletes them when it goes out of scope.
    auto* icon = new QLabel(&dialog);
    icon->setObjectName("Icon");
    icon->setPixmap(QApplication::windowIcon().pixmap(px(32), px(32)));
    icon->setGeometry(margin, margin, px(32), px(32));

    const std::string title = QApplication::applicationDisplayName().toStdString();
    auto* headline = plainLabel(
        &dialog, fromUtf8(General::Lang::Format(t("New version of %s is available!"), {title})));
    headline->setObjectName("Headline");
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    headline->setWordWrap(true);
    headline->setGeometry(margin + px(42), margin, width - px(42), px(48));

    auto* remote = plainLabel(&dialog, fromUtf8(t("New version") + t(": ") + remoteVersion));
    remote->setObjectName("NewVersion");
    remote->setGeometry(margin, margin + px(64), width, px(24));
    auto* local = plainLabel(&dialog, fromUtf8(t("Your version") + t(": ") + localVersion));
    local->setObjectName("YourVersion");
    local->setGeometry(margin, margin + px(92), width, px(24));

    auto* download = new QPushButton(fromUtf8(t("Download Now")), &dialog);
    download->setObjectName("DownloadNow");
    download->setGeometry(margin, px(220) - margin - px(32), width, px(32));
    QObject::connect(download, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Closing the dialog any other way yields Rejected, hence false.
    return dialog.exec() == QDialog::Accepted;
}

bool ShowStandardMessage(uint8_t kind, const std::string& text) {
    const QString caption = QApplication::applicationDisplayName();
    // Any kind other than 1 or 2 is shown as information.
    QMessageBox box(kind == 1   ? QMessageBox::Critical
                    : kind == 2 ? QMessageBox::Question
                                : QMessageBox::Information,
                    caption, fromUtf8(text),
                    kind == 2 ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // A box with only an OK button always returns false.
    return box.exec() == QMessageBox::Yes;
}

// Has to run before the update check first needs a prompt.
void InstallQtPrompts() {
    SetUpdateDialog(ShowUpdateDialog);
    SetStandardMessage(ShowStandardMessage);
}

} // namespace General::OnlineUpdate
