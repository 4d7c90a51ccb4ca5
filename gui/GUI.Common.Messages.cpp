#include "GUI.Common.Messages.h"

#include "Common.Lang.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.MessageBox.h"
#include "GUI.Types.h"
#include "General.OnlineUpdate.h"

namespace {

const char* const kProductName = "Velmora";

std::string translate(const std::string& text) {
    return Common::Lang::Language().Translate(text);
}

int32_t htmlBox(TBoxKind kind, const std::string& title, const std::string& html,
                const std::vector<std::string>& buttons, int32_t defaultIndex,
                int32_t cancelIndex) {
    return GUI::MessageBox::MessageBox(kind, title, html, buttons, defaultIndex, cancelIndex);
}

GUI::Common::TMessageBoxBackend& backendSlot() {
    static GUI::Common::TMessageBoxBackend backend = htmlBox;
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
    backendSlot() = backend ? std::move(backend) : TMessageBoxBackend(htmlBox);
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
