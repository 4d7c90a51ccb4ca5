#include "GUI.Common.Messages.h"

#include "Common.Lang.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.Types.h"
#include "General.OnlineUpdate.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

const char* const kProductName = "Velmora";

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

QMessageBox::Icon iconOf(TBoxKind kind) {
    switch (kind) {
    case bkError:
    case bkStop:
        return QMessageBox::Critical;
    case bkWarning:
    case bkSecurity:
    case bkDelete:
        return QMessageBox::Warning;
    case bkQuestion:
        return QMessageBox::Question;
    case bkPlain:
        return QMessageBox::NoIcon;
    default:
        return QMessageBox::Information;
    }
}

// FIXME: the HTML message box replaces this plain Qt box once it exists.
int32_t standInBox(TBoxKind kind, const std::string& title, const std::string& html,
                   const std::vector<std::string>& buttons, int32_t defaultIndex,
                   int32_t cancelIndex) {
    if (!GUI::Types::IsGuiThread() || !QApplication::instance())
        throw Exception("A message box can be shown from the main thread only");
    std::vector<std::string> captions = buttons;
    if (captions.empty())
        captions.push_back(translate("OK"));
    const auto count = int32_t(captions.size());
    if (defaultIndex < 0 || defaultIndex >= count)
        defaultIndex = 0;
    if (cancelIndex < 0 || cancelIndex >= count)
        cancelIndex = count - 1;

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(title.empty() ? kProductName : title));
    box.setIcon(iconOf(kind));
    box.setTextFormat(Qt::RichText);
    box.setText(QString::fromStdString(html));
    std::vector<QPushButton*> pushButtons;
    for (const std::string& caption : captions)
        pushButtons.push_back(
            box.addButton(QString::fromStdString(caption), QMessageBox::ActionRole));
    box.setDefaultButton(pushButtons[size_t(defaultIndex)]);
    box.setEscapeButton(pushButtons[size_t(cancelIndex)]);
    box.exec();
    for (int32_t i = 0; i < count; ++i) {
        if (box.clickedButton() == pushButtons[size_t(i)])
            return i;
    }
    return cancelIndex;
}

GUI::Common::TMessageBoxBackend& backendSlot() {
    static GUI::Common::TMessageBoxBackend backend = standInBox;
    return backend;
}

int32_t show(TBoxKind kind, const std::string& html, const std::vector<std::string>& buttons) {
    return GUI::Common::MessageBoxBackend()(kind, "", html, buttons, -1, -1);
}

} // namespace

namespace GUI::Common {

using GUI::FormHtmlView::FormatHtml;
using GUI::FormHtmlView::TextToHtml;

void SetMessageBoxBackend(TMessageBoxBackend backend) {
    backendSlot() = backend ? std::move(backend) : TMessageBoxBackend(standInBox);
}

const TMessageBoxBackend& MessageBoxBackend() {
    return backendSlot();
}

int32_t ShowMessageBox(TBoxKind kind, const std::string& html,
                       const std::vector<std::string>& buttons) {
    return show(kind, html, buttons);
}

void ShowError(const std::string& text) {
    show(bkError, TextToHtml(text), {});
}

void ShowErrorFmt(const std::string& format, const std::vector<TFormatArg>& args) {
    show(bkError, FormatHtml(format, args), {});
}

void ShowException(const std::exception& error) {
    const auto* input = dynamic_cast<const EInputFailed*>(&error);
    show(bkError, input && !input->HtmlText.empty() ? input->HtmlText : TextToHtml(error.what()),
         {});
}

void ShowInfo(const std::string& text) {
    show(bkInformation, TextToHtml(text), {});
}

bool AskYesNoFmt(const std::string& format, const std::vector<TFormatArg>& args,
                 const std::string& yesCaption, const std::string& noCaption) {
    return show(bkQuestion, FormatHtml(format, args), {yesCaption, noCaption}) == 0;
}

bool ConfirmDelete(const std::string& text) {
    return show(bkDelete, TextToHtml(text), {translate("Delete"), translate("Cancel")}) == 0;
}

bool ConfirmDeleteFmt(const std::string& format, const std::vector<TFormatArg>& args) {
    return show(bkDelete, FormatHtml(format, args), {translate("Delete"), translate("Cancel")}) ==
           0;
}

bool OnUpdateFound(const std::string& language, const std::string& currentVersion,
                   const std::string& newVersion) {
    ConnectUpdateChecker();
    return General::OnlineUpdate::ShowNewVersionPrompt(language, kProductName, currentVersion,
                                                       newVersion);
}

bool OnUpdateResult(const std::string& language, uint8_t kind, const std::string& text) {
    ConnectUpdateChecker();
    return General::OnlineUpdate::ShowUpdateMessage(language, kind, text);
}

void ConnectUpdateChecker() {
    General::OnlineUpdate::SetMessageBox(
        [](TBoxKind kind, const std::string& title, const std::string& html,
           const std::vector<std::string>& buttons, int32_t defaultIndex, int32_t cancelIndex) {
            return MessageBoxBackend()(kind, title, html, buttons, defaultIndex, cancelIndex);
        });
}

} // namespace GUI::Common
