/*
 * Decides whether an autostart entry is skipped and why: the tests run in a fixed order and the
 * first that applies gives the reason, so a hidden entry is never looked up on disk.
 */
#include "platform/AutostartRules.h"

#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace kelvra::Platform {
namespace {

QStringList desktopList(const DesktopEntry& entry, const char* key)
{
    return entry.value(QString::fromLatin1(key)).value_or(QString()).split(u';', Qt::SkipEmptyParts);
}

bool shownIn(const DesktopEntry& entry, const QStringList& desktops)
{
    const QStringList only = desktopList(entry, "OnlyShowIn");
    const QStringList not_ = desktopList(entry, "NotShowIn");
    // The first desktop named by either key decides: for "ubuntu:GNOME" with NotShowIn=GNOME,
    // ubuntu matches nothing, then GNOME returns false.
    for (const QString& d : desktops) {
        if (only.contains(d))
            return true;
        if (not_.contains(d))
            return false;
    }
    // Without a match, a non-empty OnlyShowIn excludes the entry, even when desktops is empty.
    return only.isEmpty();
}

bool programThere(const QString& tryExec)
{
    if (tryExec.startsWith(u'/')) {
        struct stat st;
        const QByteArray path = tryExec.toUtf8();
        // The regular-file test matters because a searchable folder passes X_OK too; stat follows
        // links, so a link to a program counts.
        return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
    }
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

} // namespace

AutostartSkip autostartSkip(const DesktopEntry& entry, const QStringList& desktops)
{
    if (entry.boolean(QStringLiteral("Hidden"), false))
        return AutostartSkip::hidden;
    if (!entry.boolean(QStringLiteral("X-GNOME-Autostart-enabled"), true))
        return AutostartSkip::switchedOff;
    if (!shownIn(entry, desktops))
        return AutostartSkip::otherDesktop;
    const QString tryExec = entry.value(QStringLiteral("TryExec")).value_or(QString()).trimmed();
    if (!tryExec.isEmpty() && !programThere(tryExec))
        return AutostartSkip::programMissing;
    return AutostartSkip::none;
}

QStringList currentDesktops()
{
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    return value ? QString::fromUtf8(value).split(u':', Qt::SkipEmptyParts) : QStringList();
}

} // namespace kelvra::Platform
