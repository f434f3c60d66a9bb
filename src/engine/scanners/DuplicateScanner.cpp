#include "engine/scanners/Scanners.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/ParallelWalk.h"
#include "engine/HomeRoots.h"
#include "engine/scanners/ContentDigest.h"
#include "engine/scanners/FileKinds.h"
#include "engine/scanners/ScannerRoutines.h"


#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <numeric>
#include <unordered_map>

namespace kelvra::Scanners {
namespace {

constexpr std::int64_t minimumSize = 1'000'000;
constexpr std::int64_t firstDigestLength = 65'536;

// A file in the running, with its digest so far: the whole-file pass goes on from the
// first pass's state instead of reading and hashing the first bytes again.
struct Candidate {
    const FS::Entry* entry;
    ContentHash hash;
};
using Group = std::vector<Candidate*>;

struct DigestHash {
    std::size_t operator()(const Digest& d) const
    {
        std::size_t h;
        std::memcpy(&h, d.data(), sizeof h);   // already uniformly spread
        return h;
    }
};

// Splits every group by the digest of its files (their first `limit` bytes, or all of them).
// The digests of all groups are computed together on every processor, largest files first so
// no thread is left with a big file at the end; the lists are then formed on this thread in
// each group's own order, so the result is what hashing one group after the other gives:
// per group, the lists of equal digests (two entries or more) in order of first appearance,
// files whose digest failed (or that changed since the walk) left out.
std::vector<Group> splitAll(const std::vector<Group>& groups, std::optional<std::int64_t> limit,
                            ScanContext& context)
{
    std::vector<Candidate*> files;
    for (const Group& g : groups)
        files.insert(files.end(), g.begin(), g.end());
    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    if (!limit)
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return files[a]->entry->size > files[b]->entry->size; });

    // Each candidate is read by one worker only: no lock around its hash.
    const auto digests = FS::parallelMap(order, [&](std::size_t i) {
        Candidate& c = *files[i];
        context.setPath(pathText(c.entry->path));
        return c.hash.readTo(limit ? *limit : c.entry->length, context);
    });
    std::vector<const std::optional<Digest>*> byFile(files.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        byFile[order[k]] = &digests[k];

    std::vector<Group> out;
    std::size_t next = 0;
    for (const Group& g : groups) {
        std::unordered_map<Digest, std::size_t, DigestHash> index;   // digest -> list in `lists`
        std::vector<Group> lists;
        for (Candidate* c : g) {
            const auto& d = *byFile[next++];
            if (!d)
                continue;
            auto [it, added] = index.try_emplace(*d, lists.size());
            if (added)
                lists.emplace_back();
            lists[it->second].push_back(c);
        }
        for (Group& l : lists)
            if (l.size() >= 2)
                out.push_back(std::move(l));
    }
    return out;
}

} // namespace

ScanOutcome duplicates(ScanContext& context)
{
    const std::filesystem::path& home = Env::home();
    // Desktop, Documents, Downloads, Pictures, Movies, Music (freedesktop homes: the user dirs).
    const Platform::HomeLayout layout = HomeRoots::current();
    const std::filesystem::path folders[] = {layout.desktop,  layout.documents, layout.downloads,
                                             layout.pictures, layout.movies,    layout.music};

    // Collecting candidates: files of one length, in the order the walks find them. Copies
    // can differ in allocation (a hole, one block more), never in length; the minimum and
    // the reported sizes stay allocated, so what removal frees is told honestly.
    std::map<std::int64_t, std::vector<FS::Entry>> bySize;
    FS::Selection selection;
    selection.directory = [](std::string_view name) {
        if (name == "node_modules" || name.starts_with('.'))
            return FS::Pick::skip;
        const QString ext = lowerExtension(std::filesystem::path(name));
        if (opaque().contains(ext) || packages().contains(ext))
            return FS::Pick::skip;
        return FS::Pick::descend;
    };
    selection.file = [](const FS::Candidate& c) { return c.size >= minimumSize && !c.isDataless; };
    // The folders' directories are shared out over every processor; the entries come back
    // in the order one walk after the other would find them.
    std::vector<std::filesystem::path> roots;
    for (const auto& folder : folders)
        if (!folder.empty())
            roots.push_back(folder);
    for (auto& found : FS::collect(roots, context, selection))
        for (auto& e : found)
            bySize[e.length].push_back(std::move(e));

    // Several names of one file count once: the same device and inode.
    std::deque<Candidate> pool;   // a deque: the groups point into it
    std::vector<Group> candidates;
    for (const auto& [size, entries] : bySize) {
        std::vector<const FS::Entry*> kept;
        for (const FS::Entry& e : entries) {
            const bool seen = std::any_of(kept.begin(), kept.end(), [&](const FS::Entry* k) {
                return k->inode == e.inode && k->device == e.device;
            });
            if (!seen)
                kept.push_back(&e);
        }
        if (kept.size() < 2)
            continue;
        Group group;
        for (const FS::Entry* e : kept)
            group.push_back(&pool.emplace_back(Candidate{e, ContentHash(e->path, {e->device, e->inode, e->length, e->modifiedNs})}));
        candidates.push_back(std::move(group));
    }

    const std::vector<Group> groups =
        splitAll(splitAll(candidates, firstDigestLength, context), std::nullopt, context);

    std::vector<ScanCategory> categories;
    std::vector<std::int64_t> sums;
    for (const Group& found : groups) {
        std::vector<const FS::Entry*> g;
        for (const Candidate* c : found)
            g.push_back(c->entry);
        std::stable_sort(g.begin(), g.end(), [](const FS::Entry* a, const FS::Entry* b) {
            if (a->modified != b->modified)
                return a->modified < b->modified;
            return a->path.native() < b->path.native();
        });
        std::vector<ScanItem> items;
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < g.size(); ++i) {
            const FS::Entry& e = *g[i];
            const QString location = homeRelative(e.path.parent_path(), home);
            items.push_back({.name = displayText(e.path.filename()),
                             .detail = i == 0 ? QStringLiteral("Bản cũ nhất · ") + location : location,
                             .paths = {e.path}, .size = e.size, .date = e.modified, .mode = RemovalMode::trash});
            sum += e.size;
        }
        context.addBytes(std::int64_t(g.size() - 1) * items.front().size);
        const QString id = items.front().id(), title = items.front().name;
        categories.push_back(
            {.id = id, .title = title,
             .detail = QString::number(g.size()) + QStringLiteral(" bản giống hệt nhau. Luôn giữ lại ít nhất một bản."),
             .symbol = QStringLiteral("doc.on.doc.fill"), .items = std::move(items), .keepOne = true});
        sums.push_back(sum);
    }

    std::vector<std::size_t> order(categories.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sums[a] > sums[b]; });
    ScanOutcome outcome;
    for (std::size_t i : order)
        outcome.categories.push_back(std::move(categories[i]));
    outcome.needsFullDiskAccess = false;
    return withIdentities(std::move(outcome));
}

} // namespace kelvra::Scanners
