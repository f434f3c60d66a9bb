#pragma once
// Which screen the content area shows for each module. A module whose own screen has not
// been built yet shows its emblem, title and description over its backdrop.

#include "models/ModuleID.h"

#include <QWidget>

namespace kelvra {

class AppState;

// Builds the selected module's screen anew; the caller owns it.
QWidget* buildModuleScreen(ModuleID module, AppState& app, QWidget* parent);

// Stand-in screen: emblem, title and description, centred.
class ModulePlaceholder : public QWidget {
    Q_OBJECT
public:
    ModulePlaceholder(ModuleID module, QWidget* parent = nullptr);
    ModuleID module() const { return module_; }

private:
    ModuleID module_;
};

} // namespace kelvra
