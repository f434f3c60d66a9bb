/*
 * Runs maintenance commands on the thread pool and keeps the latest outcome of each under its task
 * id. run() marks the task as running, waits for the command and then replaces the mark, with
 * every change going through setState() so that observers are notified.
 */
#include "models/MaintenanceModel.h"

#include "engine/Background.h"

#include <QCoroFuture>
#include <QPointer>

namespace kelvra {

MaintenanceModel::MaintenanceModel(QObject* parent) : QObject(parent) {}

std::optional<MaintenanceModel::State> MaintenanceModel::state(const QString& taskId) const
{
    const auto it = states_.find(taskId);
    if (it == states_.end())
        return std::nullopt;
    return it->second;
}

void MaintenanceModel::setState(const QString& id, std::optional<State> state)
{
    // nullopt removes the entry, which puts the task back to the look of one that has not run.
    if (state)
        states_[id] = std::move(*state);
    else
        states_.erase(id);
    Q_EMIT statesChanged();
}

QCoro::Task<> MaintenanceModel::run(MaintenanceTask task)
{
    // The test and the mark happen with no suspension in between: one run per task.
    if (state(task.id) == State::running())
        co_return;
    setState(task.id, State::running());
    QPointer self(this);
    auto future = inBackground(task.run);
    const Shell::Result result = co_await future;
    if (!self)
        co_return;
    // Tested before the status, so a cancelled prompt clears the entry whatever exit status came
    // with it.
    if (result.output.contains(QLatin1StringView(Maintenance::cancelledCode)))
        setState(task.id, std::nullopt);   // a dismissed password prompt is no failure
    else if (result.status != 0)
        setState(task.id, State::failed(result.output.trimmed()));
    else
        setState(task.id, State::ok());
}

} // namespace kelvra
