#pragma once
// The uninstaller: the inventory with bundle sizes, search and order, the application on
// display with its leftovers and which of them the user keeps, and the removal of an
// application with its chosen leftovers to the Trash. Main thread only; the inventory, the
// size walk, the leftover search and the cleaner run on the thread pool.

#include "engine/CleanReport.h"
#include "engine/Cleaner.h"
#include "engine/ScanContext.h"
#include "engine/ScanItem.h"
#include "engine/Shell.h"
#include "models/AppControl.h"
#include "services/InstalledApp.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kelvra {

class UninstallerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(kelvra::UninstallerModel::Apps apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(kelvra::UninstallerModel::Items leftovers READ leftovers NOTIFY leftoversChanged)
    Q_PROPERTY(kelvra::UninstallerModel::Kept kept READ kept NOTIFY keptChanged)
    Q_PROPERTY(kelvra::UninstallerModel::Current current READ current NOTIFY currentChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool bySize READ bySize WRITE setBySize NOTIFY bySizeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(kelvra::UninstallerModel::Message message READ message WRITE setMessage NOTIFY messageChanged)

public:
    using Apps = std::vector<InstalledApp>;
    using Items = std::vector<ScanItem>;
    using Kept = QSet<QString>;   // ScanItem ids
    using Current = std::optional<InstalledApp>;
    using Message = std::optional<QString>;

    // What the model works with; the real services by default.
    struct Services {
        std::function<Apps()> inventory;                                      // Apps::installed
        std::function<Items(const InstalledApp&, const Apps&)> leftovers;     // Apps::leftovers
        Cleaner::CleanFn cleaner;
        std::function<Shell::Result(const InstalledApp&)> flatpakUninstall;   // Flatpak::uninstall
        // PackagedApps::uninstall: nullopt when the package went, else why not.
        std::function<std::optional<QString>(const InstalledApp&)> packageUninstall;
        AppControl control;
        std::chrono::milliseconds quitPoll{250};   // 20 checks: at most five seconds
        int quitChecks = 20;

        static Services real();
    };

    explicit UninstallerModel(QObject* parent = nullptr);
    explicit UninstallerModel(Services services, QObject* parent = nullptr);

    const Apps& apps() const { return apps_; }
    bool loading() const { return loading_; }
    const Items& leftovers() const { return leftovers_; }
    const Kept& kept() const { return kept_; }
    const Current& current() const { return current_; }
    const QString& query() const { return query_; }
    bool bySize() const { return bySize_; }
    bool busy() const { return busy_; }
    const Message& message() const { return message_; }

    void setQuery(const QString& query);
    void setBySize(bool bySize);
    void setMessage(const Message& message);   // the screen clears it on dismissal

    // The list on screen: filtered by query (case-insensitive), by name or by size (stable).
    Apps shown() const;
    // The leftovers that go with the application: all but the kept ones, in order.
    Items chosen() const;

    // Loads the inventory (unless loaded and not forced, or a load runs), then the sizes.
    QCoro::Task<> load(bool force);
    // Shows app at once and finds its leftovers; a result for an app no longer shown is dropped.
    QCoro::Task<> select(InstalledApp app);
    // Keeps or chooses one leftover again.
    void toggle(const ScanItem& item);
    // Quits the application politely, then moves it and its chosen leftovers to the Trash
    // (a Flatpak application is removed by flatpak instead, a packaged one by the package
    // manager through PackageKit; when that fails, the leftovers stay). The application and the leftovers are those on display when it starts.
    QCoro::Task<> uninstall();
    // The same for exactly this application and these leftovers (what a confirmation named,
    // whatever the search for leftovers has found since).
    QCoro::Task<> uninstall(InstalledApp app, Items leftovers);

Q_SIGNALS:
    void appsChanged();
    void loadingChanged();
    void leftoversChanged();
    void keptChanged();
    void currentChanged();
    void queryChanged();
    void bySizeChanged();
    void busyChanged();
    void messageChanged();

private:
    void setApps(Apps apps);
    void setLoading(bool loading);
    void setLeftovers(Items leftovers);
    void setKept(Kept kept);
    void setCurrent(Current current);
    void setBusy(bool busy);

    Services services_;
    Apps apps_;
    bool loading_ = false;
    Items leftovers_;
    Kept kept_;
    Current current_;
    QString query_;
    bool bySize_ = false;
    bool busy_ = false;
    Message message_;
};

} // namespace kelvra
