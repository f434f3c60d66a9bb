/*
 * Maps the real path of an installed program to the name and id of the desktop entry that starts
 * it. desktopApplications() is the cached way in: it compares the folders' modification times with
 * those of the last build and calls buildDesktopApplicationTable() when they differ. The build
 * reads the entries folder by folder, takes the program from each, resolves it to a canonical path
 * and leaves out shells and interpreters. Folder order matters, since the first entry of an id
 * hides later ones.
 */
#include "platform/DesktopApplications.h"

#include "platform/DesktopEntry.h"
#include "platform/HomeLayout.h"
#include "platform/RegularFile.h"

#include "platform/Platform.h"

#include <QByteArray>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace kelvra::Platform {
namespace {

// /etc/shells: a regular file (links followed), of a sane size.
std::optional<QByteArray> readSmallFile(const std::filesystem::path& file)
{
    return readRegularFile(file, 256 * 1024, true);
}

// Shells match by whole name, interpreters by prefix, so that "python" covers "python3.11". Such a
// program runs many different scripts, so its path cannot stand for one application.
bool isInterpreter(const std::string& name, const std::set<std::string>& shells)
{
    static const char* const prefixes[] = {"python", "perl", "ruby", "node", "java", "lua", "php",
                                           "wish", "tclsh", "gjs", "mono", "flatpak", "snap"};
    if (shells.count(name))
        return true;
    for (const char* p : prefixes)
        if (name.rfind(p, 0) == 0)
            return true;
    return false;
}

std::set<std::string> loginShells()
{
    std::set<std::string> out{"sh", "bash", "dash", "zsh", "ksh", "csh", "tcsh", "fish"};
    // Adds to the built-in names, which remain if the file cannot be read. Only the last part of a
    // path counts: "/usr/bin/zsh" gives "zsh". Comment lines do not start with '/' and are passed
    // over.
    if (const auto text = readSmallFile("/etc/shells"))
        for (const QByteArray& line : text->split('\n'))
            if (line.startsWith('/'))
                out.insert(std::filesystem::path(line.trimmed().toStdString()).filename().native());
    return out;
}

// Finds the program as a shell would: a name with a slash is taken as a path, any other is tried
// in each search folder in order. The result is canonical, so different links to one program give
// the same key. A relative path yields nothing.
std::optional<std::string> resolve(const QString& program, const std::vector<std::filesystem::path>& searchPath)
{
    const std::filesystem::path p(program.toStdString());
    std::vector<std::filesystem::path> candidates;
    if (program.contains(u'/'))
        candidates.push_back(p);
    else
        for (const auto& dir : searchPath)
            candidates.push_back(dir / p);
    for (const auto& c : candidates) {
        if (!c.is_absolute() || ::access(c.c_str(), X_OK) != 0)
            continue;
        std::error_code ec;
        const auto real = std::filesystem::canonical(c, ec);
        // Folders pass the X_OK test as well, so the file type is checked separately.
        if (!ec && std::filesystem::is_regular_file(real, ec))
            return real.native();
    }
    return std::nullopt;
}

std::optional<QString> programOf(const DesktopEntry& entry, const std::set<std::string>& shells)
{
    // TryExec comes first because it names the program alone, without arguments to strip.
    QString program = entry.value(QStringLiteral("TryExec")).value_or(QString());
    if (program.isEmpty()) {
        QStringList w = DesktopEntry::execArguments(entry.value(QStringLiteral("Exec")).value_or(QString()));
        // Skips what merely prepares the environment: "env LANG=C /usr/bin/app %U" gives
        // "/usr/bin/app". A word starting with '/' is kept even if it contains '=', since it is a
        // path and not an assignment.
        while (!w.isEmpty() && (w.front() == u"env" || (w.front().contains(u'=') && !w.front().startsWith(u'/'))))
            w.removeFirst();
        if (w.isEmpty())
            return std::nullopt;
        program = w.front();
    }
    if (program.isEmpty() || isInterpreter(std::filesystem::path(program.toStdString()).filename().native(), shells))
        return std::nullopt;
    return program;
}

std::vector<std::filesystem::path> dataDirApplicationFolders()
{
    std::vector<std::filesystem::path> out;
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const QString list = dirs && dirs[0] ? QString::fromLocal8Bit(dirs)
                                         : QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : list.split(u':', Qt::SkipEmptyParts))
        if (d.startsWith(u'/'))
            out.push_back(std::filesystem::path(d.toStdString()) / "applications");
    return out;
}

