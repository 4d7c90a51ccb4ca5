#pragma once
// The calls through which the GUI reports errors, informs, asks and confirms deletions, and
// the update checker's two prompts. Texts in, HTML built here; the box itself sits behind a
// backend that the HTML message box installs (until then a plain Qt box stands in).

#include "GUI.MessageBox.Kinds.h"
#include "General.Lang.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace GUI::Common {

// Shows one modal box and returns the chosen button's index. An empty title means the
// product name, no buttons the box's own "OK", -1 for default or cancel the box's choice.
// Throws when called off the GUI thread.
using TMessageBoxBackend = std::function<int32_t(
    TBoxKind kind, const std::string& title, const std::string& html,
    const std::vector<std::string>& buttons, int32_t defaultIndex, int32_t cancelIndex)>;

// Replaces the backend; an empty function brings back the HTML message box.
void SetMessageBoxBackend(TMessageBoxBackend backend);
const TMessageBoxBackend& MessageBoxBackend();

// Every wrapper is modal, GUI thread only, and returns after the box closed. Texts and
// formats come translated; arguments are shown escaped and bold, plain text escaped with its
// line breaks kept.
int32_t ShowMessageBox(TBoxKind kind, const std::string& html,
                       const std::vector<std::string>& buttons = {});
void ShowError(const std::string& text);
void ShowErrorFmt(const std::string& format, const std::vector<TFormatArg>& args);
// An EInputFailed with HTML shows that HTML; anything else its escaped message.
void ShowException(const std::exception& error);
void ShowInfo(const std::string& text);
// True when the first button (YesCaption) was chosen.
bool AskYesNoFmt(const std::string& format, const std::vector<TFormatArg>& args,
                 const std::string& yesCaption, const std::string& noCaption);
// True for "Delete".
bool ConfirmDelete(const std::string& text);
bool ConfirmDeleteFmt(const std::string& format, const std::vector<TFormatArg>& args);

// The update checker's prompts in the language named. OnUpdateFound: true for "Download
// Now". OnUpdateResult: kind 0 information, 1 error, 2 question (true for "Check
// Automatically"); other kinds show nothing and give true.
bool OnUpdateFound(const std::string& language, const std::string& currentVersion,
                   const std::string& newVersion);
bool OnUpdateResult(const std::string& language, uint8_t kind, const std::string& text);
// Lets the update checker's own boxes go through the backend.
void ConnectUpdateChecker();

} // namespace GUI::Common
