// Entry point of the desktop program Velmora.

#include "Common.Install.Linux.h"
#include "Common.Lang.h"
#include "GUI.AppStart.h"
#include "GUI.Common.h"
#include "GUI.Discovery.h"
#include "GUI.FormTranslator.h"
#include "GUI.MainView.h"
#include "GUI.MessageBox.h"
#include "OSUtil.Qt.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    OSUtil::InstallQtOSUtil(); // before anything asks for the settings folder or the theme
    // Copied before WipeSecretArguments gets argv, so the restart and the window still have the
    // full arguments.
    std::vector<std::string> arguments(argv, argv + argc);
    GUI::AppStart::SetRestartArguments(arguments);
    GUI::AppStart::WipeSecretArguments(argc, argv);
    GUI::AppStart::InstallTranslator(&Common::Lang::Language(), "Velmora");
    GUI::Common::LoadStartupLanguage();
    Common::Install::Linux::InstallMutex(); // held until the process ends
    // What was set up above runs without a QApplication; what follows can rely on one.
    TVelmoraApplication application(argc, argv);
    QApplication::setApplicationName("Velmora");
    QApplication::setApplicationDisplayName("Velmora");
    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);
    GUI::FormTranslator::InstallFormTranslator(GUI::AppStart::Translate);
    GUI::MessageBox::BoxSetup().DefaultTitle = "Velmora";
    GUI::MessageBox::BoxSetup().Translate = GUI::AppStart::Translate;
    GUI::FormTranslator::SetCjkFont(Common::Lang::Language().CurrentLanguage());
    GUI::Discovery::InstallOpeners();
    auto window = std::make_unique<TfmMain>();
    // Skips the program's own path; with an empty list, begin() + 1 would lie past the end.
    window->Arguments.assign(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    window->show();
    const int code = application.exec();
    // The callback lets a restart free the window first; the reset below then has nothing left to
    // do.
    GUI::AppStart::RestartIfRequested([&window] { window.reset(); });
    window.reset();
    // Comes after the window's destructor, and the window in turn goes before the application
    // object.
    GUI::Common::FreeGeneralSettings();
    return code;
}
