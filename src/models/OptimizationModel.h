#pragma once
// The optimization tool: the launch agents and the running applications by memory, switching
// an agent on or off, and asking an application to quit. Main thread only; the listings and
// the switch run in the background.

#include "models/AppControl.h"
#include "services/LaunchAgents.h"
#include "services/Processes.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kelvra {

class OptimizationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(kelvra::OptimizationModel::Agents agents READ agents NOTIFY agentsChanged)
    Q_PROPERTY(kelvra::OptimizationModel::Heavy apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(kelvra::OptimizationModel::Message message READ message WRITE setMessage NOTIFY messageChanged)

public:
    using Agents = std::vector<LaunchAgent>;
    using Heavy = std::vector<HeavyApp>;
    using Message = std::optional<QString>;

    // What the model works with; the real services by default.
    struct Services {
        std::function<Agents()> agents;                              // LaunchAgents::list, blocking
        std::function<bool(const LaunchAgent&, bool)> setAgent;      // LaunchAgents::set, blocking
        std::function<QCoro::Task<Heavy>()> heavy;                   // Processes::heavy
        AppControl control;
        std::chrono::milliseconds quitWait{1500};
    };

    explicit OptimizationModel(QObject* parent = nullptr);
    explicit OptimizationModel(Services services, QObject* parent = nullptr);

    const Agents& agents() const { return agents_; }
    const Heavy& apps() const { return apps_; }
    bool loading() const { return loading_; }
    const Message& message() const { return message_; }
    void setMessage(const Message& message);   // the screen clears it on dismissal

    // Lists agents and applications at the same time; every reload applies its own result.
    QCoro::Task<> reload();
    // Switches one agent, words a refusal, then reloads.
    QCoro::Task<> set(LaunchAgent agent, bool on);
    // Asks the application to quit politely, waits 1.5 seconds, reloads, says if it still runs.
    QCoro::Task<> quit(HeavyApp app);

Q_SIGNALS:
    void agentsChanged();
    void appsChanged();
    void loadingChanged();
    void messageChanged();

private:
    void setAgents(Agents agents);
    void setApps(Heavy apps);
    void setLoading(bool loading);

    Services services_;
    Agents agents_;
    Heavy apps_;
    bool loading_ = false;
    Message message_;
};

} // namespace kelvra
