#pragma once
// The maintenance screen: one card per maintenance task with what it does, whether it asks
// for the administrator password, how its last run went, and a button that runs it. The
// states live in the MaintenanceModel (shared with the menu-bar rows); the screen keeps none.

#include "services/Maintenance.h"

#include "ui/design/ListAdapter.h"

#include <QColor>
#include <QWidget>

#include <vector>

namespace kelvra {

class MaintenanceModel;
class RowList;
class ToolHeader;

// A task as a list row, with why it cannot run here (checked once, when the screen is built;
// nullopt if it can).
struct MaintenanceRow {
    MaintenanceTask task;
    std::optional<QString> unavailable;
};

// The tasks as list rows, following the model's states. Roles: Qt::DisplayRole the title,
// Qt::AccessibleTextRole "Chạy <title>", StatusRole "Xong" after a run that succeeded (else
// empty; a running task shows a spinner), FailureRole the line under the detail: why the task
// cannot run here or how its last run failed (else empty).
class MaintenanceRows : public ListAdapter<MaintenanceRow> {
public:
    enum Role { StatusRole = Qt::UserRole, FailureRole };

    MaintenanceRows(MaintenanceModel& model, std::vector<MaintenanceTask> tasks, QObject* parent);

    const MaintenanceTask& task(int row) const { return this->row(row).task; }
    const std::optional<QString>& unavailable(int row) const { return this->row(row).unavailable; }
    MaintenanceModel& model() const { return model_; }

private:
    MaintenanceModel& model_;
};

class MaintenanceView : public QWidget {
    Q_OBJECT
public:
    // `tasks`: the catalogue, MaintenanceTask::all() on screen; tests pass their own.
    MaintenanceView(MaintenanceModel& model, const QColor& accent, std::vector<MaintenanceTask> tasks,
                    QWidget* parent = nullptr);
    MaintenanceView(MaintenanceModel& model, const QColor& accent, QWidget* parent = nullptr);

private:
    void run(int row);

    MaintenanceModel& model_;
    QColor accent_;
    ToolHeader* header_;
    RowList* list_;
    MaintenanceRows* rows_;
    class Delegate;
    Delegate* delegate_;
};

} // namespace kelvra
