/*
 * Finds big files and bundles in the home folder, with a lower size limit for those not accessed
 * in a year, and groups them by kind. LargeScan::run splits the home's entries into folders to
 * walk and single items, lets FS::collect gather candidates from the folders, and judges both with
 * qualifies. What passes goes through report into found_, whose lists are finally moved into
 * categories, so one LargeScan object serves one run.
 */
#include "engine/scanners/Scanners.h"

#include "engine/Env.h"
#include "engine/FS.h"
#include "engine/ParallelWalk.h"
#include "engine/scanners/FileKinds.h"
#include "engine/scanners/HomeListing.h"
#include "engine/scanners/ScannerRoutines.h"

#include <QHash>

#include <sys/stat.h>

namespace kelvra::Scanners {
namespace {

// Decimal megabytes, in bytes; both size limits are inclusive.
constexpr std::int64_t largeSize = 50'000'000;
constexpr std::int64_t oldSize = 10'000'000;
// 365 * 86,400 = 31,536,000.
constexpr qint64 oldAge = 31'536'000;   // seconds: 365 days

struct KindRow {
    const char* id;
    const char* title;
    const char* symbol;
};
// The ids must equal the keys that kind() returns: items of a kind without a row would be
// collected in found_ but never reach the outcome. The row order is the category order.
constexpr KindRow kindTable[] = {
    {"video", "Video", "film.fill"},
    {"image", "Ảnh đĩa và máy ảo", "opticaldiscdrive.fill"},
    {"archive", "Tệp nén", "doc.zipper"},
    {"photo", "Hình ảnh và thiết kế", "photo.fill"},
    {"audio", "Âm thanh", "music.note"},
    {"document", "Tài liệu", "doc.fill"},
    {"other", "Khác", "square.stack.3d.up.fill"},
};

class LargeScan {
public:
    // The cutoff is fixed once, so a long scan judges its first and last file against the same
    // moment.
    explicit LargeScan(ScanContext& context)
        : context_(context), home_(Env::home()),
          cutoff_(QDateTime::currentDateTimeUtc().addSecs(-oldAge)) {}

    ScanOutcome run()
    {
        // The home's folders are walked together on every processor; what they hold comes
        // back in the order of one walk after the other and is judged here, in that order.
        struct Top {
            std::filesystem::path path;
            struct stat st;
            bool walked;
        };
        std::vector<Top> tops;
        std::vector<std::filesystem::path> roots;
        for (const auto& entry : list(home_)) {
            const std::filesystem::path name = entry.filename();
            // Library is skipped only directly in the home; the selection below does not exclude a
            // deeper folder of that name.
            if (name.native() == "Library" || name.native().starts_with('.'))
                continue;
            const QString ext = lowerExtension(name);
            if (opaque().contains(ext))
                continue;
            struct stat st;
            // lstat describes the link itself, so links are recognised and passed over instead of
            // being measured through their target.
            if (::lstat(entry.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
                continue;
            // A package such as an .app directly in the home is not walked for candidates but
            // judged below as a single item.
            const bool walked = S_ISDIR(st.st_mode) && !packages().contains(ext);
            tops.push_back({entry, st, walked});
            // Roots are added in the order of tops, which lets the results be matched up by
            // position later.
            if (walked)
                roots.push_back(entry);
        }
        FS::Selection selection;
        selection.directory = [](std::string_view name) {
            if (name == "node_modules" || name.starts_with('.'))
                return FS::Pick::skip;
            const QString ext = lowerExtension(std::filesystem::path(name));
            if (opaque().contains(ext))
                return FS::Pick::skip;
            // A bundle is one item, measured as a whole.
            return packages().contains(ext) ? FS::Pick::whole : FS::Pick::descend;
        };
        // Nothing under oldSize can qualify whatever its date, so small files are dropped before
        // they are collected.
        selection.file = [](const FS::Candidate& c) { return !c.isDataless && c.size >= oldSize; };
        auto found = FS::collect(roots, context_, selection);
        std::size_t next = 0;
        for (const Top& top : tops) {
            if (top.walked) {
                // Results are paired with roots by position, so next must advance exactly once for
                // each walked entry and not for the others.
                for (const FS::Entry& e : found[next++])
                    if (qualifies(e.size, e.accessed))
                        report(e.path, e.size, e.accessed);
                continue;
            }
            // Directly in the home: judged by the last access alone.
            const std::int64_t size = FS::walk(top.path, context_);
            const QDateTime date = QDateTime::fromSecsSinceEpoch(top.st.st_atim.tv_sec, Qt::UTC);
            if (qualifies(size, date))
                report(top.path, size, date);
        }

        ScanOutcome outcome;
        // QHash has no dependable order, so the table drives the loop, and kinds with no finds are
        // skipped.
        for (const KindRow& row : kindTable) {
            auto it = found_.find(QString::fromLatin1(row.id));
            if (it == found_.end())
                continue;
            std::vector<ScanItem> items = std::move(it.value());
            sortItems(items);
            outcome.categories.push_back({.id = it.key(), .title = QString::fromUtf8(row.title),
                                          .detail = QStringLiteral("Từ 50 MB, hoặc từ 10 MB và hơn một năm chưa mở."),
                                          .symbol = QString::fromLatin1(row.symbol), .items = std::move(items)});
        }
        outcome.needsFullDiskAccess = false;
        return outcome;
    }

private:
    // A 60 MB file always qualifies. A 20 MB file does if last accessed 400 days ago, but not if
    // accessed 100 days ago.
    bool qualifies(std::int64_t size, const QDateTime& date) const
    {
        return size >= largeSize || (size >= oldSize && date < cutoff_);
    }

    // Called only for items that qualify, so the context's bytes count what is offered, not all
    // that was walked. The list for a kind is created by its first item.
    void report(const std::filesystem::path& path, std::int64_t size, const QDateTime& date)
    {
        context_.addBytes(size);
        found_[kind(lowerExtension(path.filename()))].push_back(
            {.name = displayText(path.filename()), .detail = homeRelative(path.parent_path(), home_), .paths = {path},
             .size = size, .date = date, .mode = RemovalMode::trash});
    }

    ScanContext& context_;
    const std::filesystem::path home_;
    const QDateTime cutoff_;
    QHash<QString, std::vector<ScanItem>> found_;
};

} // namespace

ScanOutcome large(ScanContext& context)
{
    return withIdentities(LargeScan(context).run());
}

} // namespace kelvra::Scanners
