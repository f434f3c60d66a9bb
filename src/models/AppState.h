#pragma once
// The one root state of the application: which module the window shows, the machine
// statistics, one scan model per scanning module and the models of the lens and the tools.
// Created once at start-up on the main thread and kept for the life of the process; it owns
// every model. Creating it starts the statistics monitor and nothing else.

#include "engine/scanners/Scanners.h"
#include "models/LensModel.h"
#include "models/MaintenanceModel.h"
#include "models/ModuleID.h"
#include "models/OptimizationModel.h"
#include "models/ScanModel.h"
#include "models/UninstallerModel.h"
#include "models/UpdaterModel.h"
#include "services/StatsMonitor.h"

#include <QObject>

#include <map>
#include <utility>
#include <vector>

namespace kelvra {

class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(kelvra::ModuleID selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool scanOnAppear READ scanOnAppear WRITE setScanOnAppear NOTIFY scanOnAppearChanged)

public:
    // The eight scanning modules with their scanners, in this order.
    static const std::vector<std::pair<ModuleID, Scanners::Scanner>>& scanningModules();

    // Starts at smart, or at the module KELVRA_MODULE names exactly (read here, once).
    explicit AppState(QObject* parent = nullptr);

    ModuleID selection() const { return selection_; }
    bool scanOnAppear() const { return scanOnAppear_; }
    void setSelection(ModuleID selection);
    void setScanOnAppear(bool scanOnAppear);

    StatsMonitor* stats() const { return stats_; }
    // The scan model of each scanning module, keyed by module.
    const std::map<ModuleID, ScanModel*>& models() const { return models_; }
    // The scan model of module; nullptr for the seven modules without one.
    ScanModel* model(ModuleID module) const;
    LensModel* lens() const { return lens_; }
    UninstallerModel* uninstaller() const { return uninstaller_; }
    UpdaterModel* updater() const { return updater_; }
    OptimizationModel* optimization() const { return optimization_; }
    MaintenanceModel* maintenance() const { return maintenance_; }

Q_SIGNALS:
    void selectionChanged();
    void scanOnAppearChanged();

private:
    ModuleID selection_ = ModuleID::smart;
    bool scanOnAppear_ = false;
    StatsMonitor* stats_ = nullptr;
    LensModel* lens_ = nullptr;
    UninstallerModel* uninstaller_ = nullptr;
    UpdaterModel* updater_ = nullptr;
    OptimizationModel* optimization_ = nullptr;
    MaintenanceModel* maintenance_ = nullptr;
    std::map<ModuleID, ScanModel*> models_;
};

} // namespace kelvra
