#include "models/UpdaterModel.h"

#include "engine/Background.h"
#include "models/Observable.h"
#include "platform/Desktop.h"
#include "services/Apps.h"
#include "services/PackagedApps.h"
#include "services/VersionCompare.h"
#include "services/Updater.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>

namespace kelvra {

struct UpdaterModel::Batch {
    std::vector<InstalledApp> apps;
    std::vector<Flatpak::Available> flatpak;   // what the remotes offer
    std::vector<PackageKit::PackageId> packages;   // what the distribution offers
    bool softwareCentre = false;
    std::size_t next = 0;
    std::vector<AppUpdate> found;   // in the order the lookups finished
};

namespace {

// Plain order of the composed names by code point: every upper-case Latin letter before
// every lower-case one, nothing locale-aware.
bool byCodePoint(const QString& a, const QString& b)
{
    const auto ua = a.normalized(QString::NormalizationForm_C).toUcs4();
    const auto ub = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

// An update that the desktop's software centre can show, when one is installed.
AppUpdate centreUpdate(const InstalledApp& app, const QString& latest, const QString& source, bool softwareCentre)
{
    AppUpdate u;
    u.app = app;
    u.latest = latest;
    // The path form keeps the identifier's case (a host would be lower-cased); software
    // centres take both forms.
    if (softwareCentre)
        u.link = QUrl(QStringLiteral("appstream:") + app.bundleID);
    u.source = source;
    return u;
}

// The update a Flatpak remote offers for app. Every application the remotes list has one;
// their version column comes from a local copy that only a refresh renews, so it may be
// empty or no newer than the installed one: then the row says only that a newer one exists.
std::optional<AppUpdate> flatpakUpdate(const InstalledApp& app, const std::vector<Flatpak::Available>& offered,
                                       bool softwareCentre)
{
    for (const auto& a : offered)
        if (a.id == app.bundleID)
            return centreUpdate(app,
                                !a.version.isEmpty() && isNewerVersion(a.version, app.version)
                                    ? a.version
                                    : QStringLiteral("Bản mới hơn"),
                                a.origin.isEmpty() ? QStringLiteral("Flatpak") : a.origin, softwareCentre);
    return std::nullopt;
}

// The newer package the distribution offers for a packaged app: same name and architecture.
// The package manager decides what is newer; a listed update is one.
std::optional<AppUpdate> packageUpdate(const InstalledApp& app, const std::vector<PackageKit::PackageId>& offered,
                                       bool softwareCentre)
{
    const auto installed = PackageKit::PackageId::parse(app.packageId);
    if (!installed)
        return std::nullopt;
    for (const auto& p : offered)
        if (p.name == installed->name && p.arch == installed->arch && !p.version.isEmpty()
            && p.version != installed->version)
            return centreUpdate(app, p.version, QStringLiteral("Gói của hệ thống"), softwareCentre);
    return std::nullopt;
}

} // namespace

UpdaterModel::UpdaterModel(QObject* parent) : UpdaterModel(Services{}, parent) {}

UpdaterModel::UpdaterModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
    if (!services_.inventory)
        services_.inventory = &Apps::installed;
    if (!services_.appStore)
        services_.appStore = [](InstalledApp app) { return Updater::appStore(std::move(app)); };
    if (!services_.sparkle)
        services_.sparkle = [](InstalledApp app, QUrl feed) { return Updater::sparkle(std::move(app), std::move(feed)); };
    if (!services_.flatpakUpdates)
        services_.flatpakUpdates = [] { return Flatpak::updates(); };
    if (!services_.packageUpdates)
        services_.packageUpdates = [] { return PackagedApps::updates(); };
    if (!services_.softwareCentre)
        services_.softwareCentre = [] { return Platform::hasSchemeHandler(QStringLiteral("appstream")); };
}

void UpdaterModel::setUpdates(Updates updates) { detail::assignAlways(updates_, std::move(updates), this, &UpdaterModel::updatesChanged); }
void UpdaterModel::setChecking(bool checking) { detail::assignIfChanged(checking_, checking, this, &UpdaterModel::checkingChanged); }
void UpdaterModel::setChecked(int checked) { detail::assignIfChanged(checked_, checked, this, &UpdaterModel::checkedChanged); }
void UpdaterModel::setTotal(int total) { detail::assignIfChanged(total_, total, this, &UpdaterModel::totalChanged); }

UpdaterModel::Lookup UpdaterModel::lookup(const InstalledApp& app) const
{
    // A store application is checked in the store only, even when it names a feed.
    if (app.fromAppStore)
        return services_.appStore(app);
    return services_.sparkle(app, *app.feed);
}

QCoro::Task<> UpdaterModel::worker(std::shared_ptr<Batch> batch)
{
    QPointer self(this);
    while (batch->next < batch->apps.size()) {
        const InstalledApp& app = batch->apps[batch->next++];
        if (app.isFlatpak() || app.isPackaged()) {
            setChecked(checked_ + 1);
            auto update = app.isFlatpak() ? flatpakUpdate(app, batch->flatpak, batch->softwareCentre)
                                          : packageUpdate(app, batch->packages, batch->softwareCentre);
            if (update)
                batch->found.push_back(std::move(*update));
            continue;
        }
        auto pending = lookup(app);
        std::optional<AppUpdate> update = co_await pending;
        if (!self)
            co_return;
        setChecked(checked_ + 1);
        if (update)
            batch->found.push_back(std::move(*update));
    }
}

QCoro::Task<> UpdaterModel::check()
{
    if (checking_)
        co_return;
    setChecking(true);
    setChecked(0);
    QPointer self(this);

    auto listing = inBackground([inventory = services_.inventory, remotes = services_.flatpakUpdates,
                                         distribution = services_.packageUpdates, centre = services_.softwareCentre] {
        auto found = std::make_shared<Batch>();
        bool anyFlatpak = false;
        bool anyPackaged = false;
        for (auto& a : inventory()) {
            anyFlatpak = anyFlatpak || a.isFlatpak();
            anyPackaged = anyPackaged || a.isPackaged();
            if (a.fromAppStore || a.feed || a.isFlatpak() || a.isPackaged())
                found->apps.push_back(std::move(a));
        }
        // One question to the remotes answers for every Flatpak application, one to
        // PackageKit for every packaged one.
        if (anyFlatpak)
            found->flatpak = remotes();
        if (anyPackaged)
            found->packages = distribution();
        if (anyFlatpak || anyPackaged)
            found->softwareCentre = centre();
        return found;
    });
    std::shared_ptr<Batch> batch = co_await listing;
    if (!self)
        co_return;
    setTotal(int(batch->apps.size()));

    // A sliding window: each worker starts the next lookup as soon as its own one is answered,
    // so at most `window` are in flight and every application is looked up once.
    std::vector<QCoro::Task<>> workers;
    const std::size_t count = std::min<std::size_t>(window, batch->apps.size());
    for (std::size_t i = 0; i < count; ++i)
        workers.push_back(worker(batch));
    for (auto& w : workers)
        co_await w;
    if (!self)
        co_return;

    std::vector<AppUpdate> sorted = std::move(batch->found);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AppUpdate& a, const AppUpdate& b) { return byCodePoint(a.app.name, b.app.name); });
    setUpdates(std::move(sorted));
    setChecking(false);
}

} // namespace kelvra
