#pragma once
// Start-up pieces of the desktop program: the translator hook, the start-up language, the
// restart after a language or theme change and the application's exception hook.

#include "General.Lang.h"

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

namespace GUI::AppStart {

// Sets (or with nullptr clears) the translation table that AppTranslate uses.
void InstallTranslator(TLanguage* language, const std::string& productName);
// Source translated by the installed table; Source itself without one.
void AppTranslate(std::string& dest, const std::string& source);
std::string Translate(const std::string& source);
// The format translated first, then filled (General::Lang::Format rules).
std::string TranslateFormat(const std::string& format, const std::vector<TFormatArg>& args);
// The plural form for count through the installed table (English rule without one), filled.
std::string TranslatePluralFormat(const std::string& singular, const std::string& plural,
                                  int64_t count, const std::vector<TFormatArg>& args);
// Selects a loaded language by name; an empty or unknown name keeps the current one. Without
// an installed table it does nothing.
void SelectLanguage(const std::string& name);
const std::string& ProductName();

// The arguments of this run (argv[0] first), kept before secrets are wiped from argv.
void SetRestartArguments(std::vector<std::string> argv);
// Overwrites the values of the switch and router options in argv with "*", so other users'
// process listings do not show the credentials; the restart uses the kept copy.
void WipeSecretArguments(int argc, char** argv);
// What the restarted program gets: argv[0], "/restart", then this run's arguments without
// "/restart".
std::vector<std::string> RestartArgv();

// Asks whether to restart now; when accepted stores closeMethod (true when the window closed)
// and queues CloseForRestart.
void AskRestart(std::function<bool()> closeMethod);
void CloseForRestart();
bool RestartRequested();
// When a restart was requested: freeForms (which saves the settings), then starts this
// executable again with RestartArgv and ends the process with exit code 0. Throws EOSError
// when the start fails.
void RestartIfRequested(const std::function<void()>& freeForms);

// Replaceable for tests: the restart question (true: restart now), the process start
// (executable, argv; returns 0 or the error number) and the process end.
extern std::function<bool(const std::string& text)> AskRestartQuestion;
extern std::function<int(const std::string& executable, const std::vector<std::string>& argv)>
    SpawnProcess;
extern std::function<void(int code)> ExitProcess;
// The running program's file as the kernel resolved it, so a restarted process keeps its name;
// "/proc/self/exe" when that file is gone (replaced by an update).
std::string ProgramPath();

// From now on exceptions that reach the event loop are shown by TExceptionBox.
void InstallExceptionHook();
bool ExceptionHookInstalled();

class TExceptionBox {
public:
    // An EInputFailed goes to ShowException (its HTML, names in bold); other silent aborts
    // show nothing; anything else shows its message as plain text in an error box.
    static void HandleException(const std::exception& e);
    // Replaceable for tests.
    static std::function<void(const std::string& message)> ShowMessage;
};

} // namespace GUI::AppStart

// The application object: exceptions never unwind through Qt; they go to the exception hook
// (before it is installed, to the default box with the application's title).
class TVelmoraApplication : public QApplication {
public:
    TVelmoraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