std::vector<std::filesystem::path> systemFolders()
{
    // The user's folder comes first so that its entries override the system's.
    std::vector<std::filesystem::path> out{XdgBaseDirs::of(userHome()).data / "applications"};
    for (auto& f : dataDirApplicationFolders())
        out.push_back(std::move(f));
    return out;
}

std::vector<std::filesystem::path> systemSearchPath()
{
    std::vector<std::filesystem::path> out;
    const char* path = std::getenv("PATH");
    const QString list = path && path[0] ? QString::fromLocal8Bit(path) : QStringLiteral("/usr/local/bin:/usr/bin:/bin");
    // Relative and empty parts of PATH are dropped; they would depend on the working directory.
    for (const QString& d : list.split(u':', Qt::SkipEmptyParts))
        if (d.startsWith(u'/'))
            out.emplace_back(d.toStdString());
    return out;
}

// Modification times of the folders: the table is rebuilt when one changes.
std::vector<std::pair<std::int64_t, std::int64_t>> stamps(const std::vector<std::filesystem::path>& folders)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const auto& f : folders) {
        struct stat st {};
        if (::stat(f.c_str(), &st) == 0)
            out.emplace_back(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        else
            out.emplace_back(-1, 0);
    }
    return out;
}

} // namespace

DesktopApplicationTable buildDesktopApplicationTable(const std::vector<std::filesystem::path>& folders,
                                                     const std::vector<std::filesystem::path>& searchPath)
{
    const std::set<std::string> shells = loginShells();
    DesktopApplicationTable table;
    std::set<std::string> seenIds;
    for (const auto& folder : folders) {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const auto& file = it->path();
            if (file.extension() != ".desktop")
                continue;
            const std::string id = file.stem().native();
            // The id is taken before the entry is examined, so a user's entry with Hidden=true
            // also hides the system's entry of that id.
            if (!seenIds.insert(id).second)
                continue;   // an earlier folder's entry of the same id hides this one
            const auto entry = DesktopEntry::readFollowingLink(file);
            if (!entry)
                continue;
            auto value = [&](const char* k) { return entry->value(QString::fromLatin1(k)).value_or(QString()); };
            if (value("Type") != u"Application" || entry->boolean(QStringLiteral("NoDisplay"), false)
                || entry->boolean(QStringLiteral("Hidden"), false) || entry->boolean(QStringLiteral("Terminal"), false))
                continue;
            const auto program = programOf(*entry, shells);
            if (!program)
                continue;
            const auto real = resolve(*program, searchPath);
            // Checked again after resolving: an ordinary name may be a link to an interpreter,
            // which programOf() could not see.
            if (!real || isInterpreter(std::filesystem::path(*real).filename().native(), shells))
                continue;
            // The Vietnamese name is preferred, then the untranslated one, then the id, so the
            // name is not left empty while the id has text.
            QString name = value("Name[vi]");
            if (name.isEmpty())
                name = value("Name");
            if (name.isEmpty())
                name = QString::fromStdString(id);
            table.emplace(*real, DesktopApplication{name, id});
        }
    }
    return table;
}

// Reads /etc/shells anew on each call, unlike the table build, which reads it once for all
// entries.
std::optional<QString> entryProgram(const DesktopEntry& entry)
{
    return programOf(entry, loginShells());
}

std::vector<std::filesystem::path> systemApplicationFolders()
{
    return dataDirApplicationFolders();
}

// The caller shares ownership of the table, so one obtained earlier stays valid and unchanged
// after a rebuild replaces it in the cache.
std::shared_ptr<const DesktopApplicationTable> desktopApplications()
{
    struct Cache {
        std::mutex mutex;
        std::shared_ptr<const DesktopApplicationTable> table;
        std::vector<std::pair<std::int64_t, std::int64_t>> stamps;
    };
    // Never destroyed: a scan on the pool may still ask while the process exits.
    static auto* cache = new Cache;
    const auto folders = systemFolders();
    // Taken before the build: a folder that changes while it is being read then differs at the
    // next call and is read again.
    const auto now = stamps(folders);
    // Held during the build too, so that threads asking at the same time wait for one build and do
    // not each start their own.
    std::lock_guard g(cache->mutex);
    if (!cache->table || now != cache->stamps) {
        cache->table = std::make_shared<const DesktopApplicationTable>(buildDesktopApplicationTable(folders, systemSearchPath()));
        cache->stamps = now;
    }
    return cache->table;
}

} // namespace kelvra::Platform
