#pragma once
// The space lens: measures a folder once, then lists it folder by folder from the index,
// largest entries first, and moves entries to the Trash. Main thread only; the walk, the
// listings and removals run on the thread pool. A measurement whose context was replaced or
// cancelled, and a listing the user has navigated away from, are dropped.

#include "engine/CleanReport.h"
#include "engine/Cleaner.h"
#include "engine/ScanContext.h"
#include "engine/ScanItem.h"
#include "services/LensIndex.h"

#include <QCoroTask>
#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvra {

class LensModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(kelvra::LensModel::Phase phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(kelvra::LensModel::Context context READ context NOTIFY contextChanged)
    Q_PROPERTY(kelvra::LensModel::Trail trail READ trail WRITE setTrail NOTIFY trailChanged)
    Q_PROPERTY(kelvra::LensModel::Nodes nodes READ nodes WRITE setNodes NOTIFY nodesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(std::filesystem::path root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(kelvra::LensModel::Message message READ message WRITE setMessage NOTIFY messageChanged)

public:
    enum class Phase { idle, scanning, ready };
    Q_ENUM(Phase)

    using Context = std::shared_ptr<ScanContext>;
    using Trail = std::vector<std::filesystem::path>;   // root first, the shown folder last
    using Nodes = std::vector<LensNode>;
    using Message = std::optional<QString>;

    // What the model works with; the real cleaner and index listing by default.
    struct Services {
        Cleaner::CleanFn cleaner;
        std::function<Nodes(const LensIndex&, const std::filesystem::path&)> children;
    };

    explicit LensModel(QObject* parent = nullptr);
    explicit LensModel(Services services, QObject* parent = nullptr);

    Phase phase() const { return phase_; }
    const Context& context() const { return context_; }
    const Trail& trail() const { return trail_; }
    const Nodes& nodes() const { return nodes_; }
    bool loading() const { return loading_; }
    const std::filesystem::path& root() const { return root_; }   // Env::home() at first
    const Message& message() const { return message_; }
    // The folder sizes of the last measurement; nobody observes it.
    const std::shared_ptr<LensIndex>& index() const { return index_; }

    void setPhase(Phase phase);
    // Emptying the trail also ends the loading state: no listing can land any more.
    void setTrail(Trail trail);
    void setNodes(Nodes nodes);   // always notifies
    void setRoot(std::filesystem::path root);
    void setMessage(Message message);

    // Measures root and shows it. Each call starts its own run; only the newest applies.
    QCoro::Task<> scan();
    // Lists the last folder of the trail into nodes.
    QCoro::Task<> load();
    // Stops the current measurement and goes back to the start.
    void cancel();
    // Opens a folder entry (files, links and application bundles are not opened).
    QCoro::Task<> open(LensNode node);
    // Moves an entry to the Trash; a failure becomes the message. Lists the folder again.
    QCoro::Task<> trash(LensNode node);

Q_SIGNALS:
    void phaseChanged();
    void contextChanged();
    void trailChanged();
    void nodesChanged();
    void loadingChanged();
    void rootChanged();
    void messageChanged();

private:
    void setContext(Context context);
    void setLoading(bool loading);

    Services services_;
    Phase phase_ = Phase::idle;
    Context context_ = std::make_shared<ScanContext>();
    Trail trail_;
    Nodes nodes_;
    bool loading_ = false;
    std::filesystem::path root_;
    Message message_;
    std::shared_ptr<LensIndex> index_ = std::make_shared<LensIndex>();
};

} // namespace kelvra
