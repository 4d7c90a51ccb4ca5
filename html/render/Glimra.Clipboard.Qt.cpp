/*
 * Moves text as UTF-8 between std::string and Qt's clipboard, checking first for a QGuiApplication
 * because a plain QCoreApplication has no clipboard.
 */
#include "Glimra.Clipboard.Qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

std::string TGlimraQtClipboard::GetText() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    return QGuiApplication::clipboard()->text().toStdString();
}

void TGlimraQtClipboard::SetText(const std::string& text) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void Glimra::Engine::InstallQtClipboard() {
    // Static because SetClipboard gets only its address, so the object must outlive this call.
    static TGlimraQtClipboard clipboard;
    Glimra::ElTextInput::SetClipboard(&clipboard);
}
