// Start-up only: prepare the process, create the one application state, open the main
// window and put the extra in the tray.
#include "models/AppState.h"
#include "platform/Platform.h"
#include "ui/design/Theme.h"
#include "ui/menubar/MenuBarExtra.h"
#include "ui/screens/AboutWindow.h"
#include "ui/screens/OnboardingView.h"
#include "ui/screens/RootView.h"
#include "ui/screens/Windows.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kelvra::Platform::disableCloudPlaceholderDownloads();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    QApplication::setApplicationVersion(QStringLiteral(KELVRA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kelvra"));
    kelvra::Theme::ensureFonts();
    QApplication::setWindowIcon(kelvra::applicationIcon());

    kelvra::RootView::setGuideFactory([](std::function<void(bool)> finish, QWidget* parent) -> QWidget* {
        return new kelvra::OnboardingView(std::move(finish), parent);
    });
    kelvra::AppState app;
    kelvra::Windows windows(app);
    kelvra::MenuBarExtra extra(app, windows);
    windows.open(QStringLiteral("main"));
    return QApplication::exec();
}
