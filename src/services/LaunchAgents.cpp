#include "services/LaunchAgents.h"

#include "platform/AutostartRules.h"
#include "platform/DesktopEntry.h"
#include "platform/Fd.h"
#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/HomeRoots.h"
#include "engine/PropertyList.h"
#include "platform/LaunchControl.h"
#include "platform/RegularFile.h"


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

namespace kelvra::LaunchAgents {
using Platform::DesktopEntry;

namespace {

// Direct entries of folder with the given extension (case-sensitive), in listing order.
std::vector<std::filesystem::path> entries(const std::filesystem::path& folder, std::string_view extension)
{
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == extension)
            out.push_back(it->path());
    return out;
}

std::optional<LaunchAgent> fromPropertyList(const std::filesystem::path& file, const QSet<QString>& disabled)
{
    const auto plist = PropertyList::read(file);
    if (!plist || plist->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap job = plist->toMap();
    const QVariant label = job.value(QStringLiteral("Label"));
    if (label.typeId() != QMetaType::QString)
        return std::nullopt;
    LaunchAgent a;
    a.url = file;
    a.label = label.toString();
    if (a.label.startsWith(QLatin1String("com.apple.")))
        return std::nullopt;
    const QVariant program = job.value(QStringLiteral("Program"));
    const QVariant arguments = job.value(QStringLiteral("ProgramArguments"));
    if (program.typeId() == QMetaType::QString) {
        a.program = program.toString();
    } else if (arguments.typeId() == QMetaType::QVariantList) {
        const QVariantList list = arguments.toList();
        const bool allText = std::all_of(list.begin(), list.end(),
                                         [](const QVariant& v) { return v.typeId() == QMetaType::QString; });
        if (allText && !list.isEmpty())
            a.program = list.front().toString();
    }
    a.enabled = !disabled.contains(a.label);
    return a;
}

// An autostart entry's text, following a link as the session does (regular files only).
std::optional<QByteArray> readEntryText(const std::filesystem::path& file, mode_t* mode = nullptr)
{
    unsigned m = 0;
    auto text = Platform::readRegularFile(file, DesktopEntry::maxFileSize, true, &m);
    if (text && mode)
        *mode = mode_t(m);
    return text;
}

std::optional<LaunchAgent> fromDesktopEntry(const std::filesystem::path& file)
{
    const auto text = readEntryText(file);
    const auto entry = text ? DesktopEntry::parse(*text) : std::nullopt;
    if (!entry)
        return std::nullopt;
    LaunchAgent a;
    a.url = file;
    a.label = displayText(file.stem());
    const QStringList exec = DesktopEntry::execArguments(entry->value(QStringLiteral("Exec")).value_or(QString()));
    if (!exec.isEmpty())
        a.program = exec.front();
    // Switched on only when the session really starts it.
    a.enabled = Platform::autostartSkip(*entry, Platform::currentDesktops()) == Platform::AutostartSkip::none;
    return a;
}

// An entry left out by the session's desktop or its missing TryExec program is not started
// whatever its switch says, so switching it on is refused rather than written for nothing.
bool cannotStart(const DesktopEntry& entry)
{
    const auto skip = Platform::autostartSkip(entry, Platform::currentDesktops());
    return skip == Platform::AutostartSkip::otherDesktop || skip == Platform::AutostartSkip::programMissing;
}

bool startsByItself(const QByteArray& text)
{
    const auto entry = DesktopEntry::parse(text);
    return entry && Platform::autostartSkip(*entry, Platform::currentDesktops()) == Platform::AutostartSkip::none;
}

// Replaces file by bytes through a new file renamed over it, so a crash never leaves half
// an entry and a symlink put in its place is replaced rather than followed.
bool replaceFile(const std::filesystem::path& file, const QByteArray& bytes, mode_t mode)
{
    std::string temp = (file.parent_path() / ("." + file.filename().native() + ".XXXXXX")).native();
    Platform::Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (!out.valid())
        return false;
    bool ok = ::fchmod(out.get(), mode & 0777) == 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(out.get(), bytes.constData() + done, std::size_t(bytes.size() - done));
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ::fsync(out.get()) == 0 && ok;
    ok = out.close() == 0 && ok;
    if (ok && ::rename(temp.c_str(), file.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return a.lexically_normal() == b.lexically_normal();
}

// The system-wide entry that a user entry of this name hides, when there is one.
std::optional<std::filesystem::path> systemEntryNamed(const std::filesystem::path& name)
{
    for (const auto& folder : HomeRoots::systemAutostartFolders()) {
        auto file = folder / name;
        if (readEntryText(file))
            return file;
    }
    return std::nullopt;
}

// The user's override of a system entry, as switching it off writes it: the entry with
// Hidden=true, and (when switching on an entry the system ships switched off) the desktops'
// own enabled key too.
QByteArray overrideOf(const QByteArray& systemText, bool enabled)
{
    const auto entry = DesktopEntry::parse(systemText);
    QByteArray text = DesktopEntry::withKey(systemText, QStringLiteral("Hidden"),
                                            enabled ? QStringLiteral("false") : QStringLiteral("true"));
    const QString gnome = QStringLiteral("X-GNOME-Autostart-enabled");
    if (enabled && entry && !entry->boolean(gnome, true))
        text = DesktopEntry::withKey(text, gnome, QStringLiteral("true"));
    return text;
}

// Switching off a system entry writes the user's override in the user's folder; switching
// it on writes an override that says so (only reached when the system ships it switched off).
bool setSystemEntry(const std::filesystem::path& file, bool enabled)
{
    const auto text = readEntryText(file);
    const auto entry = text ? DesktopEntry::parse(*text) : std::nullopt;
    if (!entry || (enabled && cannotStart(*entry)))
        return false;
    const auto folder = autostartFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto target = folder / file.filename();
    struct stat st;
    if (ec || ::lstat(target.c_str(), &st) == 0)
        return false;   // the user's own entry is in force, and is switched as such
    return replaceFile(target, overrideOf(*text, enabled), 0644);
}

bool setDesktopEntry(const std::filesystem::path& file, bool enabled)
{
    if (!sameFolder(file.parent_path(), autostartFolder())) {
        for (const auto& folder : HomeRoots::systemAutostartFolders())
            if (sameFolder(file.parent_path(), folder))
                return setSystemEntry(file, enabled);
        // Never a file elsewhere that a record happens to name.
        return false;
    }
    // A linked entry becomes the user's own copy in place of the link; what it points to is
    // never written.
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        return false;
    mode_t mode = 0;
    const auto bytes = readEntryText(file, &mode);
    if (!bytes)
        return false;
    if (S_ISLNK(st.st_mode))
        mode = (mode & 0755) | 0600;
    const auto entry = DesktopEntry::parse(*bytes);
    if (!entry || (enabled && cannotStart(*entry)))
        return false;
    // Switching on the override that switching off wrote removes it: the system entry is in
    // force again, and later changes to it reach the user. An entry the user edited stays,
    // and so does the override of a system entry that is itself switched off (shipped with
    // Hidden=true, its own text is what switching off writes): removing it would switch the
    // entry off again.
    if (enabled && S_ISREG(st.st_mode)) {
        if (const auto system = systemEntryNamed(file.filename())) {
            const auto systemText = readEntryText(*system);
            if (systemText && startsByItself(*systemText) && DesktopEntry::parse(overrideOf(*systemText, false)) == entry)
                return ::unlink(file.c_str()) == 0;
        }
    }
    QByteArray text = DesktopEntry::withKey(*bytes, QStringLiteral("Hidden"),
                                            enabled ? QStringLiteral("false") : QStringLiteral("true"));
    const QString gnome = QStringLiteral("X-GNOME-Autostart-enabled");
    if (enabled && !entry->boolean(gnome, true))
        text = DesktopEntry::withKey(text, gnome, QStringLiteral("true"));
    return replaceFile(file, text, S_ISLNK(st.st_mode) ? mode : st.st_mode);
}

// Code points after canonical composition.
std::u32string sortKey(const QString& label)
{
    const QList<uint> ucs = label.normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

} // namespace

std::filesystem::path autostartFolder()
{
    return HomeRoots::xdgBaseDirs().config / "autostart";
}

QSet<QString> disabledLabels(const QString& output)
{
    QSet<QString> out;
    for (QStringView line : QStringView(output).split(u'\n', Qt::SkipEmptyParts)) {
        const auto parts = line.split(u"=>");
        if (parts.size() != 2)
            continue;
        auto trim = [](QStringView s, QStringView chars) {
            while (!s.isEmpty() && chars.contains(s.front()))
                s = s.mid(1);
            while (!s.isEmpty() && chars.contains(s.back()))
                s.chop(1);
            return s;
        };
        const QStringView value = trim(parts[1], u" \t");
        if (value != u"disabled" && value != u"true")
            continue;
        out.insert(trim(parts[0], u" \t\"").toString());
    }
    return out;
}

std::vector<LaunchAgent> list()
{
    const QSet<QString> disabled = disabledLabels(Platform::LaunchControl::printDisabled());
    std::vector<LaunchAgent> agents;
    for (const auto& folder : {Env::home() / "Library" / "LaunchAgents", std::filesystem::path("/Library/LaunchAgents")})
        for (const auto& file : entries(folder, ".plist"))
            if (auto a = fromPropertyList(file, disabled))
                agents.push_back(std::move(*a));
    // XDG autostart: an entry in an earlier folder hides those of the same name after it, the
    // user's folder first, so each entry is listed once, as the session starts it.
    std::set<std::string> seen;
    std::vector<std::filesystem::path> desktopFolders{autostartFolder()};
    for (auto& f : HomeRoots::systemAutostartFolders())
        desktopFolders.push_back(std::move(f));
    for (const auto& folder : desktopFolders)
        for (const auto& file : entries(folder, ".desktop")) {
            if (!seen.insert(file.filename().native()).second)
                continue;
            auto a = fromDesktopEntry(file);
            // An override that says only Hidden=true names the program of the entry it hides.
            if (a && a->program.isEmpty() && sameFolder(folder, desktopFolders.front()))
                if (const auto system = systemEntryNamed(file.filename()))
                    if (const auto s = fromDesktopEntry(*system))
                        a->program = s->program;
            if (a)
                agents.push_back(std::move(*a));
        }
    std::vector<std::pair<std::u32string, std::size_t>> keys;
    for (std::size_t i = 0; i < agents.size(); ++i)
        keys.emplace_back(sortKey(agents[i].label), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LaunchAgent> sorted;
    sorted.reserve(agents.size());
    for (const auto& k : keys)
        sorted.push_back(std::move(agents[k.second]));
    return sorted;
}

bool set(const LaunchAgent& agent, bool enabled)
{
    if (agent.url.extension() == ".desktop")
        return setDesktopEntry(agent.url, enabled);
    return enabled ? Platform::LaunchControl::enable(agent.label, agent.url)
                   : Platform::LaunchControl::disable(agent.label);
}

} // namespace kelvra::LaunchAgents
