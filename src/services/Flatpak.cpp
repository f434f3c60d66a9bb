/*
 * Drives the flatpak command line and turns its tab-separated output into records. Listing and
 * update checks go through runFlatpak() and then a parser that drops rows it can't use, while
 * uninstall() and launch() check the record's identifier again before it becomes an argument. Each
 * call looks the program up afresh through program(), which is also where test mode swaps in its
 * own. No state is kept between calls.
 */
#include "services/Flatpak.h"

#include "engine/Env.h"
#include "platform/FlatpakIdentifier.h"
#include "platform/HomeLayout.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <limits>

namespace kelvra::Flatpak {
namespace {

// The non-empty lines, each split at tabs.
std::vector<QStringList> rows(const QString& output)
{
    // Trimming serves only the blank-line test; the line itself is split untrimmed and empty
    // fields are kept, so an empty column doesn't shift the ones after it.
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

// A missing program is reported as status -1, in the same form as a failed run, so callers need to
// test only the status.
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
    return Platform::isFlatpakIdentifier(id);
}

// flatpak formats sizes with GLib: one decimal in the locale's own separator ("204.8",
// "204,8"), a no-break space (U+00A0, U+202F; "?" where the locale cannot write it), and a
// unit that a few translations change ("KB", "ko").
std::int64_t parseSize(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    // Takes the leading digits and separators. A text with two separators, such as "1,204.8",
    // becomes "1.204.8" below, which doesn't convert and so gives 0.
    while (end < t.size() && ((t[end] >= u'0' && t[end] <= u'9') || t[end] == u'.' || t[end] == u','))
        ++end;
    QString number = t.left(end);
    number.replace(u',', u'.');
    qsizetype unitStart = end;
    while (unitStart < t.size() && (t[unitStart].isSpace() || t[unitStart] == u'?'))
        ++unitStart;
    // Lower-casing lets one table row serve both "kB" and "KB".
    const QString unit = t.mid(unitStart).toLower();
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return 0;
    // Plain units count in thousands and the "i" units in 1024s: "1,5 GB" is 1.5 × 1e9 =
    // 1500000000 bytes, "1 KiB" is 1024. A unit not listed here gives 0.
    static const std::pair<const char16_t*, double> units[] = {
        {u"", 1}, {u"b", 1}, {u"byte", 1}, {u"bytes", 1}, {u"octet", 1}, {u"octets", 1},
        {u"kb", 1e3}, {u"ko", 1e3}, {u"mb", 1e6}, {u"mo", 1e6}, {u"gb", 1e9}, {u"go", 1e9},
        {u"tb", 1e12}, {u"to", 1e12}, {u"pb", 1e15}, {u"po", 1e15},
        {u"kib", 1024.0}, {u"mib", 1024.0 * 1024}, {u"gib", 1024.0 * 1024 * 1024},
        {u"tib", 1024.0 * 1024 * 1024 * 1024},
    };
    for (const auto& [name, factor] : units) {
        if (unit != QStringView(name))
            continue;
        const double bytes = value * factor;
        // The largest int64 rounds up to 2^63 as a double, which no longer fits, so the test is >=
        // and not >. Converting such a value would be undefined behaviour.
        if (!std::isfinite(bytes) || bytes >= double(std::numeric_limits<std::int64_t>::max()))
            return std::numeric_limits<std::int64_t>::max();
        return std::int64_t(bytes);
    }
    return 0;
}

std::vector<Listed> parseList(const QString& output)
{
    std::vector<Listed> out;
    for (const QStringList& r : rows(output)) {
        // The fields are taken by position, so a short row can't be read; extra columns are
        // ignored.
        if (r.size() < 5)
            continue;
        Listed l{r[0].trimmed(), r[1].trimmed(), r[2].trimmed(), r[3].trimmed(), parseSize(r[4])};
        if (!isValidIdentifier(l.id) || !knownInstallation(l.installation))
            continue;
        // The name is what the user sees and what the inventory sorts by, so it must not be empty.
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
        // An empty version is kept; only the identifier has to be valid.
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
    // PATH is not consulted here. The variable must hold an absolute path; unset, empty or
    // relative means no Flatpak.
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

// Anything other than "system" is treated as the user's installation, so check the word first, as
// parseList() does.
std::filesystem::path applicationsFolder(const QString& installation)
{
    if (installation == u"system")
        return "/var/lib/flatpak/app";
    // A test's fake home keeps its data where the defaults put it, whatever the environment says.
    const auto base = Env::isTestMode() ? Platform::XdgBaseDirs::defaults(Env::home())
                                        : Platform::XdgBaseDirs::of(Env::home());
    return base.data / "flatpak" / "app";
}

std::vector<InstalledApp> installed(const Shell::Limits& limits)
{
    if (!program())
        return {};
    // The column order must match the indexes parseList() reads; change both together.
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
        // The listing has no build column, so this is the same placeholder a bundle without a
        // build gets.
        app.build = QStringLiteral("0");
        app.size = l.size;
        app.flatpakInstallation = l.installation;
        // Comes after url and bundleID are set, because exportedIcon() builds its path from both.
        if (const auto icon = exportedIcon(app))
            app.icon = QFile::decodeName(icon->c_str());
        apps.push_back(std::move(app));
    }
    return apps;
}

std::vector<Available> updates(const Shell::Limits& limits)
{
    if (!program())
        return {};
    // The columns are read by position in parseUpdates(), so their order matters.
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
    // Both values end up in the argument list, the installation as "--user" or "--system". A
    // bundle or packaged application has an empty flatpakInstallation and is refused here.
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
    // True means the process started, not that the application came up. The installation isn't
    // passed, so when both hold this identifier the choice is left to flatpak.
    return QProcess::startDetached(*flatpak, {QStringLiteral("run"), app.bundleID});
}

std::optional<std::filesystem::path> exportedIcon(const InstalledApp& app)
{
    if (!isValidIdentifier(app.bundleID) || app.url.empty())
        return std::nullopt;
    const std::filesystem::path hicolor = app.url / "current" / "active" / "export" / "share" / "icons" / "hicolor";
    const std::string id = app.bundleID.toStdString();
    // Searched in this order and the first hit wins, so the scalable icon must stay first and the
    // PNG sizes must descend.
    const std::pair<const char*, const char*> candidates[] = {
        {"scalable", ".svg"}, {"512x512", ".png"}, {"256x256", ".png"}, {"128x128", ".png"},
        {"96x96", ".png"},    {"64x64", ".png"},   {"48x48", ".png"},   {"32x32", ".png"},
    };
    for (const auto& [size, extension] : candidates) {
        const auto file = hicolor / size / "apps" / (id + extension);
        std::error_code ec;
        // Links are followed, so a link to a regular file counts. An error reads as "not there"
        // and the next size is tried.
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return std::nullopt;
}

// Only joins the path: the folder may not exist, and the identifier should already have passed
// isValidIdentifier().
std::filesystem::path dataFolder(const QString& id)
{
    return Env::home() / ".var" / "app" / id.toStdString();
}

} // namespace kelvra::Flatpak
