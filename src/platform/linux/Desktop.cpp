/*
 * Connects the program to the Linux desktop session through freedesktop conventions: an autostart
 * entry for the login item, D-Bus for showing files, and the application folders for finding
 * scheme handlers. Most calls have a second way: showing files falls back to opening their
 * folders, and the autostart settings fall back from the desktop's own program to the autostart
 * folder. Failures come back as false or an empty optional. The login item has no state besides
 * its file, so reading and setting it must agree on loginItemPath().
 */
#include "platform/Desktop.h"

#include "platform/DesktopEntry.h"
#include "platform/HomeLayout.h"
#include "platform/Platform.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QUrl>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <system_error>
#include <vector>

#ifndef KELVRA_VERSION
// Fallbacks for a build that defines neither macro; applicationInfo() reports them as they are.
#define KELVRA_VERSION "?"
#endif
#ifndef KELVRA_BUILD
#define KELVRA_BUILD "1"
#endif

namespace kelvra::Platform {

std::optional<QString> fullDiskAccessSettingsAddress() { return std::nullopt; }

std::filesystem::path loginItemPath()
{
    return XdgBaseDirs::of(userHome()).config / "autostart" / "kelvra.desktop";
}

bool loginItemEnabled()
{
    const auto entry = DesktopEntry::readFollowingLink(loginItemPath());
    // A missing or unreadable entry counts as off. An entry without the GNOME key counts as on,
    // since only an explicit false there disables it.
    return entry && !entry->boolean(QStringLiteral("Hidden"), false)
           && entry->boolean(QStringLiteral("X-GNOME-Autostart-enabled"), true);
}

namespace {
// Exec= quoting of freedesktop desktop entries: the program in double quotes, with
// backslash, quote, backtick and dollar escaped, "%" doubled (it starts a field code), then
// backslashes doubled once more for the string value.
QString quotedExec(const QString& program)
{
    QString q;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        else if (c == u'%')
            q += u'%';
        q += c;
    }
    q = u'"' + q + u'"';
    // Has to come last, so that the backslashes added above are doubled too: /opt/a$b% becomes
    // "/opt/a\$b%%" in the loop and the quoting, then "/opt/a\\$b%%" here.
    q.replace(u'\\', QStringLiteral("\\\\"));
    return q;
}
} // namespace

bool setLoginItemEnabled(bool enabled)
{
    const std::filesystem::path path = loginItemPath();
    std::error_code ec;
    if (!enabled) {
        // Removing a file that does not exist sets no error, so switching off twice succeeds both
        // times.
        std::filesystem::remove(path, ec);
        return !ec;
    }
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return false;
    QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
        program = QStringLiteral("kelvra");
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Kelvra\n"
                                        "Exec=%1\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                             .arg(quotedExec(program));
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // previous entry in place.
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // Also reports a failure of the write above, whose own result is not looked at.
    return file.commit();
}

// Relative and empty paths are skipped; the result is false when none is left. True means that the
// file manager replied, or that at least one parent folder could be opened.
bool revealInFileManager(const std::vector<std::filesystem::path>& paths)
{
    QStringList urls;
    std::vector<std::filesystem::path> folders;
    for (const auto& path : paths) {
        if (path.empty() || !path.is_absolute())
            continue;
        // A URL built from the raw bytes, so a name that is not valid UTF-8 still points at its file.
        urls << QUrl::fromLocalFile(QFile::decodeName(path.c_str())).toString(QUrl::FullyEncoded);
        // Several files in one folder must open it once in the fallback below.
        if (std::find(folders.begin(), folders.end(), path.parent_path()) == folders.end())
            folders.push_back(path.parent_path());
    }
    if (urls.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << urls << QString();
        // Short timeout: a bus without a file manager must not freeze the window.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        // An error reply or a timeout falls through to opening the folders, which shows the place
        // but selects nothing.
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    bool any = false;
    // openUrl stands before "|| any" so that it runs for each folder; the other way round, the
    // first success would skip the rest.
    for (const auto& folder : folders)
        any = QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(folder.c_str()))) || any;
    return any;
}

bool revealInFileManager(const std::filesystem::path& path)
{
    return revealInFileManager(std::vector<std::filesystem::path>{path});
}

