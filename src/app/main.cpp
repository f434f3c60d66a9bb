// Start-up only: the main window and its companions come from the ui library.
#include "platform/Platform.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    kelvra::Platform::disableCloudPlaceholderDownloads();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvra"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kelvra"));
    window.resize(1100, 720);
    window.show();
    return app.exec();
}
