#include "GUI.AppStart.h"

#include "GUI.Common.Messages.h"
#include "GUI.FormHtmlView.Text.h"
#include "GUI.Platform.Qt.h"
#include "GUI.Types.h"
#include "OSUtil.h"

#include <QMessageBox>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <strings.h>

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

extern char** environ;

namespace GUI::AppStart {

namespace {

TLanguage* g_language = nullptr;
std::string g_productName;
std::vector<std::string> g_arguments;
std::function<bool()> g_closeMethod;
bool g_restart = false;
bool g_hookInstalled = false;

bool isRestartParameter(const std::string& arg) {
    return arg.size() == 8 && strncasecmp(arg.c_str(), "/restart", 8) == 0;
}

bool askRestartBox(const std::string& text) {
    return GUI::Common::ShowMessageBox(bkQuestion, GUI::FormHtmlView::TextToHtml(text),
                                       {Translate("Restart Now"), Translate("Later")}) == 0;
}

int spawnProcess(const std::string& executable, const std::vector<std::string>& argv) {
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    return posix_spawn(&pid, executable.c_str(), nullptr, nullptr, args.data(), environ);
}

void showPlainError(const std::string& message) {
    GUI::Common::ShowError(message);
}

} // namespace

std::function<bool(const std::string& text)> AskRestartQuestion = askRestartBox;
std::function<int(const std::string&, const std::vector<std::string>&)> SpawnProcess =
    spawnProcess;
std::function<void(int code)> ExitProcess = [](int code) { std::exit(code); };
std::function<void(const std::string& message)> TExceptionBox::ShowMessage = showPlainError;

void InstallTranslator(TLanguage* language, const std::string& productName) {
    g_language = language;
    g_productName = productName;
}

void AppTranslate(std::string& dest, const std::string& source) {
    dest = g_language ? g_language->Translate(source) : source;
}

std::string Translate(const std::string& source) {
    std::string dest;
    AppTranslate(dest, source);
    return dest;
}

std::string TranslateFormat(const std::string& format, const std::vector<TFormatArg>& args) {
    return General::Lang::Format(Translate(format), args);
}

std::string TranslatePluralFormat(const std::string& singular, const std::string& plural,
                                  int64_t count, const std::vector<TFormatArg>& args) {
    if (g_language)
        return g_language->PluralFormatArgs(singular, plural, count, args);
    return General::Lang::Format(count == 1 ? singular : plural, args);
}

void SelectLanguage(const std::string& name) {
    if (!g_language || name.empty())
        return;
    for (const std::string& known : g_language->GetLanguageNames())
        if (known == name) {
            g_language->SetLanguage(name);
            return;
        }
}

const std::string& ProductName() {
    return g_productName;
}

void SetRestartArguments(std::vector<std::string> argv) {
    g_arguments = std::move(argv);
}

void WipeSecretArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        char* param = argv[i];
        if (param[0] != '-' && param[0] != '/')
            continue;
        for (const char* name : {"switch", "router"}) {
            const size_t length = std::strlen(name);
            if (strncasecmp(param + 1, name, length) != 0)
                continue;
            char* rest = param + 1 + length;
            if (*rest == ':')
                std::memset(rest + 1, '*', std::strlen(rest + 1));
            else if (*rest == '\0' && i + 1 < argc && argv[i + 1][0] != '-' &&
                     argv[i + 1][0] != '/')
                std::memset(argv[i + 1], '*', std::strlen(argv[i + 1]));
        }
    }
}

std::string ProgramPath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !std::filesystem::is_regular_file(path, error))
        return "/proc/self/exe";
    return path.string();
}

std::vector<std::string> RestartArgv() {
    std::vector<std::string> argv{g_arguments.empty() ? ProgramPath() : g_arguments[0],
                                  "/restart"};
    for (size_t i = 1; i < g_arguments.size(); ++i)
        if (!isRestartParameter(g_arguments[i]))
            argv.push_back(g_arguments[i]);
    return argv;
}

void AskRestart(std::function<bool()> closeMethod) {
    if (!AskRestartQuestion(Translate("Your changes will take effect after a restart. Restart now?")))
        return;
    g_closeMethod = std::move(closeMethod);
    QTimer::singleShot(0, qApp, [] { CloseForRestart(); });
}

void CloseForRestart() {
    if (g_closeMethod)
        g_restart = g_closeMethod();
}

bool RestartRequested() {
    return g_restart;
}

void RestartIfRequested(const std::function<void()>& freeForms) {
    if (!g_restart)
        return;
    g_restart = false;
    if (freeForms)
        freeForms();
    const int error = SpawnProcess(ProgramPath(), RestartArgv());
    if (error != 0)
        throw EOSError(std::string("Cannot restart: ") + std::strerror(error), error);
    ExitProcess(0);
}

void InstallExceptionHook() {
    g_hookInstalled = true;
    GUI::Platform::Qt::SetExceptionHook(TExceptionBox::HandleException);
}

bool ExceptionHookInstalled() {
    return g_hookInstalled;
}

void TExceptionBox::HandleException(const std::exception& e) {
    if (dynamic_cast<const EInputFailed*>(&e)) {
        GUI::Common::ShowException(e);
        return;
    }
    if (dynamic_cast<const EAbort*>(&e))
        return;
    if (ShowMessage)
        ShowMessage(e.what());
}

} // namespace GUI::AppStart

TVelmoraApplication::TVelmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVelmoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (GUI::AppStart::ExceptionHookInstalled()) {
            GUI::AppStart::TExceptionBox::HandleException(e);
        } else {
            std::cerr << e.what() << '\n';
            QMessageBox::critical(nullptr, applicationName(), QString::fromUtf8(e.what()));
        }
    } catch (...) {
        std::cerr << "Unknown exception\n";
    }
    return false;
}
