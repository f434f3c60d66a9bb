/*
 * Lists the installed applications, finds the leftovers of the one on display and removes both
 * after asking running instances to quit. load() fills apps_ twice, first as listed and then with
 * measured sizes; select() sets current_ and fills leftovers_, from which chosen() leaves out the
 * kept ones. uninstall() hands copies to a background worker, words the outcome in message_, then
 * goes through load() and select() again so the screen matches the disk. Coroutines that go on
 * after a co_await first check through a QPointer that the model still exists.
 */
#include "models/UninstallerModel.h"

#include "engine/Cleaner.h"
#include "engine/FS.h"
#include "engine/Background.h"
#include "models/ByteSize.h"
#include "models/Observable.h"
#include "services/Apps.h"
#include "services/Flatpak.h"
#include "services/Leftovers.h"
#include "services/PackagedApps.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QPointer>

#include <algorithm>
#include <unordered_map>

namespace kelvra {
namespace {

// Only the path counts: load() may change the size, yet it is still the same application.
bool sameBundle(const InstalledApp& a, const InstalledApp& b) { return a.url == b.url; }

// Why flatpak did not remove an application, in Vietnamese, with its own last words.
QString flatpakFailure(const Shell::Result& r)
{
    // Status 1 with the output lines "a" and "b" gives the text with code 1 followed by ": b".
    // Status -1 has wording without a code, and the last output line replaces it when there is
    // one.
    QString said;
    const QStringList lines = r.output.split(u'\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        said = lines.back().trimmed();
    if (r.status == -1)
        return said.isEmpty() ? QString::fromUtf8("Không chạy được Flatpak.") : said;
    QString text = QString::fromUtf8("Flatpak không gỡ được ứng dụng (mã lỗi %1)").arg(r.status);
    if (!said.isEmpty())
        text += QStringLiteral(": ") + said;
    return text;
}

struct Outcome {
    CleanReport report;
    bool bundleFailed = false;
};

} // namespace

UninstallerModel::Services UninstallerModel::Services::real()
{
    Services s;
    s.inventory = &kelvra::Apps::installed;
    s.leftovers = &kelvra::Apps::leftovers;
    s.cleaner = &Cleaner::clean;
    s.flatpakUninstall = [](const InstalledApp& app) { return Flatpak::uninstall(app); };
    s.packageUninstall = &PackagedApps::uninstall;
    return s;
}

UninstallerModel::UninstallerModel(QObject* parent) : UninstallerModel(Services::real(), parent) {}

UninstallerModel::UninstallerModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
    const Services real = Services::real();
    // Each function left empty is filled from the real services, so a caller may pass only some of
    // them. control and the quit timing are used as given.
    if (!services_.inventory)
        services_.inventory = real.inventory;
    if (!services_.leftovers)
        services_.leftovers = real.leftovers;
    if (!services_.cleaner)
        services_.cleaner = real.cleaner;
    if (!services_.flatpakUninstall)
        services_.flatpakUninstall = real.flatpakUninstall;
    if (!services_.packageUninstall)
        services_.packageUninstall = real.packageUninstall;
}

void UninstallerModel::setApps(Apps apps) { detail::assignAlways(apps_, std::move(apps), this, &UninstallerModel::appsChanged); }
void UninstallerModel::setLoading(bool loading) { detail::assignIfChanged(loading_, loading, this, &UninstallerModel::loadingChanged); }
void UninstallerModel::setLeftovers(Items leftovers) { detail::assignAlways(leftovers_, std::move(leftovers), this, &UninstallerModel::leftoversChanged); }
void UninstallerModel::setKept(Kept kept) { detail::assignIfChanged(kept_, std::move(kept), this, &UninstallerModel::keptChanged); }
void UninstallerModel::setCurrent(Current current) { detail::assignAlways(current_, std::move(current), this, &UninstallerModel::currentChanged); }
void UninstallerModel::setQuery(const QString& query) { detail::assignIfChanged(query_, query, this, &UninstallerModel::queryChanged); }
void UninstallerModel::setBySize(bool bySize) { detail::assignIfChanged(bySize_, bySize, this, &UninstallerModel::bySizeChanged); }
void UninstallerModel::setBusy(bool busy) { detail::assignIfChanged(busy_, busy, this, &UninstallerModel::busyChanged); }
void UninstallerModel::setMessage(const Message& message) { detail::assignIfChanged(message_, message, this, &UninstallerModel::messageChanged); }

UninstallerModel::Apps UninstallerModel::shown() const
{
    Apps out;
    for (const auto& a : apps_)
        if (query_.isEmpty() || a.name.contains(query_, Qt::CaseInsensitive))
            out.push_back(a);
    if (bySize_)
        std::stable_sort(out.begin(), out.end(),
                         [](const InstalledApp& a, const InstalledApp& b) { return a.size > b.size; });
    return out;
}

UninstallerModel::Items UninstallerModel::chosen() const
{
    Items out;
    for (const auto& i : leftovers_)
        if (!kept_.contains(i.id()))
            out.push_back(i);
    return out;
}

QCoro::Task<> UninstallerModel::load(bool force)
{
    if ((!force && !apps_.empty()) || loading_)
        co_return;
    setLoading(true);
    QPointer self(this);

    auto listing = inBackground(services_.inventory);
    Apps list = co_await listing;
    if (!self)
        co_return;
    // Published before the walk, so the list can be shown while sizes are still being measured;
    // loading_ stays true until they are in.
    setApps(list);
    // An application that has disappeared, for example because uninstall() just removed it, leaves
    // the display together with its leftovers.
    if (current_ && std::none_of(apps_.begin(), apps_.end(),
                                 [&](const InstalledApp& a) { return sameBundle(a, *current_); })) {
        setCurrent(std::nullopt);
        setLeftovers({});
    }

    // Flatpak applications come with their installed size; their folders share files with
    // the installation's repository, so a walk would not measure them honestly. A packaged
    // application's size is its package's.
    auto measuring = inBackground([list] {
        return FS::parallelMap(list, [](const InstalledApp& a) {
            if (a.isFlatpak() || a.isPackaged())
                return std::pair(a.url, a.size);
            // The walks run in parallel, so each has a context of its own instead of sharing one.
            ScanContext own;
            return std::pair(a.url, FS::walk(a.url, own));
        });
    });
    const auto sizes = co_await measuring;
    if (!self)
        co_return;
    std::unordered_map<std::string, std::int64_t> byPath;
    for (const auto& [path, size] : sizes)
        byPath[path.native()] = size;
    // The sizes go into a copy that is set in one go, so listeners get one notification instead of
    // one per application.
    Apps sized = apps_;
    for (auto& a : sized) {
        const auto it = byPath.find(a.url.native());
        a.size = it == byPath.end() ? 0 : it->second;
    }
    setApps(std::move(sized));
    setLoading(false);
}

QCoro::Task<> UninstallerModel::select(InstalledApp app)
{
    setCurrent(app);
    // Emptied before the search, so the previous application's files do not stand under the new
    // one. Clearing kept_ as well means that each leftover found starts out chosen.
    setLeftovers({});
    setKept({});
    QPointer self(this);
    // The worker gets copies of the finder, the application and the list, because the members may
    // change or vanish while it runs.
    auto search = inBackground([find = services_.leftovers, app, all = apps_] { return find(app, all); });
    Items found = co_await search;
    if (!self)
        co_return;
    if (current_ && sameBundle(*current_, app))
        setLeftovers(std::move(found));
}

void UninstallerModel::toggle(const ScanItem& item)
{
    Kept next = kept_;
    if (!next.remove(item.id()))
        next.insert(item.id());
    setKept(std::move(next));
}

QCoro::Task<> UninstallerModel::uninstall()
{
    if (!current_)
        co_return;
    // Taken now: a row clicked while the application quits must not change what is removed.
    auto run = uninstall(*current_, chosen());
    co_await run;
}

QCoro::Task<> UninstallerModel::uninstall(InstalledApp app, Items leftovers)
{
    // Each exit that still has a model clears this flag again, the refusal below as well as the
    // normal end.
    setBusy(true);
    QPointer self(this);

    std::vector<Platform::RunningApplication> instances;
    // Without a bundle ID no process is matched, so nothing is asked to quit and the removal
    // starts without waiting.
    if (!app.bundleID.isEmpty())
        for (const auto& r : services_.control.running())
            if (r.bundleIdentifier && *r.bundleIdentifier == app.bundleID)
                instances.push_back(r);
    for (const auto& r : instances)
        services_.control.requestQuit(r);
    const auto anyRunning = [&] {
        return std::any_of(instances.begin(), instances.end(),
                           [&](const Platform::RunningApplication& r) { return services_.control.isRunning(r); });
    };
    // The test comes before each pause, so an application that quits quickly costs little waiting.
    // With the defaults, 20 pauses of 250 ms make about five seconds.
    for (int check = 0; check < services_.quitChecks && anyRunning(); ++check) {
        auto pause = QCoro::sleepFor(services_.quitPoll);
        co_await pause;
        if (!self)
            co_return;
    }
    // Asked once more after the last pause. An application that will not quit ends the run here,
    // before anything has been removed.
    if (anyRunning()) {
        setMessage(app.name + QString::fromUtf8(" vẫn đang chạy. Hãy thoát ứng dụng rồi thử lại."));
        setBusy(false);
        co_return;
    }

    const ScanItem bundle{.name = app.name, .paths = {app.url}, .size = app.size, .mode = RemovalMode::trash,
                          .preselected = true};

    // Everything is captured by value, since the worker may outlive the model and must not touch
    // its members.
    auto removing = inBackground([clean = services_.cleaner, flatpak = services_.flatpakUninstall,
                                          packaged = services_.packageUninstall, app, bundle, leftovers] {
        CleanReport report;
        if (app.isPackaged()) {
            // The package manager removes the application; only the leftovers go to the Trash.
            if (const auto failure = packaged(app)) {
                report.failures.push_back({QUuid::createUuid(), app.name, *failure});
                return report;
            }
            report.removed.insert(app.id());
            // The listed size is added to freed but not to trashed, so the success message speaks
            // of the leftovers alone: a 300 MB package with 20 MB of leftovers trashed shows 20
            // MB.
            report.freed += app.size;
        } else if (app.isFlatpak()) {
            // Flatpak removes its own application; only the leftovers go to the Trash.
            const Shell::Result r = flatpak(app);
            if (r.status != 0) {
                report.failures.push_back({QUuid::createUuid(), app.name, flatpakFailure(r)});
                return report;
            }
            report.removed.insert(app.id());
            report.freed += app.size;
        } else {
            ScanContext first;
            report = clean({bundle}, first, Cleaner::FinderFallback::yes);
        }
        // The application goes first and alone; its leftovers are handed to the cleaner only after
        // a report without failures, so a failed removal leaves them in place.
        if (!report.failures.empty())
            return report;
        ScanContext second;
        CleanReport rest = clean(leftovers, second, Cleaner::FinderFallback::no);
        report.freed += rest.freed;
        report.trashed += rest.trashed;
        report.removed += rest.removed;
        report.failures.insert(report.failures.end(), rest.failures.begin(), rest.failures.end());
        return report;
    });
    const CleanReport result = co_await removing;
    if (!self)
        co_return;

    // One failed leftover is enough to show the failures, one "name: reason" per line, instead of
    // the success text, even when the application itself is gone.
    if (!result.failures.empty()) {
        QStringList lines;
        for (const auto& f : result.failures)
            lines << f.name + QStringLiteral(": ") + f.reason;
        setMessage(lines.join(u'\n'));
    } else if (app.isFlatpak() || app.isPackaged()) {
        setMessage(QString::fromUtf8("Đã gỡ ") + app.name + QString::fromUtf8("; ") + QString::number(leftovers.size())
                   + QString::fromUtf8(" mục liên quan đã vào Thùng rác (") + byteSizeText(result.trashed) + QStringLiteral(")."));
    } else {
        setMessage(app.name + QString::fromUtf8(" đã vào Thùng rác cùng ") + QString::number(leftovers.size())
                   + QString::fromUtf8(" mục liên quan (") + byteSizeText(result.trashed) + QStringLiteral(")."));
    }

    // Forced, because a filled apps_ would otherwise make load() return at once.
    auto reload = load(true);
    co_await reload;
    if (!self)
        co_return;
    // Still set when the removal failed or another row was chosen meanwhile. select() searches its
    // leftovers again and also resets the kept marks.
    if (current_) {
        auto again = select(*current_);
        co_await again;
        if (!self)
            co_return;
    }
    setBusy(false);
}

} // namespace kelvra
