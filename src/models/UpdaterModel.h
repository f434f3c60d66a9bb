#pragma once
// The update check: every installed application with a public update source (the store, an
// update feed, a Flatpak remote or the distribution's packages) is looked up, six at a time
// (the remotes are asked once for all Flatpak applications, PackageKit once for all packaged
// ones), and the newer versions found are listed by name. Nothing is downloaded. Main thread only; the inventory is read on the thread pool
// and the lookups are network requests driven by the main event loop.

#include "services/AppUpdate.h"
#include "services/Flatpak.h"
#include "services/InstalledApp.h"
#include "services/PackageKit.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

class UpdaterModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(kelvra::UpdaterModel::Updates updates READ updates NOTIFY updatesChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(int checked READ checked NOTIFY checkedChanged)
    Q_PROPERTY(int total READ total NOTIFY totalChanged)

public:
    using Updates = std::optional<std::vector<AppUpdate>>;   // absent until a check completes
    using Lookup = QCoro::Task<std::optional<AppUpdate>>;

    // Lookups in flight at most.
    static constexpr int window = 6;

    // What the model works with; the real services by default.
    struct Services {
        std::function<std::vector<InstalledApp>()> inventory;   // Apps::installed, blocking
        std::function<Lookup(InstalledApp)> appStore;           // Updater::appStore
        std::function<Lookup(InstalledApp, QUrl)> sparkle;      // Updater::sparkle
        std::function<std::vector<Flatpak::Available>()> flatpakUpdates;   // Flatpak::updates, blocking
        std::function<std::vector<PackageKit::PackageId>()> packageUpdates;   // PackagedApps::updates, blocking
        std::function<bool()> softwareCentre;   // a software centre opens appstream:// links
    };

    explicit UpdaterModel(QObject* parent = nullptr);
    explicit UpdaterModel(Services services, QObject* parent = nullptr);

    const Updates& updates() const { return updates_; }
    bool checking() const { return checking_; }
    int checked() const { return checked_; }
    int total() const { return total_; }

    // Returns at once while a check runs; otherwise checks everything and publishes the result.
    QCoro::Task<> check();

Q_SIGNALS:
    void updatesChanged();
    void checkingChanged();
    void checkedChanged();
    void totalChanged();

private:
    struct Batch;
    QCoro::Task<> worker(std::shared_ptr<Batch> batch);
    Lookup lookup(const InstalledApp& app) const;

    void setUpdates(Updates updates);
    void setChecking(bool checking);
    void setChecked(int checked);
    void setTotal(int total);

    Services services_;
    Updates updates_;
    bool checking_ = false;
    int checked_ = 0;
    int total_ = 0;
};

} // namespace kelvra
