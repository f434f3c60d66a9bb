#pragma once
// The state of each maintenance task: running, succeeded, or failed with the command's own
// words. One run at a time per task; different tasks may run together. Main thread only;
// the commands run on the thread pool.

#include "services/Maintenance.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <map>

namespace kelvra {

class MaintenanceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(kelvra::MaintenanceModel::States states READ states NOTIFY statesChanged)

public:
    struct State {
        enum class Kind { failed, running, ok };
        Kind kind = Kind::running;
        QString message;   // failed only: the command's output, trimmed (may be empty)

        static State failed(QString message) { return {Kind::failed, std::move(message)}; }
        static State running() { return {Kind::running, {}}; }
        static State ok() { return {Kind::ok, {}}; }
        bool operator==(const State&) const = default;
    };
    // By task id; a task without an entry has not run (or its password prompt was cancelled).
    using States = std::map<QString, State>;

    explicit MaintenanceModel(QObject* parent = nullptr);

    const States& states() const { return states_; }
    // The task's state, if it has one.
    std::optional<State> state(const QString& taskId) const;

    // Returns at once when the task is running; otherwise runs it and records the outcome.
    QCoro::Task<> run(MaintenanceTask task);

Q_SIGNALS:
    void statesChanged();

private:
    void setState(const QString& id, std::optional<State> state);

    States states_;
};

} // namespace kelvra