// Takes the environment as parameters, so the choice depends on nothing but its arguments. The
// folder is filled in even when a program is found, because openAutostartSettings() needs it if
// the program does not start.
AutostartSettings autostartSettingsFor(const QString& currentDesktop, const std::function<bool(const char*)>& isExecutable,
                                       const std::filesystem::path& folder)
{
    struct Known {
        const char* desktop;
        const char* program;
        QStringList arguments;
    };
    // Each desktop's own page for the programs started with the session.
    static const Known known[] = {
        {"KDE", "/usr/bin/systemsettings", {QStringLiteral("kcm_autostart")}},
        {"XFCE", "/usr/bin/xfce4-session-settings", {}},
        {"MATE", "/usr/bin/mate-session-properties", {}},
        {"X-Cinnamon", "/usr/bin/cinnamon-settings", {QStringLiteral("startup")}},
        {"GNOME", "/usr/bin/gnome-tweaks", {}},
    };
    AutostartSettings out;
    out.folder = QUrl::fromLocalFile(QFile::decodeName(folder.c_str()));
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    // The order of the session's list decides, not that of the table. With "ubuntu:GNOME",
    // "ubuntu" matches nothing, then "GNOME" gives gnome-tweaks if it is executable; otherwise
    // only the folder is returned.
    for (const QString& d : desktops)
        for (const Known& k : known)
            if (d.compare(QLatin1String(k.desktop), Qt::CaseInsensitive) == 0 && isExecutable(k.program)) {
                out.program = QString::fromLatin1(k.program);
                out.arguments = k.arguments;
                return out;
            }
    return out;
}

AutostartSettings autostartSettings()
{
    return autostartSettingsFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                [](const char* path) { return ::access(path, X_OK) == 0; },
                                XdgBaseDirs::of(userHome()).config / "autostart");
}

bool openAutostartSettings(const AutostartSettings& where)
{
    if (!where.program.isEmpty() && QProcess::startDetached(where.program, where.arguments))
        return true;
    if (!where.folder.isLocalFile())
        return false;
    std::error_code ec;
    // The folder may not exist before the first autostart entry is made. An error here is left to
    // openUrl, whose result is returned.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(where.folder.toLocalFile()).toStdString()), ec);
    return QDesktopServices::openUrl(where.folder);
}

namespace {
// The freedesktop application folders, the user's first.
std::vector<std::filesystem::path> applicationFolders()
{
    std::vector<std::filesystem::path> out;
    // A relative value is ignored, here and in the list below, so the result does not depend on
    // the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        out.push_back(std::filesystem::path(x) / "applications");
    else
        out.push_back(userHome() / ".local/share/applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const QString list = dirs && *dirs ? QString::fromLocal8Bit(dirs) : QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : list.split(u':', Qt::SkipEmptyParts))
        if (d.startsWith(u'/'))
            out.push_back(std::filesystem::path(QFile::encodeName(d).toStdString()) / "applications");
    return out;
}
} // namespace

// Looks for the scheme among the MimeType lines of the installed entries, for example
// "x-scheme-handler/mailto" for "mailto". The comparison is exact, including case.
bool hasSchemeHandler(const QString& scheme)
{
    const QByteArray wanted = "x-scheme-handler/" + scheme.toLatin1();
    for (const auto& folder : applicationFolders()) {
        std::error_code ec;
        // The error_code forms do not throw: a folder that is missing or cannot be read ends this
        // loop and the search goes on with the next folder.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".desktop")
                continue;
            const auto text = readRegularFile(it->path(), 256 * 1024);
            if (!text)
                continue;
            for (const QByteArray& line : text->split('\n')) {
                if (!line.startsWith("MimeType="))
                    continue;
                // 9 is the length of "MimeType=". Trimming also drops a '\r' at the end of the
                // line.
                for (const QByteArray& type : line.mid(9).trimmed().split(';'))
                    if (type.trimmed() == wanted)
                        return true;
            }
        }
    }
    return false;
}

QVariantMap applicationInfo()
{
    return {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral(KELVRA_VERSION)},
            {QStringLiteral("CFBundleVersion"), QStringLiteral(KELVRA_BUILD)}};
}

} // namespace kelvra::Platform
