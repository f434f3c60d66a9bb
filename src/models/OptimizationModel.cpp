/*
 * Keeps two lists for the user to act on, the launch agents and the heavy applications, and
 * refreshes them together. set() and quit() carry out one action and then call reload(), so the
 * screen shows what the system reports and not what was requested. A request that did not take
 * effect becomes a message. After each wait the coroutines check that the model still exists
 * before they touch it.
 */
#include "models/OptimizationModel.h"

#include "engine/Background.h"
#include "models/Observable.h"
#include "platform/Wording.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QPointer>

#include <algorithm>

namespace kelvra {

OptimizationModel::OptimizationModel(QObject* parent) : OptimizationModel(Services{}, parent) {}

OptimizationModel::OptimizationModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
    // Members left empty fall back to the real functions, so a caller can replace any one of them
    // alone.
    if (!services_.agents)
        services_.agents = &LaunchAgents::list;
    if (!services_.setAgent)
        services_.setAgent = &LaunchAgents::set;
    if (!services_.heavy)
        services_.heavy = [] { return Processes::heavy(); };
}

void OptimizationModel::setAgents(Agents agents) { detail::assignAlways(agents_, std::move(agents), this, &OptimizationModel::agentsChanged); }
void OptimizationModel::setApps(Heavy apps) { detail::assignAlways(apps_, std::move(apps), this, &OptimizationModel::appsChanged); }
void OptimizationModel::setLoading(bool loading) { detail::assignIfChanged(loading_, loading, this, &OptimizationModel::loadingChanged); }
void OptimizationModel::setMessage(const Message& message) { detail::assignIfChanged(message_, message, this, &OptimizationModel::messageChanged); }

QCoro::Task<> OptimizationModel::reload()
{
    // Lists already on screen stay visible: only an empty screen shows the loading state.
    setLoading(agents_.empty() && apps_.empty());
    QPointer self(this);
    auto agentsJob = inBackground(services_.agents);
    auto appsJob = services_.heavy();   // both run from here on
    // The jobs overlap, so the two waits together last about as long as the slower one. Neither
    // list is stored until both have arrived, and they change on screen together.
    Agents agents = co_await agentsJob;
    Heavy apps = co_await appsJob;
    if (!self)
        co_return;
    setAgents(std::move(agents));
    setApps(std::move(apps));
    setLoading(false);
}

QCoro::Task<> OptimizationModel::set(LaunchAgent agent, bool on)
{
    QPointer self(this);
    // The function, the agent and the flag are captured by value, so the job does not depend on
    // the model staying alive.
    auto switching = inBackground([setAgent = services_.setAgent, agent, on] { return setAgent(agent, on); });
    const bool ok = co_await switching;
    if (!self)
        co_return;
    if (!ok)
        setMessage(Platform::platformWording(QString::fromUtf8("macOS không cho thay đổi “")) + agent.label
                   + QString::fromUtf8("”."));
    // Runs after a refusal as well, so that a switch the user has flipped goes back to the agent's
    // real state.
    auto again = reload();
    co_await again;
}

QCoro::Task<> OptimizationModel::quit(HeavyApp app)
{
    // The listed process itself, with its start time, so a reused id is never signalled.
    for (const auto& r : services_.control.running())
        if (r.pid == app.id) {
            services_.control.requestQuit(r);
            break;
        }
    QPointer self(this);
    // Quitting is only a request, and the application needs time to close before the list is read
    // again. The wait also happens when no running process matched.
    auto pause = QCoro::sleepFor(services_.quitWait);
    co_await pause;
    if (!self)
        co_return;
    auto again = reload();
    co_await again;
    if (!self)
        co_return;
    // Searches the list that reload() has just stored. An application still in it under the same
    // id has not quit, and the message says so.
    if (std::any_of(apps_.begin(), apps_.end(), [&](const HeavyApp& a) { return a.id == app.id; }))
        setMessage(app.name + QString::fromUtf8(" chưa thoát. Có thể ứng dụng đang chờ bạn lưu tài liệu."));
}

} // namespace kelvra
