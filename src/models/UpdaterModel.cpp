#include "models/UpdaterModel.h"

#include "models/Background.h"
#include "models/Observable.h"
#include "services/Apps.h"
#include "services/Updater.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>

namespace kelvra {

struct UpdaterModel::Batch {
    std::vector<InstalledApp> apps;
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

    auto listing = detail::inBackground([inventory = services_.inventory] {
        std::vector<InstalledApp> checkable;
        for (auto& a : inventory())
            if (a.fromAppStore || a.feed)
                checkable.push_back(std::move(a));
        return checkable;
    });
    auto batch = std::make_shared<Batch>();
    batch->apps = co_await listing;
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
