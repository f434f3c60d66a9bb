/*
 * Builds the application's models in one constructor and stores two observable settings. Each
 * model gets this object as its QObject parent, so destroying it destroys them too. The scanner
 * table decides which modules get a scan model, and the map filled from it answers the later
 * lookups by module. Both setters emit their signal only on a real change.
 */
#include "models/AppState.h"

#include "models/Observable.h"

namespace kelvra {

const std::vector<std::pair<ModuleID, Scanners::Scanner>>& AppState::scanningModules()
{
    // Built on the first call and shared from then on, so the returned reference stays valid for
    // callers that keep it.
    static const std::vector<std::pair<ModuleID, Scanners::Scanner>> table{
        {ModuleID::junk, &Scanners::junk},
        {ModuleID::mail, &Scanners::mail},
        {ModuleID::trash, &Scanners::trash},
        {ModuleID::threats, &Scanners::threats},
        {ModuleID::privacy, &Scanners::privacy},
        {ModuleID::extensions, &Scanners::extensions},
        {ModuleID::large, &Scanners::large},
        {ModuleID::duplicates, &Scanners::duplicates},
    };
    return table;
}

AppState::AppState(QObject* parent) : QObject(parent)
{
    stats_ = new StatsMonitor(this);
    lens_ = new LensModel(this);
    uninstaller_ = new UninstallerModel(this);
    updater_ = new UpdaterModel(this);
    optimization_ = new OptimizationModel(this);
    maintenance_ = new MaintenanceModel(this);
    for (const auto& [module, scanner] : scanningModules())
        models_.emplace(module, new ScanModel(module, scanner, this));

    // Unset, unknown (case and spaces count) or empty: the window opens on the smart scan.
    if (qEnvironmentVariableIsSet("KELVRA_MODULE"))
        if (const auto start = moduleFromString(qEnvironmentVariable("KELVRA_MODULE")))
            setSelection(*start);
}

void AppState::setSelection(ModuleID selection) { detail::assignIfChanged(selection_, selection, this, &AppState::selectionChanged); }
void AppState::setScanOnAppear(bool scanOnAppear) { detail::assignIfChanged(scanOnAppear_, scanOnAppear, this, &AppState::scanOnAppearChanged); }

ScanModel* AppState::model(ModuleID module) const
{
    const auto it = models_.find(module);
    // A module that is not in the table, such as smart or lens, ends here as nullptr, so callers
    // must test the result.
    return it == models_.end() ? nullptr : it->second;
}

} // namespace kelvra
