/*
 * Takes one module from scan to cleaned results, with phase_ deciding which step may start: scan()
 * fills the categories and the preselection, the toggles edit selected_, clean() removes what
 * itemsToClean() returns, and review() leads back to the results. Scanner and cleaner work in the
 * background on copies, and after every co_await the coroutine checks that the model still lives.
 * Each run puts a fresh ScanContext into context_; comparing that with the run's own pointer tells
 * a late result from a current one. Selection, report and lists are matched by item id alone.
 */
#include "models/ScanModel.h"

#include "engine/Cleaner.h"
#include "engine/FS.h"
#include "engine/Background.h"
#include "models/NameOrder.h"
#include "models/Observable.h"

#include <QCoroFuture>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <filesystem>

namespace kelvra {
namespace {

int countSelected(const ScanCategory& category, const QSet<QString>& selected)
{
    return int(std::count_if(category.items.begin(), category.items.end(),
                             [&](const ScanItem& i) { return selected.contains(i.id()); }));
}

} // namespace

// An empty cleaner becomes Cleaner::clean here, so clean() can call cleaner_ without testing it.
ScanModel::ScanModel(ModuleID module, Scanners::Scanner scanner, QObject* parent, CleanFn cleaner)
    : QObject(parent)
    , module_(module)
    , scanner_(std::move(scanner))
    , cleaner_(cleaner ? std::move(cleaner) : CleanFn(&Cleaner::clean))
{
}

const std::array<ScanModel::Sort, 3>& ScanModel::allSorts()
{
    static const std::array<Sort, 3> all{Sort::size, Sort::name, Sort::oldest};
    return all;
}

QString ScanModel::toString(Sort sort)
{
    switch (sort) {
    case Sort::size: return QString::fromUtf8("Dung lượng");
    case Sort::name: return QString::fromUtf8("Tên");
    case Sort::oldest: return QString::fromUtf8("Cũ nhất");
    }
    return {};
}

// Compares with the texts of toString(), so changing a label there changes what is accepted here;
// an unknown label gives nullopt rather than a default order.
std::optional<ScanModel::Sort> ScanModel::sortFromString(QStringView label)
{
    for (Sort s : allSorts())
        if (label == toString(s))
            return s;
    return std::nullopt;
}

void ScanModel::setPhase(Phase phase) { detail::assignIfChanged(phase_, phase, this, &ScanModel::phaseChanged); }
void ScanModel::setContext(Context context) { detail::assignIfChanged(context_, std::move(context), this, &ScanModel::contextChanged); }
void ScanModel::setCategories(Categories categories) { detail::assignAlways(categories_, std::move(categories), this, &ScanModel::categoriesChanged); }
void ScanModel::setNeedsAccess(bool needsAccess) { detail::assignIfChanged(needsAccess_, needsAccess, this, &ScanModel::needsAccessChanged); }
void ScanModel::setReport(CleanReport report) { detail::assignAlways(report_, std::move(report), this, &ScanModel::reportChanged); }
void ScanModel::setSelected(Selection selected) { detail::assignIfChanged(selected_, std::move(selected), this, &ScanModel::selectedChanged); }
void ScanModel::setSort(Sort sort) { detail::assignIfChanged(sort_, sort, this, &ScanModel::sortChanged); }

std::vector<ScanItem> ScanModel::allItems() const
{
    std::vector<ScanItem> out;
    for (const auto& c : categories_)
        out.insert(out.end(), c.items.begin(), c.items.end());
    return out;
}

std::vector<ScanItem> ScanModel::selectedItems() const
{
    std::vector<ScanItem> out;
    for (const auto& c : categories_)
        for (const auto& i : c.items)
            if (selected_.contains(i.id()))
                out.push_back(i);
    return out;
}

std::int64_t ScanModel::totalSize() const
{
    std::int64_t total = 0;
    for (const auto& c : categories_)
        for (const auto& i : c.items)
            total += i.size;
    return total;
}

std::vector<ScanItem> ScanModel::itemsToClean() const
{
    // The selection is writable from outside, so a group of copies may arrive fully ticked:
    // its first copy stays, and no other category may hand that same file over either.
    QSet<QString> kept;
    // With copies A, B and C all ticked, A's id goes into kept and B and C are returned. With only
    // B and C ticked nothing is held back, since A survives anyway.
    for (const auto& c : categories_)
        if (c.keepOne && !c.items.empty() && countSelected(c, selected_) == int(c.items.size()))
            kept.insert(c.items.front().id());
    std::vector<ScanItem> out = selectedItems();
    std::erase_if(out, [&](const ScanItem& i) { return kept.contains(i.id()); });
    return out;
}

QCoro::Task<> ScanModel::scan()
{
    if (phase_ == Phase::scanning || phase_ == Phase::cleaning)
        co_return;
    // The context is shared with the worker, so cancel() reaches the running scan, and a later
    // scan disowns this one by replacing context_.
    auto run = std::make_shared<ScanContext>();
    setContext(run);
    setPhase(Phase::scanning);

    QPointer self(this);
    auto future = inBackground([scanner = scanner_, run] { return scanner(*run); },
                                       userInitiated);
    ScanOutcome outcome = co_await future;
    // self is tested first because the next test reads a member. cancel() and reset() leave
    // context_ equal to run but cancelled; a scan started after them replaces it. Either way the
    // phase has already moved on and must not be overwritten.
    if (!self || context_ != run || run->isCancelled())
        co_return;

    setCategories(std::move(outcome.categories));
    setNeedsAccess(outcome.needsFullDiskAccess);
    Selection preselected;
    for (const auto& c : categories_)
        for (const auto& i : c.items)
            if (i.preselected)
                preselected.insert(i.id());
    setSelected(std::move(preselected));
    // The phase changes last, so a listener on phaseChanged finds categories and selection already
    // in place.
    setPhase(Phase::results);
}

namespace {
// The sizes on disk now of the items that still have a path there, by id.
QHash<QString, std::int64_t> remeasured(const std::vector<ScanItem>& items, ScanContext& context)
{
    QHash<QString, std::int64_t> out;
    for (const auto& item : items) {
        std::int64_t size = 0;
        bool present = false;
        for (const auto& p : item.paths) {
            std::error_code ec;
            // symlink_status does not follow links, so a dangling link still counts as present;
            // the error_code overload keeps a failed lookup from throwing.
            if (!std::filesystem::exists(std::filesystem::symlink_status(p, ec)))
                continue;
            present = true;
            size += FS::walk(p, context);
        }
        // An item with none of its paths left gets no entry, and clean() then leaves its listed
        // size as it was.
        if (present)
            out.insert(item.id(), size);
    }
    return out;
}
} // namespace

QCoro::Task<> ScanModel::clean()
{
    if (phase_ != Phase::results)
        co_return;
    std::vector<ScanItem> items = itemsToClean();
    if (items.empty())
        co_return;
    auto run = std::make_shared<ScanContext>();
    setContext(run);
    setPhase(Phase::cleaning);

    QPointer self(this);
    auto future = inBackground(
        [cleaner = cleaner_, items, run] { return cleaner(items, *run, Cleaner::FinderFallback::no); },
        userInitiated);
    CleanReport report = co_await future;
    // Unlike in scan(), a cancelled context is no reason to stop: files may already be gone, so
    // the report must still reach the lists.
    if (!self)
        co_return;

    // An item that failed only in part is smaller now: what stays listed is measured again,
    // so freed plus what is left never adds up to more than was there.
    std::erase_if(items, [&](const ScanItem& i) { return report.removed.contains(i.id()); });
    QHash<QString, std::int64_t> sizes;
    if (!items.empty()) {
        auto measuring = inBackground([items, run] { return remeasured(items, *run); }, userInitiated);
        sizes = co_await measuring;
        if (!self)
            co_return;
        if (run->isCancelled())
            sizes.clear();   // cut short by a reset: not a measurement of anything
    }

    // The report is always applied; what it removed is gone from disk, so it leaves the lists too.
    const QSet<QString> removed = report.removed;
    // The removed ids were copied out first because the report is moved away here.
    setReport(std::move(report));
    Categories kept;
    for (auto c : categories_) {
        std::erase_if(c.items, [&](const ScanItem& i) { return removed.contains(i.id()); });
        for (auto& i : c.items)
            if (auto found = sizes.constFind(i.id()); found != sizes.cend())
                i.size = *found;
        // A single file left is no longer a group of copies: of three copies with two removed, the
        // last one leaves the list but stays on disk.
        if (c.items.empty() || (c.keepOne && c.items.size() < 2))
            continue;
        kept.push_back(std::move(c));
    }
    setCategories(std::move(kept));
    // Only removed ids leave the selection; an item that failed stays ticked for another clean()
    // after review().
    setSelected(selected_ - removed);
    // A reset followed by a new scan replaced the context: that scan owns the phase now.
    if (context_ == run)
        setPhase(Phase::done);
}

void ScanModel::cancel()
{
    // During cleaning only the context is marked, and the phase stays as it is until clean() has
    // applied its report. A cancelled scan goes idle at once, so a new one may start while the old
    // worker is still running.
    context_->cancel();
    if (phase_ == Phase::scanning)
        setPhase(Phase::idle);
}

void ScanModel::reset()
{
    context_->cancel();
    setCategories({});
    setSelected({});
    setPhase(Phase::idle);
}

void ScanModel::review()
{
    if (phase_ == Phase::done)
        setPhase(Phase::results);
}

CheckState ScanModel::state(const ScanCategory& category) const
{
    const int n = countSelected(category, selected_);
    const int count = int(category.items.size());
    if (n == 0)
        return CheckState::off;
    // Where one copy must stay, all but one ticked is as full as it gets: of four copies, three
    // ticked give on and two give mixed. Testing for zero first makes an empty category, or a lone
    // unticked copy, off instead of on.
    if (n == count || (category.keepOne && n == count - 1))
        return CheckState::on;
    return CheckState::mixed;
}

void ScanModel::toggle(const ScanCategory& category)
{
    Selection next = selected_;
    if (state(category) == CheckState::on) {
        for (const auto& i : category.items)
            next.remove(i.id());
    } else {
        for (const auto& i : category.items)
            next.insert(i.id());
        // The first copy is unticked even if it was ticked before: of A, B and C with only A
        // ticked, the result is B and C.
        if (category.keepOne && !category.items.empty())
            next.remove(category.items.front().id());
    }
    setSelected(std::move(next));
}

void ScanModel::toggle(const ScanItem& item, const ScanCategory& category)
{
    const QString id = item.id();
    Selection next = selected_;
    if (next.remove(id)) {
        setSelected(std::move(next));
        return;
    }
    if (category.keepOne) {
        // The item itself is among the unselected here, so fewer than two means it is the last
        // copy left: of three with two ticked, the third is refused and the selection stays
        // unchanged.
        const auto unselected = std::count_if(category.items.begin(), category.items.end(),
                                              [&](const ScanItem& i) { return !next.contains(i.id()); });
        if (unselected < 2)
            return;
    }
    next.insert(id);
    setSelected(std::move(next));
}

std::vector<ScanItem> ScanModel::sorted(const std::vector<ScanItem>& items) const
{
    // Positions are sorted, not the records: a results list holds thousands of items.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    switch (sort_) {
    case Sort::size:
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return items[a].size > items[b].size; });
        break;
    case Sort::name: {
        // The file browser's order: case-insensitive, numbers by value ("2" before "10");
        // names equal but for case still get an order of their own, capitals first. One
        // collation key per name, so the sort compares keys instead of collating each pair.
        const QCollator collator = nameCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(items.size());
        for (const auto& i : items)
            keys.push_back(collator.sortKey(i.name));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int byName = keys[a].compare(keys[b]);
            return byName != 0 ? byName < 0 : QString::compare(items[a].name, items[b].name) < 0;
        });
        break;
    }
    case Sort::oldest:
        // Undated items go last, and two of them compare as equal, which keeps the ordering
        // strict. Days 5, none and 3 become 3, 5, none.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (!items[a].date)
                return false;
            return !items[b].date || *items[a].date < *items[b].date;
        });
        break;
    }
    std::vector<ScanItem> out;
    out.reserve(items.size());
    for (size_t i : order)
        out.push_back(items[i]);
    return out;
}

} // namespace kelvra
