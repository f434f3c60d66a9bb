/*
 * Turns the platform's list of running applications and one ps listing into processor and memory
 * totals per application. heavy() copies the running list first, then a pool thread takes the
 * listing through parse() into a table keyed by pid, applications() drops entries that belong to
 * another entry, and group() adds up the processes under the rest. The last two climb parent pids
 * in the same table, so both must get the table of one listing. A process with no listed
 * application above it is counted nowhere.
 */
#include "services/Processes.h"

#include "engine/FS.h"
#include "engine/Background.h"

#include "platform/RunningApplications.h"

#include <QCoroFuture>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace kelvra::Processes {
namespace {

// Bounds both parent walks, so a cycle of parent pids in an inconsistent listing still ends.
constexpr int maxAncestors = 20;

// The whole field must be a number within T's range: "12x", "+5", an empty field and an
// overflowing value all give nullopt.
template <typename T>
std::optional<T> integer(QStringView field)
{
    const QByteArray b = field.toLatin1();
    T v{};
    const auto [p, ec] = std::from_chars(b.constData(), b.constData() + b.size(), v);
    if (ec != std::errc() || p != b.constData() + b.size())
        return std::nullopt;
    return v;
}

// Decimal number with "." (or ","), independent of the locale.
double percentage(QStringView field)
{
    // With the comma replaced, "3,5" reads as 3.5. from_chars also accepts "inf" and "nan", which
    // would spoil every sum they enter, hence the isfinite test below.
    QByteArray b = field.toLatin1();
    b.replace(',', '.');
    double v = 0;
    const auto [p, ec] = std::from_chars(b.constData(), b.constData() + b.size(), v);
    if (ec != std::errc() || p != b.constData() + b.size() || !std::isfinite(v) || v < 0)
        return 0;
    return v;
}

} // namespace

Table parse(const QString& output)
{
    Table table;
    for (QStringView line : QStringView(output).split(u'\n', Qt::SkipEmptyParts)) {
        // ps pads its columns with spaces, so empty parts are dropped to keep the field positions
        // fixed.
        const auto f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 4)
            continue;
        const auto pid = integer<std::int32_t>(f[0]);
        const auto ppid = integer<std::int32_t>(f[1]);
        const auto kib = integer<std::int64_t>(f[3]);
        // A negative size is no size; a few petabytes bound one process.
        if (!pid || !ppid || !kib || *kib < 0 || *kib > (std::int64_t(1) << 50))
            continue;
        // ps gives rss in KiB. The bound of 2^50 above keeps this product at or below 2^60, within
        // int64. For a repeated pid the last line wins.
        table[*pid] = {*ppid, percentage(f[2]), *kib * 1024};
    }
    return table;
}

std::vector<Running> applications(const std::vector<Running>& running, const Table& table)
{
    const std::int32_t self = std::int32_t(::getpid());
    // Holds pointers into running, which stays unchanged while they are used. Entries left out
    // here are also skipped by the loop below.
    std::unordered_map<std::int32_t, const Running*> byPid;
    for (const auto& r : running)
        if (r.pid != self && r.bundleIdentifier != QStringLiteral("com.apple.finder"))
            byPid.emplace(r.pid, &r);
    // Once either side has an identifier, identifiers alone decide, so an entry with one never
    // matches an entry without, even at the same path. Two entries with neither identifier nor
    // path are not the same application.
    auto sameApp = [](const Running& a, const Running& b) {
        if (a.bundleIdentifier || b.bundleIdentifier)
            return a.bundleIdentifier == b.bundleIdentifier;
        return a.path && a.path == b.path;
    };
    std::vector<Running> out;
    for (const auto& r : running) {
        if (!byPid.count(r.pid))
            continue;
        bool inner = false;
        std::int32_t p = r.pid;
        // With parents 300 -> 200 -> 100, where 300 and 100 are the same application, the second
        // step finds 100 and drops 300. A different application at 200 does not stop the climb.
        for (int step = 0; step < maxAncestors && !inner; ++step) {
            const auto it = table.find(p);
            // Parent pids 0 and 1 are the top of the tree; no application is looked for there.
            if (it == table.end() || it->second.ppid < 2)
                break;
            p = it->second.ppid;
            if (const auto a = byPid.find(p); a != byPid.end() && sameApp(*a->second, r))
                inner = true;
        }
        if (!inner)
            out.push_back(r);
    }
    return out;
}

std::vector<HeavyApp> group(const std::vector<Running>& apps, const Table& table)
{
    // Maps a pid to its index in out. Sorting moves the elements, so it has to wait until all sums
    // are done.
    std::unordered_map<std::int32_t, std::size_t> roots;
    std::vector<HeavyApp> out;
    out.reserve(apps.size());
    for (const auto& a : apps) {
        if (roots.emplace(a.pid, out.size()).second)
            out.push_back({a.pid, a.name.isEmpty() ? QStringLiteral("?") : a.name, a.path, 0, 0});
    }
    for (const auto& [pid, info] : table) {
        std::int32_t candidate = pid;
        // Step 0 tests the process itself, hence <= for 20 ancestors more. The first match ends
        // the climb, so a process is counted once: with applications 100 and 200, where 200 is a
        // child of 100, a process below 200 adds to 200 only.
        for (int step = 0; step <= maxAncestors; ++step) {
            if (const auto r = roots.find(candidate); r != roots.end()) {
                // Saturating: a group of many huge processes must not overflow.
                HeavyApp& app = out[r->second];
                app.cpu = std::min(app.cpu + info.cpu, std::numeric_limits<double>::max());
                app.memory = info.rss > std::numeric_limits<std::int64_t>::max() - app.memory
                               ? std::numeric_limits<std::int64_t>::max()
                               : app.memory + info.rss;
                break;
            }
            const auto it = table.find(candidate);
            if (it == table.end() || it->second.ppid < 2)
                break;
            candidate = it->second.ppid;
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const HeavyApp& a, const HeavyApp& b) { return a.memory > b.memory; });
    return out;
}

Shell::Result runPs(const QString& executable, const QStringList& arguments)
{
    return Shell::run(executable, arguments, psLimits);
}

QCoro::Task<std::vector<HeavyApp>> heavy(Runner run)
{
    std::vector<Running> running;
    for (const auto& app : Platform::runningApplications()) {
        Running r;
        r.pid = std::int32_t(app.pid);
        r.name = app.localizedName.value_or(QString());
        if (!app.executable.empty())
            r.path = displayText(app.executable);
        r.bundleIdentifier = app.bundleIdentifier;
        running.push_back(std::move(r));
    }
    // A named job and a named result: GCC 12 mis-destroys temporaries and moved captures
    // that live inside a co_await expression.
    const auto job = [running, run] {
        // The "=" after each column name leaves its heading empty, so ps prints no title line. The
        // column order must match the fields parse() reads. An empty listing gives an empty table,
        // and the applications then come back with sums of 0.
        const Shell::Result ps = run(QStringLiteral("/bin/ps"),
                                     {QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,pcpu=,rss=")});
        const Table table = parse(ps.output);
        return group(applications(running, table), table);
    };
    auto listing = inBackground(job);
    std::vector<HeavyApp> result = co_await listing;
    co_return result;
}

} // namespace kelvra::Processes
