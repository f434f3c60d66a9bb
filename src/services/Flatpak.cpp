#include "services/Flatpak.h"

#include "engine/Env.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>
#include <limits>

namespace kelvra::Flatpak {
namespace {

bool isElementChar(QChar c, bool last)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
        || (last && u == '-');
}

// The non-empty lines, each split at tabs.
std::vector<QStringList> rows(const QString& output)
{
    std::vector<QStringList> out;
    for (const QString& line : output.split(u'\n')) {
        QString l = line;
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.trimmed().isEmpty())
            continue;
        out.push_back(l.split(u'\t'));
    }
    return out;
}

bool knownInstallation(const QString& installation)
{
    return installation == u"user" || installation == u"system";
}

Shell::Result runFlatpak(const QStringList& arguments, const Shell::Limits& limits)
{
    const auto flatpak = program();
    if (!flatpak)
        return {-1, QString::fromUtf8("Không có Flatpak trên máy này.")};
    return Shell::run(*flatpak, arguments, limits);
}

} // namespace

bool isValidIdentifier(const QString& id)
{
    if (id.isEmpty() || id.size() > 255)
        return false;
    const QStringList parts = id.split(u'.');
    if (parts.size() < 3)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part[0].isDigit())
            return false;
        const bool last = i == parts.size() - 1;
        for (QChar c : part)
            if (!isElementChar(c, last))
                return false;
    }
    return true;
}

std::int64_t parseSize(const QString& text)
{
    QString t = text.trimmed();
    const qsizetype space = t.indexOf(u' ');
    QString number = (space < 0 ? t : t.left(space)).replace(u',', u'.');
    const QString unit = space < 0 ? QString() : t.mid(space + 1).trimmed().toLower();
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || value < 0)
        return 0;
    double factor = 1;
    if (unit == u"kb")
        factor = 1e3;
    else if (unit == u"mb")
        factor = 1e6;
    else if (unit == u"gb")
        factor = 1e9;
    else if (unit == u"tb")
        factor = 1e12;
    else if (unit == u"kib")
        factor = 1024.0;
    else if (unit == u"mib")
        factor = 1024.0 * 1024;
    else if (unit == u"gib")
        factor = 1024.0 * 1024 * 1024;
    else if (!unit.isEmpty() && unit != u"bytes" && unit != u"byte" && unit != u"b")
        return 0;
    const double bytes = value * factor;
    if (bytes >= double(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return std::int64_t(bytes);
}

std::vector<Listed> parseList(const QString& output)
{
    std::vector<Listed> out;
    for (const QStringList& r : rows(output)) {
        if (r.size() < 5)
            continue;
        Listed l{r[0].trimmed(), r[1].trimmed(), r[2].trimmed(), r[3].trimmed(), parseSize(r[4])};
        if (!isValidIdentifier(l.id) || !knownInstallation(l.installation))
            continue;
        if (l.name.isEmpty())
            l.name = l.id;
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<Available> parseUpdates(const QString& output)
{
    std::vector<Available> out;
    for (const QStringList& r : rows(output)) {
        if (r.size() < 3)
            continue;
        Available a{r[0].trimmed(), r[1].trimmed(), r[2].trimmed()};
        if (!isValidIdentifier(a.id))
            continue;
        out.push_back(std::move(a));
    }
    return out;
}

std::optional<QString> program()
{
    if (Env::isTestMode()) {
        const char* stand = std::getenv("KELVRA_FLATPAK");
        if (!stand || *stand != '/')
            return std::nullopt;
        return QString::fromLocal8Bit(stand);
    }
    const QString found = QStandardPaths::findExecutable(QStringLiteral("flatpak"));
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

std::filesystem::path applicationsFolder(const QString& installation)
{
    if (installation == u"system")
        return "/var/lib/flatpak/app";
    if (!Env::isTestMode())
        if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
            return std::filesystem::path(data) / "flatpak" / "app";
    return Env::home() / ".local" / "share" / "flatpak" / "app";
}

std::vector<InstalledApp> installed(const Shell::Limits& limits)
{
    if (!program())
        return {};
    const Shell::Result r = runFlatpak({QStringLiteral("list"), QStringLiteral("--app"),
                                        QStringLiteral("--columns=application,name,version,installation,size")},
                                       limits);
    if (r.status != 0)
        return {};
    std::vector<InstalledApp> apps;
    for (const Listed& l : parseList(r.output)) {
        InstalledApp app;
        app.url = applicationsFolder(l.installation) / l.id.toStdString();
        app.name = l.name;
        app.bundleID = l.id;
        app.version = l.version.isEmpty() ? QStringLiteral("?") : l.version;
        app.build = QStringLiteral("0");
        app.size = l.size;
        app.flatpakInstallation = l.installation;
        apps.push_back(std::move(app));
    }
    return apps;
}

std::vector<Available> updates(const Shell::Limits& limits)
{
    if (!program())
        return {};
    const Shell::Result r = runFlatpak({QStringLiteral("remote-ls"), QStringLiteral("--updates"),
                                        QStringLiteral("--app"),
                                        QStringLiteral("--columns=application,version,origin")},
                                       limits);
    if (r.status != 0)
        return {};
    return parseUpdates(r.output);
}

Shell::Result uninstall(const InstalledApp& app, const Shell::Limits& limits)
{
    if (!isValidIdentifier(app.bundleID) || !knownInstallation(app.flatpakInstallation))
        return {-1, QString::fromUtf8("Không phải ứng dụng Flatpak hợp lệ.")};
    return runFlatpak({QStringLiteral("uninstall"), QStringLiteral("--noninteractive"),
                       QStringLiteral("--") + app.flatpakInstallation, app.bundleID},
                      limits);
}

bool launch(const InstalledApp& app)
{
    const auto flatpak = program();
    if (!flatpak || !isValidIdentifier(app.bundleID))
        return false;
    return QProcess::startDetached(*flatpak, {QStringLiteral("run"), app.bundleID});
}

std::filesystem::path dataFolder(const QString& id)
{
    return Env::home() / ".var" / "app" / id.toStdString();
}

} // namespace kelvra::Flatpak
