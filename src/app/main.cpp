// Start-up only: prepare the process, make sure it is the user's one Kelvra, create the one
// application state, open the main window and put the extra in the tray.
#include "engine/Shutdown.h"
#include "models/AppState.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"
#include "ui/design/QtTranslation.h"
#include "ui/design/Theme.h"
#include "ui/menubar/MenuBarExtra.h"
#include "ui/shell/AboutWindow.h"
#include "ui/shell/OnboardingView.h"
#include "ui/shell/RootView.h"
#include "ui/shell/UserSettings.h"
#include "ui/shell/Windows.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kelvra::Platform::disableCloudPlaceholderDownloads();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    QApplication::setApplicationVersion(QStringLiteral(KELVRA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kelvra"));
    kelvra::UserSettings::keepInsideTestHome();

    // A second launch hands over to the running one (its main window comes forward) and
    // ends here. KELVRA_INSTANCE names another lock and socket, for tests.
    kelvra::Platform::SingleInstance instance(qEnvironmentVariable("KELVRA_INSTANCE"));
    if (!instance.claim())
        return 0;

    const kelvra::Theme::FontDiscovery fonts;
    kelvra::installQtTranslations();
    kelvra::Theme::ensureFonts();
    kelvra::Theme::ensureDarkMenus();
    QApplication::setWindowIcon(kelvra::applicationIcon());

    kelvra::RootView::setGuideFactory([](std::function<void(bool)> finish, QWidget* parent) -> QWidget* {
        return new kelvra::OnboardingView(std::move(finish), parent);
    });
    kelvra::AppState app;
    kelvra::Windows windows(app);
    QObject::connect(&windows, &kelvra::Windows::quitRequested, &qapp, &QApplication::quit);
    QObject::connect(&instance, &kelvra::Platform::SingleInstance::activationRequested, &windows,
                     [&windows] { windows.open(QStringLiteral("main")); });
    kelvra::MenuBarExtra extra(app, windows);
    windows.open(QStringLiteral("main"));
    // The thread pool waits for its tasks at exit: no walk or program still running may hold it.
    kelvra::stopAllWorkAtQuit();
    return QApplication::exec();
}
