// kelvra-bench apps: the uninstaller's inventory (bundles, Flatpak and packaged applications),
// one line per application in the inventory's order:
// <bundle|flatpak|package>\t<size>\t<version>\t<identifier>\t<name>
#include "services/Apps.h"

#include <QCoreApplication>

#include <cstdio>

int appsCommand(int argc, char** argv)
{
    QCoreApplication app(argc, argv);   // D-Bus and the collator want one
    for (const auto& a : kelvra::Apps::installed()) {
        const char* source = a.isPackaged() ? "package" : a.isFlatpak() ? "flatpak" : "bundle";
        std::printf("%s\t%lld\t%s\t%s\t%s\n", source, static_cast<long long>(a.size), a.version.toUtf8().constData(),
                    a.bundleID.toUtf8().constData(), a.name.toUtf8().constData());
    }
    return 0;
}
