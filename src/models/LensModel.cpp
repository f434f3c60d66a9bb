/*
 * Measures a folder tree into an index on the thread pool and answers each later listing from that
 * index. scan() fills a new index, resets the trail to the root and calls load(); open() and
 * trash() end in load() too, which always lists the last folder of the trail. Because the model
 * can be deleted or changed while a coroutine is suspended, each one that touches members after
 * its wait first checks a QPointer to the model.
 */
#include "models/LensModel.h"

#include "engine/Cleaner.h"
#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/Background.h"
#include "models/Observable.h"

#include <QCoroFuture>
#include <QPointer>

namespace kelvra {

LensModel::LensModel(QObject* parent) : LensModel(Services{}, parent) {}

LensModel::LensModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), root_(Env::home())
{
    // An empty member gets the real function, so a caller may replace just one of the two.
    if (!services_.cleaner)
        services_.cleaner = &Cleaner::clean;
    if (!services_.children)
        services_.children = [](const LensIndex& index, const std::filesystem::path& folder) {
            return index.children(folder);
        };
}

void LensModel::setPhase(Phase phase) { detail::assignIfChanged(phase_, phase, this, &LensModel::phaseChanged); }
void LensModel::setContext(Context context) { detail::assignIfChanged(context_, std::move(context), this, &LensModel::contextChanged); }
void LensModel::setNodes(Nodes nodes) { detail::assignAlways(nodes_, std::move(nodes), this, &LensModel::nodesChanged); }
void LensModel::setLoading(bool loading) { detail::assignIfChanged(loading_, loading, this, &LensModel::loadingChanged); }
void LensModel::setRoot(std::filesystem::path root) { detail::assignIfChanged(root_, std::move(root), this, &LensModel::rootChanged); }
void LensModel::setMessage(Message message) { detail::assignIfChanged(message_, std::move(message), this, &LensModel::messageChanged); }

void LensModel::setTrail(Trail trail)
{
    detail::assignIfChanged(trail_, std::move(trail), this, &LensModel::trailChanged);
    // load() drops its result when the trail is empty and then leaves the loading flag alone, so
    // the flag has to be cleared here or it would stay on.
    if (trail_.empty())
        setLoading(false);
}

QCoro::Task<> LensModel::scan()
{
    auto run = std::make_shared<ScanContext>();
    auto index = std::make_shared<LensIndex>();
    const std::filesystem::path root = root_;
    // Storing the new context marks this run as the newest: an older scan() finds context_ changed
    // when its walk ends, and stops there.
    setContext(run);
    index_ = index;
    setPhase(Phase::scanning);

    QPointer self(this);
    // The lambda shares ownership of index and run, so the walk can finish even if the model is
    // deleted or a later scan replaces both.
    auto walk = inBackground([index, root, run] { index->scan(root, *run); }, userInitiated);
    co_await walk;
    if (!self || context_ != run || run->isCancelled())
        co_return;
    setTrail({root});
    auto listing = load();
    co_await listing;
    if (!self)
        co_return;
    setPhase(Phase::ready);
}

QCoro::Task<> LensModel::load()
{
    if (trail_.empty())
        co_return;
    // Copied before the wait, because the trail may change while the listing runs and the copy is
    // what the result is checked against.
    const std::filesystem::path folder = trail_.back();
    std::shared_ptr<LensIndex> index = index_;
    setLoading(true);

    QPointer self(this);
    auto listing = inBackground([children = services_.children, index, folder] {
        return children(*index, folder);
    });
    Nodes nodes = co_await listing;
    if (!self)
        co_return;
    // If the listing was for Documents and the user has since opened a folder inside it, back() is
    // now that folder and the Documents entries are discarded.
    if (!trail_.empty() && trail_.back() == folder) {
        setNodes(std::move(nodes));
        setLoading(false);
    }
    // Otherwise the user moved on: the listing that the move started settles both fields.
}

void LensModel::cancel()
{
    context_->cancel();
    setPhase(Phase::idle);
}

QCoro::Task<> LensModel::open(LensNode node)
{
    if (!node.isFolder)
        co_return;
    Trail next = trail_;
    next.push_back(node.url);
    setTrail(std::move(next));
    auto listing = load();
    co_await listing;
}

QCoro::Task<> LensModel::trash(LensNode node)
{
    const ScanItem item{.name = displayText(node.url.filename()), .paths = {node.url}, .size = node.size,
                        .mode = RemovalMode::trash, .preselected = true};

    QPointer self(this);
    // A context of its own: cancelling the measurement must not stop a removal.
    auto removal = inBackground([clean = services_.cleaner, item] {
        ScanContext own;
        return clean({item}, own, Cleaner::FinderFallback::no);
    });
    const CleanReport report = co_await removal;
    if (!self)
        co_return;
    if (!report.failures.empty()) {
        const auto& f = report.failures.front();
        setMessage(f.name + QStringLiteral(": ") + f.reason);
    } else {
        // The index must hear of the removal before load() runs, since the default listing comes
        // from the index and not from a new walk of the disk.
        index_->forget(node.url.native(), report.trashed);
    }
    auto listing = load();
    co_await listing;
}

} // namespace kelvra
